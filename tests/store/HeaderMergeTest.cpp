/*
 * Checks how KVTPIO reads number, title and date from a section's page header, and how it merges a
 * project's header into an open section. The helpers build header text by column, in the two
 * default layouts. The reading tests pass that text in a buffer or a file and look at the
 * SectionEntry. The merge tests place it in an in-memory project through OpenSection, let the
 * merge rewrite the open buffer, and parse the result again with readBack, so they compare fields
 * rather than exact spacing.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/HdrData.h"
#include "platform/MessageTexts.h"
#include "platform/RecordingMessageSink.h"
#include "store/KVTPIO.h"
#include "tests/platform/ScratchFolder.h"
#include "tests/store/MemoryProject.h"
#include "text/sectionheader/HDRUtils.h"

using namespace std::string_literals;

namespace {

// A stored line is one format byte, the text and CR LF.
std::string line(char fmt, const std::string& text) { return std::string(1, fmt) + text + "\r\n"; }

// Columns count from 1: {57, "Page 1"} starts at index 56 and makes the row 62 characters long.
// Gaps are filled with spaces, and a later item overwrites an earlier one where they overlap.
std::string row(std::initializer_list<std::pair<int, std::string>> items) {
    std::string r;
    for (const auto& [column, text] : items) {
        const std::size_t at = static_cast<std::size_t>(column - 1);
        if (r.size() < at + text.size()) r.resize(at + text.size(), ' ');
        r.replace(at, text.size(), text);
    }
    return r;
}

// Pads on the left so that the text ends at lastColumn. The text must not be longer than that,
// because the subtraction is unsigned.
std::string rightAt(int lastColumn, const std::string& text) {
    return std::string(static_cast<std::size_t>(lastColumn) - text.size(), ' ') + text;
}

// The s suffix keeps the leading NUL; as a plain C string the ruler would be empty.
const std::string kRuler = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(15, ' ') + "\r\n";
const std::string kBody = line(0, "") + line(0, "PART 1 GENERAL") + line(0, "") + line(0, "1.1  SUMMARY");

// A section in the default type-1 layout: P, S and the right-hand column.
std::string type1Section(const std::string& number, const std::string& title = "SUBMITTAL PROCEDURES",
                         const std::string& date = "2024-05-01") {
    // Columns 1, 27 and 57 start the three header columns, so a title of up to 30 characters fits
    // before the number.
    return kRuler + line(0, row({{1, "Velmoran Regional"}, {27, title}, {57, "Section " + number}})) +
           line(0, row({{1, "Master Construction"}, {57, "Page 1"}})) +
           line(0, row({{1, "Specification"}, {57, date}})) + kBody;
}

// A section in the default type-2 layout: date and number on row 1, the
// first project line and the title on row 2, the second project line and
// the page on row 3.
std::string type2Section() {
    // The number is padded to 22 characters from column 51 and the title to 51 characters from
    // column 22, so both end at column 72.
    return kRuler + line(0, row({{1, "2024-05-01"}, {51, rightAt(22, "Section 01 33 00")}})) +
           line(0, row({{1, "Velmoran Regional"}, {22, rightAt(51, "SUBMITTAL PROCEDURES")}})) +
           line(0, row({{1, "Master Construction Spec"}, {66, "Page 1"}})) + kBody;
}

HeaderLayout standard(std::uint8_t type) {
    HeaderLayout layout;
    layout.reset();
    layout.setLayoutType(type);
    return layout;
}

// The page-header fields of a text, read back with a layout of the type.
HdrData readBack(const std::string& text, std::uint8_t type) {
    // The reader is local, so the fields are returned by value. The load is checked with EXPECT
    // because ASSERT needs a function that returns void.
    HDRUtils reader;
    reader.language = 2;
    reader.layoutType = type;
    reader.resetHeaderInfo();
    reader.setLayoutItems(nullptr);
    reader.loadSectionHeader({}, text, HDRUtils::FormatLegacy, true);
    EXPECT_TRUE(reader.loaded());
    return reader.hdrData();
}

// A project in memory with one section open on the text.
struct OpenSection {
    KVTPIO pio;
    int slot = 0;
    codenum code = kNoSection;

    // sectionType is the layout the section's text is written in, chosenType the one the project
    // wants. When they differ, a merge has to convert.
    OpenSection(const std::string& text, std::uint8_t sectionType, std::uint8_t chosenType) {
        slot = memproj::project(pio);
        code = memproj::add(pio, slot);
        memproj::rec(pio, code).layout = standard(sectionType);
        pio.slotAt(slot)->header->chosenLayoutType = chosenType;
        // Text and length are stored separately and must agree; a length of 0 makes the section
        // count as not open.
        memproj::state(pio, code).openBuffer[memproj::at(code)] = text;
        memproj::state(pio, code).openLength[memproj::at(code)] = static_cast<std::int32_t>(text.size());
    }
    // Fetches the buffer on each call, so after a merge it gives the rewritten text.
    const std::string& text() { return *pio.getSectionBuffer(code); }
};

}  // namespace

TEST(SectionInfoFromHeader, NumberDateAndTitle) {
    KVTPIO pio;
    // The title row holds "Sect" for the reader, so the number column can
    // hold a number with two levels and no word before it.
    auto section = [](const std::string& number) {
        return kRuler + line(0, row({{1, "Velmoran Regional"}, {27, "Sectional Doors"}, {57, number}})) +
               line(0, row({{1, "Master Construction"}, {57, "Page 1"}})) +
               line(0, row({{1, "Specification"}, {57, "2024-05-01"}})) + kBody;
    };
    struct Case {
        std::string number;
        std::string digits;
        std::uint8_t level1, level2;
    };
    // Six digits form the number, with or without spaces, and a leading word is skipped. Two
    // further pairs are levels, stored with the high bit set: in "0133000102", 01 becomes 0x81 and
    // 02 becomes 0x82. A five-digit number is kept as it is.
    const Case cases[] = {
        {"Section 01 33 00", "013300", 0, 0},
        {"Sect 013300", "013300", 0, 0},
        {"0133000102", "013300", 0x81, 0x82},
        {"01 33 00.01.02", "013300", 0x81, 0x82},
        {"01 33 00.01.2", "013300", 0x81, 0},  // a second level needs both digits
        {"01330", "01330", 0, 0},
    };
    for (const Case& c : cases) {
        SectionEntry entry;
        entry.level2 = 0x7F;  // stale values are replaced
        ASSERT_TRUE(pio.readSectionInfoFromBuffer(false, section(c.number), standard(1), entry)) << c.number;
        EXPECT_EQ(std::string(entry.number.data()), c.digits) << c.number;
        EXPECT_EQ(entry.level1, c.level1) << c.number;
        EXPECT_EQ(entry.level2, c.level2) << c.number;
        EXPECT_EQ(std::string(entry.title.data()), "Sectional Doors");
        EXPECT_EQ(std::string(entry.headerDate.data()), "2024-05-01");
    }
}

TEST(SectionInfoFromHeader, LongTextsAreCutToTheirFields) {
    KVTPIO pio;
    // The title column is filled on all three rows, giving 3 x 29 = 87 characters, more than the
    // 79 the entry keeps. The date text has 25 characters and is cut to 15.
    const std::string title = std::string(29, 'T');
    const std::string text = kRuler +
                             line(0, row({{1, "P"}, {27, title}, {57, "Section 01 33 00"}})) +
                             line(0, row({{27, title}, {57, "Page 1"}})) +
                             line(0, row({{27, title}, {57, "2024-05-01 at 10:30 hours"}})) + kBody;
    SectionEntry entry;
    ASSERT_TRUE(pio.readSectionInfoFromBuffer(false, text, standard(1), entry));
    EXPECT_EQ(std::string(entry.title.data()).size(), 79u);
    EXPECT_EQ(std::string(entry.headerDate.data()).size(), 15u);
}

TEST(SectionInfoFromHeader, NothingReadLeavesTheEntryAlone) {
    KVTPIO pio;
    SectionEntry entry;
    // The marker shows whether any of the failing calls below writes to the entry.
    entry.title[0] = 'X';
    // The ruler alone has no header rows, so there is nothing to read.
    EXPECT_FALSE(pio.readSectionInfoFromBuffer(false, kRuler, standard(1), entry));
    EXPECT_EQ(entry.title[0], 'X');

    ScratchFolder scratch;
    EXPECT_FALSE(pio.readSectionInfoFromFile(false, scratch / "missing.mas", standard(1), &entry));
    ScratchFolder::write(scratch / "short.mas", "\x00\x03!!\r\n"s);
    ScratchFolder::write(scratch / "bare.mas", kRuler);
    EXPECT_FALSE(pio.readSectionInfoFromFile(false, scratch / "bare.mas", standard(1), &entry));
    EXPECT_FALSE(pio.readSectionInfoFromFile(false, scratch / "short.mas", standard(1), &entry));
    EXPECT_EQ(entry.title[0], 'X');

    ScratchFolder::write(scratch / "ok.mas", type1Section("01 33 00"));
    // The entry is optional: with null the call only tells whether the header can be read.
    EXPECT_TRUE(pio.readSectionInfoFromFile(false, scratch / "ok.mas", standard(1), nullptr));
    ASSERT_TRUE(pio.readSectionInfoFromFile(false, scratch / "ok.mas", standard(1), &entry));
    EXPECT_EQ(std::string(entry.number.data()), "013300");
}

TEST(ProjectHeaderMerge, SameGroupTakesTheProjectLineAndDate) {
    OpenSection s(type1Section("01 33 00"), 1, 1);
    HdrData project;
    project.setProjectLine("Harbour Authority");
    project.setDateText("2025-01-15");
    HeaderLayout used;
    ASSERT_TRUE(s.pio.mergeProjectHeaderIntoSection(s.code, &project, 8, 4, &used, true));
    EXPECT_EQ(used, standard(1));
    // The length is kept beside the string, so a merge that rewrites the text has to leave both in
    // step.
    EXPECT_EQ(memproj::state(s.pio, s.code).openLength[memproj::at(s.code)], static_cast<std::int32_t>(s.text().size()));
    const HdrData back = readBack(s.text(), 1);
    // The three left-hand rows together make up this item. The project line replaces them as a
    // whole, so "Master Construction" and "Specification" are gone too.
    EXPECT_EQ(back.text(HeaderLayout::ItemP), "Harbour Authority");
    EXPECT_EQ(back.text(HeaderLayout::ItemDt), "2025-01-15");
    EXPECT_EQ(back.text(HeaderLayout::ItemS), "SUBMITTAL PROCEDURES");
    EXPECT_NE(s.text().find("PART 1 GENERAL"), std::string::npos);
    EXPECT_EQ(s.text().substr(0, kRuler.size()), kRuler);
}

TEST(ProjectHeaderMerge, TwoLineSectionInAOneLineProjectJoinsItsOwnLines) {
    OpenSection s(type2Section(), 2, 1);
    HdrData project;
    project.setProjectLine("Harbour Authority");
    HeaderLayout used;
    ASSERT_TRUE(s.pio.mergeProjectHeaderIntoSection(s.code, &project, 0, 4, &used, true));
    EXPECT_EQ(used, standard(1));
    const HdrData back = readBack(s.text(), 1);
    // The section's two project lines are kept, joined by the byte 0x0E, and the project's own
    // line is not used. The hex escape ends before the M, which is not a hex digit.
    EXPECT_EQ(back.text(HeaderLayout::ItemP), "Velmoran Regional\x0EMaster Construction Spec");
    EXPECT_EQ(back.text(HeaderLayout::ItemS), "SUBMITTAL PROCEDURES");
}

TEST(ProjectHeaderMerge, CustomLayoutOfTheOtherTypeIsConvertedFirst) {
    OpenSection s(type1Section("01 33 00"), 1, 1);
    // A reference to the live header, so the checks below see what the merge changes in it.
    ProjectHeader& header = *s.pio.slotAt(s.slot)->header;
    header.customLayout = 1;
    // The project's custom layout is type 2 while the chosen type is 1, which is the mismatch the
    // merge has to resolve.
    header.layout = standard(2);
    HeaderLayout used;
    ASSERT_TRUE(s.pio.mergeProjectHeaderIntoSection(s.code, nullptr, 8, 4, &used, true));
    // The conversion is made in the project's stored layout, not only in a copy for this section,
    // so the header is also marked as changed.
    EXPECT_EQ(header.layout.layoutType, 1);
    EXPECT_EQ(used, header.layout);
    EXPECT_EQ(s.pio.slotAt(s.slot)->headerChanged, 1);
}

TEST(ProjectHeaderMerge, FailureKeepsTheTextAndSaysWhichSection) {
    RecordingMessageSink messages;
    const std::string noHeader = kRuler;
    OpenSection s(noHeader, 1, 1);
    EXPECT_FALSE(s.pio.mergeProjectHeaderIntoSection(s.code, nullptr, 8, 4, nullptr, true));
    EXPECT_EQ(s.text(), noHeader);
    ASSERT_EQ(messages.messages.size(), 1u);
    // The message carries the path of calls down to the step that failed.
    EXPECT_NE(messages.messages[0].text.find("KVTPIO::mergeProjectHeaderIntoSection::storeKVT1Header::"),
              std::string::npos);

    // Not open, or handed to the editor as a file: nothing to rewrite.
    memproj::state(s.pio, s.code).openLength[memproj::at(s.code)] = 0;
    // The buffer still holds its text; the zero length alone is enough for the merge to refuse.
    EXPECT_FALSE(s.pio.mergeProjectHeaderIntoSection(s.code, nullptr, 8, 4, nullptr, true));
    EXPECT_FALSE(s.pio.mergeProjectHeaderIntoSection(kNoSection, nullptr, 8, 4, nullptr, true));
}

TEST(ProjectHeaderMerge, FailureMessageTakesItsResourceText) {
    struct Texts : MessageTexts {
        std::optional<std::string> text(int number) const override {
            if (number == 160) return std::string("Erreur %1 : %2");
            return std::nullopt;
        }
    } texts;
    // The texts object is local, so the previous one must be put back before this function ends.
    // That happens ahead of the first ASSERT, which would return early and leave a dangling
    // pointer.
    const MessageTexts* previous = MessageTexts::setCurrent(&texts);
    RecordingMessageSink messages;
    OpenSection s(kRuler, 1, 1);
    EXPECT_FALSE(s.pio.mergeProjectHeaderIntoSection(s.code, nullptr, 8, 4, nullptr, true));
    MessageTexts::setCurrent(previous);
    ASSERT_EQ(messages.messages.size(), 1u);
    // %1 is filled with a negative code, hence the minus sign directly after "Erreur ". %2 takes
    // the same path of calls as in the English message.
    EXPECT_EQ(messages.messages[0].text.rfind("Erreur -", 0), 0u) << messages.messages[0].text;
    EXPECT_NE(messages.messages[0].text.find(" : KVTPIO::mergeProjectHeaderIntoSection::storeKVT1Header::"),
              std::string::npos);
}
