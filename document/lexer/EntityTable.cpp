/*
 * Turns a fixed list of character entities into three strings that run side by side: 8-byte keys,
 * text characters and Windows characters. The row's place in the list is the entry number in all
 * of them, so what a lookup returns can be handed directly to the accessors. Names are found
 * through a hash of the packed keys, text characters by a scan from the start. A failed lookup
 * gives -1, which the accessors answer with an empty name or 0.
 */
#include "document/lexer/EntityTable.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

struct Entity {
    std::string_view name;
    std::uint8_t text;
    std::uint8_t windows;
};

// Order decides which row wins where a name or text character occurs twice. "pound" stands at 3
// and 53, so findName gives 3, and 53 is reached through its text character 0x9C. In the same way
// findTextChar(0xE6) gives 140, "mu", and not 148, "micro". Moving a row renumbers the entries
// after it.
constexpr std::array<Entity, EntityTable::kCount> kEntities = {{
    {"sect", 0x15, 0xA7},
    // The ASCII punctuation, the same in both code pages ("pound" is the
    // number sign and "divide" the slash here).
    {"excl", 0x21, 0x21},   {"quot", 0x22, 0x22},   {"pound", 0x23, 0x23},  {"dollar", 0x24, 0x24},
    {"percnt", 0x25, 0x25}, {"amp", 0x26, 0x26},    {"apos", 0x27, 0x27},   {"lpar", 0x28, 0x28},
    {"rpar", 0x29, 0x29},   {"ast", 0x2A, 0x2A},    {"plus", 0x2B, 0x2B},   {"comma", 0x2C, 0x2C},
    {"hyphen", 0x2D, 0x2D}, {"period", 0x2E, 0x2E}, {"divide", 0x2F, 0x2F}, {"colon", 0x3A, 0x3A},
    {"semi", 0x3B, 0x3B},   {"lt", 0x3C, 0x3C},     {"equals", 0x3D, 0x3D}, {"gt", 0x3E, 0x3E},
    {"quest", 0x3F, 0x3F},  {"commat", 0x40, 0x40},
    // 23
    {"Ccedil", 0x80, 0xC7}, {"uuml", 0x81, 0xFC},   {"eacute", 0x82, 0xE9}, {"acirc", 0x83, 0xE2},
    {"auml", 0x84, 0xE4},   {"agrave", 0x85, 0xE0}, {"aring", 0x86, 0xE5},  {"ccedil", 0x87, 0xE7},
    // 31
    {"ecirc", 0x88, 0xEA},  {"euml", 0x89, 0xEB},   {"egrave", 0x8A, 0xE8}, {"iuml", 0x8B, 0xEF},
    {"icirc", 0x8C, 0xEE},  {"igrave", 0x8D, 0xEC}, {"Auml", 0x8E, 0xC4},   {"Aring", 0x8F, 0xC5},
    // 39
    {"Icirc", 0x49, 0x49},  {"Acirc", 0x41, 0xC2},  {"Eacute", 0x90, 0xC9}, {"aelig", 0x91, 0xE6},
    {"AElig", 0x92, 0xC6},  {"ocirc", 0x93, 0xF4},  {"ouml", 0x94, 0xF6},   {"ograve", 0x95, 0xF2},
    // 47
    {"ucirc", 0x96, 0xFB},  {"ugrave", 0x97, 0xF9}, {"yuml", 0x98, 0xFF},   {"Ouml", 0x99, 0xD6},
    {"Uuml", 0x9A, 0xDC},   {"cent", 0x9B, 0xA2},   {"pound", 0x9C, 0xA3},  {"yen", 0x9D, 0xA5},
    // 55
    {"Agrave", 0x41, 0xC0}, {"Ecirc", 0x45, 0xCA},  {"acircu", 0x83, 0xE2}, {"ecircu", 0x88, 0xEA},
    {"icircu", 0x8C, 0xEE}, {"ocircu", 0x93, 0xF4}, {"ucircu", 0x96, 0xFB}, {"Egrave", 0x45, 0xC8},
    // 63
    {"Ocirc", 0x4F, 0xD4},  {"Ucirc", 0x55, 0xDB},  {"Euml", 0x45, 0xCB},   {"Iuml", 0x49, 0xCF},
    {"aacute", 0xA0, 0xE1}, {"iacute", 0xA1, 0xED}, {"oacute", 0xA2, 0xF3}, {"uacute", 0xA3, 0xFA},
    // 71
    {"ntilde", 0xA4, 0xF1}, {"Ntilde", 0xA5, 0xD1}, {"abar", 0xA6, 0xAA},   {"obar", 0xA7, 0xBA},
    {"iquest", 0xA8, 0xBF}, {"oelig", 0xA9, 0x9C},  {"SPR170", 0xAA, 0x3F}, {"half", 0xAB, 0xBD},
    // 79
    {"frac12", 0xAB, 0xBD}, {"frac14", 0xAC, 0xBC}, {"iexcl", 0xAD, 0xA1},  {"laquo", 0xAE, 0xAB},
    {"raquo", 0xAF, 0xBB},  {"yacute", 0x79, 0xFD}, {"nbsp", 0xB0, 0x3F},   {"RSERV1", 0xB1, 0x3F},
    // 87
    {"RSERV3", 0xB2, 0x3F}, {"verbar", 0xB3, 0xEA}, {"ldquo", 0x22, 0x93},  {"rdquo", 0x22, 0x94},
    {"puncsp", 0x20, 0x20}, {"mdash", 0x2D, 0x97},  {"ndash", 0x2D, 0x96},  {"lt", 0x3C, 0x3C},
    // 95
    {"gt", 0x3E, 0x3E},     {"times", 0x78, 0xD7},  {"lsquo", 0x27, 0x91},  {"rsquo", 0x27, 0x92},
    {"amp", 0x26, 0x26},    {"SPR190", 0x3F, 0x3F}, {"rceil", 0xBF, 0xF9},  {"lfloor", 0xC0, 0xEB},
    // 103
    {"SPR193", 0xC1, 0x3F}, {"SPR194", 0xC2, 0x3F}, {"SPR195", 0xC3, 0x3F}, {"horbar", 0xC4, 0xBE},
    {"RSERV4", 0xC5, 0xFA}, {"SPR198", 0xC6, 0x3F}, {"SPR199", 0xC7, 0x3F}, {"SPR200", 0xC8, 0x3F},
    // 111
    {"SPR201", 0xC9, 0x3F}, {"SPR202", 0xCA, 0x3F}, {"SPR203", 0xCB, 0x3F}, {"SPR204", 0xCC, 0x3F},
    {"SPR205", 0xCD, 0x3F}, {"lambda", 0xCE, 0x6C}, {"nu", 0xCF, 0x6E},     {"Agr", 0xD0, 0x41},
    // 119
    {"gamma", 0xD1, 0x67},  {"Delta", 0xD2, 0x44},  {"epsi", 0xD3, 0x65},   {"epsiv", 0xD4, 0x65},
    {"zeta", 0xD5, 0x7A},   {"eta", 0xD6, 0x68},    {"iota", 0xD7, 0x69},   {"kappa", 0xD8, 0x6B},
    // 127
    {"rfloor", 0xD9, 0xFB}, {"lceil", 0xDA, 0xE9},  {"xi", 0xDB, 0x78},     {"rho", 0xDC, 0x70},
    {"phiv", 0xDD, 0x6A},   {"psi", 0xDE, 0x79},    {"omega", 0xDF, 0x77},  {"alpha", 0xE0, 0x61},
    // 135
    {"beta", 0xE1, 0x62},   {"Gamma", 0xE2, 0x47},  {"pi", 0xE3, 0x70},     {"Sigma", 0xE4, 0x53},
    {"sigma", 0xE5, 0x73},  {"mu", 0xE6, 0x6D},     {"tau", 0xE7, 0x74},    {"Phi", 0xE8, 0x46},
    // 143
    {"thetas", 0xE9, 0x71}, {"Omega", 0xEA, 0x57},  {"delta", 0xEB, 0x64},  {"infin", 0xEC, 0xA5},
    {"phis", 0xED, 0x66},   {"micro", 0xE6, 0xB5},  {"oslash", 0xED, 0xF8}, {"isin", 0xEE, 0xCE},
    // 151
    {"cap", 0xEF, 0xC7},    {"equiv", 0xF0, 0xBA},  {"plusmn", 0xF1, 0xB1}, {"ge", 0xF2, 0xB3},
    {"le", 0xF3, 0xA3},     {"int", 0xF4, 0xF2},    {"copy", 0xF5, 0xD3},   {"divide", 0xF6, 0xB8},
    // 159
    {"ap", 0xF7, 0xBB},     {"deg", 0xF8, 0xB0},    {"ordm", 0xF8, 0xB0},   {"bull", 0xF9, 0x95},
    {"dot", 0xFA, 0xD7},    {"radic", 0xFB, 0xD6},  {"sup3", 0xFC, 0xB3},   {"sup2", 0xFD, 0xB2},
    // 167
    {"marker", 0xFE, 0x95},
}};

