#include "document/formatter/StandardPrefix.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr StandardPrefix kRows[kStandardPrefixCount] = {
    {"CAN/CSA-", "CAN/CSA", 3, 1},     {"CAN/CSA", "CAN/CSA", 3, 1},
    {"CAN3/CSA-", "CAN3/CSA", 3, 1},   {"CAN3-", "CAN3", 3, 1},
    {"CAN3", "CAN3", 3, 1},            {"CAN-", "CAN", 3, 1},
    {"CSA-", "CSA", 3, 1},             {"CSA", "CSA", 3, 1},
    {"CAN/CGA-", "CAN/CGA", 3, 2},     {"CAN/CGA", "CAN/CGA", 3, 2},
    {"CGA", "CGA", 1, 2},              {"CAN1-", "CAN1", 1, 2},
    {"CAN2-", "CAN2", 1, 0},           {"CAN/CGSB-", "CAN/CGSB", 1, 3},
    {"CAN/CGSB", "CAN/CGSB", 1, 3},    {"CGSB-", "CGSB", 1, 3},
    {"CGSB", "CGSB", 1, 3},            {"CAN/ULC-", "CAN/ULC", 3, 4},
    {"CAN/ULC", "CAN/ULC", 3, 4},      {"CAN4-", "CAN4", 3, 4},
    {"CAN4", "CAN4", 3, 4},            {"ASTM-", "ASTM", 4, 5},
    {"ASTM", "ASTM", 4, 5},            {"AMMA", "AMMA", 0, 7},
    {"ANSI/ACI", "ANSI/ACI", 1, 6},    {"ANSI/AMCA-", "ANSI/AMCA", 1, 6},
    {"ANSI/AMCA", "ANSI/AMCA", 1, 6},  {"ANSI/API", "ANSI/API", 1, 6},
    {"ANSI/ARI-", "ANSI/ARI", 1, 6},   {"ANSI/ARI", "ANSI/ARI", 1, 6},
    {"ANSI/ASHRAE", "ANSI/ASHRAE", 1, 6}, {"ANSI/ASTM", "ANSI/ASTM", 2, 6},
    {"ANSI/ASME-", "ANSI/ASME", 3, 6}, {"ANSI/ASME", "ANSI/ASME", 3, 6},
    {"ANSI/AWWA", "ANSI/AWWA", 3, 6},  {"ANSI/AWS-", "ANSI/AWS", 3, 6},
    {"ANSI/AWS", "ANSI/AWS", 3, 6},    {"ANSI/IEEE", "ANSI/IEEE", 0, 6},
    {"ANSI/ISAS", "ANSI/ISAS", 1, 6},  {"ANSI/NAAMM", "ANSI/NAAMM", 2, 6},
    {"ANSI/NEMA MG", "ANSI/NEMA", 1, 6}, {"ANSI/NEMAMG", "ANSI/NEMA", 1, 6},
    {"ANSI/NFPA-", "ANSI/NFPA", 1, 6}, {"ANSI/NFPA", "ANSI/NFPA", 1, 6},
    {"ANSI/MSS SP-", "ANSI/MSS", 1, 6}, {"ANSI/UL", "ANSI/UL", 1, 6},
    {"ANSI", "ANSI", 2, 6},            {"AASHTO", "AASHTO", 3, 9},
    {"ASHRAE", "ASHRAE", 1, 9},        {"CISC/CPMA", "CISC/CPMA", 1, 9},
    {"CSSBI", "CSSBI", 1, 9},          {"EEMAC", "EEMAC", 1, 9},
    {"NAAMM AMP", "NAAMM", 1, 9},      {"ACI-", "ACI", 1, 9},
    {"ACI", "ACI", 1, 9},              {"AITC-", "AITC", 1, 9},
    {"AITC", "AITC", 1, 9},            {"AMCA-", "AMCA", 1, 9},
    {"AMCA", "AMCA", 1, 9},            {"ASME", "ASME", 3, 9},
    {"AWPA", "AWPA", 3, 9},            {"AWSA", "AWSA", 1, 8},
    {"AWWA", "AWWA", 3, 9},            {"EIMA", "EIMA", 1, 9},
    {"NEMA", "NEMA", 2, 9},            {"NFPA", "NFPA", 1, 9},
    {"SSPC-SP-", "SSPC", 1, 9},        {"SSPC-SP", "SSPC", 1, 9},
    {"SSPC-Vis", "SSPC", 1, 9},        {"API RP", "API", 1, 9},
    {"API", "API", 1, 9},              {"ARI", "ARI", 1, 9},
    {"AWS", "AWS", 3, 9},              {"MSS-SP", "MSS", 1, 9},
    {"MSS SP", "MSS", 1, 9},           {"MSS-SP-", "MSS", 1, 9},
    {"MSS SP-", "MSS", 1, 9},          {"MTL", "MTL", 1, 9},
    {"ULC/ORD", "ULC", 3, 4},          {"ULC-", "ULC", 3, 4},
    {"ULC", "ULC", 3, 4},              {"AA", "AA", 1, 9},
    {"UL", "UL", 1, 9},                {"OTHR", "OTHR", 3, 0},
};

