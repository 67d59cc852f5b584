/*
 * Builds lists of contents from small projects and compares the stored section with the expected
 * lines, format byte included. The fixture supplies an open project, and a test adds sections,
 * sets the contents options in the project header and calls ListOfContents::buildLOC(). The
 * finished list is itself a section of the project, found again through its mark. The first number
 * passed to buildLOC() chooses the sections: 1 English, 2 French, 3 both. Results are checked
 * through the return value, the recorded messages and the stored text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "headers/DivisionTitleTable.h"
#include "headers/ListOfContents.h"
#include "store/ProjectHeader.h"
#include "tests/headers/ProjectOperationsFixture.h"

using namespace std::string_literals;

namespace {

class ListOfContentsTest : public ops::ProjectOperationsTest {
protected:
    ListOfContentsTest() : titles(ops::databasePath("DivnTitl.mdb")) {}

    // Returns the header held by the open project slot, so an option set through it applies to the
    // next build.
    ProjectHeader& header() { return *slotRef().header; }
    // Clearing first keeps characters of a longer, earlier suffix from surviving a shorter one.
    // Characters after the third are ignored.
    void setSuffix(const char* s) {
        header().contentsNumberSuffix.fill('\0');
        for (std::size_t i = 0; s[i] && i < 3; ++i) header().contentsNumberSuffix[i] = s[i];
    }
    std::vector<codenum> lists() { return withFlag(ListOfContents::kContentsMark); }
    // The lines of the one list of contents, format byte first.
    std::vector<std::string> listLines() {
        // The check is an EXPECT because a gtest ASSERT cannot be used in a function that returns
        // a value. With no list found the result is empty, and a later at() throws instead of
        // reading past the end.
        const auto found = lists();
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? std::vector<std::string>{} : splitLines(textOf(found.back()));
    }
    // Stores a text as an entry of the given type rather than as an ordinary section. This is how
    // the files printed above and below the table get into the project.
    codenum addEntry(std::int32_t entryType, const std::string& text) {
        SectionEntry e;
        e.entryType = entryType;
        e.kind = SectionEntry::kKindOutsideFile;
        e.state = SectionEntry::kStateNormal;
        codenum code = kNoSection;
        EXPECT_EQ(store->addSectionBuffer(slot, e, nullptr, code, text), rc::OK);
        return code;
    }
    static std::string numbered(int count) {
        std::string t;
        for (int i = 1; i <= count; ++i) t += "line " + std::to_string(i) + "\r\n";
        return t;
    }

    DivisionTitleTable titles;
};

// The s suffix matters: without it "\0" would be an empty C string and the format byte would be
// lost.
std::string l0(const std::string& text) { return "\0"s + text; }
std::string at(const std::string& text) { return "@"s + text; }
const std::string kRule = at(std::string(72, '_'));

}  // namespace

TEST_F(ListOfContentsTest, ListsDivisionsTitlesAndPagesUnderTheProjectHeader) {
    // The two sections of division 01 are added in reverse, so the expected list also shows that
    // entries are sorted by number.
    add("01 31 00", "PROJECT MANAGEMENT AND COORDINATION");
    add("01 11 00", "SUMMARY OF WORK");
    add("02 05 00", "Common Work Results for Existing Conditions Written Long Enough to Wrap", {}, false, 12);
    add("09 91 00", "PEINTURES", {}, true);  // French: in the list only with choice 3
    header().contentsOptions = ProjectHeader::kContentsDivisionTitles | ProjectHeader::kContentsDivisionNumbers |
                               ProjectHeader::kContentsUnderlineTitles;
    // The suffix 111 completes the list's own number to 00 01 11. The French list built later
    // takes the next one, 00 01 12.
    setSuffix("111");
    bool refreshed = false;

    ASSERT_EQ(ListOfContents::buildLOC(*store, slot, 1, 3, titles, [&] { refreshed = true; }), ListOfContents::kStored);
    EXPECT_TRUE(refreshed);
    EXPECT_TRUE(messages.messages.empty());
    const std::vector<std::string> expected = {
        l0("A-KVT000111++"),
        kRule,
        l0("Velmoran Regional         List of Contents              Section 00 01 11"),
        l0("Master Construction                                     Page  1"),
        l0("Specification                                           2024-05-01"),
        kRule,
        l0(""),
        l0(""),
        l0("$TABLE"),
        l0("$COLS 12 R68"),
        l0("Section    Title" + std::string(51, ' ') + "Pages"),
        at("_______    _____" + std::string(51, ' ') + "_____"),
        l0(""),
        l0("$COLS"),
        l0("Division 01 - General Requirements"),
        at(std::string(34, '_')),
        l0("$COLS 12 R69"),
        l0("01 11 00   SUMMARY OF WORK" + std::string(43, ' ') + " 3"),
        l0("01 31 00   PROJECT MANAGEMENT AND COORDINATION" + std::string(23, ' ') + " 3"),
        l0(""),
        l0("$COLS"),
        l0("Division 02 - Existing Conditions"),
        at(std::string(33, '_')),
        l0("$COLS 12 R69"),
        // Room for the title: 72 - 12 - 11 = 49 characters.
        l0("02 05 00   Common Work Results for Existing Conditions" + std::string(15, ' ')),
        l0("           Written Long Enough to Wrap" + std::string(31, ' ') + "12"),
        l0("$END"),
    };
    // Underlines are as long as the division title, 34 and 33 characters here. Page counts are
    // right-aligned in columns 70 and 71, and a wrapped title has its count on the last line.
    // "Common Work Results for Existing Conditions" takes 43 of the 49 characters, and " Written"
    // would make it 51.
    EXPECT_EQ(listLines(), expected);

    const SectionRecord& r = *store->getSectionRecord(lists().at(0));
    EXPECT_EQ(r.formatNumber(), "00 01 11");
    EXPECT_STREQ(r.title.data(), "List of Contents");
    EXPECT_EQ(r.flags, ListOfContents::kContentsMark);
    EXPECT_EQ(r.format.flags & 0x81, 0x80);  // marked English
    EXPECT_EQ(changes.kind, 0);

    // The same list again: nothing stored, message 151.
    ASSERT_EQ(ListOfContents::buildLOC(*store, slot, 1, 3, titles), ListOfContents::kUnchanged);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(lists().size(), 1u);

    // The other language lists the French section only, numbered one up.
    ASSERT_EQ(ListOfContents::buildLOC(*store, slot, 2, 3, titles), ListOfContents::kStored);
    // The new list comes after the English one, which stays in place. The first 14 lines have the
    // same structure in both, so the division title is again at index 14.
    const auto both = lists();
    ASSERT_EQ(both.size(), 2u);
    const std::vector<std::string> french = splitLines(textOf(both[1]));
    EXPECT_EQ(french[0], l0("A-KVT000112++"));
    EXPECT_EQ(french[2], l0("Velmoran Regional         Table des mati\x8Ares            Section 00 01 12"));
    EXPECT_EQ(french[14], l0("Division 09 - Rev\x88tements de finition"));
    EXPECT_EQ(french[17], l0("09 91 00   PEINTURES" + std::string(49, ' ') + " 3"));
    EXPECT_EQ(french[18], l0("$END"));
    EXPECT_EQ(store->getSectionRecord(both[1])->format.flags & 0x81, 0x81);
}

// No suffix is set, so the list numbers are 00000 for English and 00001 for French. The French
// list is stored even though neither section is French.
TEST_F(ListOfContentsTest, NumbersWithoutSuffixFollowTheNumberingDepth) {
    add("00100", "Instructions to Bidders");
    add("01300", "Submittals");
    header().contentsOptions = ProjectHeader::kContentsDivisionTitles | ProjectHeader::kContentsDivisionNumbers;
    struct Case {
        int choice;
        int depth;
        const char* number;  // as the header shows it
    } cases[] = {{1, 1, "Section   00000"}, {2, 1, "Section   00001"}};
    for (const Case& c : cases) {
        ASSERT_EQ(ListOfContents::buildLOC(*store, slot, c.choice, c.depth, titles), ListOfContents::kStored);
        const std::vector<std::string> lines = splitLines(textOf(lists().back()));
        // Column 57 is index 56, and the format byte in front moves it to 57.
        EXPECT_EQ(lines.at(2).substr(57 - 1 + 1), c.number) << c.choice;
    }
    // With 1995 numbers, 00xxx sections stand under division 01.
    const std::vector<std::string> own = splitLines(textOf(lists().front()));
    // Without underlined titles the column line follows the division title directly. Titles start
    // at column 9 here, after five digits and three blanks, where numbers such as 01 11 00 put
    // them at 12.
    EXPECT_EQ(own.at(13), l0("$COLS"));
    EXPECT_EQ(own.at(14), l0("Division 01 - General Requirements"));
    EXPECT_EQ(own.at(15), l0("$COLS 9 R69"));
    EXPECT_EQ(own.at(16).substr(0, 12), l0("00100   Ins"));
    EXPECT_EQ(own.at(17).substr(0, 12), l0("01300   Sub"));
    EXPECT_EQ(own.at(18), l0("$END"));

    // A list found by its mark keeps its number and, in capitals, its title.
    std::strcpy(store->getSectionRecord(lists().front())->title.data(), "LIST OF CONTENTS");
    // The extra section makes the contents differ, so the build stores a new version instead of
    // reporting the list as unchanged. The depth is now 3, yet the number stays 00000.
    add("01400", "Quality Requirements");
    ASSERT_EQ(ListOfContents::buildLOC(*store, slot, 1, 3, titles), ListOfContents::kStored);
    ASSERT_EQ(lists().size(), 2u);  // the English list has a new version, last in the store
    const std::vector<std::string> again = splitLines(textOf(lists().back()));
    EXPECT_EQ(again.at(0), l0("A-KVT00000++"));
    EXPECT_NE(again.at(2).find("LIST OF CONTENTS"), std::string::npos);
}

TEST_F(ListOfContentsTest, TopAndBottomFilesAreBoundedAndReported) {
    add("01 11 00", "SUMMARY OF WORK");
    addEntry(SectionEntry::kEntryContentsTop, numbered(100));
    addEntry(SectionEntry::kEntryContentsBottom, numbered(100));
    header().contentsOptions = ListOfContents::kPrintTopFile | ListOfContents::kPrintBottomFile;
    ASSERT_EQ(ListOfContents::buildLOC(*store, slot, 3, 3, titles), ListOfContents::kStored);
    const std::vector<std::string> lines = listLines();
    ASSERT_EQ(messages.messages.size(), 2u);
    EXPECT_NE(messages.messages[0].text.find("81"), std::string::npos);
    EXPECT_NE(messages.messages[1].text.find("100"), std::string::npos);
    // Eight lines come before the top file: marker, rule, three header rows, rule and two empty
    // lines. Its 81 lines therefore fill indexes 8 to 88, followed by an empty line and the table.
    EXPECT_EQ(lines.at(8), l0("line 1"));
    EXPECT_EQ(lines.at(8 + 80), l0("line 81"));
    EXPECT_EQ(lines.at(8 + 81), l0(""));
    EXPECT_EQ(lines.at(8 + 82), l0("$TABLE"));
    // One more line follows the bottom file, so its 100 lines run from size - 101 to size - 2,
    // with an empty line ahead of them.
    EXPECT_EQ(lines.at(lines.size() - 2), l0("line 100"));
    EXPECT_EQ(lines.at(lines.size() - 102), l0(""));
}

// With no section to list, the build gives a single message and must not leave an empty list in
// the project.
TEST_F(ListOfContentsTest, ProjectWithoutSectionsBuildsNothing) {
    EXPECT_EQ(ListOfContents::buildLOC(*store, slot, 3, 3, titles), ListOfContents::kNothingBuilt);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_NE(messages.messages[0].text.find("at least one editable section"), std::string::npos);
    EXPECT_TRUE(lists().empty());
}
