/*
 * Finds section numbers and standard designations in a text and reports where they stand.
 * findSectionReference tries one digit run after another with parseSectionNumber, then looks back
 * for the word "section" and a bracket and forward for a dash, a bracket and a title;
 * findStandardNumber relies on the formatter's body, prefix and length functions. Columns are
 * 1-based and returned offsets 0-based. `endColumn` is the range's last column on entry and the
 * reported end on success, so a caller has to set it before each call; when nothing is found it is
 * left unchanged.
 */
#include "text/references/ReferenceScanners.h"

#include <algorithm>
#include <cstring>

#include "document/formatter/StandardPrefix.h"

namespace {

constexpr char kHardSpace = static_cast<char>(0xB0);
constexpr char kHardSpace2 = static_cast<char>(0xFF);
constexpr std::string_view kBreak = "<br>";
constexpr std::string_view kSectionWord = "section";

// Bytes past the end read as the terminating NUL.
char at(std::string_view t, std::size_t p) { return p < t.size() ? t[p] : '\0'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strchr also finds the terminating NUL, so that byte is ruled out first.
bool isLetterForm(char c) { return c != '\0' && std::strchr("ABCDEFGZ", c) != nullptr; }

// Blank, hard spaces or the end of the text.
bool isSingleSeparator(char c) { return c == ' ' || c == kHardSpace || c == kHardSpace2 || c == '\0'; }

// What may stand between the pairs of a spaced number.
bool isSpacer(char c) { return c == ' ' || c == kHardSpace || c == kHardSpace2; }

bool breakAt(std::string_view t, std::size_t p) { return p < t.size() && t.substr(p, kBreak.size()) == kBreak; }

// Length of the separator that ends at q (its last character at q).
std::size_t separatorEndingAt(std::string_view t, std::size_t q) {
    if (isSingleSeparator(at(t, q))) return 1;
    if (q >= 3 && breakAt(t, q - 3)) return kBreak.size();
    return 0;
}

// Length of the separator that starts at p; 0 at the end of the text.
std::size_t separatorStartingAt(std::string_view t, std::size_t p) {
    // This end test lets skipForward stop; a NUL read there would count as a separator again and
    // again.
    if (p >= t.size()) return 0;
    if (isSingleSeparator(t[p])) return 1;
    return breakAt(t, p) ? kBreak.size() : 0;
}

// A number may start at q when it opens the range or follows a separator
// or "[".
bool mayStartAt(std::string_view t, std::size_t q) {
    return q == 0 || separatorEndingAt(t, q - 1) > 0 || t[q - 1] == '[';
}

bool digitsAt(std::string_view t, std::size_t p, std::size_t n, std::size_t rangeLength) {
    if (p + n > rangeLength) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!isDigit(t[p + i])) return false;
    return true;
}

// What may follow a number: a separator, "-", ",", optionally "]", or the
// number ends one before the range's end.  The comma is there for lists
// ("Section 01 33 00, 01 35 00") and "Section 01 33 00, Title".
bool endsNumber(std::string_view t, std::size_t end, std::size_t rangeLength, bool bracket) {
    const char c = at(t, end);
    if (isSingleSeparator(c) || breakAt(t, end) || c == '-' || c == ',') return true;
    if (bracket && c == ']') return true;
    return end + 1 == rangeLength;
}

// Lowers only `a`, so `b` has to be in lower case already.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

// Lengths by example: "01330" and "A1010" have 5, "01 33 00" has 8, "01 33 00.10" has 11 and "01
// 33 00.10.20" has 14.
int formOfLength(std::size_t n) {
    switch (n) {
    case 5: return 1;
    case 8: return 3;
    case 11: return 4;
    case 14: return 5;
    default: return 0;
    }
}

std::string_view asCString(std::string_view text) { return text.substr(0, text.find('\0')); }

// The range from a 1-based start column, cut at the end column when given.
std::string_view scannedRange(std::string_view text, int startColumn, const int* endColumn) {
    const auto start = static_cast<std::size_t>(startColumn - 1);
    if (start >= text.size()) return {};
    std::string_view range = text.substr(start);
    if (endColumn != nullptr) {
        // Both columns count: start 5 and end 14 give 10 bytes. An end before the start is clamped
        // to an empty range.
        const long long limit = static_cast<long long>(*endColumn) - startColumn + 1;
        range = range.substr(0, static_cast<std::size_t>(std::clamp<long long>(limit, 0, range.size())));
    }
    return range;
}

}  // namespace