// An initializer with fewer rows than kCount still compiles and leaves the last rows with empty
// names. This check turns such a short list into a compile error; a list that is too long fails by
// itself.
constexpr bool allNamed() {
    for (const Entity& e : kEntities)
        if (e.name.empty()) return false;
    return true;
}
static_assert(allNamed(), "every entity has a name");

}  // namespace

namespace {

// The keys are joined without separators, so entry n starts at byte 8 * n and the whole string has
// 168 * 8 = 1344 bytes.
std::string allKeys() {
    std::string keys;
    keys.reserve(EntityTable::kCount * EntityTable::kKeySize);
    for (const Entity& e : kEntities) keys += EntityTable::makeKey(e.name);
    return keys;
}

}  // namespace

// index_ is built from keys_, which works because keys_ is declared before it in the class;
// members are initialized in declaration order. The index copies the keys as numbers and keeps no
// pointer into the string.
EntityTable::EntityTable() : keys_(allKeys()), index_(keys_) {
    for (const Entity& e : kEntities) {
        textChars_.push_back(static_cast<char>(e.text));
        windowsChars_.push_back(static_cast<char>(e.windows));
    }
}

// "lt" becomes "[lt    ]". Characters after the sixth are dropped, so longer names that agree in
// their first six share a key. Letter case is kept, since "Eacute" and "eacute" are different
// entries.
std::string EntityTable::makeKey(std::string_view name) {
    std::string key(kKeySize, ' ');
    key.front() = '[';
    key.back() = ']';
    for (std::size_t i = 0; i < kMaxName && i < name.size(); ++i) key[1 + i] = name[i];
    return key;
}

