/*
 * Checks at byte level how project files are read, converted and written. Images put together by
 * the fixture are damaged or opened through the store, and both the result codes and the bytes
 * left on disk are compared with values worked out independently. The file-based tests share the
 * store and the current slot of their base class: a project has to be created, or opened and its
 * index loaded, before its divisions and records can be used. Sections are then reached by a code
 * made of slot, division and position, with the last two counted from 1.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/output/MasterTextConverter.h"
#include "store/DivisionBlock.h"
#include "store/KVTPIOFileAccess.h"
#include "store/ProjectHeader.h"
#include "store/RulerRecord.h"
#include "tests/store/MasterConverterStandIn.h"
#include "tests/store/ProjectFixture.h"
#include "tests/store/StoreFileTest.h"

namespace {

using fixture::Bytes;

const std::uint8_t* bytesOf(const Bytes& b) { return reinterpret_cast<const std::uint8_t*>(b.data()); }

// The length is passed explicitly because a ruler starts with a zero byte and may end in more of
// them; a plain C string would come out empty.
Bytes rulerBytesOf(const RulerRecord& ruler) {
    std::uint8_t raw[RulerRecord::kSize];
    ruler.writeTo(raw);
    return Bytes(reinterpret_cast<char*>(raw), sizeof raw);
}

SectionFormat formatOf(const fixture::Format& f) {
    SectionFormat format;
    // The pointer refers to a temporary, which lives until the end of this full expression. That
    // is long enough for readFrom, but the pointer must not be kept.
    format.readFrom(bytesOf(fixture::formatBytes(f)));
    return format;
}

// Adds a section to the slot's last division the way the add-section
// operation does, without its data.
codenum addRawSection(KVTPIO& store, int slot, const std::string& number) {
    // Both appends can be called for each section: a new division is opened only when the last one
    // is full. The block and state are looked up afterwards because table.count may have moved on
    // to the new division.
    EXPECT_EQ(store.appendEventBlock(slot), rc::OK);
    EXPECT_EQ(store.appendDivision(slot), rc::OK);
    DivisionTable& table = *store.slotAt(slot)->divisions;
    DivisionBlock& block = *table.blockOf(table.count);
    DivisionState& state = *table.stateOf(table.count);
    // Positions start at 1 but recordChanged is indexed from 0, so the first section of a block
    // gets position 1 and marks entry 0.
    const int position = ++block.sectionCount;
    SectionRecord& record = block.record(position);
    record.state = SectionEntry::kStateNormal;
    record.parseNumber(number);
    state.countChanged = 1;
    state.blockChanged = 1;
    state.recordChanged[static_cast<std::size_t>(position - 1)] = 1;
    return makeCode(slot, table.count, position);
}

// The hand-written records must agree with the records' own defaults, or
// every test built on them would check the wrong thing.
TEST(ProjectFixtureTest, HandWrittenRecordsMatchRecordDefaults) {
    ProjectHeader header;
    ASSERT_EQ(header.readFrom(bytesOf(fixture::headerBytes())), 0);
    ProjectHeader expected;
    expected.setDefaults(3, 0, 0);
    EXPECT_EQ(header, expected);

    auto block = std::make_unique<DivisionBlock>();
    ASSERT_EQ(block->readFrom(bytesOf(fixture::divisionBlockBytes())), 0);
    auto fresh = std::make_unique<DivisionBlock>();
    fresh->setDefaults();
    EXPECT_TRUE(*block == *fresh);

    RulerRecord ruler;
    ruler.setDefaults();
    // Flags of 0 describe a format that is not valid. That matches a default RulerRecord, which
    // does not count as defined until a real format or ruler line is put into it.
    fixture::Format invalid;
    invalid.flags = 0;
    EXPECT_EQ(rulerBytesOf(ruler), fixture::rulerBytes(invalid));
}

// ---------------------------------------------------------------------------
// Damaged files

// Three divisions of one section each, their texts between the blocks.
fixture::ProjectImage threeDivisions() {
    fixture::ProjectImage image;
    for (int d = 1; d <= 3; ++d) {
        image.addDivision();
        fixture::Section s;
        s.number = "0" + std::to_string(d) + "100";
        s.text = fixture::textLines({"Text of division " + std::to_string(d)});
        image.addSection(s);
    }
    return image;
}

// The damage function gets the image as well as the bytes, so a case can ask for the offset of a
// division or record instead of fixing it. Where the open is expected to fail, the last two values
// are not looked at.
struct DamageCase {
    const char* name;
    std::function<void(Bytes&, const fixture::ProjectImage&)> damage;
    int openResult;
    int loadResult;      // when the open succeeded
    int divisionsLeft;   // -1: the slot is released
};

class DamagedFileTest : public StoreFileTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, GivesItsCodeAndKeepsWhatIsSound) {
    const DamageCase& c = GetParam();
    fixture::ProjectImage image = threeDivisions();
    Bytes bytes = image.build();
    c.damage(bytes, image);
    // Copied after the damage is done, so the final comparison also shows that loading does not
    // repair the file on disk.
    const Bytes before = bytes;

    const int opened = openImage(bytes);
    ASSERT_EQ(opened, c.openResult);
    if (opened == rc::OK) {
        EXPECT_EQ(store->loadProjectIndex(slot), c.loadResult);
        // A bad event chain gives up the whole project, and the slot is unused afterwards. A bad
        // division chain keeps the divisions read before the damage, and such a project must still
        // close normally.
        if (c.divisionsLeft < 0) {
            EXPECT_EQ(store->checkSlot(slot), rc::SLOT_UNUSED);
        } else {
            ASSERT_EQ(store->checkSlot(slot), rc::OK);
            EXPECT_EQ(slotRef().divisions->count, c.divisionsLeft);
            EXPECT_EQ(store->closeProject(slot), rc::OK);
        }
    }
    // Nothing that failed may touch the file.
    EXPECT_EQ(fixture::readFile(path("p.spp")), before);
}

// The first event block starts at 672, right after the header, and its link is at 680. Links count
// from the start of the block that holds them, so -600 leads to offset 72, inside the header. A
// block that is bad itself is dropped, as with 65 sections in division 2, which leaves 1; a block
// with only a bad link stays, which leaves 2. A version link or data offset that leads nowhere
// does not stop the index from loading, and a bare header of 672 bytes is a project with no
// divisions.
const DamageCase kDamageCases[] = {
    {"intact", [](Bytes&, const fixture::ProjectImage&) {}, rc::OK, rc::OK, 3},
    {"version1", [](Bytes& b, const fixture::ProjectImage&) { fixture::put8(b, 4, 1); }, rc::OK, rc::OK, 3},
    {"wrongMagic", [](Bytes& b, const fixture::ProjectImage&) { b[0] = 'X'; }, rc::NOT_PROJECT_FILE, 0, 0},
    {"wrongTag", [](Bytes& b, const fixture::ProjectImage&) { b[669] = 'N'; }, rc::NOT_PROJECT_FILE, 0, 0},
    {"version3", [](Bytes& b, const fixture::ProjectImage&) { fixture::put8(b, 4, 3); }, rc::NEWER_VERSION, 0, 0},
    {"headerCut", [](Bytes& b, const fixture::ProjectImage&) { b.resize(600); }, rc::SHORT_READ, 0, 0},
    {"eventHead", [](Bytes& b, const fixture::ProjectImage&) { b[672] = 'X'; }, rc::OK, rc::NOT_PROJECT_FILE, -1},
    {"eventCut", [](Bytes& b, const fixture::ProjectImage&) { b.resize(1000); }, rc::OK, rc::SHORT_READ, -1},
    {"eventLinkOutside",
     [](Bytes& b, const fixture::ProjectImage&) { fixture::put32(b, 680, 0x7FFFFF00); }, rc::OK,
     rc::NOT_PROJECT_FILE, -1},
    {"eventLinkIntoHeader",
     [](Bytes& b, const fixture::ProjectImage&) { fixture::put32(b, 680, static_cast<std::uint32_t>(-600)); },
     rc::OK, rc::NOT_PROJECT_FILE, -1},
    {"eventChainLoops",
     [](Bytes& b, const fixture::ProjectImage&) {
         // A second event block at the end that links back to the first.
         const auto second = static_cast<std::uint32_t>(b.size());
         // The size is taken before the append, so it is the offset of the new block. If that were
         // 100000, the first block would link forward by 99328 and the second back by -99328. Each
         // block is sound alone, so only following the chain shows the loop.
         b += fixture::eventBlockBytes(static_cast<std::int32_t>(672 - second));
         fixture::put32(b, 680, second - 672);
     },
     rc::OK, rc::NOT_PROJECT_FILE, -1},
    {"thirdDivisionHead",
     [](Bytes& b, const fixture::ProjectImage& i) { b[i.divisionOffset(3)] = 'Q'; }, rc::OK,
     rc::DAMAGED_DIVISIONS, 2},
    {"secondDivisionLinkOutside",
     [](Bytes& b, const fixture::ProjectImage& i) { fixture::put32(b, i.divisionOffset(2) + 8, 0x40000000); },
     rc::OK, rc::DAMAGED_DIVISIONS, 2},
    {"divisionChainLoops",
     [](Bytes& b, const fixture::ProjectImage& i) {
         // The unsigned difference wraps to the 32-bit form of a negative distance, which leads
         // back to division 1. The three divisions were read before the loop closes, so they stay.
         fixture::put32(b, i.divisionOffset(3) + 8, i.divisionOffset(1) - i.divisionOffset(3));
     },
     rc::OK, rc::DAMAGED_DIVISIONS, 3},
    {"sectionCountAbove64",
     [](Bytes& b, const fixture::ProjectImage& i) { fixture::put16(b, i.divisionOffset(2) + 22, 65); }, rc::OK,
     rc::DAMAGED_DIVISIONS, 1},
    {"thirdDivisionCut",
     [](Bytes& b, const fixture::ProjectImage& i) { b.resize(i.divisionOffset(3) + 1000); }, rc::OK,
     rc::DAMAGED_DIVISIONS, 2},
    {"versionLinkToNothing",
     [](Bytes& b, const fixture::ProjectImage& i) { fixture::put16(b, i.recordOffset(2, 1) + 448, 0x8FFF); },
     rc::OK, rc::OK, 3},
    {"dataOffsetOutside",
     [](Bytes& b, const fixture::ProjectImage& i) { fixture::put32(b, i.recordOffset(1, 1) + 476, 0xFFFFFFF0); },
     rc::OK, rc::OK, 3},
    {"headerOnly", [](Bytes& b, const fixture::ProjectImage&) { b.resize(672); }, rc::OK, rc::OK, 0},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores; GoogleTest rejects others.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFileTest, ::testing::ValuesIn(kDamageCases),
                         [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

class RecordIOTest : public StoreFileTest {};

TEST_F(RecordIOTest, DataRecordLengthsAreCheckedAgainstTheFile) {
    fixture::ProjectImage image = threeDivisions();
    Bytes bytes = image.build();
    // The damage changes bytes without moving them, so this offset holds for each case. In the
    // record the 16-bit leading length is at 8 and the 32-bit text length at 12. An offset 100
    // bytes before the end is inside the file, but leaves too little for the 160-byte head.
    const std::uint32_t record = image.dataOffset(2, 1);
    struct Case {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::uint32_t offset;
        int result;
    } cases[] = {
        {"intact", [](Bytes&) {}, record, rc::OK},
        {"hugeText", [&](Bytes& b) { fixture::put32(b, record + 12, 0x7FFFFFF0); }, record, rc::SHORT_READ},
        {"hugeLeading", [&](Bytes& b) { fixture::put16(b, record + 8, 0xFFFF); }, record, rc::SHORT_READ},
        {"wrongMagic", [&](Bytes& b) { b[record] = 'k'; }, record, rc::NOT_PROJECT_FILE},
        {"offsetPastEnd", [](Bytes&) {}, 0xFFFFFF00u, rc::SHORT_READ},
        {"headPastEnd", [&](Bytes&) {}, static_cast<std::uint32_t>(bytes.size() - 100), rc::SHORT_READ},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = bytes;
        c.damage(damaged);
        // Loading the index does not read data records, so it succeeds even for the damaged ones.
        // The error appears only when the record itself is read.
        ASSERT_EQ(openAndLoad(damaged), rc::OK);
        SectionDataHeader header;
        std::string leading, text;
        EXPECT_EQ(store->readSectionDataRecord(slot, c.offset, header, &leading, &text), c.result);
        if (c.result == rc::OK) {
            EXPECT_EQ(text, fixture::rulerLine(fixture::rulerBytes()) + "Text of division 2\r\n");
        }
        store->closeProject(slot);
    }
}

// ---------------------------------------------------------------------------
// Rulers and formats

TEST(RulerTest, LineToRulerTakesTheRightLength) {
    // The short form is 46 ruler bytes plus CR and LF. The long form carries the font name as
    // well: 62 fixed bytes, 5 for "Arial", 1 more and the line end make 70.
    const Bytes shortLine = fixture::rulerLine(fixture::rulerBytes(fixture::Format{}, false));
    ASSERT_EQ(shortLine.size(), 48u);
    fixture::Format arial;
    arial.font = "Arial";
    const Bytes longLine = fixture::rulerLine(fixture::rulerBytes(arial));
    ASSERT_EQ(longLine.size(), 62u + 5 + 1 + 2);
    Bytes noLf = longLine.substr(0, longLine.size() - 1);

    struct Case {
        const char* name;
        Bytes text;
        int taken;
        bool defined;
    } cases[] = {
        {"shortForm", shortLine + "body\r\n", 48, true},
        {"longForm", longLine + "body\r\n", static_cast<int>(longLine.size()), true},
        {"noRuler", "body\r\n", 0, false},
        {"empty", "", 0, false},
        {"cutInsideRuler", Bytes("\0\x03!!6", 5), 5, true},
        {"longFormEndsAtCr", noLf, static_cast<int>(noLf.size()), true},
        {"crEarlyIsShortForm", Bytes("\0\x03!!6\r\n", 7) + Bytes(60, 'x'), 48, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RulerRecord ruler;
        // A default ruler is not defined, so isDefined afterwards tells whether the line supplied
        // one. "noRuler" and "empty" must take 0 characters and leave it undefined.
        ruler.setDefaults();
        const int taken = KVTPIO::rulerFromLine(c.text, ruler);
        EXPECT_EQ(taken, c.taken);
        EXPECT_LE(taken, static_cast<int>(c.text.size()));
        EXPECT_EQ(ruler.isDefined(), c.defined);
    }
    // Both forms come back as the same line.
    RulerRecord ruler;
    // The same ruler takes the short line and then the long one without a reset in between, so
    // nothing of the first may remain in the second result.
    KVTPIO::rulerFromLine(shortLine, ruler);
    EXPECT_EQ(KVTPIO::rulerToLine(ruler), shortLine);
    KVTPIO::rulerFromLine(longLine, ruler);
    EXPECT_EQ(KVTPIO::rulerToLine(ruler), longLine);
}

TEST(RulerTest, FormatsGoThroughTheRulerAndBack) {
    fixture::Format french;
    french.flags = 0x80 | 0x01 | 0x02;
    french.font = "Times New Roman";
    french.size = 12;
    french.width = 550;  // 60 columns
    french.noteIndent = 4;
    french.base = 5;
    french.levelValues[0] = 0x21;
    french.levelValues[3] = 0x34;
    fixture::Format narrow;
    narrow.width = 330;
    fixture::Format longName;
    // The name field of a format takes 32 bytes, from offset 2 to 33, so 31 characters and a
    // closing zero are the longest that fit.
    longName.font = std::string(31, 'F');

    for (const fixture::Format& f : {fixture::Format{}, french, narrow, longName}) {
        SCOPED_TRACE(f.font);
        const SectionFormat format = formatOf(f);
        RulerRecord ruler;
        ruler.setDefaults();
        KVTPIO::formatToRuler(format, ruler);
        // An independent writer of the same rules agrees byte for byte.
        EXPECT_EQ(rulerBytesOf(ruler), fixture::rulerBytes(f));

        RulerRecord reread;
        KVTPIO::rulerFromLine(KVTPIO::rulerToLine(ruler), reread);
        SectionFormat back;
        back.setDefaults();
        KVTPIO::rulerToFormat(reread, back, 0);
        // Level columns beyond the right margin are capped by the ruler.
        SectionFormat expected = format;
        // The ruler stores its margin plus 32, hence the subtraction. Even the factory format
        // needs the cap: its margin is at column 72, so the level columns 77 and 82 both come back
        // as 72.
        for (std::size_t i = 0; i < 13; ++i)
            expected.indents.levelColumns[i] =
                std::min<std::uint8_t>(expected.indents.levelColumns[i], static_cast<std::uint8_t>(reread.rightMargin - 32));
        EXPECT_EQ(back, expected);
    }
}

TEST_F(RecordIOTest, ProjectRulerIsTheShortFactoryLine) {
    int s = 0;
    ASSERT_EQ(store->createProject(3, s, 0, 0, nullptr, false), rc::OK);
    std::string line;
    ASSERT_EQ(store->getProjectRuler(s, line), rc::OK);
    // 31 characters, 15 blanks and the line end make the 48 of the short form, without a font
    // name. The literal needs its length because it starts with a zero byte.
    EXPECT_EQ(line, Bytes("\0\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!", 31) + Bytes(15, ' ') + "\r\n");
    EXPECT_EQ(store->getProjectRuler(7, line), rc::SLOT_UNUSED);
}

TEST(FormatTest, EffectiveFormatTakesWhatTheSectionDoesNotGive) {
    fixture::Format p;
    p.width = 600;
    p.font = "Arial";
    p.size = 10;
    p.flags = 0x80 | 0x02;
    p.levelColumn[0] = 9;
    fixture::Format s;
    s.width = 500;
    s.font = "Courier";
    s.size = 14;
    s.flags = 0x80 | 0x08 | 0x20;  // gives width and size, nothing else
    const SectionFormat project = formatOf(p);
    SectionFormat result;
    // The project is the base, and a section's value replaces it only where the section's flags
    // say it is given. So 500 and 14 come through, while "Courier" is dropped for "Arial" and
    // justification and level column 9 stay the project's.
    KVTPIO::effectiveSectionFormat(result, project, formatOf(s));
    EXPECT_EQ(result.width, 500);
    EXPECT_EQ(result.fontSize, 14);
    EXPECT_EQ(result.fontNameText(), "Arial");
    EXPECT_TRUE(result.flags & SectionFormat::kJustified);
    EXPECT_EQ(result.indents.levelColumns[0], 9);

    // A section format that is not valid gives way to the project's whole.
    fixture::Format none;
    none.flags = 0;
    none.aux = 0x84;
    // The result still holds 500 from the call above, so 600 shows that it is filled anew. The
    // section's aux flags are dropped with the rest of its format.
    KVTPIO::effectiveSectionFormat(result, project, formatOf(none));
    EXPECT_EQ(result.width, 600);
    EXPECT_EQ(result.auxFlags, 0);
}

TEST(FormatTest, MergeMarksWhatTheNewRulerChanges) {
    const SectionFormat previous = formatOf(fixture::Format{});
    fixture::Format edited;
    edited.width = 550;
    edited.flags = 0x80 | 0x02;
    SectionFormat record;
    record.setDefaults();
    // Only differences from the previous format get a "given" flag. Width went from 660 to 550 and
    // justification was switched on, so these two are marked; the font is the same and stays
    // unmarked, leaving it to the project.
    KVTPIO::mergeSectionFormat(record, &previous, formatOf(edited));
    EXPECT_EQ(record.width, 550);
    EXPECT_EQ(record.flags & 0x7F, SectionFormat::kJustified | SectionFormat::kJustificationGiven |
                                       SectionFormat::kWidthGiven);
    EXPECT_TRUE(record.flags & SectionFormat::kValid);

    // A width the user set while the section was open wins over the ruler.
    SectionFormat locked = previous;
    // The change mark is a bit inside the width value itself, so widths have to be masked before
    // they are compared. The record still holds 550 from the merge above, so 660 shows that the
    // locked width was really put in.
    locked.width |= SectionFormat::kWidthChanged;
    KVTPIO::mergeSectionFormat(record, &locked, formatOf(edited));
    EXPECT_EQ(record.width & SectionFormat::kWidthMask, 660);

    // A ruler that is not valid changes nothing.
    fixture::Format invalid;
    invalid.flags = 0;
    const SectionFormat kept = record;
    KVTPIO::mergeSectionFormat(record, &previous, formatOf(invalid));
    EXPECT_EQ(record, kept);
}

// ---------------------------------------------------------------------------
// Writing

TEST_F(RecordIOTest, FirstAppendsLandWhereTheLayoutSays) {
    const std::string file = path("new.spp");
    ASSERT_EQ(store->createProject(3, slot, 0, 0, &file, true), rc::OK);
    const codenum code = addRawSection(*store, slot, "09900");
    // Each offset is the end of the piece before it: the header takes 672 bytes, the event block
    // 976 up to 1648, and the division block 33152 up to 34800, where the first data record goes.
    EXPECT_EQ(slotRef().events->offset[0], 672u);
    EXPECT_EQ(slotRef().divisions->offset[0], 1648u);
    EXPECT_EQ(slotRef().endOfData, 1648u + 33152u);

    const std::string text = fixture::rulerLine(fixture::rulerBytes()) + "Line one\r\n";
    ASSERT_EQ(store->storeSectionData(code, nullptr, &text, nullptr, nullptr), rc::OK);
    ASSERT_EQ(store->commitProject(slot), rc::OK);
    const Bytes bytes = fixture::readFile(file);
    // The record is a head of 160 bytes and a text of 10, padded to 16. The ruler line is not
    // counted because it is stored in the head, not with the text.
    ASSERT_EQ(bytes.size(), 34800u + 160 + 16);
    EXPECT_EQ(bytes.substr(0, 8), Bytes("ZEB\x11\x02\x01\xA0\x02", 8));
    EXPECT_EQ(bytes.substr(672, 976), fixture::eventBlockBytes());
    EXPECT_EQ(bytes.substr(1648, 8), fixture::divisionBlockBytes().substr(0, 8));
    // The stored ruler is the line's bytes, filled with 0xFE from the CR on.
    Bytes ruler = fixture::rulerBytes();
    // With "Courier New" the line is 62 + 11 + 1 + 2 = 76 bytes, so the CR stands at 74 and bytes
    // 74 to 95 are filled. The start is worked out once, before the loop changes the ruler.
    for (std::size_t i = fixture::rulerLine(ruler).size() - 2; i < 96; ++i) ruler[i] = '\xFE';
    EXPECT_EQ(bytes.substr(34800), fixture::dataRecordBytes("", "Line one\r\n", ruler));
    // Data offsets count from the start of the division block, so moving between them and file
    // positions needs that block's offset.
    EXPECT_EQ(store->getSectionRecord(code)->dataOffset, 34800u - 1648u);
    EXPECT_EQ(slotRef().committedLength, bytes.size());
}

TEST_F(RecordIOTest, TextsComeBackWithARulerFromTheCurrentFormat) {
    const std::string file = path("texts.spp");
    ASSERT_EQ(store->createProject(3, slot, 0, 0, &file, true), rc::OK);
    fixture::Format narrowFormat;
    narrowFormat.width = 550;
    const std::string withRuler = fixture::rulerLine(fixture::rulerBytes()) + "Ruled\r\n";
    const std::string plain = "No ruler here\r\n";
    const std::string leading16(16, 'L');
    // The size expected is 160 plus leading string and text without its ruler line, rounded up to
    // 16. "Ruled" with its line end is 7 bytes and takes 16; the last row has 16 + 15 = 31 and
    // takes 32.
    struct Case {
        const char* name;
        const std::string* leading;
        const std::string* text;
        const SectionFormat* format;
        std::string expected;
        std::uint32_t recordSize;
    } cases[] = {
        {"ruled", nullptr, &withRuler, nullptr, withRuler, 160 + 16},
        {"plain", nullptr, &plain, nullptr, plain, 160 + 16},
        {"leadingOnly", &leading16, nullptr, nullptr, "", 160 + 16},
        {"exactMultiple", &leading16, &plain, nullptr, plain, 160 + 16 + 15 + 1},
    };
    SectionFormat narrow = formatOf(narrowFormat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const codenum code = addRawSection(*store, slot, "01000");
        const std::uint32_t before = slotRef().endOfData;
        ASSERT_EQ(store->storeSectionData(code, nullptr, c.text, c.leading, nullptr), rc::OK);
        EXPECT_EQ(slotRef().endOfData - before, c.recordSize);
        SectionDataHeader header;
        std::string leading, text;
        // One division holds these few sections, so offset[0] is the right base for each of them.
        const std::uint32_t at = slotRef().divisions->offset[0] + store->getSectionRecord(code)->dataOffset;
        ASSERT_EQ(store->readSectionDataRecord(slot, at, header, &leading, &text), rc::OK);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(leading, c.leading ? *c.leading : "");
        if (c.text == &withRuler) {
            // Read with a format, the line is rebuilt from it.
            ASSERT_EQ(store->readSectionDataRecord(slot, at, header, nullptr, &text, &narrow), rc::OK);
            EXPECT_EQ(text, fixture::rulerLine(fixture::rulerBytes(narrowFormat)) + "Ruled\r\n");
        }
    }
    // The leading length is a 16-bit field, so 70000 cannot be stored. The call has to refuse
    // before it reserves room, which the unchanged endOfData shows.
    const std::string tooLong(70000, 'x');
    const codenum code = addRawSection(*store, slot, "01000");
    const std::uint32_t before = slotRef().endOfData;
    EXPECT_EQ(store->storeSectionData(code, nullptr, &plain, &tooLong, nullptr), rc::BAD_ARGUMENT);
    EXPECT_EQ(slotRef().endOfData, before);
}

TEST_F(RecordIOTest, HeaderVersionFollowsTheDivisionCount) {
    for (int divisions : {16, 17}) {
        SCOPED_TRACE(divisions);
        const std::string file = path("v" + std::to_string(divisions) + ".spp");
        int s = 0;
        ASSERT_EQ(store->createProject(3, s, 0, 0, &file, true), rc::OK);
        for (int d = 1; d <= divisions; ++d) {
            addRawSection(*store, s, "01000");
            store->slotAt(s)->divisions->blockOf(d)->sectionCount = 64;  // full: the next one opens a block
        }
        // Without this mark the commit leaves the header as creation wrote it: the test of the
        // first appends commits one division and still finds version 2 in the file.
        store->slotAt(s)->headerChanged = 1;
        ASSERT_EQ(store->commitProject(s), rc::OK);
        // Up to 16 divisions the file is written as version 1, above that as version 2. The choice
        // concerns the written bytes only; the header in memory stays at 2.
        EXPECT_EQ(fixture::get8(fixture::readFile(file), 4), divisions > 16 ? 2 : 1);
        EXPECT_EQ(store->slotAt(s)->header->version, 2);
        ASSERT_EQ(store->commitAndCloseProject(s), rc::OK);
        int reopened = 0;
        ASSERT_EQ(store->openProject(file, 1, reopened), rc::OK);
        ASSERT_EQ(store->loadProjectIndex(reopened), rc::OK);
        EXPECT_EQ(store->slotAt(reopened)->divisions->count, divisions);
        store->closeProject(reopened);
    }
}

TEST_F(RecordIOTest, InPlaceWritesTouchOnlyTheirBytes) {
    fixture::ProjectImage image = threeDivisions();
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);
    const Bytes before = fixture::readFile(path("p.spp"));

    const codenum code = makeCode(slot, 2, 1);
    SectionRecord& record = *store->getSectionRecord(code);
    std::strcpy(record.title.data(), "Changed");
    DivisionState& state = *slotRef().divisions->stateOf(2);
    state.recordChanged[0] = 1;
    ASSERT_EQ(store->writeSectionRecord(code), rc::OK);
    EXPECT_EQ(state.recordChanged[0], 0);
    // The count need not match the single section here, since the project is not read again; 7 is
    // just easy to find in the file.
    slotRef().divisions->blockOf(2)->sectionCount = 7;
    state.countChanged = 1;
    ASSERT_EQ(store->writeDivisionCount(code), rc::OK);

    const Bytes after = fixture::readFile(path("p.spp"));
    ASSERT_EQ(after.size(), before.size());
    const std::size_t recordAt = image.recordOffset(2, 1);
    const std::size_t countAt = image.divisionOffset(2) + 22;
    // Compares the whole file except two windows, the 512 bytes of the record and the 2 bytes of
    // the count, so a write that strays or rewrites the full block is noticed.
    for (std::size_t i = 0; i < after.size(); ++i) {
        const bool inRecord = i >= recordAt && i < recordAt + 512;
        const bool inCount = i >= countAt && i < countAt + 2;
        if (!inRecord && !inCount && after[i] != before[i]) {
            ADD_FAILURE() << "byte " << i << " changed";
            break;
        }
    }
    EXPECT_EQ(after.substr(recordAt + 80, 8), Bytes("Changed\0", 8));
    EXPECT_EQ(fixture::get16(after, countAt), 7);
    EXPECT_EQ(store->writeSectionRecord(kNoSection), rc::BAD_ARGUMENT);
    EXPECT_EQ(store->writeSectionRecord(makeCode(slot, 9, 1)), rc::BAD_ARGUMENT);
}

TEST_F(RecordIOTest, FailedWritesOfRecordsKeepTheProjectWhenTheFileIsAsBefore) {
    fixture::ProjectImage image = threeDivisions();
    const Bytes before = image.build();
    ASSERT_EQ(openAndLoad(before, 1), rc::OK);
    // A handle that cannot write: nothing lands, the project stays open
    // with its changes marked.
    ProjectSlot& s = slotRef();
    // The project was opened in mode 1, so its handle cannot write. Changing the mode and the flag
    // in memory makes the store try anyway, and the failure then comes from the file.
    s.openMode = 2;
    s.header->readOnly = 0;
    const codenum code = makeCode(slot, 1, 1);
    s.divisions->stateOf(1)->recordChanged[0] = 1;
    EXPECT_EQ(store->writeSectionRecord(code), rc::SAVE_UNDONE);
    // The mark must survive the failed write, or the change would be lost to a later save.
    EXPECT_EQ(s.divisions->stateOf(1)->recordChanged[0], 1);
    EXPECT_EQ(store->checkSlot(slot), rc::OK);

    s.headerChanged = 1;
    EXPECT_EQ(store->writeProjectHeader(slot), rc::SAVE_UNDONE);
    EXPECT_EQ(store->checkSlot(slot), rc::OK);
    EXPECT_EQ(s.headerChanged, 1);
    EXPECT_EQ(fixture::readFile(path("p.spp")), before);
}

TEST_F(RecordIOTest, MasterTextsGoThroughTheConverter) {
    fixture::ProjectImage image;
    fixture::Section master;
    master.kind = 1;
    master.text = "<kvt>structured</kvt>";
    image.addSection(master);
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);
    const std::uint32_t at = image.dataOffset(1, 1);
    const Bytes ruler = fixture::rulerLine(fixture::rulerBytes());

    MasterConverterStandIn standIn;
    std::string seen;
    int seenPrivacy = -1;
    standIn.use([&](std::string_view in, int, int, int privacy, std::string& out) {
        seen = std::string(in);
        seenPrivacy = privacy;
        // Converter output starts with a ruler line of its own, 48 characters in the short form.
        // The loader cuts these off and puts the stored ruler in their place, so no 'R' may reach
        // the result.
        out = std::string(48, 'R') + "converted\r\n";
        return 0;
    });
    SectionDataHeader header;
    std::string text;
    int rulerLength = 0;
    ASSERT_EQ(store->loadSectionData(slot, at, header, nullptr, &text, nullptr, 0, 1, &rulerLength, 2), rc::OK);
    EXPECT_EQ(seen, "<kvt>structured</kvt>");
    EXPECT_EQ(seenPrivacy, 2);
    EXPECT_EQ(text, ruler + "converted\r\n");
    EXPECT_EQ(rulerLength, static_cast<int>(ruler.size()));

    // Output shorter than its own ruler line leaves just the stored one.
    standIn.use([](std::string_view, int, int, int, std::string& out) {
        // Five characters are fewer than the 48 to be cut off, so no text is left after the ruler.
        out = "short";
        return 0;
    });
    ASSERT_EQ(store->loadSectionData(slot, at, header, nullptr, &text, nullptr, 0, 1, nullptr), rc::OK);
    EXPECT_EQ(text, ruler);

    // None: the document reader's own again.
    standIn.use(nullptr);
    std::string direct;
    ASSERT_EQ(convertMasterText("<kvt>structured</kvt>", 0, 0, 0, direct), 0);
    ASSERT_EQ(store->loadSectionData(slot, at, header, nullptr, &text, nullptr, 0, 1, nullptr), rc::OK);
    // The expected text is built by the same rule, including the case where the converter gives 48
    // characters or fewer.
    EXPECT_EQ(text, ruler + (direct.size() > 48 ? direct.substr(48) : std::string()));
    // Read mode 2 gives the stored text alone, without a converter.
    ASSERT_EQ(store->loadSectionData(slot, at, header, nullptr, &text, nullptr, 0, 2, &rulerLength), rc::OK);
    EXPECT_EQ(text, "<kvt>structured</kvt>");
    EXPECT_EQ(rulerLength, 0);
}

}  // namespace

namespace {

class HandOutTest : public StoreFileTest {};

TEST_F(HandOutTest, TextsGoToFilesAndOpenBuffersWithTheRightRuler) {
    fixture::ProjectImage image;
    fixture::Section plain;
    plain.text = fixture::textLines({"Body"});
    plain.leading = "C:\\Outside\\file.mas";
    image.addSection(plain);
    fixture::Section blanks = plain;
    blanks.flags = 0x04;  // hand-outs show blanks for the ruler's marks
    image.addSection(blanks);
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);

    const codenum first = makeCode(slot, 1, 1);
    SectionFormat format = store->getSectionRecord(first)->format;
    // The format is passed by reference and may come back changed, as the second hand-out shows
    // with its aux flags. Each call therefore starts from a fresh copy of the record's format.
    ASSERT_EQ(store->writeSectionToFile(first, path("out.mas"), format, 0), rc::OK);
    EXPECT_EQ(fixture::readFile(path("out.mas")), fixture::rulerLine(fixture::rulerBytes()) + "Body\r\n");

    const codenum second = makeCode(slot, 1, 2);
    format = store->getSectionRecord(second)->format;
    ASSERT_EQ(store->writeSectionToFile(second, path("out2.mas"), format, 0), rc::OK);
    // Bytes 0 and 1 of the line are left out of the comparison; the "!!" that follows them in a
    // normal ruler is what turns into two blanks.
    EXPECT_EQ(fixture::readFile(path("out2.mas")).substr(2, 2), "  ");
    EXPECT_EQ(format.auxFlags, SectionFormat::kAuxBlankMarks);

    int rulerLength = 0;
    format = store->getSectionRecord(first)->format;
    ASSERT_EQ(store->loadOpenSectionText(first, 0, 1, format, 0, &rulerLength), rc::OK);
    const DivisionState& state = *slotRef().divisions->stateOf(1);
    ASSERT_TRUE(state.openBuffer[0]);
    // The leading string is kept apart from the text, in openLeadingString, so the buffer starts
    // with the ruler line and openLength counts only the buffer.
    EXPECT_EQ(*state.openBuffer[0], fixture::rulerLine(fixture::rulerBytes()) + "Body\r\n");
    EXPECT_EQ(state.openLength[0], static_cast<std::int32_t>(state.openBuffer[0]->size()));
    EXPECT_EQ(*state.openLeadingString[0], "C:\\Outside\\file.mas");
    EXPECT_EQ(rulerLength, static_cast<int>(fixture::rulerLine(fixture::rulerBytes()).size()));
    EXPECT_FALSE(state.pendingLayout[0]) << "no layout type chosen: nothing to merge";
    EXPECT_EQ(store->writeSectionToFile(makeCode(slot, 1, 9), path("x.mas"), format, 0), rc::BAD_ARGUMENT);
}

TEST_F(HandOutTest, ProjectPageHeaderIsMergedOnlyWhenTheLayoutsDiffer) {
    fixture::ProjectImage image;
    image.header.chosenLayoutType = 1;
    fixture::Section own;  // a reset layout is not the standard type-1 layout
    own.text = fixture::textLines({"Body"});
    image.addSection(own);
    fixture::Section keeps = own;
    keeps.format.aux = 0x84;  // keeps a page header of its own
    image.addSection(keeps);
    ASSERT_EQ(openAndLoad(image.build()), rc::OK);

    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        const codenum code = makeCode(slot, 1, n);
        SectionFormat format = store->getSectionRecord(code)->format;
        ASSERT_EQ(store->writeSectionToFile(code, path("h.mas"), format, 0), rc::OK);
        // pendingLayout is indexed from 0 while isOpen takes the position counted from 1. The
        // pending layout stays after the hand-out, which is how the merge can be seen here.
        const bool merged = slotRef().divisions->stateOf(1)->pendingLayout[static_cast<std::size_t>(n - 1)] != nullptr;
        EXPECT_EQ(merged, n == 1);
        // Lent to the merge, the open buffer is given back as it was.
        EXPECT_FALSE(slotRef().divisions->stateOf(1)->isOpen(n));
    }
}

}  // namespace
