// Every byte of every record survives readFrom/writeTo; named fields land at
// their offsets; a wrong head is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"
#include "store/DateTimeStamp.h"
#include "store/DivisionBlock.h"
#include "store/EventBlock.h"
#include "store/ParaIndents.h"
#include "store/ProjectHeader.h"
#include "store/RulerRecord.h"
#include "store/SectionDataHeader.h"
#include "store/SectionFormat.h"
#include "store/SectionRecord.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// mt19937 gives the same sequence for the same seed on every platform, so a failing seed can be
// replayed. A byte is the low eight bits of one 32-bit draw.
Bytes randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<std::uint8_t>(gen());
    return b;
}

// Writes the eight head bytes over whatever is there: three letters, 0x11, the version, 0x01 and
// the length, low byte first. A length of 672 (0x02A0) becomes A0 02 at offsets 6 and 7. The
// buffer must already hold at least eight bytes.
void setHead(Bytes& b, const char* magic, std::uint8_t version, std::uint16_t length) {
    b[0] = static_cast<std::uint8_t>(magic[0]);
    b[1] = static_cast<std::uint8_t>(magic[1]);
    b[2] = static_cast<std::uint8_t>(magic[2]);
    b[3] = 0x11;
    b[4] = version;
    b[5] = 0x01;
    le::putU16(b.data() + 6, length);
}

// The random fill comes first and the fixed parts go over it, since the reverse order would
// destroy the head. Besides the head, a header ends in a four-byte tag at 668 to 671, the last
// bytes of its 672.
Bytes validHeaderImage(unsigned seed, std::uint8_t version = 2) {
    Bytes b = randomBytes(ProjectHeader::kSize, seed);
    setHead(b, "ZEB", version, 672);
    b[668] = 0x11;
    b[669] = 'M';
    b[670] = 'E';
    b[671] = 'T';
    return b;
}

// Reads the image and writes it back: nothing may change.
template <typename Record>
void expectRoundTrip(const Bytes& in) {
    // A division block takes about 33 KB, so the record is created on the heap instead of the
    // stack.
    auto r = std::make_unique<Record>();
    // Some records return a result code from readFrom and others return nothing. The choice must
    // be made at compile time, because comparing a void result would not compile; the branch not
    // taken is dropped for that record type.
    if constexpr (std::is_same_v<decltype(r->readFrom(in.data())), int>) {
        ASSERT_EQ(r->readFrom(in.data()), rc::OK);
    } else {
        r->readFrom(in.data());
    }
    // The output starts as zeros, so a byte that writeTo skips differs from the random input
    // unless the input byte happens to be 0. Running several seeds makes such a coincidence
    // unlikely to hide a gap.
    Bytes out(in.size(), 0);
    r->writeTo(out.data());
    EXPECT_EQ(out, in);
}

// Gives the raw bytes of a record, so that a test can look at fixed offsets without going through
// readFrom.
template <typename Record>
Bytes image(const Record& r) {
    Bytes out(Record::kSize, 0);
    r.writeTo(out.data());
    return out;
}

}  // namespace

TEST(RecordRoundTrip, EveryByteSurvives) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE(seed);
        // The records in this group get random bytes with no head put over them, so whatever they
        // contain must be accepted and kept.
        expectRoundTrip<ParaIndents>(randomBytes(ParaIndents::kSize, seed));
        expectRoundTrip<SectionFormat>(randomBytes(SectionFormat::kSize, seed));
        expectRoundTrip<DateTimeStamp>(randomBytes(DateTimeStamp::kSize, seed));
        expectRoundTrip<RulerRecord>(randomBytes(RulerRecord::kSize, seed));
        expectRoundTrip<SectionEntry>(randomBytes(SectionEntry::kSize, seed));
        expectRoundTrip<SectionRecord>(randomBytes(SectionRecord::kSize, seed));

        expectRoundTrip<ProjectHeader>(validHeaderImage(seed));
        // An older version byte must come back as it was read; writing the header does not raise
        // it to 2.
        expectRoundTrip<ProjectHeader>(validHeaderImage(seed, 1));

        Bytes event = randomBytes(EventBlock::kSize, seed);
        setHead(event, "EVT", 0, 976);
        expectRoundTrip<EventBlock>(event);

        Bytes division = randomBytes(DivisionBlock::kSize, seed);
        // 33152 is 384 bytes before the records plus 64 records of 512. It is above 32767, so the
        // length fits its two bytes only as an unsigned number.
        setHead(division, "PXZ", 0, 33152);
        expectRoundTrip<DivisionBlock>(division);

        Bytes data = randomBytes(SectionDataHeader::kSize, seed);
        setHead(data, "KVT", 0, 160);
        expectRoundTrip<SectionDataHeader>(data);
    }
}