// A set of rows: bit k-1 of the pair stands for row k.
using RowSet = std::array<std::uint64_t, 2>;
static_assert(kStandardPrefixCount <= 128);

constexpr char foldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Prefix lengths, known at compile time: the rows are tried for every
// candidate designation.
struct PrefixLengths {
    std::array<std::size_t, kStandardPrefixCount> length{};
    constexpr PrefixLengths() {
        for (int i = 0; i < kStandardPrefixCount; ++i) length[static_cast<std::size_t>(i)] = std::string_view(kRows[i].prefix).size();
    }
};
constexpr PrefixLengths kPrefixLengths;

// For each first character, the first row of each body that begins with it;
// later rows of a body are never the first.
struct BodiesByFirst {
    std::array<RowSet, 256> rows{};
    std::array<std::size_t, kStandardPrefixCount> length{};
    constexpr BodiesByFirst() {
        for (int i = 0; i < kStandardPrefixCount; ++i) {
            length[static_cast<std::size_t>(i)] = std::string_view(kRows[i].body).size();
            bool earlier = false;
            for (int j = 0; j < i; ++j) earlier = earlier || std::string_view(kRows[j].body) == kRows[i].body;
            if (!earlier)
                rows[static_cast<unsigned char>(kRows[i].body[0])][static_cast<std::size_t>(i / 64)] |=
                    std::uint64_t{1} << (i % 64);
        }
    }
};
constexpr BodiesByFirst kBodiesByFirst;

// Each body's first row found by a hash of the body's length and first
// three and last two characters into 1024 slots; the multiplier is chosen
// at compile time so that no two bodies share a slot.
struct BodyHash {
    static constexpr std::size_t kSlots = 1024;
    static constexpr std::size_t kLongestBody = 11;
    std::array<std::uint8_t, kSlots> row{};  // 0: no body
    std::uint64_t multiplier = 0;

    static constexpr std::uint64_t key(std::string_view body) {
        const auto at = [&](std::size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(body[i])); };
        const std::size_t n = body.size();
        return n | at(0) << 8 | at(1) << 16 | at(std::min<std::size_t>(2, n - 1)) << 24 | at(n - 2) << 32 | at(n - 1) << 40;
    }
    static constexpr std::size_t slot(std::uint64_t key, std::uint64_t multiplier) {
        return static_cast<std::size_t>((key * multiplier) >> 54);
    }
    constexpr BodyHash() {
        std::uint64_t m = 0x9E3779B97F4A7C15u;
        for (int attempt = 0; attempt < 200 && multiplier == 0; ++attempt, m += 0xBF58476D1CE4E5BAu) {  // m stays odd
            std::array<std::uint8_t, kSlots> slots{};
            bool clash = false;
            for (int i = 0; i < kStandardPrefixCount && !clash; ++i) {
                const std::string_view body = kRows[i].body;
                bool earlier = false;
                for (int j = 0; j < i && !earlier; ++j) earlier = std::string_view(kRows[j].body) == body;
                if (earlier) continue;
                std::uint8_t& at = slots[slot(key(body), m)];
                clash = at != 0;
                at = static_cast<std::uint8_t>(i + 1);
            }
            if (!clash) {
                row = slots;
                multiplier = m;
            }
        }
    }
};
constexpr BodyHash kBodyHash;
static_assert(kBodyHash.multiplier != 0);

