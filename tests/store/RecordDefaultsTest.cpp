// Default records against byte images written out by hand from the file layout.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

// Comparing the result with a Bytes checks length as well as content, because vector equality
// covers both. The 0xAA fill makes a field that writeTo skips stand out against expected images
// that are mostly zeros.
template <typename Record>
Bytes image(const Record& r) {
    Bytes out(Record::kSize, 0xAA);  // every byte must be written
    r.writeTo(out.data());
    return out;
}

void put(Bytes& b, std::size_t offset, const std::string& text) { std::memcpy(b.data() + offset, text.data(), text.size()); }
// Overwrites in place and never grows the buffer, so offset plus length must stay within the size
// b was created with. The same holds for the text form.
void put(Bytes& b, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
}

// The factory indent table: 0, 3, columns 22 ... 82, 0x11, twelve zeros.
const Bytes kDefaultIndents = {0,  3,  22, 27, 32, 37, 42, 47, 52, 57, 62, 67, 72, 77,
                               82, 0x11, 0, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0};

// The width is stored low byte first: 0x94, 0x02 is 0x0294 = 660. The 28 indent bytes at offset 36
// end exactly at 64, the size of the record.
Bytes defaultFormatImage() {
    Bytes b(64, 0);
    put(b, 0, {0x94, 0x02});  // 660
    put(b, 2, "Courier New");
    b[34] = 11;
    std::copy(kDefaultIndents.begin(), kDefaultIndents.end(), b.begin() + 36);
    return b;
}

// Only the bytes checked here are written by hand; the rest come from HeaderLayout itself. The
// tests built on this image therefore check where a layout lands in a larger record, not each byte
// of the layout.
Bytes resetLayoutImage() {
    HeaderLayout layout;
    layout.reset();
    Bytes b = image(layout);
    // The parts of a reset layout that the project file relies on.
    EXPECT_EQ(b[0], 6);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[4], 3);
    EXPECT_EQ(b[5], 72);
    EXPECT_EQ(b[6], 5);
    EXPECT_EQ(b[7], 1);
    return b;
}

}  // namespace

TEST(RecordDefaults, ParaIndents) {
    ParaIndents p;
    p.setDefaults();
    EXPECT_EQ(image(p), kDefaultIndents);
}

TEST(RecordDefaults, SectionFormat) {
    SectionFormat f;
    f.setDefaults();
    EXPECT_EQ(image(f), defaultFormatImage());
    EXPECT_EQ(f.fontNameText(), "Courier New");
}

TEST(RecordDefaults, RulerRecord) {
    RulerRecord r;
    r.setDefaults();
    // Columns are stored plus 32: 22 becomes '6' (54) and 72 becomes 'h' (104). The indent columns
    // 77 and 82 also appear as 'h', capped at the right margin. The first piece needs its explicit
    // length because it starts with a zero byte.
    const std::string expected = std::string("\x00\x03", 2) + "!!6 " + "6;@EJOTY^chhh" + "hh" + "h" + "!U" +
                                 " ! !" + " #" + "!" + std::string(15, ' ') + "!" + std::string(14, ' ') + "+" +
                                 std::string(34, '\0');
    ASSERT_EQ(expected.size(), 96u);
    EXPECT_EQ(image(r), Bytes(expected.begin(), expected.end()));
    EXPECT_FALSE(r.isDefined());
    EXPECT_TRUE(r.hasFontPart());
}

TEST(RecordDefaults, DateTimeStamp) {
    DateTimeStamp s;
    EXPECT_EQ(image(s), Bytes(20, 0));
    EXPECT_FALSE(s.isSet());
    s.set(2024, 3, 7, 9, 5, 0);
    // Twenty bytes: ten of date and a zero, then eight of time and a zero. Single digits are
    // padded, so month 3 is stored as "03".
    EXPECT_EQ(image(s), Bytes({'2', '0', '2', '4', '/', '0', '3', '/', '0', '7', 0, '0', '9', ':', '0', '5', ':', '0', '0', 0}));
    EXPECT_TRUE(s.isSet());
    EXPECT_EQ(s.dateText(), "2024/03/07");
    EXPECT_EQ(s.timeText(), "09:05:00");
    s.clear();
    EXPECT_EQ(image(s), Bytes(20, 0));
}

