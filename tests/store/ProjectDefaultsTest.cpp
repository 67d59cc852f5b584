/*
 * Checks how project default properties travel between a ProjectHeader, the text and number values
 * under the registry's project key, and a row of the system-defaults database table. The registry
 * tests write a header, look at the raw values, then read them into another header, since reading
 * only changes the parts the stored values cover. The SYSIO test does the same by slot number and
 * needs a project table set and a slot taken before it can name an open project. Values stay in
 * the registry from one write to the next within a test, so the order of writes decides what later
 * reads and comparisons see. The database tests run inside inFreshProcess and create their data
 * source before the first SYSIO call.
 */
#include "store/ProjectDefaults.h"

#include <gtest/gtest.h>

#include "common/FixedText.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SYSIO.h"
#include "tests/platform/TempDataSource.h"
#include "tests/store/SettingsTestSupport.h"

namespace {

using ProjectDefaults = SettingsRegistry;

ProjectHeader factory() { return SYSIO::factoryHeader(); }

// A header whose every attribute differs from the factory values.
ProjectHeader customHeader() {
    ProjectHeader h = factory();
    h.printFlagsSet = 0x1234;
    h.printFlagsValues = 0x0204;
    // The four margins have two, three, one and four digits, so the stored text shows both the
    // padding and its limit: 7 becomes 007, while 1234 keeps all its digits.
    h.margins = {25, 100, 7, 1234};
    SectionFormat& sf = h.defaultFormat;
    sf.flags = SectionFormat::kValid | SectionFormat::kJustified | SectionFormat::kJustificationGiven |
               SectionFormat::kWidthGiven | SectionFormat::kFontGiven | SectionFormat::kFontSizeGiven |
               SectionFormat::kIndentsGiven;
    sf.width = 700;
    sf.setFontName("Arial Narrow");
    sf.fontSize = 9;
    sf.indents.noteIndent = 4;
    sf.indents.titleIndent = 6;
    for (int i = 0; i < ParaIndents::kLevels; ++i) {
        // Columns run 10, 13, 16 up to 46, so no two levels share a value and a shifted or swapped
        // level shows up in the comparison.
        sf.indents.levelColumns[i] = static_cast<std::uint8_t>(10 + 3 * i);
        // The two nibbles run in opposite directions: level 0 gets 0x0F, level 1 gets 0x1E and
        // level 12 gets 0xC3. A reader or writer that mixes up the high and low halves cannot
        // pass.
        sf.indents.levelValues[i] = static_cast<std::uint8_t>((i % 16) << 4 | (15 - i));
    }
    h.contentsOptions = ProjectHeader::kContentsDivisionTitles | ProjectHeader::kContentsUnderlineTitles;
    setFixedText(h.contentsNumberSuffix, "abc");
    h.chosenLayoutType = 2;
    h.customLayout = 1;
    // Brings in the items of type 2, so the changes to item 1 below have to come after it or they
    // would be lost.
    h.layout.setLayoutType(2);
    h.layout.underlineBits = 0x02;
    h.layout.rowCount = 3;
    h.layout.reserved7 = 4;
    HeaderItem& p = h.layout.item(1);
    p.gap = 2;
    p.alignment = 3;
    p.lastColumn = 19;
    return h;
}

std::string stored(RegistryFile& reg, const char* name) {
    return reg.string(SettingsRegistry::kProjectKey, name).value_or("<none>");
}

TEST_F(ProjectDefaults, EveryAttributeSurvivesTheRegistry) {
    const ProjectHeader h = customHeader();
    WriteProjectDefaults(h);
    // Numbers in list values are padded with zeros to at least three digits and joined by commas.
    EXPECT_EQ(stored(user(), "ProjectBM"), "025,100,007,1234");
    // The order is note indent, title indent, the 13 level columns, then the high nibbles of all
    // 13 level values, then their low nibbles. Level 12 holds 0xC3, so it adds 012 at the end of
    // the first nibble group and 003 at the end of the second.
    EXPECT_EQ(stored(user(), "ProjectSFTIS"),
              "004,006,010,013,016,019,022,025,028,031,034,037,040,043,046,"
              "000,001,002,003,004,005,006,007,008,009,010,011,012,"
              "015,014,013,012,011,010,009,008,007,006,005,004,003");
    // An item's text starts with its number, here 1, taken from the low nibble of its code. The
    // gap 2, the alignment 3 and the last column 19 set in customHeader() are the third, fourth
    // and seventh numbers.
    EXPECT_EQ(stored(user(), "ProjectHdrCustomItem1"), "001,000,002,003,001,002,019,002");
    EXPECT_EQ(stored(user(), "ProjectSFDefFont"), "Arial Narrow");
    EXPECT_EQ(user().dword(kProjectKey, "ProjectHdrCustomUnderlines"), 2u);
    EXPECT_FALSE(user().value(kProjectKey, "ProjectSFFlags"));  // never written
    // Type 2 has six items, and a slot past the item count gets no value.
    EXPECT_FALSE(user().value(kProjectKey, "ProjectHdrCustomItem7"));

    // Starts from factory values, which all differ from what was written, so an attribute the
    // reader skips keeps its factory value and fails its check below.
    ProjectHeader read = factory();
    ReadProjectDefaults(read, nullptr);
    EXPECT_EQ(read.printFlagsSet, h.printFlagsSet);
    EXPECT_EQ(read.printFlagsValues, h.printFlagsValues);
    EXPECT_EQ(read.margins, h.margins);
    EXPECT_EQ(read.defaultFormat, h.defaultFormat);
    EXPECT_EQ(read.contentsOptions, h.contentsOptions);
    EXPECT_EQ(read.contentsNumberSuffix, h.contentsNumberSuffix);
    EXPECT_EQ(read.chosenLayoutType, h.chosenLayoutType);
    EXPECT_EQ(read.customLayout, h.customLayout);
    EXPECT_EQ(read.layout, h.layout);
    EXPECT_TRUE(SYSIO::projectMatchesDefaults(read));
}

TEST_F(ProjectDefaults, EncodingsOfSingleFields) {
    // Each case edits a factory header through change and names the one column whose encoded value
    // it checks. The value is a variant, so the comparison also fails when a number is encoded as
    // text or the other way round.
    struct Case {
        const char* what;
        void (*change)(ProjectHeader&);
        int column;
        ProjectAttributeValue expected;
    };
    // Several encodings fold or reorder values. Chosen types 0 and 1 both give 1. For the rules,
    // bit 0x04 (above) is stored as 1 and bit 0x02 (below) as 2, so 7 gives 3 and bit 0x01 has no
    // effect. The row count of the factory layout follows item 1's last row, but a type 2 layout
    // gives 3 although its item 1 ends on row 2.
    const Case cases[] = {
        {"factory margins", [](ProjectHeader&) {}, pattr::ProjectBM, std::string("025,025,025,025")},
        {"chosen type 0", [](ProjectHeader& h) { h.chosenLayoutType = 0; }, pattr::ProjectHdrDefaultLayout, 1},
        {"chosen type 1", [](ProjectHeader& h) { h.chosenLayoutType = 1; }, pattr::ProjectHdrDefaultLayout, 1},
        {"chosen type 3", [](ProjectHeader& h) { h.chosenLayoutType = 3; }, pattr::ProjectHdrDefaultLayout, 2},
        {"layout type 0", [](ProjectHeader&) {}, pattr::ProjectHdrCustomLayout, 0},
        {"layout type 5", [](ProjectHeader& h) { h.layout.layoutType = 5; }, pattr::ProjectHdrCustomLayout, 2},
        {"no rules", [](ProjectHeader& h) { h.layout.underlineBits = 0; }, pattr::ProjectHdrCustomUnderlines, 0},
        {"rule below", [](ProjectHeader& h) { h.layout.underlineBits = 2; }, pattr::ProjectHdrCustomUnderlines, 2},
        {"rule above", [](ProjectHeader& h) { h.layout.underlineBits = 4; }, pattr::ProjectHdrCustomUnderlines, 1},
        {"both rules", [](ProjectHeader& h) { h.layout.underlineBits = 7; }, pattr::ProjectHdrCustomUnderlines, 3},
        {"rows of type 1", [](ProjectHeader& h) { h.layout.item(1).lastRow = 4; }, pattr::ProjectHdrCustomLines, 4},
        {"rows of type 2", [](ProjectHeader& h) { h.layout.setLayoutType(2); }, pattr::ProjectHdrCustomLines, 3},
        {"width without flag", [](ProjectHeader& h) { h.defaultFormat.width = 700; }, pattr::ProjectSFDocWidth, 0},
        {"changed-width mark", [](ProjectHeader& h) {
             // The top bit is a mark and not part of the width: 0x8000 | 700 is 33468, and 700 is
             // what gets encoded.
             h.defaultFormat.width = 0x8000 | 700;
             h.defaultFormat.flags |= SectionFormat::kWidthGiven;
         }, pattr::ProjectSFDocWidth, 700},
        // Item codes whose nibble the table does not cover stand for the
        // slot's own item.
        {"item nibble 13", [](ProjectHeader& h) { h.layout.item(2).code = 0x1D; }, pattr::ProjectHdrCustomItem1 + 1,
         std::string("002,000,001,001,027,001,055,003")},
        {"item nibble 9", [](ProjectHeader& h) { h.layout.item(2).code = 0x19; }, pattr::ProjectHdrCustomItem1 + 1,
         std::string("002,000,001,001,027,001,055,003")},
        {"item nibble 7", [](ProjectHeader& h) { h.layout.item(2).code = 0x17; }, pattr::ProjectHdrCustomItem1 + 1,
         std::string("000,000,001,001,027,001,055,003")},
    };
    for (const Case& c : cases) {
        ProjectHeader h = factory();
        c.change(h);
        const auto values = encodeProjectDefaults(h);
        // Without kWidthGiven the width has no value at all, so the 0 in that case's row is only a
        // filler and is never compared.
        if (c.column == pattr::ProjectSFDocWidth && !(h.defaultFormat.flags & SectionFormat::kWidthGiven)) {
            EXPECT_FALSE(values[c.column]) << c.what;
            continue;
        }
        // Has to stop the test here, because the next line dereferences the optional.
        ASSERT_TRUE(values[c.column]) << c.what;
        EXPECT_EQ(*values[c.column], c.expected) << c.what;
    }
    ProjectHeader eight = factory();
    // The factory layout has fewer than eight items, so the count is raised to make slot 8 count.
    // Its nibble 15 is encoded as 000, not as the slot's own 008, unlike the nibbles 13 and 9
    // above.
    eight.layout.itemCount = 8;
    eight.layout.item(8).code = 0x1F;
    EXPECT_EQ(std::get<std::string>(*encodeProjectDefaults(eight)[pattr::ProjectHdrCustomItem1 + 7]),
              "000,000,000,000,000,000,000,000");
}

TEST_F(ProjectDefaults, ValuesTheHeaderDoesNotGiveAreDeleted) {
    WriteProjectDefaults(customHeader());
    // Makes sure the values exist first; otherwise their absence after the second write would
    // prove nothing about deletion.
    for (const char* name : {"ProjectSFJust", "ProjectSFDocWidth", "ProjectSFDefFont", "ProjectSFDefFontSize",
                             "ProjectSFTIS", "ProjectHdrCustomItem6", "ProjectLOCNumberSuffix"})
        ASSERT_TRUE(user().value(kProjectKey, name)) << name;
    // Writing also removes: a value the new header does not give must not survive from the earlier
    // write, or the next read would bring it back.
    WriteProjectDefaults(factory());
    for (const char* name : {"ProjectSFJust", "ProjectSFDocWidth", "ProjectSFDefFont", "ProjectSFDefFontSize",
                             "ProjectSFTIS", "ProjectHdrCustomItem6", "ProjectLOCNumberSuffix"})
        EXPECT_FALSE(user().value(kProjectKey, name)) << name;

    // A project that had a width of its own gets the factory width back.
    ProjectHeader h = customHeader();
    ReadProjectDefaults(h, nullptr);
    EXPECT_EQ(h.defaultFormat.width, 700);  // the value stays ...
    EXPECT_EQ(h.defaultFormat.flags & SectionFormat::kWidthGiven, 0);  // ... but no longer counts
    // The factory defaults read back give the factory header, with the
    // chosen layout type stored as 1 for "none".
    ProjectHeader fresh = factory();
    ReadProjectDefaults(fresh, nullptr);
    ProjectHeader expected = factory();
    expected.chosenLayoutType = 1;
    EXPECT_EQ(fresh, expected);
}

TEST_F(ProjectDefaults, StoredMaskAndOddValuesOnRead) {
    // An ASSERT inside a lambda leaves only the lambda, so a failed write marks the test as failed
    // but the lines after the call still run.
    const auto dword = [&](const char* name, std::uint32_t v) { ASSERT_EQ(user().setDword(kProjectKey, name, v), rc::OK); };
    const auto text = [&](const char* name, const char* v) { ASSERT_EQ(user().setString(kProjectKey, name, v), rc::OK); };
    // This mask decides which of the stored format values count. Justification, font name and font
    // size are stored below as well, but must be ignored as long as only the width bit is set.
    dword("ProjectSFFlags", SectionFormat::kWidthGiven);  // only the width
    dword("ProjectSFJust", 1);
    // 0x18000 sets bits 15 and 16; keeping the low 15 bits leaves 650.
    dword("ProjectSFDocWidth", 0x18000 | 650);  // 15 bits are kept
    text("ProjectSFDefFont", "A font name longer than thirty characters");
    dword("ProjectSFDefFontSize", 12);
    text("ProjectBM", "10,20,30");               // too few: ignored
    text("ProjectLOCNumberSuffix", "toolong");
    dword("ProjectHdrCustomLayout", 3);          // no such type: ignored
    dword("ProjectHdrCustomUnderlines", 4);      // no such value: ignored
    text("ProjectHdrCustomItem1", "012,000,009,001,001,001,020,003");  // no such item: the slot's own
    text("ProjectHdrCustomItem2", "007,000,001,001,027,001,050,003");
    text("ProjectHdrCustomItem3", "1,2,3");      // malformed: left alone
    text("ProjectHdrCustomItem4", "-01,000,001,001,057,002,072,002");

    ProjectHeader h = factory();
    // Set beforehand to show that reading clears the flags the mask leaves out, and does not
    // merely add the ones it holds.
    h.defaultFormat.flags |= SectionFormat::kFontGiven | SectionFormat::kJustificationGiven;
    ReadProjectDefaults(h, nullptr);
    const ProjectHeader f = factory();
    EXPECT_EQ(h.defaultFormat.width, 650);
    EXPECT_EQ(h.defaultFormat.flags, SectionFormat::kValid | SectionFormat::kWidthGiven);
    EXPECT_EQ(h.defaultFormat.fontNameText(), "Courier New");
    EXPECT_EQ(h.defaultFormat.fontSize, 11);
    EXPECT_EQ(h.margins, f.margins);
    // The suffix is cut to its three characters, where a list with too few numbers is dropped as a
    // whole.
    EXPECT_EQ(fixedText(h.contentsNumberSuffix), "too");
    EXPECT_EQ(h.layout.layoutType, 0);
    EXPECT_EQ(h.layout.underlineBits, f.layout.underlineBits);
    // Only the bad item number 012 is replaced, by slot 1's own code 0x11; the rest of the text
    // still applies, as the gap of 9 shows.
    EXPECT_EQ(h.layout.item(1).code, 0x11);
    EXPECT_EQ(h.layout.item(1).gap, 9);
    // Number 7 is a known one and gives nibble 0, so slot 2 does not fall back to its own 0x12.
    EXPECT_EQ(h.layout.item(2).code, 0x10);
    EXPECT_EQ(h.layout.item(2).lastColumn, 50);
    EXPECT_EQ(h.layout.item(3), f.layout.item(3));
    // A negative number is treated like an unknown one: slot 4 gets its own code 0x14.
    EXPECT_EQ(h.layout.item(4).code, 0x14);

    // The font name is kept to 30 characters when the mask lets it through.
    dword("ProjectSFFlags", 0xFF);
    ReadProjectDefaults(h, nullptr);
    EXPECT_EQ(h.defaultFormat.fontNameText(), "A font name longer than thirty");
    EXPECT_EQ(h.defaultFormat.fontSize, 12);
}

TEST_F(ProjectDefaults, ANewLayoutTypeLoadsItsItemsBeforeTheStoredOnes) {
    ASSERT_EQ(user().setDword(kProjectKey, "ProjectHdrCustomLayout", 2), rc::OK);
    // Differs from type 2's own item 1 only in the last column, 30. If the type were applied after
    // the stored items, it would put its own column back and the comparison below would fail.
    ASSERT_EQ(user().setString(kProjectKey, "ProjectHdrCustomItem1", "001,000,000,001,001,002,030,002"), rc::OK);
    ProjectHeader h = factory();
    ReadProjectDefaults(h, nullptr);
    ProjectHeader expected = factory();
    expected.layout.setLayoutType(2);
    expected.layout.item(1).lastColumn = 30;
    EXPECT_EQ(h.layout, expected.layout);
}

TEST_F(ProjectDefaults, ProjectOperationsAndMatching) {
    // Declared before io and so destroyed after it, which keeps the pointer passed to
    // setProjectTable() valid for as long as io exists.
    KVTPIO projects;
    SYSIO io;
    EXPECT_EQ(io.applyRegistryProjectDefaults(1), rc::SLOT_UNUSED);  // no project table yet
    io.setProjectTable(&projects);
    // The table is set now, but slot 1 has not been taken, which gives the same result code as
    // having no table.
    EXPECT_EQ(io.writeProjectDefaults(1), rc::SLOT_UNUSED);
    EXPECT_FALSE(io.projectMatchesDefaults(1));

    // kFactoryProject stands for the factory header and needs no slot in the table.
    ASSERT_EQ(io.writeProjectDefaults(SYSIO::kFactoryProject), rc::OK);
    EXPECT_TRUE(io.projectMatchesDefaults(SYSIO::kFactoryProject));

    const int slot = projects.takeFreeSlot();
    ASSERT_EQ(slot, 1);
    // A reference to the slot's own header, so every change below is what io sees when it is given
    // the slot number.
    ProjectHeader& h = *projects.slotAt(slot)->header;
    // Identity, the version byte of a small project and what Save As carries
    // are no project defaults: a reopened project still matches.
    h.version = 1;
    h.projectType = ProjectHeader::kTypeProject;
    h.language = 1;
    h.setName("Tower");
    h.readOnly = 1;
    // Factory has 0 here, but 0 and 1 are both stored as 1, so the project still matches.
    h.chosenLayoutType = 1;
    h.area260.fill(0x5A);
    h.value420 = 9;
    h.value484 = 77;
    h.copyCounter = 3;
    EXPECT_TRUE(io.projectMatchesDefaults(slot));
    // A successful match is not a pure query: it also sets this field of the open project to 0.
    EXPECT_EQ(h.value484, 0);

    h.margins[2] = 40;
    EXPECT_FALSE(io.projectMatchesDefaults(slot));
    // Given a value again so that the check after saving shows that saving clears it too.
    h.value484 = 5;
    ASSERT_EQ(io.saveProjectAsDefaults(slot), rc::OK);
    EXPECT_EQ(h.value484, 0);
    EXPECT_TRUE(io.projectMatchesDefaults(slot));
    // The saved defaults now hold 40 for the third margin, where the factory header has 25.
    EXPECT_FALSE(io.projectMatchesDefaults(SYSIO::kFactoryProject));

    const int other = projects.takeFreeSlot();
    ASSERT_EQ(io.applyRegistryProjectDefaults(other), rc::OK);
    // The 40 can only have come through the registry, as this slot's header was never edited.
    EXPECT_EQ(projects.slotAt(other)->header->margins[2], 40);
    EXPECT_TRUE(io.projectMatchesDefaults(other));

    ASSERT_EQ(io.writeProjectDefaults(SYSIO::kFactoryProject), rc::OK);
    EXPECT_FALSE(io.projectMatchesDefaults(slot));
    ASSERT_EQ(io.writeProjectDefaults(slot), rc::OK);
    EXPECT_TRUE(io.projectMatchesDefaults(slot));
}

// One row of the system-defaults table with a value in every column.
std::string fullRow(int sfFlags) {
    // The values are given by position, without column names, so their order has to follow the
    // table made by createProjectTable(). 4660 and 516 are 0x1234 and 0x0204.
    return "INSERT INTO Project VALUES (1, 2, 3, 'admin', 4660, 516, '030,031,032,033', " + std::to_string(sfFlags) +
           ", 1, 720, 'Times New Roman', 10, "
           "'001,002,020,025,030,035,040,045,050,055,060,065,070,075,080,"
           "001,000,000,000,000,000,000,000,000,000,000,000,000,"
           "002,000,000,000,000,000,000,000,000,000,000,000,000', "
           "0, 1, 0, 'xy', 2, 1, 2, 1, 3, 72, 1, 6, "
           "'001,000,000,001,001,002,018,002', NULL, '', NULL, NULL, NULL, NULL, NULL)";
}

TEST_F(ProjectDefaults, DatabaseRowGivesTheNewProjectItsProperties) {
    inFreshProcess([] {
        TempDataSource source("KVTEditSystemDefaults");
        source.exec({createProjectTable(), fullRow(0xFF), fullRow(0)});  // only the first row counts
        SYSIO io;
        EXPECT_TRUE(io.hasSystemDefaults());
        ProjectHeader h = factory();
        EXPECT_EQ(SYSIO::applyDatabaseProjectDefaults(h), rc::OK);
        EXPECT_EQ(h.printFlagsSet, 4660);
        EXPECT_EQ(h.printFlagsValues, 516);
        EXPECT_EQ(h.margins, (std::array<std::uint16_t, 4>{30, 31, 32, 33}));
        const SectionFormat& sf = h.defaultFormat;
        // The row stores 0xFF, but the header ends up without the lowest bit.
        EXPECT_EQ(sf.flags, 0xFE);
        EXPECT_EQ(sf.width, 720);
        EXPECT_EQ(sf.fontNameText(), "Times New Roman");
        EXPECT_EQ(sf.fontSize, 10);
        EXPECT_EQ(sf.indents.noteIndent, 1);
        // The text starts with the two indents, so level 12 is its fifteenth number, 080.
        EXPECT_EQ(sf.indents.levelColumns[12], 80);
        // The high nibble comes from the first group of 13 numbers (001) and the low nibble from
        // the second (002).
        EXPECT_EQ(sf.indents.levelValues[0], 0x12);
        // The row holds 0, 1, 0 for the three contents options, so just the middle one is set.
        EXPECT_EQ(h.contentsOptions, ProjectHeader::kContentsDivisionNumbers);
        EXPECT_EQ(fixedText(h.contentsNumberSuffix), "xy");
        EXPECT_EQ(h.chosenLayoutType, 2);
        EXPECT_EQ(h.customLayout, 1);
        ProjectHeader expected = factory();
        expected.layout.setLayoutType(2);
        expected.layout.underlineBits = 0x04;  // stored 1: the rule above only
        expected.layout.rowCount = 3;
        expected.layout.item(1).lastColumn = 18;
        EXPECT_EQ(h.layout, expected.layout);  // NULL and empty items left alone
    });
}

TEST_F(ProjectDefaults, DatabaseRowWithoutFormatFlagsTakesNoFormatValues) {
    inFreshProcess([] {
        TempDataSource source("KVTEditSystemDefaults");
        source.exec({createProjectTable(), fullRow(0)});
        ProjectHeader h = factory();
        // Sets flags the row does not give, so that the comparison below also proves they are
        // cleared.
        h.defaultFormat.flags |= SectionFormat::kJustificationGiven | SectionFormat::kWidthGiven |
                                 SectionFormat::kIndentsGiven;
        EXPECT_EQ(SYSIO::applyDatabaseProjectDefaults(h), rc::OK);
        EXPECT_EQ(h.defaultFormat, factory().defaultFormat);
        EXPECT_EQ(h.printFlagsSet, 4660);  // the rest is still taken
    });
}

TEST_F(ProjectDefaults, EmptyTableOrNullsChangeNothing) {
    inFreshProcess([this] {
        TempDataSource source("KVTEditSystemDefaults");
        source.exec({createProjectTable()});
        SYSIO io;
        EXPECT_FALSE(io.hasSystemDefaults());
        ProjectHeader h = factory();
        // A table without rows is not an error: the result is OK and the header keeps its values.
        EXPECT_EQ(SYSIO::applyDatabaseProjectDefaults(h), rc::OK);
        EXPECT_EQ(h, factory());

        source.exec({"INSERT INTO Project (ID) VALUES (1)"});
        // A row counts as system defaults even when it holds nothing but an ID; applying it still
        // leaves the header unchanged.
        EXPECT_TRUE(io.hasSystemDefaults());
        EXPECT_EQ(SYSIO::applyDatabaseProjectDefaults(h), rc::OK);
        EXPECT_EQ(h, factory());
        EXPECT_TRUE(messages.messages.empty());
    });
}

TEST_F(ProjectDefaults, MissingDataSourceIsToldWithAText) {
    inFreshProcess([this] {
        TempDataSource missing("");
        SYSIO io;
        EXPECT_FALSE(io.hasSystemDefaults());
        EXPECT_TRUE(messages.messages.empty());  // no dialog for the check
        ProjectHeader h = factory();
        EXPECT_EQ(SYSIO::applyDatabaseProjectDefaults(h), rc::OPEN_FAILED);
        EXPECT_EQ(h, factory());
        // Must hold before element 0 is read. The single message comes from the apply call, as the
        // check before it added none.
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_NE(messages.messages[0].text.find("\"KVTEditSystemDefaults\""), std::string::npos)
            << messages.messages[0].text;
    });
}

}  // namespace