// The rows whose prefix starts a text, found one character position at a
// time for all rows at once.  Characters are taken by class: those of no
// prefix share class 0, a letter's two cases one class.
inline constexpr std::size_t kLongestPrefix = 12;
static_assert(std::ranges::max(kPrefixLengths.length) == kLongestPrefix);

struct PrefixMatcher {
    std::array<unsigned char, 256> charClass{};
    int classCount = 1;
    // Rows still matching after character class c at position k: those
    // with that character there and those whose prefix ended before k.
    std::array<std::array<RowSet, 48>, kLongestPrefix> rowsWith{};
    // Rows whose prefix is no longer than k.
    std::array<RowSet, kLongestPrefix + 1> ended{};

    constexpr PrefixMatcher() {
        for (int i = 0; i < kStandardPrefixCount; ++i)
            for (std::size_t k = 0; k < kPrefixLengths.length[static_cast<std::size_t>(i)]; ++k) {
                const char c = foldCase(kRows[i].prefix[k]);
                if (charClass[static_cast<unsigned char>(c)] != 0) continue;
                const auto cls = static_cast<unsigned char>(classCount++);
                charClass[static_cast<unsigned char>(c)] = cls;
                if (c >= 'A' && c <= 'Z') charClass[static_cast<unsigned char>(c - 'A' + 'a')] = cls;
            }
        for (std::size_t k = 0; k <= kLongestPrefix; ++k)
            for (int i = 0; i < kStandardPrefixCount; ++i)
                if (kPrefixLengths.length[static_cast<std::size_t>(i)] <= k) set(ended[k], i);
        for (std::size_t k = 0; k < kLongestPrefix; ++k) {
            for (int c = 0; c < classCount; ++c) rowsWith[k][static_cast<std::size_t>(c)] = ended[k];
            for (int i = 0; i < kStandardPrefixCount; ++i) {
                if (kPrefixLengths.length[static_cast<std::size_t>(i)] <= k) continue;
                set(rowsWith[k][charClass[static_cast<unsigned char>(foldCase(kRows[i].prefix[k]))]], i);
            }
        }
    }
    static constexpr void set(RowSet& rows, int i) {
        rows[static_cast<std::size_t>(i / 64)] |= std::uint64_t{1} << (i % 64);
    }
};
constexpr PrefixMatcher kPrefixMatcher;
static_assert(kPrefixMatcher.classCount <= 48);

// The first row (1-based) whose prefix starts `text` in any letter case, 0 when none does.
int firstPrefixRow(std::string_view text) {
    std::uint64_t low = ~std::uint64_t{0};  // rows 1..64
    std::uint64_t high = (std::uint64_t{1} << (kStandardPrefixCount - 64)) - 1;
    for (std::size_t k = 0;; ++k) {
        // Rows before the first one left have failed: once that one has
        // matched whole it is the answer.
        const RowSet& ended = kPrefixMatcher.ended[k];
        if (low != 0) {
            if ((low & (~low + 1) & ended[0]) != 0) return std::countr_zero(low) + 1;
        } else if ((high & (~high + 1) & ended[1]) != 0) {
            return 64 + std::countr_zero(high) + 1;
        }
        const unsigned char c = k < text.size() ? kPrefixMatcher.charClass[static_cast<unsigned char>(text[k])] : 0;
        const RowSet& with = kPrefixMatcher.rowsWith[k][c];
        low &= with[0];
        high &= with[1];
        if ((low | high) == 0) return 0;
    }
}