// Tests for a number whose digits begin at `position`. On success it returns the number's start
// and sets `position` just past its end; for the letter form the start is one before the given
// position. `text` may run on beyond rangeLength: the digits must lie inside the range, while the
// byte after the number may be read past it.
std::size_t parseSectionNumber(std::size_t rangeLength, std::size_t& position, std::string_view text) {
    const std::size_t L = std::min(rangeLength, text.size());
    const std::size_t P = position;
    // Every rejection resumes after the digit run, so a caller always moves on.
    auto reject = [&] {
        std::size_t q = P + 1;
        while (q < text.size() && isDigit(text[q])) ++q;
        position = q;
        return kNoReference;
    };
    if (P >= L || !isDigit(text[P])) return reject();

    std::size_t start = P;
    std::size_t end = 0;
    // In "A1010" P is 1, start 0 and end 5. A letter inside a word, as in "BA1010", fails here and
    // then at mayStartAt in the other branch.
    if (P > 0 && isLetterForm(text[P - 1]) && mayStartAt(text, P - 1)) {
        // Letter form, "A1010".
        if (!digitsAt(text, P, 4, L)) return reject();
        start = P - 1;
        end = P + 4;
    } else {
        // The first digit goes up to 4, so "48 00 00" may pass and "53 00 00" does not.
        if (text[P] > '4' || !mayStartAt(text, P)) return reject();
        if (!digitsAt(text, P + 1, 1, L)) return reject();
        if (P + 3 < L && isSpacer(text[P + 2]) && isDigit(text[P + 3])) {
            // Spaced form, "01 33 00" with up to two levels.
            if (!digitsAt(text, P + 3, 2, L) || !isSpacer(at(text, P + 5)) || !digitsAt(text, P + 6, 2, L))
                return reject();
            end = P + 8;
            // A spaced number must leave a character in the range after it.
            if (end >= L) return reject();
            if (!endsNumber(text, end, L, true)) {
                for (int level = 0; level < 2; ++level) {
                    if (text[end] != '.' || !digitsAt(text, end + 1, 2, L) || end + 3 >= L) return reject();
                    end += 3;
                    if (endsNumber(text, end, L, false)) break;
                    if (level == 1) return reject();
                }
            }
            position = end;
            return start;
        }
        // Five digits, 00000 to 16999.
        if (!digitsAt(text, P + 2, 3, L)) return reject();
        if (!(text[P] == '0' || (text[P] == '1' && text[P + 1] <= '6'))) return reject();
        end = P + 5;
    }
    if (!endsNumber(text, end, L, true)) return reject();
    position = end;
    return start;
}