TEST(RecordRoundTrip, SectionRecordFieldsLandAtTheirOffsets) {
    SectionRecord r;
    // Defaults go in before the fields under test, as they would otherwise overwrite them.
    r.setDefaults();
    r.entryType = SectionEntry::kEntryLinkedProject;
    r.kind = SectionEntry::kKindOutsideFile;
    r.state = SectionEntry::kStateSuperseded;
    r.stamp.set(2001, 2, 3, 4, 5, 6);
    r.flags = 0x21;
    r.parseNumber("011100");  // clears the levels: before them
    r.level1 = 0x8D;
    r.level2 = 0x82;
    r.mark = 1;
    r.languageMask = 0x03;
    r.languageValue = 0x01;
    r.title[0] = 'T';
    r.format.setDefaults();
    r.previousVersion = 0x8000 | 0x041;
    r.copyNumber = 0x1234;
    r.retired.set(2002, 12, 31, 23, 59, 58);
    // Four different bytes make a wrong byte order visible: the low byte 04 must come first, at
    // offset 476.
    r.dataOffset = 0x01020304;

    const Bytes b = image(r);
    EXPECT_EQ(le::getI32(&b[0]), 4);
    EXPECT_EQ(le::getI32(&b[4]), 5);
    EXPECT_EQ(le::getI32(&b[8]), 6);
    // Building the string stops at the first NUL, so these checks also prove the terminators. The
    // date takes 10 characters and a NUL from offset 12, which puts the time at 23; its 8
    // characters and NUL end just before the flags at 32.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[12])), "2001/02/03");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[23])), "04:05:06");
    EXPECT_EQ(b[32], 0x21);
    EXPECT_EQ(b[34], 0x8D);
    EXPECT_EQ(b[35], 0x82);
    EXPECT_EQ(b[46], 1);
    EXPECT_EQ(b[48], 0x03);
    EXPECT_EQ(b[49], 0x01);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[57])), "011100");
    EXPECT_EQ(b[80], 'T');
    // The format is embedded at 224, so its own offsets are added to that: the font size at 34
    // inside it lands at 258.
    EXPECT_EQ(le::getU16(&b[224]), 660);
    EXPECT_EQ(b[224 + 34], 11);
    EXPECT_EQ(b[288], 6);  // header layout
    EXPECT_EQ(le::getU16(&b[448]), 0x8041);
    EXPECT_EQ(le::getU16(&b[452]), 0x1234);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[456])), "2002/12/31");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[467])), "23:59:58");
    EXPECT_EQ(le::getU32(&b[476]), 0x01020304u);
}

TEST(RecordRoundTrip, ProjectHeaderFieldsLandAtTheirOffsets) {
    ProjectHeader h;
    h.setDefaults(ProjectHeader::kTypeMasterDistribution, 0, 1);
    h.readOnly = 1;
    h.customLayout = 1;
    h.printFlagsSet = 0x0004;
    h.printFlagsValues = 0x0104;
    h.copyCounter = 7;
    h.releaseWord = 0x10000300;
    h.margins = {1, 2, 3, 4};
    h.contentsOptions = 0x1F;
    h.contentsNumberSuffix = {'A', 'B', 'C', '\0'};
    h.defaultFormat.fontSize = 9;
    h.numberingForm = 5;

    const Bytes b = image(h);
    EXPECT_EQ(le::getI32(&b[8]), 6);
    EXPECT_EQ(b[96], 1);
    EXPECT_EQ(b[97], 1);
    EXPECT_EQ(b[98], 1);
    EXPECT_EQ(le::getU16(&b[434]), 0x0004);
    EXPECT_EQ(le::getU16(&b[436]), 0x0104);
    EXPECT_EQ(le::getU16(&b[438]), 7);
    EXPECT_EQ(le::getU32(&b[440]), 0x10000300u);
    // The margins are two-byte values in a row, at 472, 474, 476 and 478, and hold 1 to 4 so that
    // a swapped pair shows.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(le::getU16(&b[472 + 2 * i]), i + 1);
    EXPECT_EQ(b[480], 0x1F);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[488])), "ABC");
    // The same format layout as in a section record, here starting at 516; the font size is again
    // 34 bytes in.
    EXPECT_EQ(b[516 + 34], 9);
    EXPECT_EQ(le::getI32(&b[584]), 5);
}