// The search order; the letters are those the text must hold for the
// acronym to be worth looking for.
struct Acronym {
    std::string_view name;
    const char* gate;
};

constexpr Acronym kAcronyms[kStandardBodyAcronymCount] = {
    {"UL", ""},
    {"CAN", "C"},     {"CGA", "C"},   {"CISC/CPMA", "C"}, {"CSA", "C"},
    {"CSSBI", "C"},   {"CGSB", "C"},
    {"EEMAC", "E"},   {"EIMA", "E"},
    {"MSS", "M"},     {"MTL", "M"},
    {"NAAMM", "N"},   {"NEMA", "N"},  {"NFPA", "N"},
    {"SSPC", ""},
    {"AWPA", "AW"},   {"AWSA", "AW"}, {"AWS", "AW"},      {"AWWA", "AW"},
    {"AASHTO", "A"},  {"AA", "A"},    {"ACI", "A"},       {"AITC", "A"},
    {"AMCA", "A"},    {"AMMA", "A"},  {"ANSI", "A"},      {"API", "A"},
    {"ARI", "A"},     {"ASHRAE", "A"}, {"ASME", "A"},     {"ASTM", "A"},
    {"AWSA", "A"},
};

// For each character, the acronyms that have it at position At (bit i:
// acronym i).  Only where the first two fit can a designation start (every
// acronym has two or more), so capitals in running text rarely stop the scan.
template <std::size_t At>
struct AcronymsWith {
    std::array<std::uint64_t, 256> mask{};
    constexpr AcronymsWith() {
        for (int i = 0; i < kStandardBodyAcronymCount; ++i)
            mask[static_cast<unsigned char>(kAcronyms[i].name[At])] |= std::uint64_t{1} << i;
    }
};
constexpr AcronymsWith<0> kAcronymStarts;
constexpr AcronymsWith<1> kAcronymSeconds;

// Every acronym begins with a capital in 'A'..'U' followed by another
// capital; only where such a pair stands is the table looked at.
// Offset (0..15) of the first of the 16 positions from `p` where such a pair
// starts, 16 when there is none.  Reads p[0..16].
#if defined(__SSE2__)
unsigned firstCapitalPair(const char* p) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    // Shifted so that 'A' is the lowest signed byte: a range is then one compare.
    const __m128i shift = _mm_set1_epi8(static_cast<char>(0x80 - 'A'));
    const __m128i pastU = _mm_set1_epi8(static_cast<char>(0x80 + ('U' - 'A' + 1)));
    const __m128i pastZ = _mm_set1_epi8(static_cast<char>(0x80 + ('Z' - 'A' + 1)));
    const __m128i firstIn = _mm_cmplt_epi8(_mm_add_epi8(first, shift), pastU);
    const __m128i secondIn = _mm_cmplt_epi8(_mm_add_epi8(second, shift), pastZ);
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(firstIn, secondIn)));
    return mask != 0 ? static_cast<unsigned>(std::countr_zero(mask)) : 16;
}
#else
unsigned firstCapitalPair(const char* p) {
    using Bytes16 = unsigned char __attribute__((vector_size(16)));
    Bytes16 first;
    Bytes16 second;
    std::memcpy(&first, p, 16);
    std::memcpy(&second, p + 1, 16);
    const Bytes16 pair = static_cast<Bytes16>(static_cast<Bytes16>(first - 'A') < 'U' - 'A' + 1) &
                         static_cast<Bytes16>(static_cast<Bytes16>(second - 'A') < 'Z' - 'A' + 1);
    unsigned i = 0;
    while (i < 16 && pair[i] == 0) ++i;
    return i;
}
#endif

constexpr unsigned char kHardSpace = 0xB0;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }

char at(std::string_view t, std::size_t p) { return p < t.size() ? t[p] : '\0'; }

// Inline with a constant `s`: the comparison then needs no call.
inline bool startsWithAt(std::string_view t, std::size_t p, std::string_view s) {
    return p <= t.size() && t.size() - p >= s.size() && std::memcmp(t.data() + p, s.data(), s.size()) == 0;
}

