#include "text/lineform/CodePageText.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/ANSI_OEM_Cnvrt.h"

namespace {

// Windows-1252 0x80..0x9F; the undefined bytes stand for themselves.
constexpr std::array<char32_t, 32> k1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// One character from UTF-8 at text[i]; advances i.  -1 for a malformed
// sequence (i then moves past its first byte).
long decodeUtf8(std::string_view text, std::size_t& i) {
    const auto b0 = static_cast<std::uint8_t>(text[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int extra;
    long c;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        extra = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        extra = 2;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        extra = 3;
        c = b0 & 0x07;
    } else {
        ++i;
        return -1;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut short
        ++i;
        return -1;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<std::uint8_t>(text[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        c = (c << 6) | (b & 0x3F);
    }
    // overlong forms, surrogates and values past Unicode are malformed
    const long least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return -1;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return c;
}

// Plain forms of typographic marks that code page 437 lacks.
int plainForm(char32_t c) {
    switch (c) {
    case 0x2018: case 0x2019: case 0x201A: case 0x2039: case 0x203A: return '\'';
    case 0x201C: case 0x201D: case 0x201E: return '"';
    case 0x2013: case 0x2014: case 0x2010: case 0x2011: return '-';
    case 0x00A0: return ' ';
    default: return -1;
    }
}

}  // namespace

char32_t CodePageText::fromWindows1252(std::uint8_t byte) {
    return byte >= 0x80 && byte <= 0x9F ? k1252High[byte - 0x80] : static_cast<char32_t>(byte);
}

int CodePageText::toWindows1252(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (std::size_t k = 0; k < k1252High.size(); ++k)
        if (k1252High[k] == c) return static_cast<int>(0x80 + k);
    return -1;
}

int CodePageText::toOem(char32_t c) {
    const ANSI_OEM_Cnvrt& tables = ANSI_OEM_Cnvrt::shared();
    // Control bytes (line ends, tabs) are outside the tables and pass.
    if (c < 0x20) return static_cast<int>(c);
    const int ansi = toWindows1252(c);
    // The tables' entry as it stands: a listed pair, or the same byte for
    // every code the list leaves alone (0xC2 "Â" stays 0xC2, and the RTF
    // export and the preview read it back as "Â").
    if (ansi >= 0)
        if (const std::uint8_t o = tables.toOem(static_cast<std::uint8_t>(ansi)); o != 0) return o;
    const int plain = plainForm(c);
    return plain >= 0 ? tables.toOem(static_cast<std::uint8_t>(plain)) : -1;
}

bool CodePageText::isUtf8(std::string_view text) {
    bool high = false;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<std::uint8_t>(text[i]) >= 0x80) high = true;
        if (decodeUtf8(text, i) < 0) return false;
    }
    return high;
}

void CodePageText::addUnique(std::vector<char32_t>& list, char32_t c) {
    if (std::find(list.begin(), list.end(), c) == list.end()) list.push_back(c);
}

CodePageConversion CodePageText::convert(std::string_view text, TextSource source, CodePage target) {
    if (source == TextSource::Guess) source = isUtf8(text) ? TextSource::Utf8 : TextSource::Windows1252;
    CodePageConversion out;
    out.bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        char32_t c;
        if (source == TextSource::Utf8) {
            const long d = decodeUtf8(text, i);
            c = d < 0 ? char32_t{0xFFFD} : static_cast<char32_t>(d);
        } else {
            c = fromWindows1252(static_cast<std::uint8_t>(text[i++]));
        }
        const int b = target == CodePage::Oem437 ? toOem(c) : toWindows1252(c);
        if (b < 0) {
            addUnique(out.unstorable, c);
            out.bytes.push_back(kSubstitute);
        } else {
            out.bytes.push_back(static_cast<char>(b));
        }
    }
    return out;
}

std::string CodePageText::describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    const int ansi = toWindows1252(c);
    if (ansi >= 0x20 && ansi != 0x7F && !(ansi >= 0x80 && ansi <= 0xA0 && c < 0x100))
        return std::string(1, static_cast<char>(ansi)) + " (" + code + ")";
    return code;
}

std::string CodePageText::describe(const std::vector<char32_t>& characters) {
    std::string out;
    for (char32_t c : characters) {
        if (!out.empty()) out += ", ";
        out += describe(c);
    }
    return out;
}

std::string CodePageText::shownPath(std::string_view path) {
    return convert(path, TextSource::Guess, CodePage::Windows1252).bytes;
}
