#include "app/editorlink/EditSessionIndex.h"

#include "app/editorlink/EditSessionNames.h"
#include "common/FormatText.h"
#include "platform/ResultCodes.h"

#include <charconv>
#include <vector>

namespace {

constexpr int kMaxSlot = 8;
constexpr int kMaxIndex = 64;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// A word the reader gives back as it was written.
bool isWord(std::string_view word) {
    if (word.empty()) return false;
    for (char c : word)
        if (isBlank(c) || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    return true;
}

std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <typename T>
bool number(std::string_view text, T& value, int base = 10) {
    if (text.empty()) return false;
    if (text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc{} && end == text.data() + text.size();
}

bool signedNumber(std::string_view text, std::int32_t& value) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

EditSessionIndex EditSessionIndex::forSection(codenum code, int editorKind, int runMode, bool french,
                                              std::string data, std::int32_t length) {
    EditSessionIndex index;
    index.code = code;
    index.slot = codeSlot(code);
    index.division = codeDivision(code);
    index.section = codeSection(code);
    index.editor = std::string(EditSessionNames::editorName(editorKind));
    index.runMode = std::string(EditSessionNames::runModeName(runMode));
    index.language = french ? "FRN" : "ENG";
    index.length = length;
    index.data = std::move(data);
    return index;
}

int EditSessionIndex::format(std::string& line) const {
    if (isNoSection(code) || slot < 1 || slot > kMaxSlot || division < 1 || division > kMaxIndex || section < 1 ||
        section > kMaxIndex || sectionCode() != code)
        return rc::BAD_ARGUMENT;
    if (!isWord(editor) || !isWord(runMode) || !isWord(language) || !isWord(data) || data.size() > kMaxDataChars)
        return rc::BAD_ARGUMENT;
    line = formatText("%8.8X %1.1d %2.2d %2.2d %s %s %s %d %s\r\n", static_cast<unsigned>(code), slot, division,
                      section, editor.c_str(), runMode.c_str(), language.c_str(), static_cast<int>(length),
                      data.c_str());
    return rc::OK;
}

int EditSessionIndex::parse(std::string_view line, EditSessionIndex& out) {
    const std::vector<std::string_view> w = words(line);
    if (w.size() != 9) return rc::BAD_ARGUMENT;
    EditSessionIndex index;
    std::uint32_t first = 0;
    if (!number(w[0], first, 16) || !number(w[1], index.slot) || !number(w[2], index.division) ||
        !number(w[3], index.section) || !signedNumber(w[7], index.length))
        return rc::BAD_ARGUMENT;
    if (index.slot < 1 || index.slot > kMaxSlot || index.division < 1 || index.division > kMaxIndex ||
        index.section < 1 || index.section > kMaxIndex)
        return rc::BAD_ARGUMENT;
    if (w[8].size() > kMaxDataChars) return rc::BAD_ARGUMENT;
    index.code = static_cast<codenum>(first);
    index.editor = std::string(w[4]);
    index.runMode = std::string(w[5]);
    index.language = std::string(w[6]);
    index.data = std::string(w[8]);
    out = std::move(index);
    return rc::OK;
}