bool startsWithNoCase(std::string_view t, std::size_t p, std::string_view s) {
    if (p > t.size() || t.size() - p < s.size()) return false;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (foldCase(t[p + i]) != foldCase(s[i])) return false;
    return true;
}

bool allowedBefore(char c, StandardMode mode) {
    switch (c) {
    case ' ': case '>': case ')': case '(': case ';': case ':': case ',':
        return true;
    case '[':
        return mode == StandardMode::Legacy;
    default:
        return false;
    }
}

bool isTerminator(std::string_view t, std::size_t p, StandardMode mode) {
    switch (t[p]) {
    case ' ': case ',': case ';': case ':': case '/': case ')': case '\n':
        return true;
    default:
        return mode == StandardMode::Legacy && startsWithAt(t, p, "<br>");
    }
}

inline bool isOptionStart(std::string_view t, std::size_t p, StandardMode mode) {
    if (mode == StandardMode::Sgml) return at(t, p) == '<' && startsWithNoCase(t, p, "<action");
    return at(t, p) == '[' && t.find(']', p + 1) != std::string_view::npos;
}

// Characters from an option start to its content.
std::size_t optionStartLength(std::string_view t, std::size_t p, StandardMode mode) {
    if (mode == StandardMode::Legacy) return 1;
    const std::size_t gt = t.find('>', p);
    return gt == std::string_view::npos ? t.size() - p : gt + 1 - p;
}

std::size_t optionEndLength(std::string_view t, std::size_t p, StandardMode mode) {
    if (mode == StandardMode::Sgml) return startsWithNoCase(t, p, "</action>") ? 9 : 0;
    return at(t, p) == ']' ? 1 : 0;
}

// A character reference of 2 to 8 characters at t[p]; *after is past its ';'.
bool isCharacterReference(std::string_view t, std::size_t p, std::size_t* after) {
    if (at(t, p) != '&' || p + 2 >= t.size() || t[p + 1] == ' ' || t[p + 2] == '.') return false;
    const std::size_t semi = t.find(';', p + 1);
    if (semi == std::string_view::npos || semi - p < 3 || semi - p > 9) return false;
    *after = semi + 1;
    return true;
}

// standardSeparatorLength, inline where the scans use it.
inline int separatorLength(std::string_view text, std::size_t pos, StandardMode mode) {
    if (pos >= text.size()) return 0;
    const char c = text[pos];
    if (c == ' ' || c == '\n') return 1;
    if (c != '&' && c != '<' && static_cast<unsigned char>(c) != kHardSpace) return 0;
    if (mode == StandardMode::Sgml) return startsWithAt(text, pos, "&nbsp;") ? 6 : 0;
    if (static_cast<unsigned char>(c) == kHardSpace) return 1;
    return startsWithAt(text, pos, "<br>") ? 4 : 0;
}

bool fitsKind(const StandardPrefix& row, std::string_view t, std::size_t p, StandardMode mode) {
    switch (row.kind) {
    case 0:
        return true;
    case 1:
        return isDigit(at(t, p));
    case 2:
        return isUpper(at(t, p));
    case 3:
        if (isUpper(at(t, p)) && isDigit(at(t, p + 1))) return true;
        return row.family == 1 && at(t, p) == '0' && isDigit(at(t, p + 1));
    case 4: {
        if (!isUpper(at(t, p))) return false;
        const std::size_t q = p + 1 + static_cast<std::size_t>(separatorLength(t, p + 1, mode));
        return isDigit(at(t, q));
    }
    default:
        return false;
    }
}

