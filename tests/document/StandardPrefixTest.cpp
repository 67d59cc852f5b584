#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "document/formatter/StandardPrefix.h"

namespace {

// The body search done plainly: at each position every acronym in search
// order, each counted at its first occurrence only.
std::size_t plainBodySearch(std::string_view text, std::size_t from, std::size_t limit, std::size_t pieceStart,
                            int* separator, StandardMode mode) {
    *separator = 0;
    bool seen[kStandardBodyAcronymCount] = {};
    const std::string_view allowed = mode == StandardMode::Legacy ? " >)(;:,[" : " >)(;:,";
    for (std::size_t p = from; p < std::min(limit, text.size()); ++p) {
        for (int i = 0; i < kStandardBodyAcronymCount; ++i) {
            const std::string_view name = standardBodyAcronym(i);
            if (seen[i] || text.substr(p, name.size()) != name) continue;
            seen[i] = true;
            if (p == pieceStart) return p;
            if (p > 0 && allowed.find(text[p - 1]) != std::string_view::npos) {
                *separator = static_cast<unsigned char>(text[p - 1]);
                return p;
            }
        }
    }
    return kNoStandardBody;
}

std::string designation(std::string_view text, StandardMode mode) {
    int row = 0;
    if (matchStandardPrefix(&row, text, mode) == 0) return "<no match>";
    int length = standardNumberLength(row, text, mode);
    trimStandardNumber(text, &length);
    return std::string(text.substr(0, static_cast<std::size_t>(length)));
}

}  // namespace

TEST(StandardPrefix, TableRowsAndAcronymsInSearchOrder) {
    EXPECT_STREQ(standardPrefix(1).prefix, "CAN/CSA-");
    EXPECT_STREQ(standardPrefix(41).prefix, "ANSI/NEMA MG");
    EXPECT_STREQ(standardPrefix(41).body, "ANSI/NEMA");
    EXPECT_STREQ(standardPrefix(67).prefix, "SSPC-SP-");
    EXPECT_STREQ(standardPrefix(84).body, "OTHR");
    EXPECT_EQ(standardPrefix(22).kind, 4);
    EXPECT_EQ(standardPrefix(13).family, 0);
    EXPECT_STREQ(standardBodyAcronym(0), "UL");
    EXPECT_STREQ(standardBodyAcronym(kStandardBodyAcronymCount - 1), "AWSA");
    for (int k = 1; k <= kStandardPrefixCount; ++k) {
        const std::string_view prefix = standardPrefix(k).prefix;
        // Every prefix begins with one of the acronyms that the search looks for.
        bool found = false;
        for (int i = 0; i < kStandardBodyAcronymCount && !found; ++i)
            found = prefix.substr(0, std::string_view(standardBodyAcronym(i)).size()) == standardBodyAcronym(i);
        EXPECT_TRUE(found || prefix == "OTHR") << prefix;
    }
}

TEST(StandardPrefix, FirstPrefixThatStartsTheTextDecides) {
    struct Case {
        const char* text;
        StandardMode mode;
        int row;  // 0: no match
    };
    const Case cases[] = {
        {"CAN/CSA-A23.1", StandardMode::Sgml, 1},
        {"can/csa-a23.1", StandardMode::Sgml, 0},     // prefix in any case, but kind 3 wants a capital
        {"CAN/CSA A23.1", StandardMode::Sgml, 2},
        {"CAN/CSA-0123", StandardMode::Sgml, 1},      // family 1 takes "0" + digit
        {"CAN/CGA-0123", StandardMode::Sgml, 0},      // other families do not, and row 10 is not tried
        {"CSA-A23.1", StandardMode::Sgml, 7},
        {"CSA A23.1", StandardMode::Sgml, 8},
        {"CSA\nA23.1", StandardMode::Sgml, 8},        // a line break separates
        {"CAN/CSA-\nA23.1", StandardMode::Sgml, 0},   // nothing is skipped after a "-"
        {"ASTM-C90", StandardMode::Sgml, 22},
        {"ASTM C 90", StandardMode::Sgml, 23},        // capital, separator, digit
        {"ASTM C", StandardMode::Sgml, 0},
        {"ASTM&nbsp;C90", StandardMode::Sgml, 23},
        {"ASTM&nbsp;C90", StandardMode::Legacy, 0},
        {"ASTM\xB0" "C90", StandardMode::Legacy, 23},
        {"ASTM\xB0" "C90", StandardMode::Sgml, 0},
        {"ASTM<br>C90", StandardMode::Legacy, 23},
        {"ANSI/NEMA MG 1", StandardMode::Sgml, 41},
        {"ANSI/ASHRAE 90.1", StandardMode::Sgml, 31},
        {"ANSI Z97.1", StandardMode::Sgml, 47},
        {"AMMA anything", StandardMode::Sgml, 24},    // kind 0
        {"MSS SP-58", StandardMode::Sgml, 0},         // row 75 "MSS SP" comes first and wants a digit
        {"MSS-SP-58", StandardMode::Sgml, 0},         // row 74 likewise
        {"ULC/ORD-C199", StandardMode::Sgml, 0},      // "-" is neither capital nor separator
        {"ULC-S102", StandardMode::Sgml, 80},
        {"UL 263", StandardMode::Sgml, 83},
        {"NFPA X", StandardMode::Sgml, 0},
        {"NFPA 13", StandardMode::Sgml, 66},
        {"SSPC-SP 6", StandardMode::Sgml, 68},
        {"XYZ 1", StandardMode::Sgml, 0},
        {"", StandardMode::Sgml, 0},
        {"CSA", StandardMode::Sgml, 0},               // nothing after the prefix
    };
    for (const Case& c : cases) {
        int row = -1;
        const int matched = matchStandardPrefix(&row, c.text, c.mode);
        EXPECT_EQ(matched ? row : 0, c.row) << c.text;
    }
}

