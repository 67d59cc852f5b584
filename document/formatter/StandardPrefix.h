#pragma once
// Recognition of published-standard designations ("CAN/CSA-A23.1-04",
// "ASTM C 90", "ANSI/NFPA 13") in running text.  The lexer uses it on
// structured text (SGML mode); the reference scanners use it on the joined
// lines of legacy paragraphs (legacy-text mode).
//
// All operations work on byte texts in code page 437 and take positions as
// offsets into the text they are given; the text ends at its size.

#include <cstddef>
#include <string_view>

enum class StandardMode {
    Sgml,    // separators: blank, line-break mark, "&nbsp;"; options <action>..</action>
    Legacy,  // separators: blank, "<br>", hard space 0xB0; options [..]
};

// One row of the prefix table.
struct StandardPrefix {
    const char* prefix;  // what starts a designation (any letter case)
    const char* body;    // the issuing body, the idref value
    int kind;            // what must follow: 0 anything, 1 digit, 2 capital,
                         // 3 capital + digit (family 1 also "0" + digit),
                         // 4 capital, optional separator, digit
    int family;          // 1 is the CSA family (No. forms, "0" in kind 3)
};

// Rows are numbered 1..kStandardPrefixCount and tried in that order.
inline constexpr int kStandardPrefixCount = 84;
const StandardPrefix& standardPrefix(int row);

// The first row whose body is `body` (compared whole), 0 when none is.
int standardBodyRow(std::string_view body);

// The issuing-body acronyms looked for in text, in search order.
inline constexpr int kStandardBodyAcronymCount = 32;
const char* standardBodyAcronym(int index);  // 0-based

inline constexpr std::size_t kNoStandardBody = std::string_view::npos;

// Earliest acronym in text[from..) that starts before `limit` and stands at
// `pieceStart` or after an allowed character (blank > ) ( ; : , and in
// legacy mode [).  Only the first occurrence of each acronym counts.
// *separator receives the character before it (0 at the piece start).
std::size_t findStandardBody(std::string_view text, std::size_t from, std::size_t limit,
                             std::size_t pieceStart, int* separator, StandardMode mode);

// 1 with *row set when a prefix starts `text` and what follows fits its
// kind; 0 otherwise.  Only the first row whose prefix starts the text is
// tested.
int matchStandardPrefix(int* row, std::string_view text, StandardMode mode);

// Where the number part that starts at `start` (just after the prefix)
// ends.  The character before `start` is looked at, so `text` must include
// the prefix.
std::size_t scanStandardNumber(int row, std::string_view text, std::size_t start, StandardMode mode);

// The first row whose prefix starts `text` and whose body starts `idref`,
// both in any letter case; 0 when there is none.
int standardRowFor(std::string_view idref, std::string_view text);

// Length of the designation at the start of `text` (a prefix of `row`),
// with further designations joined by a slash.
int standardNumberLength(int row, std::string_view text, StandardMode mode);

// Drops one trailing "." or "-" from *length.
void trimStandardNumber(std::string_view text, int* length);

// Length of a separator at text[pos] (0 when there is none).
int standardSeparatorLength(std::string_view text, std::size_t pos, StandardMode mode);