// Every row whose prefix starts `text` in any letter case.
RowSet prefixRows(std::string_view text) {
    std::uint64_t low = ~std::uint64_t{0};  // rows 1..64
    std::uint64_t high = (std::uint64_t{1} << (kStandardPrefixCount - 64)) - 1;
    for (std::size_t k = 0; k < kLongestPrefix; ++k) {
        const RowSet& ended = kPrefixMatcher.ended[k];
        if (((low & ~ended[0]) | (high & ~ended[1])) == 0) break;  // every row left has matched whole
        const unsigned char c = k < text.size() ? kPrefixMatcher.charClass[static_cast<unsigned char>(text[k])] : 0;
        const RowSet& with = kPrefixMatcher.rowsWith[k][c];
        low &= with[0];
        high &= with[1];
    }
    return {low, high};
}

enum class Group { None, Option, Parenthesis };

// Characters that neither end a number, open or close a group, start a
// reference or an option, nor count as a period: the scan passes them at once.
struct PlainInNumber {
    std::array<bool, 256> plain{};
    // The same without 'N' and 'n', after which a number sign may stand.
    std::array<bool, 256> plainNoSign{};
    constexpr PlainInNumber() {
        plain.fill(true);
        for (const char c : std::string_view(" ,;:/)\n&-<[](."))
            plain[static_cast<unsigned char>(c)] = false;
        plainNoSign = plain;
        plainNoSign['N'] = false;
        plainNoSign['n'] = false;
    }
};
constexpr PlainInNumber kPlainInNumber;

}  // namespace

const StandardPrefix& standardPrefix(int row) {
    if (row < 1 || row > kStandardPrefixCount) row = kStandardPrefixCount;  // OTHR
    return kRows[row - 1];
}

int standardBodyRow(std::string_view body) {
    if (body.size() < 2 || body.size() > BodyHash::kLongestBody) return 0;
    const int row = kBodyHash.row[BodyHash::slot(BodyHash::key(body), kBodyHash.multiplier)];
    if (row == 0 || kBodiesByFirst.length[static_cast<std::size_t>(row - 1)] != body.size()) return 0;
    // At most eleven characters: compared here, not by a call.
    const char* name = kRows[row - 1].body;
    for (std::size_t k = 0; k < body.size(); ++k)
        if (name[k] != body[k]) return 0;
    return row;
}

const char* standardBodyAcronym(int index) {
    return (index >= 0 && index < kStandardBodyAcronymCount) ? kAcronyms[index].name.data() : "";
}

int standardSeparatorLength(std::string_view text, std::size_t pos, StandardMode mode) {
    return separatorLength(text, pos, mode);
}

std::size_t findStandardBody(std::string_view text, std::size_t from, std::size_t limit,
                             std::size_t pieceStart, int* separator, StandardMode mode) {
    if (separator != nullptr) *separator = 0;
    // One pass in text order: an acronym counts only at its first occurrence,
    // so the first occurrence that stands where a designation may begin wins.
    std::uint64_t seen = 0;
    const std::size_t stop = std::min(limit, text.size());
    // Where sixteen characters and the one after them can be read at once.
    const std::size_t wideEnd = text.size() >= 17 ? text.size() - 16 : 0;
    for (std::size_t p = from; p < stop; ++p) {
        if (p < wideEnd) {
            // Sixteen characters at a time while none can begin an acronym.
            const unsigned skip = firstCapitalPair(text.data() + p);
            if (skip == 16) {
                p += 15;
                continue;
            }
            p += skip;
            if (p >= stop) break;
        }
        std::uint64_t candidates = kAcronymStarts.mask[static_cast<unsigned char>(text[p])] & ~seen;
        if (candidates == 0) continue;
        // An acronym runs whole within the text.
        if (p + 1 >= text.size()) continue;
        candidates &= kAcronymSeconds.mask[static_cast<unsigned char>(text[p + 1])];
        if (candidates == 0) continue;
        const bool allowed = p == pieceStart || (p > 0 && allowedBefore(text[p - 1], mode));
        // In table order, as a loop over all of them would take them.
        for (; candidates != 0; candidates &= candidates - 1) {
            const int i = std::countr_zero(candidates);
            const std::uint64_t bit = std::uint64_t{1} << i;
            // The first two characters fit already.
            const std::string_view name = kAcronyms[i].name;
            if (text.size() - p < name.size()) continue;
            std::size_t k = 2;
            while (k < name.size() && text[p + k] == name[k]) ++k;
            if (k < name.size()) continue;
            seen |= bit;
            if (!allowed) continue;
            if (p != pieceStart && p > 0 && separator != nullptr) *separator = static_cast<unsigned char>(text[p - 1]);
            return p;
        }
    }
    return kNoStandardBody;
}