int EntityTable::findKey(std::string_view key) const {
    // pack reads exactly eight bytes, so a key of another size is turned away before it is read.
    return key.size() == kKeySize ? index_.find(PackedKeyIndex::pack(key.data())) : -1;
}

// Must give the same number as packing makeKey(name); a change to the key's layout has to be made
// in both places.
int EntityTable::findName(std::string_view name) const {
    // The key is put together in a register from two loads that may
    // overlap: bytes stored one by one and read back as one word would
    // wait for each other.
    const char* p = name.data();
    const std::size_t n = name.size() < kMaxName ? name.size() : kMaxName;
    std::uint64_t bytes = 0;
    if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, p, 4);
        std::memcpy(&last, p + n - 4, 4);
        // For the five letters of "acirc" the loads are "acir" and "circ", and the second is
        // shifted by one byte. Where they overlap both hold the same letters, so the OR changes
        // nothing. With four letters the shift is 0 and both loads are the same.
        bytes = first | static_cast<std::uint64_t>(last) << (8 * (n - 4));
    } else if (n >= 2) {
        std::uint16_t first, last;
        std::memcpy(&first, p, 2);
        std::memcpy(&last, p + n - 2, 2);
        // The same with two-byte loads: three letters shift the second load by one byte, two
        // letters by none.
        bytes = first | static_cast<std::uint64_t>(last) << (8 * (n - 2));
    } else if (n == 1) {
        bytes = static_cast<unsigned char>(p[0]);
    }
    // The shifts above count on the first character being the lowest byte. On other machines the
    // key is laid out as bytes and pack puts them in order.
    if constexpr (std::endian::native != std::endian::little) {
        char key[kKeySize] = {'[', ' ', ' ', ' ', ' ', ' ', ' ', ']'};
        std::memcpy(key + 1, p, n);
        return index_.find(PackedKeyIndex::pack(key));
    }
    // Bytes 1 to 6 hold the name, blanks after it; "[" and "]" around.
    const std::uint64_t used = (std::uint64_t{1} << (8 * n)) - 1;
    // n is at most 6, so the mask's shift stays within 48 bits. For "lt" the blanks are
    // 0x202020200000; for a name of six letters they are 0.
    const std::uint64_t blanks = 0x202020202020ull & ~used;
    // The name moves up one byte to make room for "[" in the lowest, and "]" fills the highest.
    // "lt" gives 0x5D20202020746C5B.
    const std::uint64_t key = 0x5Bull | ((bytes & used) | blanks) << 8 | 0x5Dull << 56;
    return index_.find(key);
}

int EntityTable::findTextChar(std::uint8_t c) const {
    // Each entry has one byte here, so the position found is the entry number. The cast matches
    // the one made when the string was filled, which lets values above 0x7F compare equal.
    const std::size_t at = textChars_.find(static_cast<char>(c));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// The result is a view into keys_ and lasts only as long as the table's string does.
std::string_view EntityTable::name(int entry) const {
    if (entry < 0 || entry >= kCount) return {};
    // The 1 steps over the "[": entry 6 starts at 6 * 8 + 1 = 49 and yields "amp" with three
    // blanks.
    std::string_view key = std::string_view(keys_).substr(static_cast<std::size_t>(entry) * kKeySize + 1, kMaxName);
    // A name of six letters has no blank; find then returns npos and substr keeps all six. This
    // relies on no name containing a blank itself.
    return key.substr(0, key.find(' '));
}

// No row has 0 as its text character, so 0 can be told from a real answer.
std::uint8_t EntityTable::textChar(int entry) const {
    return (entry < 0 || entry >= kCount) ? 0 : static_cast<std::uint8_t>(textChars_[static_cast<std::size_t>(entry)]);
}

// Rows with the same text character may differ here: "ldquo" and "rdquo" are both 0x22 in the text
// but 0x93 and 0x94 for Windows. Many rows share 0x3F, "quest" among them, so the value does not
// lead back to one entry.
std::uint8_t EntityTable::windowsChar(int entry) const {
    return (entry < 0 || entry >= kCount) ? 0
                                          : static_cast<std::uint8_t>(windowsChars_[static_cast<std::size_t>(entry)]);
}
