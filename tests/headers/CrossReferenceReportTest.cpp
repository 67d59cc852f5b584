/*
 * Builds small projects in the fixture's store and compares the cross-reference report made from
 * them with literal text. Most tests go through a helper that composes the report as a list of
 * text blocks, so an index such as 6 or 9 names a fixed place in the report. The last two tests
 * take the full path instead, where the report is either shown through the process launcher or
 * replaced by a message. The expected texts depend on which of the project's sections cite each
 * other, so changing one reference changes several blocks at once.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "headers/CrossReferenceReport.h"
#include "headers/ListOfContents.h"
#include "platform/RecordingProcessLauncher.h"
#include "tests/headers/ProjectOperationsFixture.h"

namespace {

// Each separator block carries its own leading line feed; the dashes between sections inside block
// 9 are part of that block and are written out there.
const std::string kSeparator = "\n" + std::string(79, '-');

class CrossReferenceReportTest : public ops::ProjectOperationsTest {
protected:
    // The references are chosen so that each list of the report has something to show. 01 33 00
    // and 01 45 00 cite each other, as do 01 33 00 and 09 91 00. 01 45 00 cites 09 91 00 without
    // an answer, and 09 91 00 cites 06 10 00, which is never added.
    void addProject() {
        add("01 33 00", "SUBMITTAL PROCEDURES",
            {"Refer to Section 01 45 00 - Quality Control.", "Coordinate with Section 09 91 00 - Painting."});
        add("01 45 00", "QUALITY CONTROL",
            {"Submit reports under Section 01 33 00 - Submittal Procedures.",
             "Send copies as Section 01 33 00 - Submittal Procedures.",
             "Schedule inspections in Section 09 91 00 - Painting."});
        add("09 91 00", "PAINTING",
            {"Submit samples under Section 01 33 00 - Submittal Procedures.",
             "Prime the wood of Section 06 10 00 - Rough Carpentry."});
        // A section that cites nothing still gets its heading in the report and still counts as
        // read.
        add("03 30 00", "CAST-IN-PLACE CONCRETE", {"Place concrete."});
        // The same number as the English section above, so the two must be kept apart by more than
        // their number.
        add("01 33 00", "SOUMISSIONS", {"Voir la Section 01 45 00 - Controle de la qualite."}, true);
        const codenum loc = add("00 01 11", "LIST OF CONTENTS", {"Section 01 33 00 - Submittal Procedures."});
        // This mark, not the title, is set to make the section a list of contents; its reference
        // to 01 33 00 then appears nowhere in the expected report.
        store->getSectionRecord(loc)->flags |= ListOfContents::kContentsMark;
    }

    // The choice picks the languages: with addProject's sections, 1 reads the four English ones
    // and 3 reads the French one as well. The time is fixed so that no run depends on the clock.
    std::vector<std::string> compose(int choice) {
        ReportLines report;
        report.now = 1700000000;
        CrossReferenceReport builder;
        EXPECT_TRUE(builder.compose(*store, slot, choice, report));
        return report.lines;
    }
};

}  // namespace

TEST_F(CrossReferenceReportTest, ReportsMissingOneWayAndPerSectionReferences) {
    addProject();
    const std::vector<std::string> lines = compose(1);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[1], "                   XREF Related Sections Report - NewProject");
    // The underline is as long as the title: 41 characters with this project name.
    EXPECT_EQ(lines[2], "                   " + std::string(41, '_'));
    // Only the label is compared, 19 spaces and six characters, not the date after it.
    EXPECT_EQ(lines[4].substr(0, 25), "                   Date: ");
    EXPECT_EQ(lines[5], kSeparator);
    EXPECT_EQ(lines[6], "\nReferenced sections not in the project:\n\n06 10 00  referenced by: 09 91 00");
    // Mutual pairs are left out. Only 01 45 00 citing 09 91 00 remains, as 09 91 00 cites just 01
    // 33 00 and 06 10 00. The reference to 06 10 00 is not repeated here, since it is already
    // listed as missing.
    EXPECT_EQ(lines[7],
              "\nOne-way references:\n\n09 91 00  is referenced by  01 45 00  and does not refer back to it");
    EXPECT_EQ(lines[8], kSeparator);
    // Sections come in number order, not in the order they were added. The two lines of 01 45 00
    // that cite 01 33 00 are joined into one entry counted 2 x.
    EXPECT_EQ(lines[9],
              "\nSection 01 33 00  SUBMITTAL PROCEDURES\n\nReferences to other sections:"
              "\n   1 x  01 45 00  Quality Control."
              "\n   1 x  09 91 00  Painting.\n\n" + std::string(79, '-') + "\n"
              "\nSection 01 45 00  QUALITY CONTROL\n\nReferences to other sections:"
              "\n   2 x  01 33 00  Submittal Procedures."
              "\n   1 x  09 91 00  Painting.\n\n" + std::string(79, '-') + "\n"
              "\nSection 03 30 00  CAST-IN-PLACE CONCRETE\n\n" + std::string(79, '-') + "\n"
              "\nSection 09 91 00  PAINTING\n\nReferences to other sections:"
              "\n   1 x  01 33 00  Submittal Procedures."
              "\n   1 x  06 10 00  Rough Carpentry.\n\n" + std::string(79, '-') + "\n");
    EXPECT_EQ(lines[10],
              "All referenced sections:\n"
              "\n01 33 00  referenced by: 01 45 00,  09 91 00"
              "\n01 45 00  referenced by: 01 33 00"
              "\n06 10 00  referenced by: 09 91 00"
              "\n09 91 00  referenced by: 01 33 00,  01 45 00");
    EXPECT_EQ(lines[11], kSeparator);
    EXPECT_EQ(lines[12], "\nSections read: 4");
}

TEST_F(CrossReferenceReportTest, SectionsOfEqualNumbersInBothLanguagesAreAllReported) {
    addProject();
    const std::vector<std::string> lines = compose(3);
    const std::string& sections = lines.at(9);
    EXPECT_NE(sections.find("Section 01 33 00  SUBMITTAL PROCEDURES"), std::string::npos);
    EXPECT_NE(sections.find("Section 01 33 00  SOUMISSIONS"), std::string::npos);
    EXPECT_EQ(sections.find("LIST OF CONTENTS"), std::string::npos);
    EXPECT_EQ(lines.back(), "\nSections read: 5");
}

TEST_F(CrossReferenceReportTest, FiveCharacterNumbersArePaddedToTheWidthOfPairs) {
    add("09900", "PAINTS AND COATINGS", {"Submit samples under Section 01300 - Submittals."});
    add("01300", "SUBMITTALS", {"Keep records."});
    const std::vector<std::string> lines = compose(3);
    // A number such as 01300 is filled with three spaces to the eight characters of 01 33 00, and
    // the usual two spaces follow.
    EXPECT_EQ(lines.at(6), "\nOne-way references:\n\n01300     is referenced by  09900     and does not refer back to it");
    EXPECT_NE(lines.at(9).find("\n01300     referenced by: 09900"), std::string::npos);
}

TEST_F(CrossReferenceReportTest, NothingToReportShowsMessageAndNoViewer) {
    RecordingProcessLauncher launcher;
    add("03 30 00", "CAST-IN-PLACE CONCRETE", {"Place concrete."});
    // A lone section without references gives the result 1 and one information message instead of
    // an empty report.
    EXPECT_EQ(CrossReferenceReport::buildXREFReport(*store, slot, 3), 1);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
    EXPECT_TRUE(launcher.calls.empty());
}

TEST_F(CrossReferenceReportTest, ReportIsShownFromAFileInThePrivateFolder) {
    RecordingProcessLauncher launcher;
    addProject();
    EXPECT_EQ(CrossReferenceReport::buildXREFReport(*store, slot, 1), 0);
    // The launcher is not passed in; it only has to exist before the call to record it. The file
    // to show is the last argument of the command.
    ASSERT_EQ(launcher.calls.size(), 1u);
    const std::string file = launcher.calls[0].argv.back();
    EXPECT_EQ(file, dir / "kvt/XREF Related Sections Report.txt");
}