namespace {

// The last row found by matchStandardPrefix and the characters it depends
// on (no prefix is longer): the lexer asks standardRowFor about the very
// designation it has just marked with that row's body.
struct LastPrefixMatch {
    std::array<char, kLongestPrefix> chars{};
    std::size_t size = 0;
    int row = 0;  // 0: none kept

    std::string_view head() const { return {chars.data(), size}; }
};
thread_local LastPrefixMatch lastPrefixMatch;

}  // namespace

int matchStandardPrefix(int* row, std::string_view text, StandardMode mode) {
    const int k = firstPrefixRow(text);
    if (k == 0) return 0;
    LastPrefixMatch& last = lastPrefixMatch;
    last.size = std::min(text.size(), kLongestPrefix);
    std::memcpy(last.chars.data(), text.data(), last.size);
    last.row = k;
    const StandardPrefix& r = kRows[k - 1];
    const std::size_t length = kPrefixLengths.length[static_cast<std::size_t>(k - 1)];
    std::size_t p = length;
    if (r.prefix[length - 1] != '-') p += static_cast<std::size_t>(separatorLength(text, p, mode));
    if (!fitsKind(r, text, p, mode)) return 0;
    if (row != nullptr) *row = k;
    return 1;
}

std::size_t scanStandardNumber(int row, std::string_view t, std::size_t start, StandardMode mode) {
    const std::size_t end = t.size();
    if (start >= end) return end;
    const StandardPrefix& r = standardPrefix(row);

    std::size_t p = start;
    if (p == 0 || t[p - 1] != '-') p += static_cast<std::size_t>(separatorLength(t, p, mode));
    if (r.kind == 4 && isUpper(at(t, p))) {
        ++p;
        p += static_cast<std::size_t>(separatorLength(t, p, mode));
    }

    int parens = 0;
    int options = 0;
    Group outer = Group::None;
    std::size_t firstOption = std::string_view::npos;
    int periods = 0;

    // After a character of the number, a CSA-family designation may go on
    // with "No." or "N&deg;".
    const auto passNumberSign = [&] {
        if (r.family != 1) return;
        std::size_t q = p;
        if (at(t, q) == ' ') ++q;
        const char c = at(t, q);
        if (c != 'N' && c != 'n') return;
        if (c == 'N' && at(t, q + 1) == 'o' && at(t, q + 2) == '.')
            p = q + 3;
        else if (mode == StandardMode::Sgml && startsWithAt(t, q + 1, "&deg;"))
            p = q + 6;
    };

    while (p < end) {
        // Letters and digits are passed at once: a run of them, up to where a
        // number sign may follow, with one look for it at the run's end.
        if (kPlainInNumber.plain[static_cast<unsigned char>(t[p])]) {
            ++p;
            while (p < end && kPlainInNumber.plainNoSign[static_cast<unsigned char>(t[p])]) ++p;
            passNumberSign();
            continue;
        }
        // A period, or a hyphen not followed by a blank, neither ends the
        // number (but for a second period) nor starts or ends anything.
        if (t[p] == '.' || (t[p] == '-' && at(t, p + 1) != ' ')) {
            if (t[p] == '.' && ++periods >= 2 && parens == 0 && options == 0) break;
            ++p;
            passNumberSign();
            continue;
        }
        if (isTerminator(t, p, mode)) {
            const bool held = (outer == Group::Option && options > 0) ||
                              (outer == Group::Parenthesis && parens > 0);
            if (!held) break;
            // A group may run over a line: its line breaks belong to it.
            if (mode == StandardMode::Legacy && startsWithAt(t, p, "<br>")) {
                p += 4;
                continue;
            }
        }
        std::size_t after = 0;
        if (isCharacterReference(t, p, &after)) {
            p = after;
            continue;
        }
        if (t[p] == '-' && at(t, p + 1) == ' ' && isOptionStart(t, p + 2, mode)) p += 2;
        if (isOptionStart(t, p, mode)) {
            const std::size_t content = p + optionStartLength(t, p, mode);
            if (startsWithAt(t, content, ", ")) break;
            if (outer == Group::None) outer = Group::Option;
            if (firstOption == std::string_view::npos) firstOption = p;
            ++options;
            p = content;
            continue;
        }
        if (const std::size_t n = optionEndLength(t, p, mode); n > 0) {
            if (options == 0) break;
            if (--options == 0 && outer == Group::Option) outer = Group::None;
            p += n;
            continue;
        }
        const char c = t[p];
        if (c == '(') {
            ++parens;
            if (outer == Group::None) outer = Group::Parenthesis;
            ++p;
            continue;
        }
        if (c == ')') {
            if (parens > 0 && --parens == 0 && outer == Group::Parenthesis) outer = Group::None;
            ++p;
            continue;
        }
        const bool noGroup = parens == 0 && options == 0;
        if (c == '<' && noGroup) {
            if (periods == 1 && p > start && t[p - 1] == '.') --p;
            break;
        }
        if (c == '.' && ++periods >= 2 && noGroup) break;

        ++p;
        passNumberSign();
    }
    if (p >= end && options > 0 && firstOption != std::string_view::npos) p = firstOption;
    return p < end ? p : end;
}

