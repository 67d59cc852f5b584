#include "document/formatter/FormatStandardNumber.h"

#include <algorithm>
#include <cstring>

#include "document/formatter/StandardPrefix.h"

namespace {

constexpr char kHardSpace = static_cast<char>(0xB0);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The designation being formatted, on the stack: it never outgrows the
// capacity, as insertString's limit keeps it.
struct Designation {
    char chars[kStandardNumberCapacity];
    std::size_t size = 0;

    std::string_view view() const { return {chars, size}; }
    char at(std::size_t p) const { return p < size ? chars[p] : '\0'; }
    // As insertString with the capacity: nothing is put in where it would not fit.
    void insertHardSpace(std::size_t position) {
        if (position >= static_cast<std::size_t>(kStandardNumberCapacity - 1)) return;
        if (size + 2 > static_cast<std::size_t>(kStandardNumberCapacity)) return;
        const std::size_t at = std::min(position, size);
        std::memmove(chars + at + 1, chars + at, size - at);
        chars[at] = kHardSpace;
        ++size;
    }
    void erase(std::size_t position) {
        std::memmove(chars + position, chars + position + 1, size - position - 1);
        --size;
    }
};

}  // namespace

int FormatStandardNumber(std::string& destination, std::string_view source, int length, int prefixIndex) {
    if (length < 1 || length > kMaxStandardNumberLength) return 0;
    if (source.size() < static_cast<std::size_t>(length)) return 0;
    Designation text;
    text.size = static_cast<std::size_t>(length);
    std::memcpy(text.chars, source.data(), text.size);

    const StandardPrefix& row = standardPrefix(prefixIndex);
    if (prefixIndex < 1 || prefixIndex > kStandardPrefixCount || row.family < 1 || row.family > 9) {
        destination.assign(text.chars, text.size);
        return 1;
    }

    // Keep the body's name with what follows it.  Nothing follows a bare
    // name, and a hard space at its end would only widen it.
    const std::size_t n = std::strlen(row.body);
    if (n < text.size) {
        const char c = text.chars[n];
        if (c != ' ' && c != '-' && c != kHardSpace) text.insertHardSpace(n);
    }

    // CSA family: keep "No." with what stands before it.
    if (row.family == 1) {
        std::size_t q = text.view().find("No");
        if (q == std::string_view::npos) q = text.view().find("N\xF8");
        if (q == std::string_view::npos) q = text.view().find("n\xF8");
        if (q != std::string_view::npos && q > 0 && text.chars[q - 1] != ' ' && text.chars[q - 1] != kHardSpace)
            text.insertHardSpace(q);
    }

    // ASTM: "A 123/A 123M" must not break after the letter of each part.
    if (row.kind == 4) {
        if (text.at(n) == ' ') text.chars[n] = kHardSpace;
        std::size_t p = n;
        for (;;) {
            if (isDigit(text.at(p + 2))) text.insertHardSpace(p + 2);
            if (p + 3 >= text.size) break;
            p = text.view().find('/', p + 3);
            if (p == std::string_view::npos) break;
        }
    }

    // "- [option]": the blank between would let the option start a line.
    const std::size_t bracket = text.view().find('[');
    if (bracket != std::string_view::npos && bracket >= 2 &&
        (text.chars[bracket - 1] == ' ' || text.chars[bracket - 1] == kHardSpace) && text.chars[bracket - 2] == '-')
        text.erase(bracket - 1);

    destination.assign(text.chars, text.size);
    return 1;
}
