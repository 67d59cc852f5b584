// A plain text file's lines with section numbers rewritten to their 2004
// numbers: the first byte chooses blanks in the new numbers, each further
// line of the input is one line of the file.  The table "knows" every
// number whose last digit is even.

#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "headers/TextFileRenumbering.h"
#include "platform/MessageSink.h"

namespace {

class QuietSink : public MessageSink {
public:
    MessageAnswer show(std::string_view, std::string_view, MessageIcon, MessageButtons) override {
        return MessageAnswer::Ok;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QuietSink sink;
    MessageSink::setCurrent(&sink);
    std::string_view input = fuzzinput::bytes(data, size);
    if (input.empty()) return 0;
    const bool spaces = (input.front() & 1) != 0;
    input.remove_prefix(1);
    const TextFileRenumbering::Lookup lookup = [](std::string_view number, std::string& found) {
        if (number.empty() || (number.back() - '0') % 2 != 0) return 0;
        found = "0" + std::string(number) + "0";
        found.resize(6, '0');
        return 1;
    };
    int converted = 0;
    while (!input.empty()) {
        const std::size_t end = input.find('\n');
        const std::string_view line = input.substr(0, end);
        const std::string out = TextFileRenumbering::renumberLine(std::string(line), spaces, lookup, converted);
        if (converted < 0) __builtin_trap();
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    }
    MessageSink::setCurrent(nullptr);
    return 0;
}