int standardRowFor(std::string_view idref, std::string_view text) {
    // The first row whose prefix starts the text is the answer when the
    // IDREF is its body.
    const LastPrefixMatch& last = lastPrefixMatch;
    if (last.row != 0 && text.substr(0, kLongestPrefix) == last.head() &&
        idref == std::string_view(kRows[last.row - 1].body, kBodiesByFirst.length[static_cast<std::size_t>(last.row - 1)]))
        return last.row;
    const RowSet rows = prefixRows(text);
    for (std::size_t w = 0; w < rows.size(); ++w)
        for (std::uint64_t bits = rows[w]; bits != 0; bits &= bits - 1) {
            const std::size_t i = w * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            if (startsWithNoCase(idref, 0, std::string_view(kRows[i].body, kBodiesByFirst.length[i])))
                return static_cast<int>(i) + 1;
        }
    return 0;
}

int standardNumberLength(int row, std::string_view text, StandardMode mode) {
    const std::size_t end = text.size();
    if (row < 1 || row > kStandardPrefixCount) row = kStandardPrefixCount;
    std::size_t p = kPrefixLengths.length[static_cast<std::size_t>(row - 1)];
    if (p > end) return static_cast<int>(end);
    std::size_t numberEnd = p;
    for (;;) {
        numberEnd = scanStandardNumber(row, text, p, mode);
        std::size_t q = numberEnd;
        while (const int n = separatorLength(text, q, mode)) q += static_cast<std::size_t>(n);
        if (q >= end || text[q] != '/') break;
        ++q;
        while (const int n = separatorLength(text, q, mode)) q += static_cast<std::size_t>(n);
        // A joined designation may name another body ("CSA A23.1/ASTM C90").
        int next = 0;
        if (matchStandardPrefix(&next, text.substr(q), StandardMode::Sgml) == 1) {
            row = next;
            q += kPrefixLengths.length[static_cast<std::size_t>(row - 1)];
        }
        p = q;
        if (p >= end) break;
    }
    return static_cast<int>(numberEnd);
}

void trimStandardNumber(std::string_view text, int* length) {
    if (length == nullptr || *length <= 0 || static_cast<std::size_t>(*length) > text.size()) return;
    const char last = text[static_cast<std::size_t>(*length) - 1];
    if (last == '.' || last == '-') --*length;
}