TEST(StandardPrefix, BodySearchTakesFirstOccurrencesAfterAllowedCharacters) {
    struct Case {
        const char* text;
        std::size_t limit;
        StandardMode mode;
        std::size_t pos;  // kNoStandardBody: none
        int separator;
    };
    const std::size_t none = kNoStandardBody;
    const Case cases[] = {
        {"see CAN/CSA-A23.1-04, clause 4", 100, StandardMode::Sgml, 4, ' '},
        {"ASTM C90", 100, StandardMode::Sgml, 0, 0},        // at the piece start
        {"(ASTM C 90)", 100, StandardMode::Sgml, 1, '('},
        {"to:NFPA 13", 100, StandardMode::Sgml, 3, ':'},
        {"XASTM A36 and ASTM C90", 100, StandardMode::Sgml, none, 0},  // only the first "ASTM" counts
        {"[ASTM C90]", 100, StandardMode::Sgml, none, 0},
        {"[ASTM C90]", 100, StandardMode::Legacy, 1, '['},
        {"see ASTM C90", 4, StandardMode::Sgml, none, 0},   // must start before the limit
        {"see ASTM C90", 5, StandardMode::Sgml, 4, ' '},
        {"AWWA C651 or CSA B64", 100, StandardMode::Sgml, 0, 0},
        {"per CSA B64 or AWWA C651", 100, StandardMode::Sgml, 4, ' '},  // earliest wins, not list order
        {"lower case astm c90", 100, StandardMode::Sgml, none, 0},
        {"nothing to find here", 100, StandardMode::Sgml, none, 0},
    };
    for (const Case& c : cases) {
        int separator = -1;
        const std::size_t pos = findStandardBody(c.text, 0, c.limit, 0, &separator, c.mode);
        EXPECT_EQ(pos, c.pos) << c.text;
        if (pos != none) {
            EXPECT_EQ(separator, c.separator) << c.text;
        }
    }
    // The piece start counts only where the piece begins.
    int separator = 0;
    EXPECT_EQ(findStandardBody("xxASTM C90", 2, 100, 2, &separator, StandardMode::Sgml), 2u);
    EXPECT_EQ(findStandardBody("xxASTM C90", 2, 100, 0, &separator, StandardMode::Sgml), none);
}