std::size_t findSectionReference(std::string_view text, std::string& title, int startColumn, int* endColumn,
                                 SectionReferenceMatch* match) {
    title.clear();
    text = asCString(text);
    startColumn = std::max(startColumn, 1);
    const std::string_view range = scannedRange(text, startColumn, endColumn);
    if (range.empty()) return kNoReference;
    const auto origin = static_cast<std::size_t>(startColumn - 1);
    // The rest of the text: titles and look-ahead run past the range.
    const std::string_view rest = text.substr(origin);
    const std::size_t L = range.size();

    std::size_t p = 0;
    std::size_t N = kNoReference;
    std::size_t E = 0;
    for (;;) {
        while (p < L && !isDigit(rest[p])) ++p;
        if (p >= L) return kNoReference;
        std::size_t pos = p;
        N = parseSectionNumber(L, pos, rest);
        if (N != kNoReference) {
            E = pos;
            break;
        }
        p = std::max(pos, p + 1);
    }

    int state = SectionReferenceMatch::kNoBracket;
    int keyword = 0;
    // Eight is "section" plus one separator, the least room a keyword needs. The look back stops
    // at startColumn, so a word before it is not seen.
    if (N >= 8) {
        long q = static_cast<long>(N) - 1;
        auto skipBack = [&] {
            while (q > 0) {
                const std::size_t n = separatorEndingAt(rest, static_cast<std::size_t>(q));
                if (n == 0) break;
                q = std::max(q - static_cast<long>(n), 0L);
            }
        };
        skipBack();
        if (rest[static_cast<std::size_t>(q)] == '[') {
            state = SectionReferenceMatch::kBeforeNumber;
            if (q > 0) --q;
            skipBack();
        }
        // q stands on the word's last letter. In "[Section 01 33 00" N is 9, q falls from 8 to 7,
        // the word fills 1 to 7 and q - 7 finds the bracket at 0.
        if (q >= 6 && equalsNoCase(rest.substr(static_cast<std::size_t>(q) - 6, 7), kSectionWord)) {
            keyword = 1;
            if (state == SectionReferenceMatch::kNoBracket && q >= 7 && rest[static_cast<std::size_t>(q) - 7] == '[')
                state = SectionReferenceMatch::kBeforeKeyword;
        }
    } else if (N >= 1 && rest[N - 1] == '[') {
        state = SectionReferenceMatch::kBeforeNumber;
    }

    std::size_t t = E;
    auto skipForward = [&] {
        while (const std::size_t n = separatorStartingAt(rest, t)) t += n;
    };
    skipForward();
    if (at(rest, t) == ']') {
        ++t;
        // A bracket opened before the keyword and closed after the number is first noted as
        // kClosedThenDash; if no dash comes next it turns into kClosed below.
        if (state == SectionReferenceMatch::kBeforeKeyword) state = SectionReferenceMatch::kClosedThenDash;
        else if (state == SectionReferenceMatch::kBeforeNumber) state = SectionReferenceMatch::kAroundNumber;
    }
    skipForward();
    if (at(rest, t) == '-') ++t;
    else if (state == SectionReferenceMatch::kClosedThenDash) state = SectionReferenceMatch::kClosed;
    skipForward();
    // "01 33 00 - [Title]" gets kBracketedTitle here; a state that already tells of a closed
    // bracket is kept.
    if (at(rest, t) == '[') {
        ++t;
        if (state != SectionReferenceMatch::kClosedThenDash && state != SectionReferenceMatch::kClosed &&
            state != SectionReferenceMatch::kAroundNumber)
            state = SectionReferenceMatch::kBracketedTitle;
    }
    skipForward();
    const std::size_t T = t;

    // Another number right after this one: no title.
    bool numberFollows = false;
    // In "01 33 00 01 35 00 apply" the second number must not become the first one's title: the
    // title stays empty and its column and length 0.
    const char c = at(rest, T);
    if (isLetterForm(c) && isDigit(at(rest, T + 1))) {
        std::size_t pos = T + 1;
        numberFollows = parseSectionNumber(L, pos, rest) == T;
    } else if (c >= '0' && c <= '4') {
        std::size_t pos = T;
        numberFollows = parseSectionNumber(L, pos, rest) != kNoReference;
    }

    std::size_t titleColumn = 0;
    std::size_t titleLength = 0;
    if (!numberFollows) {
        const std::string_view tail = rest.substr(std::min(T, rest.size()));
        titleColumn = origin + T + 1;
        if (state == SectionReferenceMatch::kNoBracket) {
            title.assign(tail);
        } else {
            // Cut at the bracket that closes the one before the title.
            int depth = 1;
            // The depth passes over inner pairs: "Title [A] x] more" is cut to "Title [A] x". With
            // no closing bracket the title stays empty.
            std::size_t close = kNoReference;
            for (std::size_t i = 0; i < tail.size() && close == kNoReference; ++i) {
                if (tail[i] == '[') ++depth;
                else if (tail[i] == ']' && --depth == 0) close = i;
            }
            if (close != kNoReference && close > 0) title.assign(tail.substr(0, close));
        }
        // Measured before the breaks are replaced, so it counts bytes of the source: two title
        // lines of 4 and 5 bytes give length 13 but a title of 10 bytes. The cap applies to this
        // length, not to `title`.
        titleLength = std::min(title.size(), kMaxReferenceTitle);
        for (std::size_t b = title.find(kBreak); b != std::string::npos; b = title.find(kBreak, b + 1))
            title.replace(b, kBreak.size(), " ");
    }

    if (match != nullptr) {
        match->state = state;
        match->keyword = keyword;
        match->form = formOfLength(E - N);
        match->numberColumn = static_cast<std::int32_t>(origin + N + 1);
        match->numberLength = static_cast<std::int32_t>(E - N);
        match->titleColumn = static_cast<std::int32_t>(titleColumn);
        match->titleLength = static_cast<std::int32_t>(titleLength);
    }
    // Read as a column this is the byte before the title: for "01 33 00 - Title" T is 11, the
    // column of the last blank. A scan resumed there still sees the separator before what follows.
    if (endColumn != nullptr) *endColumn = static_cast<int>(origin + T);
    return origin + N;
}

std::size_t findStandardNumber(std::string_view text, int startColumn, int* endColumn, StandardNumberMatch* match) {
    text = asCString(text);
    startColumn = std::max(startColumn, 1);
    const std::string_view range = scannedRange(text, startColumn, endColumn);
    if (range.size() < 5) return kNoReference;
    const auto origin = static_cast<std::size_t>(startColumn - 1);

    std::size_t from = 0;
    while (from < range.size()) {
        const std::size_t p = findStandardBody(range, from, range.size(), 0, nullptr, StandardMode::Legacy);
        if (p == kNoStandardBody || p >= range.size()) return kNoReference;
        int row = 0;
        const std::string_view designation = range.substr(p);
        if (matchStandardPrefix(&row, designation, StandardMode::Legacy) != 1) {
            // A body without a matching prefix is passed over, and the search goes on four bytes
            // past its start.
            from = p + 4;
            continue;
        }
        const int length = standardNumberLength(row, designation, StandardMode::Legacy);
        const auto column = static_cast<int>(origin + p + 1);
        if (match != nullptr) {
            match->prefixIndex = row;
            match->column = column;
            match->length = length;
        }
        // The designation's last column: column 10 and length 9 give 18. The length is not trimmed
        // here; collectStandardNumbers does that and works out its own next column.
        if (endColumn != nullptr) *endColumn = length + column - 1;
        return origin + p;
    }
    return kNoReference;
}