TEST(RecordRoundTrip, BlocksKeepLinksCountsAndRecordPositions) {
    auto d = std::make_unique<DivisionBlock>();
    d->setDefaults();
    // The link is a signed 32-bit number, so a negative value has to survive. This one is minus
    // the length of one block.
    d->link = -33152;
    d->sectionCount = 64;
    // Records are numbered from 1, not 0. Record 1 starts at 384 and record 64 at 384 + 512 * 63 =
    // 32640, which puts its data offset at 33116.
    d->record(64).dataOffset = 0xABCDEF;
    d->record(1).kind = 1;
    Bytes b(DivisionBlock::kSize);
    d->writeTo(b.data());
    EXPECT_EQ(le::getI32(&b[8]), -33152);
    EXPECT_EQ(le::getU16(&b[22]), 64);
    EXPECT_EQ(le::getI32(&b[384 + 4]), 1);
    EXPECT_EQ(le::getU32(&b[384 + 512 * 63 + 476]), 0xABCDEFu);

    EventBlock e;
    e.link = 35000;
    // An event block counts as full at 24 used entries.
    e.used = 24;
    Bytes eb(EventBlock::kSize);
    e.writeTo(eb.data());
    EXPECT_EQ(le::getI32(&eb[8]), 35000);
    EXPECT_EQ(eb[12], 24);
    EXPECT_TRUE(e.isFull());

    SectionDataHeader h;
    h.setDefaults();
    h.leadingLength = 0x0102;
    h.textLength = 0x03040506;
    Bytes hb(SectionDataHeader::kSize);
    h.writeTo(hb.data());
    EXPECT_EQ(le::getU16(&hb[8]), 0x0102);
    EXPECT_EQ(le::getU32(&hb[12]), 0x03040506u);
    EXPECT_EQ(hb[64], 0x00);
    EXPECT_EQ(hb[65], 0x03);
}

TEST(RecordHeads, ProjectHeaderChecks) {
    struct Case {
        const char* what;
        std::size_t offset;
        std::uint8_t value;
        int expected;
    };
    // Each case changes one byte of a valid image. Versions up to 2 are accepted and higher ones
    // get their own code, while damage to the magic, length or tag means it is no project file.
    // The length cases turn 672 into 673 and 928.
    const Case cases[] = {
        {"version 2", 4, 2, rc::OK},
        {"version 1", 4, 1, rc::OK},
        {"version 0", 4, 0, rc::OK},
        {"version 3", 4, 3, rc::NEWER_VERSION},
        {"version 255", 4, 255, rc::NEWER_VERSION},
        {"byte 5 not checked on an older head", 5, 7, rc::OK},
        {"magic", 0, 'X', rc::NOT_PROJECT_FILE},
        {"magic last letter", 2, 'C', rc::NOT_PROJECT_FILE},
        {"byte 3", 3, 0x12, rc::NOT_PROJECT_FILE},
        {"length low", 6, 0xA1, rc::NOT_PROJECT_FILE},
        {"length high", 7, 0x03, rc::NOT_PROJECT_FILE},
        {"tag", 668, 0x10, rc::NOT_PROJECT_FILE},
        {"tag letter", 671, 'X', rc::NOT_PROJECT_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = validHeaderImage(11);
        b[c.offset] = c.value;
        ProjectHeader h;
        h.setDefaults();
        // The copy shows that a refused image changes no compared field, so readFrom has to finish
        // its checks before it stores anything.
        const ProjectHeader before = h;
        EXPECT_EQ(h.readFrom(b.data()), c.expected);
        if (c.expected != rc::OK) {
            EXPECT_EQ(h, before);  // left unchanged
        } else {
            EXPECT_EQ(h.version, b[4]);
        }
    }
}

TEST(RecordHeads, BlocksCheckAllEightHeadBytes) {
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        Bytes e(EventBlock::kSize, 0);
        setHead(e, "EVT", 0, 976);
        // Flipping one bit is certain to change the byte, whatever it held. This includes the
        // version at offset 4, where 0 becomes 0x40: a block then reports a wrong file, not a
        // newer version as the project header does.
        e[i] ^= 0x40;
        EventBlock event;
        // The image holds zeros behind its head, so a 5 that is still there afterwards proves that
        // nothing was read from it.
        event.used = 5;
        EXPECT_EQ(event.readFrom(e.data()), rc::NOT_PROJECT_FILE);
        EXPECT_EQ(event.used, 5);

        Bytes d(DivisionBlock::kSize, 0);
        setHead(d, "PXZ", 0, 33152);
        d[i] ^= 0x40;
        auto division = std::make_unique<DivisionBlock>();
        division->sectionCount = 5;
        EXPECT_EQ(division->readFrom(d.data()), rc::NOT_PROJECT_FILE);
        EXPECT_EQ(division->sectionCount, 5);
    }
}