TEST(StandardPrefix, BodySearchAtEveryOffsetNearSixteenCharacters) {
    // Sixteen positions are looked at in one step, and near the text's end
    // the last seventeen characters are read again: every offset, length
    // and limit around those steps answers as the plain search does.
    const std::string_view inserts[] = {"ASTM", "(CSA", "xUL", " AASHTO", "AB CD", "ZZ", "SSPC", " AAX"};
    const std::string filler = "abcdefghijklmnopqrstuvwxyz0123456789 ABC def GH ij";
    for (const std::string_view insert : inserts) {
        for (std::size_t length = 1; length <= 36; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::string text = filler.substr(0, length);
                text.replace(at, std::min(insert.size(), length - at), insert.substr(0, length - at));
                text.resize(length, 'q');
                for (const std::size_t from : {std::size_t{0}, std::size_t{1}, std::size_t{17}}) {
                    for (const std::size_t limit : {length - 1, at + 1, at + 16, std::size_t{100}}) {
                        for (const StandardMode mode : {StandardMode::Sgml, StandardMode::Legacy}) {
                            int expectedSeparator = 0;
                            const std::size_t expected =
                                plainBodySearch(text, from, limit, from, &expectedSeparator, mode);
                            int separator = -1;
                            const std::size_t found = findStandardBody(text, from, limit, from, &separator, mode);
                            if (found != expected || separator != expectedSeparator)
                                FAIL() << text << " from " << from << " limit " << limit << ": " << found;
                        }
                    }
                }
            }
        }
    }
}

TEST(StandardPrefix, DesignationLengthsSgml) {
    struct Case {
        const char* text;
        const char* designation;
    };
    const Case cases[] = {
        {"CAN/CSA-A23.1-04, clause 4", "CAN/CSA-A23.1-04"},
        {"ASTM C 90) and", "ASTM C 90"},
        {"CSA A23.1/A23.2 and", "CSA A23.1/A23.2"},
        {"CSA A23.1 / A23.2 and", "CSA A23.1 / A23.2"},
        {"CSA A23.1/ASTM C90 and", "CSA A23.1/ASTM C90"},
        {"CSA A23.1. Next", "CSA A23.1"},
        {"CSA A23.1-04.", "CSA A23.1-04"},            // one trailing period trimmed
        {"ASTM C90-", "ASTM C90"},
        {"CSA C22.2 No.141 and", "CSA C22.2 No.141"},
        {"CSA C22.2No.141 and", "CSA C22.2No.141"},
        {"CSA B51 N&deg;5 and", "CSA B51 N&deg;5"},
        {"ASTM A36<action>-04</action> steel", "ASTM A36<action>-04</action>"},
        {"ASTM A36- <action>04</action> steel", "ASTM A36- <action>04</action>"},
        {"ASTM A36<action>, latest</action>", "ASTM A36"},
        {"ASTM A36<action>-04, or later", "ASTM A36"},  // option still open at the end
        {"ASTM A36</action> x", "ASTM A36"},
        {"ULC-S102(M) tested", "ULC-S102(M)"},
        {"ULC-S102(M, 1988) tested", "ULC-S102(M, 1988)"},
        {"ASTM C90.</p>", "ASTM C90"},
        {"ASTM C90</p>", "ASTM C90"},
        {"ASTM C90<sup>x</sup>", "ASTM C90"},
        {"CSA A23.1&#8209;04 x", "CSA A23.1&#8209;04"},
        {"CSA A23.1\nnext line", "CSA A23.1"},
        {"ASTM C90", "ASTM C90"},
    };
    for (const Case& c : cases) EXPECT_EQ(designation(c.text, StandardMode::Sgml), c.designation) << c.text;
}

TEST(StandardPrefix, DesignationLengthsLegacy) {
    struct Case {
        const char* text;
        const char* designation;
    };
    const Case cases[] = {
        {"ASTM A123/A123M<br>next", "ASTM A123/A123M"},
        {"ASTM\xB0" "A123 x", "ASTM\xB0" "A123"},
        {"CSA A23.1[-04] and", "CSA A23.1[-04]"},
        {"CSA A23.1[, latest] and", "CSA A23.1"},
        {"CSA A23.1] and", "CSA A23.1"},
        {"CSA A23.1(a<br>b) and", "CSA A23.1(a<br>b)"},  // a line break inside a group belongs to it
        {"CSA A23.1[a<br>b] and", "CSA A23.1[a<br>b]"},
        {"ASTM C90<action>x", "ASTM C90"},               // SGML option tags mean nothing here
        {"CSA A23.1.<br>", "CSA A23.1"},
    };
    for (const Case& c : cases) EXPECT_EQ(designation(c.text, StandardMode::Legacy), c.designation) << c.text;
}

