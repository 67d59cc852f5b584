#include "text/FormatStandardNumber.h"

#include <cstring>

#include "document/Cell.h"
#include "document/StandardPrefix.h"

namespace {

constexpr char kHardSpace = static_cast<char>(0xB0);
constexpr std::string_view kHardSpaceText = "\xB0";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char at(const std::string& t, std::size_t p) { return p < t.size() ? t[p] : '\0'; }

void insertHardSpace(std::string& text, std::size_t position) {
    insertString(text, kHardSpaceText, static_cast<int>(position), kStandardNumberCapacity);
}

}  // namespace

int FormatStandardNumber(std::string& destination, std::string_view source, int length, int prefixIndex) {
    if (length < 1 || length > kMaxStandardNumberLength) return 0;
    if (source.size() < static_cast<std::size_t>(length)) return 0;
    std::string text(source.substr(0, static_cast<std::size_t>(length)));

    const StandardPrefix& row = standardPrefix(prefixIndex);
    if (prefixIndex < 1 || prefixIndex > kStandardPrefixCount || row.family < 1 || row.family > 9) {
        destination = std::move(text);
        return 1;
    }

    // Keep the body's name with what follows it.  Nothing follows a bare
    // name, and a hard space at its end would only widen it.
    const std::size_t n = std::strlen(row.body);
    if (n < text.size()) {
        const char c = text[n];
        if (c != ' ' && c != '-' && c != kHardSpace) insertHardSpace(text, n);
    }

    // CSA family: keep "No." with what stands before it.
    if (row.family == 1) {
        std::size_t q = text.find("No");
        if (q == std::string::npos) q = text.find("N\xF8");
        if (q == std::string::npos) q = text.find("n\xF8");
        if (q != std::string::npos && q > 0 && text[q - 1] != ' ' && text[q - 1] != kHardSpace)
            insertHardSpace(text, q);
    }

    // ASTM: "A 123/A 123M" must not break after the letter of each part.
    if (row.kind == 4) {
        if (at(text, n) == ' ') text[n] = kHardSpace;
        std::size_t p = n;
        for (;;) {
            if (isDigit(at(text, p + 2))) insertHardSpace(text, p + 2);
            if (p + 3 >= text.size()) break;
            p = text.find('/', p + 3);
            if (p == std::string::npos) break;
        }
    }

    // "- [option]": the blank between would let the option start a line.
    const std::size_t bracket = text.find('[');
    if (bracket != std::string::npos && bracket >= 2 && (text[bracket - 1] == ' ' || text[bracket - 1] == kHardSpace) &&
        text[bracket - 2] == '-')
        text.erase(bracket - 1, 1);

    destination = std::move(text);
    return 1;
}