TEST(RecordHeads, SectionDataHeaderChecksTheMagicOnly) {
    Bytes b(SectionDataHeader::kSize, 0);
    setHead(b, "KVT", 0, 160);
    // The stored length becomes 0x55A0 instead of 0x00A0 and the read still succeeds.
    b[7] = 0x55;  // length not checked
    SectionDataHeader h;
    EXPECT_EQ(h.readFrom(b.data()), rc::OK);
    for (std::size_t i = 0; i < 3; ++i) {
        Bytes bad = b;
        // Z occurs nowhere in KVT, so each of the three positions really becomes wrong.
        bad[i] = 'Z';
        h.textLength = 9;
        EXPECT_EQ(h.readFrom(bad.data()), rc::NOT_PROJECT_FILE);
        EXPECT_EQ(h.textLength, 9u);
    }
}

TEST(FixedTextFields, ReadsAreBoundedByTheFieldWidth) {
    SectionFormat f;
    // Exactly as long as the font name field, which leaves no room for a terminator. Reading it
    // back has to stop at the width instead of looking for a NUL.
    const std::string name31 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde";
    ASSERT_EQ(name31.size(), 31u);
    f.setFontName(name31 + "overflow");
    EXPECT_EQ(f.fontNameText(), name31);
    Bytes b(SectionFormat::kSize, 0);
    f.writeTo(b.data());
    EXPECT_EQ(b[32], 'e');
    EXPECT_EQ(b[33], 0);  // the next field, not a terminator
    b[33] = 0xC0;         // a full field followed by non-NUL bytes
    SectionFormat g;
    g.readFrom(b.data());
    EXPECT_EQ(g.fontNameText(), name31);

    f.setFontName("Arial");
    EXPECT_EQ(f.fontNameText(), "Arial");
    EXPECT_EQ(f.fontName[5], '\0');
    EXPECT_EQ(f.fontName[30], '\0');  // cleared, not left from the longer name

    ProjectHeader h;
    // Unlike the font name, the project name keeps a terminator: 80 characters are stored and
    // index 80 stays NUL.
    h.setName(std::string(100, 'n'));
    EXPECT_EQ(h.nameText(), std::string(80, 'n'));
    EXPECT_EQ(h.name[80], '\0');

    // Random bytes everywhere: every text read stays inside its field.
    SectionRecord r;
    const Bytes noise = randomBytes(SectionRecord::kSize, 5);
    Bytes full = noise;
    // With the zeros replaced by 1 no text field has a terminator left, so only the field widths
    // can end a read.
    for (std::size_t i = 0; i < full.size(); ++i)
        if (full[i] == 0) full[i] = 1;
    r.readFrom(full.data());
    // The 11 characters are the 10 of a date plus the place where its NUL would be.
    EXPECT_EQ(r.stamp.dateText().size(), 11u);
    EXPECT_EQ(r.format.fontNameText().size(), 31u);
    EXPECT_LE(r.formatNumber().size(), 14u);
}