TEST(StandardPrefix, ScanAndTrimEdges) {
    // Past the end, or from the end: nothing more to take.
    EXPECT_EQ(scanStandardNumber(23, "ASTM", 4, StandardMode::Sgml), 4u);
    EXPECT_EQ(scanStandardNumber(23, "ASTM", 9, StandardMode::Sgml), 4u);
    // After a "-" no separator is skipped, so a blank ends the number at once.
    EXPECT_EQ(scanStandardNumber(1, "CAN/CSA- A23", 8, StandardMode::Sgml), 8u);

    int length = 5;
    trimStandardNumber("A23..", &length);
    EXPECT_EQ(length, 4);  // only one is dropped
    length = 0;
    trimStandardNumber("", &length);
    EXPECT_EQ(length, 0);
    length = 10;  // longer than the text: left alone
    trimStandardNumber("A-", &length);
    EXPECT_EQ(length, 10);
}

TEST(StandardPrefix, RowsFoundByBodyAndByBodyWithPrefix) {
    // The first row of a body; bodies compare whole and in their own case.
    EXPECT_EQ(standardBodyRow("CAN/CSA"), 1);
    EXPECT_EQ(standardBodyRow("ANSI/NEMA"), 41);
    EXPECT_EQ(standardBodyRow("SSPC"), 67);
    EXPECT_EQ(standardBodyRow("OTHR"), 84);
    EXPECT_EQ(standardBodyRow("CAN/CS"), 0);
    EXPECT_EQ(standardBodyRow("can/csa"), 0);
    EXPECT_EQ(standardBodyRow(""), 0);
    // Every body gives its first row; one character more, less or changed gives none.
    for (int k = 1; k <= kStandardPrefixCount; ++k) {
        const std::string body = standardPrefix(k).body;
        int first = 1;
        while (std::string_view(standardPrefix(first).body) != body) ++first;
        EXPECT_EQ(standardBodyRow(body), first) << body;
        EXPECT_EQ(standardBodyRow(body + "X"), 0) << body;
        const std::string shorter = body.substr(0, body.size() - 1);  // itself a body at times ("CAN3", "CAN")
        if (const int row = standardBodyRow(shorter); row != 0) {
            EXPECT_EQ(standardPrefix(row).body, shorter);
        }
        for (std::size_t i = 0; i < body.size(); ++i) {
            std::string changed = body;
            changed[i] = '#';
            EXPECT_EQ(standardBodyRow(changed), 0) << changed;
        }
    }

    struct Case {
        const char* idref;
        const char* text;
        int row;  // 0: none
    };
    const Case cases[] = {
        {"CAN/CSA", "CAN/CSA-A23.1", 1},
        {"CAN/CSA", "CAN/CSA A23.1", 2},   // row 1 wants the "-"
        {"can/csa", "can/csa-a23.1", 1},   // both in any case
        {"CSA", "CAN/CSA-A23.1", 0},       // the body must fit a row whose prefix fits
        {"CSA", "CSA-A23.1", 7},
        {"ANSI/NEMA", "ANSI/NEMA MG 1", 41},
        {"ANSI/NEMA", "ANSI/NEMAMG1", 42},
        {"ANSI", "ANSI/NFPA 13", 47},      // the shorter prefix when only its body fits
        {"ANSI/NFPA", "ANSI/NFPA 13", 44},
        {"ASTMX", "ASTM C90", 23},         // the body starts the idref
        {"SSPC", "sspc-vis 1", 69},
        {"ASTM", "AST", 0},
        {"ASTM", "", 0},
        {"", "ASTM C90", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(standardRowFor(c.idref, c.text), c.row) << c.idref << " | " << c.text;
    // The same answers right after a prefix match on the same text or on
    // another one, as the lexer asks them.
    for (const Case& c : cases) {
        for (const char* before : {c.text, "CAN/CSA-A23.1", "ASTM C90", "ANSI/NEMA MG 1"}) {
            int row = 0;
            matchStandardPrefix(&row, before, StandardMode::Sgml);
            EXPECT_EQ(standardRowFor(c.idref, c.text), c.row) << c.idref << " | " << c.text << " after " << before;
        }
    }
    int row = 0;
    ASSERT_EQ(matchStandardPrefix(&row, "CAN/CSA-A23.1", StandardMode::Sgml), 1);
    EXPECT_EQ(standardRowFor("CAN/CSA", "CAN/CSA-A23.1"), 1);
    EXPECT_EQ(standardRowFor("CAN/CSA", "CAN/CSA-"), 1);   // a shorter text is not the one matched
    EXPECT_EQ(standardRowFor("CAN/CSA", "CAN/CSA A23.1"), 2);
    EXPECT_EQ(standardRowFor("CAN", "CAN/CSA-A23.1"), 0);  // the body must fit a row whose prefix fits
}
