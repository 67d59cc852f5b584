/*
 * Checks how a project's sections become the rows of a list and the nodes of a tree, and how the
 * pane widths and status texts around them are worked out. Most tests build a small project in
 * memory, change its records or settings directly, let a PFileViewers fill itself with refresh,
 * and then read rows, nodes and texts back. Version links have to be rebuilt in the store before a
 * fill that relies on them. The width, capacity and layout tests near the end mostly call static
 * functions with plain numbers, so their expected values can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "store/KVTPIO.h"
#include "store/SettingsBlock.h"
#include "tests/InterfaceTexts.h"
#include "tests/store/MemoryProject.h"
#include "workspace/divisiontitles/DivisionTitleSource.h"
#include "workspace/projectwindow/PFileViewers.h"
#include "workspace/projectwindow/ProjectPaneRules.h"

using memproj::Fields;

namespace {

// The store, settings and project slot that one test works on. The order of the members matters:
// slot is initialised by a call that uses pio, so pio must be declared before it. Viewers are
// built on pio and settings and see later changes to both, so a Project has to outlive its
// viewers.
struct Project {
    KVTPIO pio;
    SettingsBlock settings;
    int slot = memproj::project(pio);

    // Adds a section through the store and then writes title and edit date straight into its
    // record. The defaults give sections the same title and day, so a test that depends on title
    // or date order must pass its own.
    codenum add(const Fields& f, const char* title = "Title", const char* date = "2001/01/01") {
        const codenum c = memproj::add(pio, slot, f);
        SectionRecord& r = memproj::rec(pio, c);
        // Copies at most size - 1 characters, so a longer title is cut. The last byte is not
        // written here; the text ends properly because that byte is already zero in the record.
        std::strncpy(r.title.data(), title, r.title.size() - 1);
        int y = 0, m = 0, d = 0;
        // Splits a date such as "2002/01/01" into 2002, 1 and 1. The time of day is fixed at
        // 10:00:00, so two sections differ in age only by their dates.
        std::sscanf(date, "%d/%d/%d", &y, &m, &d);
        r.stamp.set(y, m, d, 10, 0, 0);
        return c;
    }
    PFileViewers viewers(DivisionTitleSource* titles = nullptr) {
        PFileViewers v(pio, settings, titles);
        // The slot tells the viewer which project of the store to show, so it is set before a test
        // can call refresh.
        v.setSlot(slot);
        return v;
    }
};

// Reads one column from top to bottom, heading rows included, so one comparison checks both the
// order and the number of rows.
std::vector<std::string> column(const PFileViewers& v, int c) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < v.rows().size(); ++i) out.push_back(v.rowText(i, c));
    return out;
}

}  // namespace

TEST(PFileViewersBuckets, OneFunctionWithTheCap) {
    struct Case { const char* number; int state; int bucket; };
    // Numbers of five or six characters go by their first two digits, up to 48, so "03100" and
    // "031000" both give 3. A and B give 49 and 50, Z gives 56, and state 7 gives 57 whatever the
    // number. The rest falls to 58: "49000" is past the cap, "0310" is too short, "0a100" has a
    // letter in its division and "" has no division at all.
    const Case cases[] = {
        {"03100", 4, 3},  {"031000", 4, 3}, {"48000", 4, 48}, {"50100", 4, 58}, {"49000", 4, 58},
        {"B1010", 4, 50}, {"Z1000", 4, 56}, {"A0000", 4, 49}, {"501000", 4, 58}, {"H1000", 4, 58},
        {"0310", 4, 58},  {"03100", 7, 57}, {"", 4, 58},      {"0a100", 4, 58},
    };
    for (const Case& c : cases) EXPECT_EQ(PFileViewers::divisionBucket(c.number, c.state), c.bucket) << c.number;
    EXPECT_EQ(PFileViewers::bucketText(3), "03 \x95\x95\x95\x95\x95\x95\x95\x95");
    // Checks the first three characters alone: a letter is padded to the two places of a division
    // number plus a blank, so that headings line up.
    EXPECT_EQ(PFileViewers::bucketText(50).substr(0, 3), "B  ");
    EXPECT_EQ(PFileViewers::bucketText(57).substr(0, 3), "EX ");
}

TEST(PFileViewersTexts, StateImagesReleaseNamesAndLetters) {
    SectionRecord r;
    std::string text;
    // With state 0 the record's kind decides: kind 0 gives image 6 and "Master", kind 1 gives
    // image 7 and "Structured". The text comes back through the pointer, the image as the result.
    EXPECT_EQ(PFileViewers::stateImage(0, false, r, &text, false, false), 6);
    EXPECT_EQ(text, "Master");
    r.kind = 1;
    EXPECT_EQ(PFileViewers::stateImage(0, false, r, &text, false, false), 7);
    EXPECT_EQ(text, "Structured");
    {
        // The interface language holds for the lifetime of this object, hence the inner block.
        // Once it ends the texts are English again, which the "Removed" below relies on. The image
        // number does not depend on the language.
        const InterfaceTexts french(true);
        EXPECT_EQ(PFileViewers::stateImage(0, false, r, &text, false, false), 7);
        EXPECT_EQ(text, "Balis\xE9");
    }
    r.kind = 0;
    r.flags = 0x02;
    EXPECT_EQ(PFileViewers::stateImage(4, false, r, &text, false, false), 10);
    // The same state 4 record gives image 10 above; with the second and fourth arguments true,
    // being retired outweighs both state and flags.
    EXPECT_EQ(PFileViewers::stateImage(4, true, r, &text, true, false), 2);
    EXPECT_EQ(text, "Removed");
    // State 6 has an image only when the last argument asks for it: 0 without, 4 with. A null text
    // pointer is allowed for callers that need just the image.
    EXPECT_EQ(PFileViewers::stateImage(6, false, r, nullptr, false, false), 0);
    EXPECT_EQ(PFileViewers::stateImage(6, false, r, nullptr, false, true), 4);
    r.flags = 0x08 | 0x40;
    EXPECT_EQ(PFileViewers::stateImage(7, false, r, &text, false, false), 13);
    EXPECT_EQ(text, "Deletion");
    // These states give image 0 even though the record still carries the flags that gave 13 for
    // state 7.
    for (int state : {11, 13, 20}) EXPECT_EQ(PFileViewers::stateImage(state, false, r, &text, false, false), 0);

    EXPECT_EQ(PFileViewers::releaseName(1), "1996-01");
    EXPECT_EQ(PFileViewers::releaseName(10), "2004-01");
    // From index 10 on, the values fit four names a year: 33 is 23 places after 10, which is five
    // years and three places, so 2009-04, and 34 opens 2010. Index 0 and an index far past the
    // table, such as 200, give "unknown" instead of reading outside it.
    EXPECT_EQ(PFileViewers::releaseName(13), "2004-04");
    EXPECT_EQ(PFileViewers::releaseName(33), "2009-04");
    EXPECT_EQ(PFileViewers::releaseName(34), "2010-01");
    EXPECT_EQ(PFileViewers::releaseName(200), "unknown");
    EXPECT_EQ(PFileViewers::releaseName(0), "unknown");

    SectionRecord e;
    EXPECT_EQ(PFileViewers::languageLetter(e, false), "E");
    // The second argument is the interface language, not the section's: an English section is "E"
    // in an English interface and "A" in a French one, while a French section is "F" in the French
    // one too.
    EXPECT_EQ(PFileViewers::languageLetter(e, true), "A");
    e.format.flags = 0x81;
    EXPECT_EQ(PFileViewers::languageLetter(e, true), "F");
    e.kind = 1;
    EXPECT_EQ(PFileViewers::languageLetter(e, false), "B");
    EXPECT_EQ(PFileViewers::languageLetter(e, true), "D");
    e.kind = 8;
    e.format.flags = 0;
    // A section of kind 8 counts as bilingual until languageMask and languageValue pick a
    // language, after which it gets that language's letter.
    EXPECT_EQ(PFileViewers::languageLetter(e, false), "B");
    e.languageMask = 1;
    e.languageValue = 1;
    EXPECT_EQ(PFileViewers::languageLetter(e, false), "F");
}

// Follows one chain, v1 to v2 to v3, through list and tree. The sections are added out of number
// order, with another one between v2 and v3, so neither view can pass by simply keeping the
// store's order.
TEST(PFileViewersFill, VersionChainDimmedIndentedSortedTogetherAndOneTreeFamily) {
    Project p;
    const codenum other = p.add({.number = "093000"}, "Other");
    const codenum v1 = p.add({.state = 2, .number = "031000", .retired = true}, "Concrete", "2001/01/01");
    const codenum v2 = p.add({.state = 4, .number = "031000", .previous = v1, .retired = true}, "Concrete", "2002/01/01");
    const codenum lone = p.add({.number = "011000"}, "General");
    const codenum v3 = p.add({.state = 4, .number = "031000", .previous = v2}, "Concrete", "2003/01/01");
    // The fills read the version links from the store, so these are rebuilt after the last add;
    // previous alone is just the link backwards.
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    (void)other;
    (void)lone;

    PFileViewers v = p.viewers();
    // 99 is not one of the columns 0 to 7. A fill with it comes out in number order here, as the
    // expected first column shows.
    v.refresh({.showRetired = true}, 99);
    ASSERT_EQ(v.rows().size(), 5u);
    EXPECT_EQ(column(v, 0), (std::vector<std::string>{"01 10 00", "03 10 00", "03 10 00", "03 10 00", "09 30 00"}));
    // Newest first is not asked of the list: the current version, then the
    // indented older ones by their edit date.
    EXPECT_EQ(v.rows()[1].code, v3);
    EXPECT_FALSE(v.rows()[1].dimmed);
    EXPECT_TRUE(v.rows()[2].dimmed);
    EXPECT_EQ(v.rows()[2].indent, 1);
    EXPECT_EQ(v.numberingDepth(), 3);

    // One family of three versions, newest first; the family's kind is kept.
    int families = 0;
    std::vector<codenum> versions;
    for (std::size_t i = 0; i < v.nodes().size(); ++i) {
        const TreeNode& n = v.nodes()[i];
        // rfind with position 0 can match only at the start of the text, so it is a prefix test
        // that does not search the rest of the label.
        if (n.kind == TreeNodeKind::Family && v.nodeLabel(i).rfind("03 10 00", 0) == 0) ++families;
        // Version labels start with their year, hence the "2", and do not show the number; the
        // record is looked up to leave out the versions of other families.
        if (n.kind == TreeNodeKind::Version && v.nodeLabel(i).rfind("2", 0) == 0 &&
            std::string(memproj::rec(p.pio, n.code).number.data()) == "031000")
            versions.push_back(n.code);
    }
    EXPECT_EQ(families, 1);
    EXPECT_EQ(versions, (std::vector<codenum>{v3, v2, v1}));
    // v1 has no previous version to be compared with and carries the tag; v3 has one and does not.
    EXPECT_EQ(v.nodeLabel(static_cast<std::size_t>(v.nodeOf(v1))).find("[Not Compared]") != std::string::npos,
              true);
    EXPECT_EQ(v.nodeLabel(static_cast<std::size_t>(v.nodeOf(v3))).find("[Not Compared]"), std::string::npos);

    // Retired hidden: only the newest of the chain.
    v.refresh({}, 99);
    // Of the five sections the two retired ones, v1 and v2, drop out, which leaves 01 10 00, v3
    // and 09 30 00.
    EXPECT_EQ(v.rows().size(), 3u);
}

// A section that is retired without a newer version counts as removed. showRetired is enough to
// give it a row, but its tree node also needs the ViewRemovedSections setting.
TEST(PFileViewersFill, RemovedVersionOnlyWithTheSetting) {
    Project p;
    p.add({.number = "011000"});
    const codenum gone = p.add({.number = "021000", .retired = true});
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    PFileViewers v = p.viewers();
    v.refresh({.showRetired = true}, 0);
    ASSERT_EQ(v.rows().size(), 2u);
    EXPECT_EQ(v.rowText(1, 2), "Removed");
    EXPECT_EQ(v.nodeOf(gone), -1);
    // The same viewer is filled again after the change: a fill looks at the settings as they are
    // then, so a new setting takes effect at the next refresh and not before.
    p.settings.ViewRemovedSections = 1;
    v.refresh({.showRetired = true}, 0);
    EXPECT_NE(v.nodeOf(gone), -1);
}

TEST(PFileViewersFill, GroupedDivisionsWithExternalAndTitles) {
    struct Titles : DivisionTitleSource {
        // Knows a title for division 03 alone, so one heading tests a hit and the 09 heading a
        // miss.
        std::string title(std::string_view d) override { return d == "03" ? "Concrete" : ""; }
        int catalogue = 0;
        void setCatalogue(int year) override { catalogue = year; }
    } titles;
    Project p;
    p.add({.number = "09300"});
    p.add({.number = "03100"});
    p.add({.number = "03300"});
    // State 7 puts this section under EX although its number begins with 01, so no heading for
    // division 01 appears.
    p.add({.entryType = 3, .kind = 5, .state = 7, .flags = 0x08, .number = "01000"}, "Outside");
    PFileViewers v = p.viewers(&titles);
    v.refresh({.groupByDivision = true}, 99);
    const std::string dots(8, '\x95');
    EXPECT_EQ(column(v, 0), (std::vector<std::string>{"03 " + dots, "03100", "03300", "09 " + dots, "09300",
                                                      "EX " + dots, "01000"}));
    EXPECT_EQ(v.rowText(0, 7), "Concrete");
    EXPECT_EQ(v.rowText(3, 7), "");  // the table knows no title
    // Count 7 holds the three ordinary sections and count 8 the external one; the three heading
    // rows are in neither.
    EXPECT_EQ(v.totals().count[7], 3);
    EXPECT_EQ(v.totals().count[8], 1);
    EXPECT_EQ(v.numberingDepth(), 1);
    // The member starts at 0, so 1995 shows that the fill itself told the title source which
    // catalogue to use for these five-digit numbers.
    EXPECT_EQ(titles.catalogue, 1995);
    EXPECT_EQ(v.rows()[1].indent, 1);
    // Selection by bucket and all: no externals.
    EXPECT_EQ(v.sectionsByKey(3).size(), 2u);
    // Key -1 stands for the whole project without its externals, so 3 of the 4 sections. Externals
    // have to be asked for by their own bucket, 57.
    EXPECT_EQ(v.sectionsByKey(-1).size(), 3u);
    EXPECT_EQ(v.sectionsByKey(57).size(), 1u);
    // Without the titles table a heading shows its division number.
    PFileViewers plain = p.viewers();
    plain.refresh({.groupByDivision = true}, 99);
    EXPECT_EQ(plain.rowText(3, 7), "09");
}

// A heading has to sort before the six-digit numbers of its division and after those of the
// division before. The sections are added in falling order, so the fill has to sort them itself.
TEST(PFileViewersFill, GroupedSixDigitNumbersSortUnderTheirHeadings) {
    Project p;
    p.add({.number = "042000"});
    p.add({.number = "014500"});
    p.add({.number = "011100"});
    PFileViewers v = p.viewers();
    v.refresh({.groupByDivision = true}, 99);
    const std::string dots(8, '\x95');
    EXPECT_EQ(column(v, 0),
              (std::vector<std::string>{"01 " + dots, "01 11 00", "01 45 00", "04 " + dots, "04 20 00"}));
}

TEST(PFileViewersFill, HiddenStatesStructuredStripAndReleaseText) {
    Project p;
    p.add({.number = "011000"});
    const codenum temp = p.add({.state = 11, .number = "012000"});
    p.add({.kind = 1, .state = 0, .number = "013000"}, "Master");
    const codenum old = p.add({.state = 4, .number = "014000"});
    // Written to the record after the add: in state 0 a section of kind 0 shows its release name,
    // and index 200 has none, hence "unknown" in the state column.
    memproj::rec(p.pio, old).releaseIndex = 200;
    memproj::rec(p.pio, old).state = 0;
    PFileViewers v = p.viewers();
    v.refresh({.hasFrame = true}, 0);
    EXPECT_EQ(v.rowOf(temp), -1);  // numbered but never shown
    EXPECT_EQ(v.rows().size(), 3u);
    EXPECT_EQ(v.rowText(2, 2), "unknown");
    EXPECT_EQ(v.rowText(1, 1), "B");
    EXPECT_TRUE(v.rowText(1, 5).empty());  // never a page count for structured
    v.refresh({.showStructured = false, .hasFrame = true}, 0);
    EXPECT_EQ(v.rows().size(), 2u);
    // One section is counted as hidden, the structured one. The state 11 section has no row either
    // but is not in the count.
    EXPECT_EQ(v.hiddenCountText(), "1");
}

TEST(PFileViewersSort, PagesNumericallyAndTextColumns) {
    Project p;
    for (auto [n, pages] : std::vector<std::pair<const char*, int>>{{"011000", 100}, {"012000", 2}, {"013000", 10}}) {
        const codenum c = p.add({.number = n}, n);
        // Column 5 takes its page count from attributeUse. Sorted as text, the counts would come
        // out as 10, 100, 2; the expected 2, 10, 100 needs a comparison by value.
        memproj::rec(p.pio, c).attributeUse = static_cast<std::uint8_t>(pages);
    }
    PFileViewers v = p.viewers();
    v.refresh({}, 5);
    EXPECT_EQ(column(v, 5), (std::vector<std::string>{"2", "10", "100"}));
    v.refresh({}, 7);
    EXPECT_EQ(column(v, 7), (std::vector<std::string>{"011000", "012000", "013000"}));
    // Grouping needs the number order, so with column 5 the option is ignored and the three
    // sections get no heading rows.
    v.refresh({.groupByDivision = true}, 5);  // never grouped by another column
    EXPECT_EQ(v.rows().size(), 3u);
}

TEST(PFileViewersSort, FrenchInterfaceLetters) {
    Project p;
    // The setting belongs to the project, while the object on the next line switches the shared
    // interface texts. The test sets both, so that letters and state texts are French together.
    p.settings.InterfaceFrench = 1;
    const InterfaceTexts french(true);
    p.add({.number = "011000"});
    const codenum f = p.add({.number = "012000"});
    memproj::rec(p.pio, f).format.flags = 0x81;
    p.add({.kind = 1, .state = 0, .number = "013000"});
    PFileViewers v = p.viewers();
    v.refresh({}, 0);
    EXPECT_EQ(column(v, 1), (std::vector<std::string>{"A", "F", "D"}));
    EXPECT_EQ(v.rowText(2, 2), "Balis\xE9");
}

TEST(ProjectPaneRulesTest, ColumnWidths) {
    using W = std::array<int, 8>;
    // Without minimum widths the first seven columns take 406 and the title the remaining 170,
    // which makes 576.
    EXPECT_EQ(ProjectPaneRules::columnWidths(576, 1, false, false, false, 4), (W{52, 21, 63, 42, 118, 42, 68, 170}));
    // Width is handed out from the left: 52 and 21 leave 27 of the 100 for the third column and
    // nothing for the others.
    EXPECT_EQ(ProjectPaneRules::columnWidths(100, 1, false, false, false, 4), (W{52, 21, 27, 0, 0, 0, 0, 0}));
    // A deeper numbering widens the first column, and the last flag alone accounts for 16 more
    // pixels: 128 against 112.
    EXPECT_EQ(ProjectPaneRules::columnWidths(1000, 5, true, true, true)[0], 128);
    EXPECT_EQ(ProjectPaneRules::columnWidths(1000, 5, true, true, false)[0], 112);
    EXPECT_EQ(ProjectPaneRules::columnWidths(0, 1, false, false, false)[0], 0);
    // Wider texts widen their columns (the first keeps its rule); the title takes the rest.
    EXPECT_EQ(ProjectPaneRules::columnWidths(700, 1, false, false, false, 0, {90, 10, 80, 0, 160, 0, 90, 0}),
              (W{52, 21, 80, 42, 160, 42, 90, 213}));
    // A pane narrower than the texts need: no column is squeezed below them,
    // the title included (the list scrolls sideways).
    EXPECT_EQ(ProjectPaneRules::columnWidths(400, 1, false, false, false, 0, {90, 30, 80, 50, 170, 50, 100, 60}),
              (W{52, 30, 80, 50, 170, 50, 100, 60}));
}

// Below 597 the frame is shared in proportion: of 596 the list gets two fifths, 238, and the tree
// one fifth, 119. From 597 on the list has its fixed 581.
TEST(ProjectPaneRulesTest, FrameWidthRulesAndCapacity) {
    PaneWidths n = ProjectPaneRules::resize(596, 0);
    EXPECT_EQ(n.list, 238);
    EXPECT_EQ(n.tree, 119);
    PaneWidths w = ProjectPaneRules::resize(597, 0);
    EXPECT_EQ(w.list, 581);
    EXPECT_EQ(w.tree, 5);
    EXPECT_FALSE(ProjectPaneRules::wide(1000, 581).fitList);
    // Columns that need more than the fixed width widen the list when the
    // frame has the room; never past the frame.
    EXPECT_EQ(ProjectPaneRules::wide(1000, 581, 650).list, 650);
    // Of the 650 needed just 625 fits, with 275 left for the rest of the frame. The same 275 taken
    // from 830 would leave 555, less than the fixed width, so the list stays at 581.
    EXPECT_EQ(ProjectPaneRules::wide(900, 581, 650).list, 625);
    EXPECT_EQ(ProjectPaneRules::wide(830, 581, 650).list, 581);
    EXPECT_EQ(ProjectPaneRules::wide(600, 581, 650).list, 581);
    // A need below the fixed width does not narrow the list.
    EXPECT_EQ(ProjectPaneRules::resize(1000, 0, 500).list, 581);
    PaneWidths a = ProjectPaneRules::preview(1000, 100);
    EXPECT_EQ(a.preview, 588);
    EXPECT_EQ(a.tree, 190);
    // The three parts fill the frame exactly: 588 + 190 + 222 = 1000. In a frame of 700 the tree
    // gets the 112 that 588 leaves, and the list shrinks to 5.
    EXPECT_EQ(a.list, 222);
    PaneWidths b = ProjectPaneRules::preview(700, 100);
    EXPECT_EQ(b.tree, 112);
    EXPECT_EQ(b.list, 5);
    PaneWidths c = ProjectPaneRules::preview(500, 100);
    EXPECT_EQ(c.tree, 200);
    EXPECT_EQ(c.list, 5);
    EXPECT_EQ(ProjectPaneRules::capacityText(4095), "99% capacity");
    // The percentage is rounded down and a result of 0 gives no text. The figures fit a full mark
    // of 4096: 4095 gives 99, 500 gives 12, and 40 stays below 1.
    EXPECT_EQ(ProjectPaneRules::capacityText(40), "");
    const InterfaceTexts french(true);
    // The blank after \xE9 also ends the escape; a hex digit in its place would be read as part of
    // the character code.
    EXPECT_EQ(ProjectPaneRules::capacityText(500), "capacit\xE9 % 12");
}

#include "workspace/projectwindow/HeaderLayoutStatus.h"

// A null layout makes format use the defaults, which differ with the last argument. The column
// ranges in both texts leave one free column between neighbours and end at 72.
TEST(HeaderLayoutStatusTest, DefaultsAndTheSectionsOwnLayout) {
    EXPECT_EQ(HeaderLayoutStatus::format("Prj", nullptr, 1),
              "Prj: 3 ht; cols(default rows): P:1-25; S:27-55; rest:57-72");
    EXPECT_EQ(HeaderLayoutStatus::format("Prj", nullptr, 2),
              "Prj: 3 ht; cols(1 row each): Dt:1-49 S#:51-72; P:1-20 S:22-72; P2:1-64 Pg:66-72");
    Project p;
    const codenum c = p.add({.number = "011000"});
    // Without a section the summary is empty, not the project's defaults.
    EXPECT_EQ(HeaderLayoutStatus::summary(p.pio, p.settings, kNoSection), "");
    EXPECT_EQ(HeaderLayoutStatus::summary(p.pio, p.settings, c).rfind("Prj: 3 ht;", 0), 0u);
    // The setting turns the summary from the project's layout ("Prj") to the section's own
    // ("Sec"). The record's layout is reset first, so that known values are read.
    p.settings.ViewHeaderSectionLayout = 1;
    memproj::rec(p.pio, c).layout.reset();
    EXPECT_EQ(HeaderLayoutStatus::summary(p.pio, p.settings, c).rfind("Sec: 3x72; cols(rows): P:", 0), 0u);
}

TEST(PFileViewersSort, UnshownSectionBetweenVersionsDoesNotShiftTheChain) {
    // The store numbers the state-11 section too; the versions still sort
    // under the newest version's number.
    Project p;
    const codenum v1 = p.add({.number = "051000", .retired = true}, "Metals", "2001/01/01");
    p.add({.state = 11, .number = "011000"}, "Temporary");
    const codenum v2 = p.add({.number = "051000", .previous = v1}, "Metals", "2002/01/01");
    p.add({.number = "021000"}, "Site");
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    PFileViewers v = p.viewers();
    v.refresh({.showRetired = true}, 0);
    EXPECT_EQ(column(v, 0), (std::vector<std::string>{"02 10 00", "05 10 00", "05 10 00"}));
    EXPECT_EQ(v.rows()[1].code, v2);
    EXPECT_EQ(v.rows()[2].code, v1);
    // The low 16 bits of a row's key hold a position in the store's list. v1's row carries the
    // position of v2, the newest version, which keeps the chain together. A position counted over
    // shown rows only would be off, because the state 11 section is counted by the store but has
    // no row.
    EXPECT_EQ(v.rows()[2].key & 0xFFFF, static_cast<RowKey>(p.pio.getSectionListIndex(v2)));
}

TEST(PFileViewersSelection, ExclusionsOfTheCommands) {
    Project p;
    p.settings.ViewSaveOverSections = 1;  // superseded sections get a row
    const codenum edited = p.add({.state = 4, .number = "011000"});
    const codenum open = p.add({.state = 4, .number = "012000"});
    const codenum section = p.add({.state = 3, .number = "013000"});
    const codenum superseded = p.add({.state = 6, .number = "014000"});
    // Text in its buffer is what makes a section count as open; its record still says state 4, the
    // same as the edited one.
    memproj::state(p.pio, open).openBuffer[memproj::at(open)] = std::string("text");
    p.settings.ViewStructuredSections = 1;
    PFileViewers v = p.viewers();
    v.refresh({.groupByDivision = true}, 0);
    std::vector<int> all;
    for (std::size_t i = 0; i < v.rows().size(); ++i) all.push_back(static_cast<int>(i));
    ASSERT_TRUE(v.rows().front().summary);  // heading rows never count
    struct Case { bool busy, edited; std::vector<codenum> codes; };
    // With busy set, the open and the superseded section drop out. With edited set, just the
    // section in state 4 that is not open remains, so adding busy changes nothing. The codes come
    // back in row order.
    const Case cases[] = {
        {false, false, {edited, open, section, superseded}},
        {true, false, {edited, section}},
        {false, true, {edited}},
        {true, true, {edited}},
    };
    for (const Case& c : cases) EXPECT_EQ(v.selectedSections(all, c.busy, c.edited), c.codes) << c.busy << c.edited;
    // Indexes outside the rows are passed over, so an outdated selection is harmless.
    EXPECT_TRUE(v.selectedSections({-1, 999}, false, false).empty());
}

TEST(PFileViewersSelection, CurrentRowFacts) {
    Project p;
    const codenum v1 = p.add({.state = 2, .number = "031000", .retired = true});
    const codenum v2 = p.add({.state = 4, .number = "031000", .previous = v1});
    const codenum open = p.add({.state = 4, .number = "032000"});
    memproj::state(p.pio, open).openBuffer[memproj::at(open)] = std::string("text");
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    PFileViewers v = p.viewers();
    v.refresh({.groupByDivision = true, .showRetired = true}, 0);
    ASSERT_EQ(v.rows().size(), 4u);
    struct Expected { codenum code; CurrentRowFacts facts; };
    // The facts are listed as rowImage, isNotOpen, isCurrentVersion, derivedCount and divisionRow.
    // A section's row has -1 as its divisionRow; the heading has its division there and no section
    // code.
    const Expected cases[] = {
        {kNoSection, {16, 0, 0, 0, 3}},  // the heading row of division 03
        {v2, {1, 1, 1, 0, -1}},
        {v1, {8, 1, 0, 1, -1}},          // retired, not in use: derived once
        {open, {2, 0, 1, 0, -1}},
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(v.makeCurrent(i));
        const CurrentRowFacts& f = v.current;
        const Expected& e = cases[i];
        EXPECT_EQ(v.currentCode, e.code) << i;
        // std::tie compares the five facts as one tuple, so CurrentRowFacts needs no comparison
        // operator of its own.
        EXPECT_EQ(std::tie(f.rowImage, f.isNotOpen, f.isCurrentVersion, f.derivedCount, f.divisionRow),
                  std::tie(e.facts.rowImage, e.facts.isNotOpen, e.facts.isCurrentVersion, e.facts.derivedCount,
                           e.facts.divisionRow))
            << i;
    }
    // Row 4 is one past the end. The call fails and also clears the facts of the row that was
    // current before, so nothing outdated stays behind.
    EXPECT_FALSE(v.makeCurrent(4));
    EXPECT_EQ(v.current.rowImage, 0);
}

TEST(PFileViewersFill, TreeWithoutSectionNodes) {
    Project p;
    const codenum master = p.add({.kind = 1, .state = 0, .number = "033000"});
    p.add({.number = "041000"});
    p.settings.ShowSectionsInTree = 0;
    PFileViewers v = p.viewers();
    v.refresh({}, 0);
    EXPECT_TRUE(v.nodes().empty());  // no root without a current structured section
    // The current section is set before the fill because refresh builds the tree from it: the
    // structured section becomes the one node, while the list keeps both rows.
    v.currentCode = master;
    v.refresh({}, 0);
    ASSERT_EQ(v.nodes().size(), 1u);
    EXPECT_EQ(v.nodeLabel(0), "03 30 00");
    EXPECT_EQ(v.rows().size(), 2u);
}

TEST(PFileViewersSelection, MarkingTheSelectedSections) {
    Project p;
    const codenum v1 = p.add({.state = 2, .number = "031000", .retired = true});
    const codenum v2 = p.add({.state = 4, .number = "031000", .previous = v1});
    const codenum master = p.add({.kind = 1, .state = 0, .number = "033000"});
    const codenum other = p.add({.number = "041000"});
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    memproj::rec(p.pio, other).mark = 1;  // an earlier operation's mark goes
    PFileViewers v = p.viewers();
    v.refresh({.showRetired = true}, 0);
    std::vector<int> rows;
    for (std::size_t i = 0; i < v.rows().size(); ++i)
        if (v.rows()[i].code != other) rows.push_back(static_cast<int>(i));
    // The chain of v2 marks v1 too; v1's own row is then passed over.
    EXPECT_EQ(v.markSelectedSections(p.slot, rows, 2, false), 2);
    EXPECT_NE(p.pio.getSectionMark(v1), 0);
    EXPECT_NE(p.pio.getSectionMark(v2), 0);
    EXPECT_EQ(p.pio.getSectionMark(master), 0);
    EXPECT_EQ(p.pio.getSectionMark(other), 0);
    // With these arguments the structured section is marked as well, which makes 3.
    EXPECT_EQ(v.markSelectedSections(p.slot, rows, 0, true), 3);
    EXPECT_NE(p.pio.getSectionMark(master), 0);
}

// The look-ups of a section's row and node follow every fill and sort, and
// a large project's families each get one node with all their versions.
TEST(PFileViewersFill, RowAndNodeLookupsFollowSortsInALargeProject) {
    Project p;
    std::vector<codenum> current;
    for (int i = 0; i < 300; ++i) {
        char number[8];
        // Makes 300 different numbers: i % 40 gives the division and i / 40 the next pair. For i =
        // 299 that is 20 and 17, so "201700", six digits that fit the buffer with their end.
        std::snprintf(number, sizeof number, "%02d%02d00", 1 + i % 40, i / 40 + 10);
        // One number in three gets a retired first version and a newer one, so there are 400
        // sections in 300 families.
        const codenum v1 = p.add({.state = 4, .number = number, .retired = i % 3 == 0}, "Title", "2001/01/01");
        current.push_back(i % 3 == 0 ? p.add({.state = 4, .number = number, .previous = v1}, "Title", "2002/02/02")
                                     : v1);
        // The cast keeps the low eight bits, so 300 becomes 44, the same count as for i = 256.
        // Sorting by pages therefore meets equal values.
        memproj::rec(p.pio, current.back()).attributeUse = static_cast<std::uint8_t>(300 - i);
    }
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    PFileViewers v = p.viewers();
    v.refresh({.groupByDivision = true, .showRetired = true}, 99);
    for (int column : {99, 5, 7, 1, 0}) {
        // The first pass checks the order left by refresh; the others sort again without a new
        // fill, so sortRows has to renew the row look-up itself.
        if (column != 99) v.sortRows(column);
        for (codenum c : current) {
            const int row = v.rowOf(c);
            ASSERT_GE(row, 0);
            EXPECT_EQ(code12(v.rows()[static_cast<std::size_t>(row)].code), code12(c)) << column;
            const int node = v.nodeOf(c);
            // Node 0 is the root, so a section's node must have a higher index.
            ASSERT_GT(node, 0);
            EXPECT_EQ(code12(v.nodes()[static_cast<std::size_t>(node)].code), code12(c));
        }
    }
    int families = 0;
    for (const TreeNode& n : v.nodes()) families += n.kind == TreeNodeKind::Family;
    EXPECT_EQ(families, 300);
    // Every version sits under its family, the family right before it.
    for (std::size_t i = 1; i < v.nodes().size(); ++i)
        if (v.nodes()[i].kind == TreeNodeKind::Version) {
            const auto parent = static_cast<std::size_t>(v.nodes()[i].parent);
            EXPECT_LT(parent, i);
            EXPECT_EQ(v.nodes()[parent].kind, TreeNodeKind::Family);
        }
}

TEST(PFileViewersSort, RunsOfTheStoresOrderMergedForListAndTree) {
    // The store's order in runs (numbers climbing, then starting again
    // lower, as sections added later), or in no order at all.
    for (const int runs : {1, 3, 7, 200}) {
        Project p;
        for (int i = 0; i < 200; ++i) {
            // With runs = 3 the values go 0, 200, 400, 1, 201, 401 and so on. For 200 the step of
            // 67 shares no factor with 200, so each value from 0 to 199 turns up once, in mixed
            // order. Either way the numbers are distinct, which the strict comparisons below need.
            const int n = runs == 200 ? (i * 67) % 200 : (i % runs) * 200 + i / runs;
            char number[24];
            std::snprintf(number, sizeof number, "%02d%02d%02d", 1 + n / 100 % 99, n % 100, runs % 100);
            p.add({.number = number}, number);
        }
        PFileViewers v = p.viewers();
        v.refresh({}, 99);
        ASSERT_EQ(v.rows().size(), 200u);
        for (std::size_t i = 1; i < v.rows().size(); ++i)
            ASSERT_LT(v.rowText(i - 1, 0), v.rowText(i, 0)) << runs << " row " << i;
        std::string before;
        int families = 0;
        for (std::size_t i = 0; i < v.nodes().size(); ++i) {
            if (v.nodes()[i].kind != TreeNodeKind::Family) continue;
            ++families;
            // The labels start with numbers of fixed width, so text order is number order. The
            // empty start value sorts before the first label.
            ASSERT_LT(before, v.nodeLabel(i)) << runs << " node " << i;
            before = v.nodeLabel(i);
        }
        EXPECT_EQ(families, 200);
    }
}

TEST(PFileViewersFill, FamilyMetAgainAfterOthersKeepsItsVersionsTogether) {
    // Sections of one number and language without a chain are one family;
    // here the second of each comes after other families (the keys stop
    // climbing), and the tree still shows each family once, newest first.
    Project p;
    const codenum a1 = p.add({.number = "011000"}, "First", "2001/01/01");
    const codenum b1 = p.add({.number = "021000"}, "Second", "2001/01/01");
    p.add({.number = "031000"}, "Third", "2001/01/01");
    const codenum b2 = p.add({.number = "021000"}, "Second again", "2003/01/01");
    const codenum a2 = p.add({.number = "011000"}, "First again", "2000/01/01");
    p.add({.number = "041000"}, "Fourth", "2001/01/01");
    PFileViewers v = p.viewers();
    // The second fill must give the same result as the first, so nothing from an earlier tree may
    // be carried over.
    for (int fill = 0; fill < 2; ++fill) {
        v.refresh({}, 99);
        std::vector<std::string> families;
        std::vector<codenum> versions;
        for (std::size_t i = 1; i < v.nodes().size(); ++i) {
            const TreeNode& n = v.nodes()[i];
            if (n.kind == TreeNodeKind::Family) families.push_back(v.nodeLabel(i));
            else versions.push_back(n.code);
            if (n.kind == TreeNodeKind::Version) {
                EXPECT_EQ(v.nodes()[static_cast<std::size_t>(n.parent)].kind, TreeNodeKind::Family);
            }
        }
        // The family keeps the title of the section met first: 02 10 00 is labelled "Second"
        // although "Second again" is newer and stands first among its versions.
        EXPECT_EQ(families, (std::vector<std::string>{"01 10 00(E - First", "02 10 00(E - Second", "03 10 00(E - Third",
                                                      "04 10 00(E - Fourth"}));
        ASSERT_EQ(versions.size(), 6u);
        EXPECT_EQ(versions[0], a1);
        EXPECT_EQ(versions[1], a2);
        EXPECT_EQ(versions[2], b2);
        EXPECT_EQ(versions[3], b1);
        EXPECT_EQ(v.nodes()[static_cast<std::size_t>(v.nodeOf(b2))].parent, v.nodes()[static_cast<std::size_t>(v.nodeOf(b1))].parent);
        // The list keeps every section, in number order.
        EXPECT_EQ(column(v, 0), (std::vector<std::string>{"01 10 00", "01 10 00", "02 10 00", "02 10 00", "03 10 00",
                                                          "04 10 00"}));
    }
}

TEST(PFileViewersSort, FamiliesOfOneNumberAndLanguageByTheirTitles) {
    // Two chains of one number and language are two families whose labels
    // differ only in their titles; the store holds them against title order.
    Project p;
    const codenum z1 = p.add({.state = 2, .number = "031000", .retired = true}, "Zeta concrete", "2001/01/01");
    const codenum a1 = p.add({.state = 2, .number = "031000", .retired = true}, "Alpha concrete", "2001/01/02");
    const codenum z2 = p.add({.state = 4, .number = "031000", .previous = z1}, "Zeta concrete", "2002/01/01");
    const codenum a2 = p.add({.state = 4, .number = "031000", .previous = a1}, "Alpha concrete", "2002/01/02");
    p.add({.number = "021000"}, "Earthwork");
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    PFileViewers v = p.viewers();
    v.refresh({.showRetired = true}, 99);
    std::vector<std::string> families;
    std::vector<codenum> versions;
    for (std::size_t i = 1; i < v.nodes().size(); ++i) {
        if (v.nodes()[i].kind == TreeNodeKind::Family) families.push_back(v.nodeLabel(i));
        else if (std::string(memproj::rec(p.pio, v.nodes()[i].code).number.data()) == "031000")
            versions.push_back(v.nodes()[i].code);
    }
    EXPECT_EQ(families, (std::vector<std::string>{"02 10 00(E - Earthwork", "03 10 00(E - Alpha concrete",
                                                  "03 10 00(E - Zeta concrete"}));
    // Families go by title, Alpha before Zeta, and inside each the newest version comes first. The
    // store has the Zeta sections first in both pairs.
    EXPECT_EQ(versions, (std::vector<codenum>{a2, a1, z2, z1}));
}

TEST(PFileViewersSelection, KeptAcrossFillsFollowingANewVersionAndClearedWhenGone) {
    Project p;
    const codenum a = p.add({.number = "011000"}, "General");
    const codenum b1 = p.add({.number = "031000"}, "Concrete", "2001/01/01");
    const codenum c = p.add({.number = "093000"}, "Painting");
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    PFileViewers v = p.viewers();
    v.refresh({}, 99);
    const auto rowCode = [&v](int row) { return v.rows()[static_cast<std::size_t>(row)].code; };

    // B selected and current: kept as it is, its facts made again.
    v.makeCurrent(v.rowOf(b1));
    v.selectCode = b1;
    // Holds section codes rather than row numbers, so the same value can be used again after later
    // fills have moved the rows. The third member is the current section.
    PFileViewers::Selection before{{b1}, {}, b1, -1};
    v.refresh({}, 99);
    PFileViewers::KeptSelection kept = v.keepSelection(before);
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(rowCode(kept.rows[0]), b1);
    EXPECT_EQ(kept.current, kept.rows[0]);
    EXPECT_EQ(v.currentCode, b1);
    EXPECT_EQ(v.current.isCurrentVersion, 1);

    // An edit makes a new version and retires B's: with retired versions
    // hidden the new version takes the selection, and selectCode follows.
    memproj::rec(p.pio, b1).retired.set(2002, 1, 1, 1, 1, 1);
    const codenum b2 = p.add({.number = "031000", .previous = b1}, "Concrete", "2002/01/01");
    // Without new links the fill could not tell that b2 follows b1, and the selection would have
    // nothing to move on to.
    ASSERT_EQ(p.pio.rebuildVersionLinks(p.slot), 0);
    v.refresh({}, 99);
    kept = v.keepSelection(before);
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(rowCode(kept.rows[0]), b2);
    EXPECT_EQ(v.currentCode, b2);
    EXPECT_EQ(v.selectCode, b2);

    // With retired versions shown, the old version's own row stays.
    v.selectCode = b1;
    v.refresh({.showRetired = true}, 99);
    kept = v.keepSelection(before);
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(rowCode(kept.rows[0]), b1);
    EXPECT_EQ(v.currentCode, b1);
    EXPECT_EQ(v.current.isCurrentVersion, 0);

    // Two selected, the current one gone for good (retired without a newer
    // version, retired hidden): the other stays and becomes current.
    memproj::rec(p.pio, c).retired.set(2003, 1, 1, 1, 1, 1);
    v.selectCode = kNoSection;
    v.refresh({}, 99);
    // Section c has no newer version to take its place, so it drops out, and the current section
    // moves to a, the one still selected.
    kept = v.keepSelection({{a, c}, {}, c, -1});
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(rowCode(kept.rows[0]), a);
    EXPECT_EQ(v.currentCode, a);

    // Only that one selected: nothing left, nothing current.
    kept = v.keepSelection({{c}, {}, c, -1});
    EXPECT_TRUE(kept.rows.empty());
    // With nothing left, -1 stands for no current row, and both the viewer's current code and its
    // row facts are cleared.
    EXPECT_EQ(kept.current, -1);
    EXPECT_TRUE(isNoSection(v.currentCode));
    EXPECT_EQ(v.current.rowImage, 0);
}

TEST(ProjectPaneRulesTest, TheTitleKeepsItsRoomBesideColumnsThatNeedMore) {
    using W = std::array<int, 8>;
    // Texts wider than the fixed widths (a French interface): at 576 the
    // title still has the room the fixed widths leave it, not its header's
    // own width only.
    const W least{90, 30, 95, 55, 160, 50, 100, 45};
    const W at576 = ProjectPaneRules::columnWidths(576, 1, false, false, false, 0, least);
    // The first seven fixed widths add up to 402 and the title's room is 170, so 4 of the 576 are
    // spare. They go to the first column that wants more, from 21 to 25.
    EXPECT_EQ(at576, (W{52, 25, 61, 42, 118, 42, 66, 170}));
    // Room beyond it widens those columns first, in order.
    const W at620 = ProjectPaneRules::columnWidths(620, 1, false, false, false, 0, least);
    // 48 pixels are spare: 9 bring the second column to 30, 34 bring the third to 95, and the last
    // 5 take the fourth from 42 to 47.
    EXPECT_EQ(at620, (W{52, 30, 95, 47, 118, 42, 66, 170}));
    // Uncut and the title's room: the width the wide rule may give the list.
    const int needs = ProjectPaneRules::listNeeds(1, false, false, false, 0, least);
    EXPECT_EQ(needs, 52 + 30 + 95 + 55 + 160 + 50 + 100 + ProjectPaneRules::kTitleRoom);
    EXPECT_EQ(ProjectPaneRules::columnWidths(needs, 1, false, false, false, 0, least),
              (W{52, 30, 95, 55, 160, 50, 100, ProjectPaneRules::kTitleRoom}));
}

TEST(ProjectPaneRulesTest, ColumnTitlesWaitForRoomBeyondTheTitles) {
    using W = std::array<int, 8>;
    // Titles wider than the fixed widths (a French interface) leave the
    // title its room: at 576 the others keep their fixed widths but for the
    // few pixels beyond kTitleRoom.
    const W titles{70, 20, 62, 53, 153, 52, 86, 45};
    const W least{90, 30, 95, 55, 160, 50, 100, 45};
    // Again 4 pixels are spare: 1 completes the third title, from 61 to 62, and 3 go to the fourth
    // column, from 42 to 45.
    EXPECT_EQ(ProjectPaneRules::columnWidths(576, 1, false, false, false, 0, least, titles),
              (W{52, 21, 62, 45, 118, 42, 66, 170}));
    // Room beyond kTitleRoom shows the titles whole first, in order, then
    // widens for the texts.
    EXPECT_EQ(ProjectPaneRules::columnWidths(402 + 170 + 40, 1, false, false, false, 0, least, titles),
              (W{52, 21, 62, 53, 146, 42, 66, 170}));
    // Of the 100 spare pixels the titles take 1 + 11 + 35 + 10 + 20 = 77. The other 23 go to the
    // texts: 9 to the second column and 14 to the third.
    EXPECT_EQ(ProjectPaneRules::columnWidths(402 + 170 + 100, 1, false, false, false, 0, least, titles),
              (W{52, 30, 76, 53, 153, 52, 86, 170}));
}

TEST(ProjectPaneRulesTest, EveryHeaderKeepsItsTitlesFirstLetters) {
    using W = std::array<int, 8>;
    const W titles{70, 20, 62, 53, 153, 52, 86, 45};
    const W least{90, 30, 95, 55, 160, 50, 100, 45};
    // "Use\u2026" and "Pag\u2026" need more than the fixed 42: those headers
    // widen, and the title gives up what they take.
    const W shortTitles{0, 24, 52, 57, 56, 57, 55, 0};
    // The short titles raise the first seven columns from 402 to 435, so the title is left with
    // 141 of the 576.
    EXPECT_EQ(ProjectPaneRules::columnWidths(576, 1, false, false, false, 0, least, titles, shortTitles),
              (W{52, 24, 61, 57, 118, 57, 66, 141}));
    // Room beyond kTitleRoom then goes to the whole titles and texts as before.
    EXPECT_EQ(ProjectPaneRules::columnWidths(435 + 170 + 10, 1, false, false, false, 0, least, titles, shortTitles),
              (W{52, 24, 62, 57, 127, 57, 66, 170}));
    // A pane narrower than the fixed widths keeps every column at its least.
    EXPECT_EQ(ProjectPaneRules::columnWidths(400, 1, false, false, false, 0, least, titles, shortTitles),
              (W{52, 30, 95, 55, 160, 50, 100, 45}));
}
