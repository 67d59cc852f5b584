/*
 * Checks the HTML page that SectionPreview makes from a section's text, alone or against an
 * earlier version. The tests call build() first and then read the page, either parsed through
 * HtmlPage or as its plain lines. Text found only in the earlier version is expected inside strike
 * elements, and text found only in the current one in green emphasis. The last test leaves
 * versions aside and follows standard designations into links.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HtmlPage.h"
#include "LineForm.h"
#include "common/FileHelpers.h"
#include "platform/ResultCodes.h"
#include "tests/platform/ScratchFolder.h"
#include "text/exports/SectionPreview.h"

using namespace lineform;
using Lines = std::vector<std::string>;

namespace {

std::string header() {
    return englishRuler() + line(0, at("Velmoran Regional", 57, "Section 01 33 00")) +
           line(0, at("SUBMITTAL PROCEDURES", 57, "Page 1")) + attr('@', std::string(72, '_')) + line(0, "");
}

// Differs from currentVersion() in three places: paragraph .2 of article 1.1 names another
// section, the note exists only here, and article 2.1 lacks its second paragraph. That makes two
// removed and two added texts, the numbers that the first test expects.
std::string earlierVersion() {
    return header() + line(0, "PART 1 GENERAL") + line(0, "") +
           line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal procedures.")) +
           line(1, ".2   Related requirements: Section 01 33 00.") + line(1, "SPEC NOTE: Edit to suit project.") +
           line(0, "") + line(0, "PART 2 PRODUCTS") + line(0, "") + line(0, at("2.1  STEEL", 22, ".1   Plates.")) +
           line(0, "") + line(0, "PART 3 EXECUTION") + line(0, "") +
           line(0, at("3.1  INSTALLATION", 22, ".1   Install as shown.")) + line(0, "");
}

// Keep this in step with earlierVersion(), since any other difference between the two would show
// up as a further mark on the page.
std::string currentVersion() {
    return header() + line(0, "PART 1 GENERAL") + line(0, "") +
           line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal procedures.")) +
           line(1, ".2   Related requirements: Section 01 32 00.") + line(0, "") + line(0, "PART 2 PRODUCTS") +
           line(0, "") + line(0, at("2.1  STEEL", 22, ".1   Plates.")) + line(1, ".2   Bars & rods.") +
           line(0, "") + line(0, "PART 3 EXECUTION") + line(0, "") +
           line(0, at("3.1  INSTALLATION", 22, ".1   Install as shown.")) + line(0, "");
}

// Ends each line with CR LF, the same bytes that writePage() puts in the file, so the result can
// be compared with a file's content.
std::string join(const DEList& page) {
    std::string s;
    for (const auto& l : page) s += l + "\r\n";
    return s;
}

}  // namespace

TEST(SectionPreview, MarksWhatChangedAgainstTheEarlierVersion) {
    // The current version comes first and the earlier one second; swapping them would turn removed
    // text into added text.
    SectionPreview preview({currentVersion(), 0, 0}, SectionPreview::Source{earlierVersion(), 0, 0});
    ASSERT_EQ(preview.build(), rc::OK);
    const HtmlPage page(join(*preview.page()));
    EXPECT_TRUE(page.parsed());
    EXPECT_EQ(page.unexpectedErrors(), Lines{});
    const Lines removed = page.shownTexts("//strike/font[@color='#800080']");
    ASSERT_EQ(removed.size(), 2u);
    EXPECT_NE(removed[0].find("Section 01 33 00."), std::string::npos);
    EXPECT_NE(removed[1].find("SPEC NOTE: Edit to suit project."), std::string::npos);
    EXPECT_EQ(page.count("//strike//font[@color='BLUE']"), 1);
    const Lines added = page.shownTexts("//font[@color='#006600']/strong/em");
    ASSERT_EQ(added.size(), 2u);
    EXPECT_NE(added[0].find("Section 01 32 00."), std::string::npos);
    // HtmlPage returns parsed text, so the ampersand is compared as a character and not as an
    // entity.
    EXPECT_NE(added[1].find("Bars & rods."), std::string::npos);
    // The removed text stands before the text that replaced it.
    const std::string cell = page.shown("//tr[3]/td[2]");
    // Both numbers stand in one cell, as a changed paragraph shows its old and its new text
    // together.
    EXPECT_LT(cell.find("01 33 00"), cell.find("01 32 00"));
    // Unchanged text is plain.
    EXPECT_EQ(page.count("//strike//*[contains(text(),'Install')]|//em[contains(text(),'Install')]"), 0);
    EXPECT_EQ(page.count("//table"), 1);
}

TEST(SectionPreview, IdenticalVersionsShowNoMarks) {
    SectionPreview preview({currentVersion(), 0, 0}, SectionPreview::Source{currentVersion(), 0, 0});
    ASSERT_EQ(preview.build(), rc::OK);
    SectionPreview alone({currentVersion(), 0, 0});
    ASSERT_EQ(alone.build(), rc::OK);
    // Comparing with a page built without an earlier version proves more than a search for marks:
    // the comparison must not alter a single line.
    EXPECT_EQ(preview.page()->toStringList(), alone.page()->toStringList());
    for (const auto& e : *preview.currentList()) EXPECT_EQ(e->matchState, 1);
}

TEST(SectionPreview, EarlierVersionWithoutLinesLeavesThePageUnmarked) {
    // An empty earlier text is not an error, unlike an empty current text. It must count as
    // nothing to compare with, or the whole section would be marked as added.
    SectionPreview preview({currentVersion(), 0, 0}, SectionPreview::Source{"", 0, 0});
    ASSERT_EQ(preview.build(), rc::OK);
    EXPECT_EQ(preview.earlierList(), nullptr);
    const std::string page = join(*preview.page());
    EXPECT_EQ(page.find("<strike>"), std::string::npos);
    EXPECT_EQ(page.find("#006600"), std::string::npos);
}

// A second build() has to start afresh; lines or marks kept from the first would change the page.
TEST(SectionPreview, BuildingAgainGivesTheSamePage) {
    SectionPreview preview({currentVersion(), 0, 0}, SectionPreview::Source{earlierVersion(), 0, 0});
    ASSERT_EQ(preview.build(), rc::OK);
    const Lines first = preview.page()->toStringList();
    ASSERT_EQ(preview.build(), rc::OK);
    EXPECT_EQ(preview.page()->toStringList(), first);
}

TEST(SectionPreview, PageFile) {
    ScratchFolder scratch;
    EnvGuard env;
    env.set("XDG_RUNTIME_DIR", scratch.path());

    SectionPreview empty({"", 0, 0});
    EXPECT_EQ(empty.build(), rc::NO_STORED_TEXT);
    // Without a built page, writePage() reports the same code as build() and leaves no file
    // behind.
    EXPECT_EQ(empty.writePage(scratch / "none"), rc::NO_STORED_TEXT);
    EXPECT_FALSE(fileExists(scratch / "none.htm"));

    SectionPreview preview({currentVersion(), 0, 0}, SectionPreview::Source{earlierVersion(), 0, 0});
    ASSERT_EQ(preview.build(), rc::OK);
    const std::string name = makeTempFileName();
    ASSERT_FALSE(name.empty());
    // The name is given without an extension; writePage() adds ".htm" itself.
    ASSERT_EQ(preview.writePage(name), rc::OK);
    const std::string bytes = ScratchFolder::read(name + ".htm");
    EXPECT_EQ(bytes, join(*preview.page()));
    EXPECT_EQ(bytes.find("charset"), std::string::npos);
    // Writing again replaces the page.
    ASSERT_EQ(preview.writePage(name), rc::OK);
    EXPECT_EQ(ScratchFolder::read(name + ".htm"), bytes);
    deleteFile(name + ".htm");
    deleteFile(name);

    // A folder that does not exist is reported to the caller.
    EXPECT_EQ(preview.writePage(scratch / "missing/page"), rc::FOLDER_NOT_FOUND);
}

TEST(SectionPreview, StandardDesignationsBecomeLinksAndMarksStayOnTheirWords) {
    const std::string para = ".1   Concrete to CAN/CSA-A23.1. Test cylinders to ASTM C39/C39M.";
    // Puts the underscores under "Test", which starts at offset 32 of the paragraph. The paragraph
    // begins in column 22, so the attribute line below puts 21 blanks in front and the marks start
    // at offset 53 of the row.
    std::string marks(para.find("Test"), ' ');
    marks += "____";
    const std::string text = header() + line(0, "PART 1 GENERAL") + line(0, "") +
                             line(0, at("1.1  CONCRETE", 22, para)) + attr('@', blanks(21) + marks) +
                             line(1, ".2   No standard here, Section 01 33 00 - Submittals.") + line(0, "");
    SectionPreview preview({text, 0, 0});
    ASSERT_EQ(preview.build(), rc::OK);
    const HtmlPage page(join(*preview.page()));
    ASSERT_TRUE(page.parsed());
    EXPECT_EQ(page.unexpectedErrors(), Lines{});
    const std::string nbsp = "\xC2\xA0";
    // In the ASTM designation the blank becomes a no-break space, and another goes in between each
    // letter C and its number. The CAN/CSA designation stays as typed.
    EXPECT_EQ(page.texts("//a/font[@color='DARKBLUE']/b"), (Lines{"CAN/CSA-A23.1", "ASTM" + nbsp + "C" + nbsp + "39/C" + nbsp + "39M"}));
    // The period after the designation stays outside the link, and the
    // underline is still on "Test" after the markup went in before it.
    EXPECT_NE(page.shown("//table").find("CAN/CSA-A23.1. Test"), std::string::npos);
    EXPECT_EQ(page.texts("//table//u"), Lines{"Test"});
    // Section references are not links.
    EXPECT_EQ(page.count("//a"), 2);
}