TEST(RecordDefaults, SectionRecordIsZeroButItsHeaderLayout) {
    SectionRecord r;
    // Dirty fields first, so that setDefaults has to overwrite old values and cannot pass on a
    // record that merely started out as zeros.
    r.title[0] = 'x';
    r.dataOffset = 7;
    r.setDefaults();
    Bytes expected(512, 0);
    const Bytes layout = resetLayoutImage();
    std::copy(layout.begin(), layout.end(), expected.begin() + 288);
    EXPECT_EQ(image(r), expected);
}

TEST(RecordDefaults, ProjectHeader) {
    ProjectHeader h;
    h.setDefaults(ProjectHeader::kTypeProject, 1, 2);
    Bytes e(672, 0);
    // Bytes 6 and 7 hold the record's own size, low byte first: 0xA0, 0x02 is 672. The other block
    // heads follow the same pattern, for example 0xD0, 0x03 for the 976 bytes of an event block.
    put(e, 0, {'Z', 'E', 'B', 0x11, 2, 0x01, 0xA0, 0x02});
    put(e, 8, {3, 0, 0, 0});
    e[12] = 1;
    put(e, 13, "NewProject");
    e[97] = 2;
    const Bytes layout = resetLayoutImage();
    std::copy(layout.begin(), layout.end(), e.begin() + 100);
    put(e, 472, {25, 0, 25, 0, 25, 0, 25, 0});
    e[480] = 7;
    const Bytes format = defaultFormatImage();
    std::copy(format.begin(), format.end(), e.begin() + 516);
    // The project's format differs from a default section format in this one byte, so the shared
    // image is patched after it is copied in.
    e[516 + 35] = 0x80;
    put(e, 582, {10, 0});
    put(e, 584, {2, 0, 0, 0});
    put(e, 668, {0x11, 'M', 'E', 'T'});
    EXPECT_EQ(image(h), e);
    EXPECT_EQ(h.nameText(), "NewProject");
}

TEST(RecordDefaults, EventBlock) {
    EventBlock b;
    b.used = 3;
    b.setDefaults();
    Bytes e(976, 0);
    put(e, 0, {'E', 'V', 'T', 0x11, 0, 0x01, 0xD0, 0x03});
    EXPECT_EQ(image(b), e);
    EXPECT_FALSE(b.isFull());
}

TEST(RecordDefaults, DivisionBlockIsZeroButHeadAndLayouts) {
    auto b = std::make_unique<DivisionBlock>();
    b->sectionCount = 9;
    b->records[40].kind = 1;
    b->setDefaults();
    Bytes e(33152, 0);
    put(e, 0, {'P', 'X', 'Z', 0x11, 0, 0x01, 0x80, 0x81});
    const Bytes layout = resetLayoutImage();
    // The 64 records of 512 bytes follow a head of 384 bytes, which gives 384 + 32768 = 33152, and
    // each record has its layout at offset 288.
    for (std::size_t n = 0; n < 64; ++n) std::copy(layout.begin(), layout.end(), e.begin() + 384 + 512 * n + 288);
    EXPECT_EQ(image(*b), e);
}

TEST(RecordDefaults, SectionDataHeader) {
    SectionDataHeader h;
    h.setDefaults();
    Bytes e(160, 0);
    put(e, 0, {'K', 'V', 'T', 0x11, 0, 0x01, 0xA0, 0x00});
    RulerRecord ruler;
    ruler.setDefaults();
    const Bytes r = image(ruler);
    std::copy(r.begin(), r.end(), e.begin() + 64);
    EXPECT_EQ(image(h), e);
}

TEST(SectionDataHeader, PaddingRoundsLeadingStringAndTextUpTo16) {
    SectionDataHeader h;
    h.leadingLength = 10;
    h.textLength = 22;  // 32: no padding
    EXPECT_EQ(h.recordSize(), 160u + 32u);
    h.textLength = 23;
    EXPECT_EQ(h.recordSize(), 160u + 48u);
    EXPECT_EQ(SectionDataHeader::paddingFor(0), 0u);
    EXPECT_EQ(SectionDataHeader::paddingFor(1), 15u);
    EXPECT_EQ(SectionDataHeader::paddingFor(16), 0u);
    // The sum is 0x10000FFFE, which needs more than 32 bits, and rounds up to 0x100010000. In
    // 32-bit arithmetic it would wrap to 0xFFFE.
    h.leadingLength = 0xFFFF;
    h.textLength = 0xFFFFFFFF;  // no overflow of the sum
    EXPECT_EQ(h.recordSize(), 160u + 0x100010000ull);
}
