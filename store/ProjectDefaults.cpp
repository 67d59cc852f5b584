/*
 * Moves a project's default properties between a ProjectHeader and their stored form, one value
 * per attribute column. Reading goes through Source, which hides whether a value comes from a
 * record set or from the settings section. Saving has two steps: encodeProjectDefaults builds an
 * array of values without storing anything, then WriteProjectDefaults stores the filled slots and
 * deletes the values of the empty ones. Margins, the indent table and header items travel as
 * comma-separated decimal text, made by threeDigitList and parsed by scanNumbers, so the writer
 * and reader of each list must keep the same number order.
 */
#include "store/ProjectDefaults.h"

#include <cstdio>
#include <vector>

#include "common/FixedText.h"
#include "store/ProjectHeader.h"
#include "store/RegistryValues.h"
#include "store/SystemDefaultsRecordSet.h"

namespace {

using Kind = ProjectAttribute::Kind;

// Item number of a header item from the low nibble of its code.
constexpr std::array<std::uint8_t, 12> kItemNumbers = {0, 1, 2, 3, 4, 5, 6, 0, 1, 2, 0, 1};
// Underline bits 1-2 <-> stored value, the same table both ways.
constexpr std::array<std::uint8_t, 4> kUnderlines = {0, 2, 1, 3};

// Two single indents, 13 columns, 13 high nibbles and 13 low nibbles. The text lists the nibbles
// apart, so 28 bytes become 41 numbers.
constexpr int kTisNumbers = 2 + 2 * ParaIndents::kLevels + ParaIndents::kLevels;  // 41
constexpr int kItemNumbersPerText = 8;

// An item slot's own number: slot k holds item k (code 16 + k); slots 7 and 8
// are unused.  Stands in for a nibble the table does not cover.
std::uint8_t factoryItemNumber(int slot) { return static_cast<std::uint8_t>(slot <= 6 ? slot : 0); }

// Pads to three digits but never cuts: 7 and 27 give "007,027", while 1234 keeps its four digits.
// The buffer holds any 32-bit number with its sign.
std::string threeDigitList(const std::vector<int>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%3.3d", numbers[i]);
        if (i) text += ',';
        text += buf;
    }
    return text;
}

// Reads exactly `count` numbers separated by commas, as "%d,%d..." would:
// blanks may precede a number, the comma must follow it directly.  Numbers
// keep their low 32 bits.  Nothing when the text holds fewer.
std::optional<std::vector<int>> scanNumbers(std::string_view text, int count) {
    // Stops after count numbers, so text that follows the last one is ignored.
    std::vector<int> out;
    std::size_t i = 0;
    for (int n = 0; n < count; ++n) {
        if (n > 0) {
            if (i >= text.size() || text[i] != ',') return std::nullopt;
            ++i;
        }
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        bool negative = false;
        // A sign must touch its digits: "-5" is read, "- 5" fails at the digit test below.
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
        if (i >= text.size() || text[i] < '0' || text[i] > '9') return std::nullopt;
        // Unsigned, so that a number that is too long wraps instead of overflowing: 4294967296
        // ends as 0.
        std::uint32_t v = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            v = v * 10u + static_cast<std::uint32_t>(text[i] - '0');
        // Negation is also done unsigned: for "-1", 0 - 1 wraps to 4294967295, which becomes -1 as
        // an int.
        out.push_back(static_cast<int>(negative ? 0u - v : v));
    }
    return out;
}

std::string indentTableText(const ParaIndents& t) {
    std::vector<int> n;
    n.push_back(t.noteIndent);
    n.push_back(t.titleIndent);
    for (std::uint8_t c : t.levelColumns) n.push_back(c);
    // High nibbles of all levels come first, then all low ones: a level value of 0x3A adds 3 to
    // the first run and 10 to the second.
    for (std::uint8_t v : t.levelValues) n.push_back(v >> 4);
    for (std::uint8_t v : t.levelValues) n.push_back(v & 0x0F);
    return threeDigitList(n);
}

bool readIndentTable(std::string_view text, ParaIndents& t) {
    // The whole text is parsed before t is touched, so a short or damaged list leaves the table as
    // it was.
    const auto n = scanNumbers(text, kTisNumbers);
    if (!n) return false;
    const auto& v = *n;
    t.noteIndent = static_cast<std::uint8_t>(v[0]);
    t.titleIndent = static_cast<std::uint8_t>(v[1]);
    for (int i = 0; i < ParaIndents::kLevels; ++i) {
        t.levelColumns[i] = static_cast<std::uint8_t>(v[2 + i]);
        // Each number is cut to four bits so it cannot spill into its neighbour: 3 and 10 give
        // 0x3A, and 18 counts as 2.
        const int hi = v[2 + ParaIndents::kLevels + i] & 0x0F;
        const int lo = v[2 + 2 * ParaIndents::kLevels + i] & 0x0F;
        t.levelValues[i] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return true;
}

// The item number goes first, in place of the raw code: code 0x13 in any slot is written as "003".
// Nibbles 12 to 15 lie past the table and take the slot's own number.
std::string itemText(const HeaderItem& it, int slot) {
    const int nibble = it.code & 0x0F;
    const int number = nibble < static_cast<int>(kItemNumbers.size()) ? kItemNumbers[nibble] : factoryItemNumber(slot);
    return threeDigitList({number, it.reserved1, it.gap, it.alignment, it.firstColumn, it.firstRow, it.lastColumn,
                           it.lastRow});
}

// The counterpart of itemText, with the same order of fields. Returns false without changing the
// item when fewer than eight numbers are found.
bool readItem(std::string_view text, HeaderItem& it, int slot) {
    const auto n = scanNumbers(text, kItemNumbersPerText);
    if (!n) return false;
    const auto& v = *n;
    // The stored number passes through the same table, so 8 becomes 1. A number outside 0 to 11
    // gives the slot's own, such as 4 in slot 4.
    const std::uint8_t number = v[0] >= 0 && v[0] < static_cast<int>(kItemNumbers.size())
                                    ? kItemNumbers[static_cast<std::size_t>(v[0])]
                                    : factoryItemNumber(slot);
    // Only the low nibble is replaced: a code of 0x15 with a stored 3 becomes 0x13.
    it.code = static_cast<std::uint8_t>((it.code & 0xF0) | number);
    it.reserved1 = static_cast<std::uint8_t>(v[1]);
    it.gap = static_cast<std::uint8_t>(v[2]);
    it.alignment = static_cast<std::uint8_t>(v[3]);
    it.firstColumn = static_cast<std::uint8_t>(v[4]);
    it.firstRow = static_cast<std::uint8_t>(v[5]);
    it.lastColumn = static_cast<std::uint8_t>(v[6]);
    it.lastRow = static_cast<std::uint8_t>(v[7]);
    return true;
}

// Where attribute values come from: a database row or "Settings\Project".
class Source {
public:
    // Keeps the bare pointer and does not own it, so the record set has to outlive the Source.
    // Null selects the settings section.
    explicit Source(const SystemDefaultsRecordSet* rows) : rows_(rows) {}

    // Like flag and text below, gives nullopt for an absent value, which lets callers tell it
    // apart from a stored 0, false or empty text.
    std::optional<std::int32_t> number(int column) const {
        if (rows_) return rows_->longValue(column);
        std::int32_t v = 0;
        if (!readIntValue(kProjectDefaultsSection, kProjectAttributes[column].name, v)) return std::nullopt;
        return v;
    }
    std::optional<bool> flag(int column) const {
        if (rows_) return rows_->boolValue(column);
        std::int32_t v = 0;
        if (!readBoolValue(kProjectDefaultsSection, kProjectAttributes[column].name, v)) return std::nullopt;
        return v != 0;
    }
    std::optional<std::string> text(int column) const {
        if (rows_) return rows_->textValue(column);
        std::string v;
        if (!readStringValue(kProjectDefaultsSection, kProjectAttributes[column].name, v)) return std::nullopt;
        return v;
    }

private:
    const SystemDefaultsRecordSet* rows_;
};

void setBit(std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
}

}  // namespace

// Works on top of what the header already holds, so a caller that wants known values for absent
// attributes has to set them beforehand.
void ReadProjectDefaults(ProjectHeader& h, const SystemDefaultsRecordSet* rows) {
    const Source src(rows);

    // The casts keep the low 16 bits of the stored number.
    if (auto v = src.number(pattr::ProjectPFlagsSet)) h.printFlagsSet = static_cast<std::uint16_t>(*v);
    if (auto v = src.number(pattr::ProjectPFlagsValues)) h.printFlagsValues = static_cast<std::uint16_t>(*v);
    // The margins change together or not at all: "100,100,75" has only three numbers and is
    // ignored. Four are scanned, so h.margins may not have more entries than that.
    if (auto t = src.text(pattr::ProjectBM))
        if (auto m = scanNumbers(*t, 4))
            for (std::size_t i = 0; i < h.margins.size(); ++i) h.margins[i] = static_cast<std::uint16_t>((*m)[i]);

    // The default section format: each value only where the mask lets it
    // through; a value not taken no longer counts as given.
    SectionFormat& sf = h.defaultFormat;
    // Without a stored mask all eight bits are set, and every section value that exists is let
    // through.
    const std::int32_t mask = src.number(pattr::ProjectSFFlags).value_or(0xFF);
    {
        // A masked value and an absent one both end as nullopt, so either clears the "given" bit
        // below, while the value itself stays in place.
        const auto just = (mask & SectionFormat::kJustificationGiven) ? src.flag(pattr::ProjectSFJust) : std::nullopt;
        if (just) setBit(sf.flags, SectionFormat::kJustified, *just);
        setBit(sf.flags, SectionFormat::kJustificationGiven, just.has_value());
    }
    {
        const auto width = (mask & SectionFormat::kWidthGiven) ? src.number(pattr::ProjectSFDocWidth) : std::nullopt;
        // Only the bits under kWidthMask are replaced; the remaining bits of sf.width are kept.
        if (width)
            sf.width = static_cast<std::uint16_t>((sf.width & ~SectionFormat::kWidthMask) |
                                                  (*width & SectionFormat::kWidthMask));
        setBit(sf.flags, SectionFormat::kWidthGiven, width.has_value());
    }
    {
        const auto font = (mask & SectionFormat::kFontGiven) ? src.text(pattr::ProjectSFDefFont) : std::nullopt;
        // Cut to one byte less than the field size before it is handed over.
        if (font) sf.setFontName(std::string_view(*font).substr(0, SectionFormat::kFontNameSize - 1));
        setBit(sf.flags, SectionFormat::kFontGiven, font.has_value());
    }
    {
        const auto size =
            (mask & SectionFormat::kFontSizeGiven) ? src.number(pattr::ProjectSFDefFontSize) : std::nullopt;
        if (size) sf.fontSize = static_cast<std::uint8_t>(*size);
        setBit(sf.flags, SectionFormat::kFontSizeGiven, size.has_value());
    }
    {
        // Needs three things: the mask bit, a stored text and a complete list. If the list is
        // damaged, the old table stays but no longer counts as given.
        bool taken = false;
        if (mask & SectionFormat::kIndentsGiven)
            if (auto t = src.text(pattr::ProjectSFTIS)) taken = readIndentTable(*t, sf.indents);
        setBit(sf.flags, SectionFormat::kIndentsGiven, taken);
    }

    // Unlike the section format values, these options have no "given" bit, so an absent one leaves
    // its bit unchanged.
    if (auto f = src.flag(pattr::ProjectLOCPrintDivTitles))
        setBit(h.contentsOptions, ProjectHeader::kContentsDivisionTitles, *f);
    if (auto f = src.flag(pattr::ProjectLOCPrintDivNbrs))
        setBit(h.contentsOptions, ProjectHeader::kContentsDivisionNumbers, *f);
    if (auto f = src.flag(pattr::ProjectLOCULDivTitles))
        setBit(h.contentsOptions, ProjectHeader::kContentsUnderlineTitles, *f);
    if (auto t = src.text(pattr::ProjectLOCNumberSuffix)) setFixedText(h.contentsNumberSuffix, *t);

    // The layout, in column order: a new type loads its default items
    // before the stored items overwrite them.
    HeaderLayout& lay = h.layout;
    if (auto v = src.number(pattr::ProjectHdrDefaultLayout)) h.chosenLayoutType = static_cast<std::uint8_t>(*v);
    if (auto f = src.flag(pattr::ProjectHdrCustom)) h.customLayout = *f ? 1 : 0;
    if (auto v = src.number(pattr::ProjectHdrCustomLayout); v && *v >= 0 && *v <= 2)
        lay.setType(static_cast<std::uint8_t>(*v));
    // The range test keeps the table index valid. A stored 1 maps to 2 and lands as 0x04 in bits
    // 1-2; the other bits are kept.
    if (auto v = src.number(pattr::ProjectHdrCustomUnderlines); v && *v >= 0 && *v <= 3)
        lay.underlineBits = static_cast<std::uint8_t>((lay.underlineBits & ~0x06) | (kUnderlines[*v] << 1));
    if (auto v = src.number(pattr::ProjectHdrCustomLines)) lay.rowCount = static_cast<std::uint8_t>(*v);
    if (auto v = src.number(pattr::ProjectHdrCustomColumns)) lay.columnCount = static_cast<std::uint8_t>(*v);
    if (auto v = src.number(pattr::ProjectHdrCustomRevision)) lay.reserved7 = static_cast<std::uint8_t>(*v);
    if (auto v = src.number(pattr::ProjectHdrCustomItems)) lay.itemCount = static_cast<std::uint8_t>(*v);
    // Slot k lives in column 25 + k - 1. All slots are tried whatever itemCount says, and an empty
    // or damaged text leaves the item that is already there.
    for (int k = 1; k <= HeaderLayout::kSlots; ++k)
        if (auto t = src.text(pattr::ProjectHdrCustomItem1 + k - 1); t && !t->empty()) readItem(*t, lay.item(k), k);
}

// Slots start empty and are filled only for what the header gives, so an empty slot is itself a
// result: it tells WriteProjectDefaults to delete the value.
ProjectAttributeValues encodeProjectDefaults(const ProjectHeader& h) {
    ProjectAttributeValues out;
    // Each value is made in its slot (emplace), never assigned from a
    // temporary: g++ 12 at -O2 and above lost a number assigned to one slot
    // when a text made from a temporary list followed (its scheduler moved
    // the slot's store past the array's clearing).
    const auto flag = [&out](int column, bool on) { out[column].emplace(std::in_place_index<0>, on ? 1 : 0); };
    const auto num = [&out](int column, int v) { out[column].emplace(std::in_place_index<0>, std::int32_t{v}); };
    const auto text = [&out](int column, std::string v) { out[column].emplace(std::in_place_index<1>, std::move(v)); };

    num(pattr::ProjectPFlagsSet, h.printFlagsSet);
    num(pattr::ProjectPFlagsValues, h.printFlagsValues);
    text(pattr::ProjectBM, threeDigitList({h.margins[0], h.margins[1], h.margins[2], h.margins[3]}));

    const SectionFormat& sf = h.defaultFormat;
    // A property that is not given leaves its slot empty. Its value is then deleted, and the next
    // read clears the "given" bit again, so the state survives a save.
    if (sf.flags & SectionFormat::kJustificationGiven)
        flag(pattr::ProjectSFJust, sf.flags & SectionFormat::kJustified);
    if (sf.flags & SectionFormat::kWidthGiven) num(pattr::ProjectSFDocWidth, sf.width & SectionFormat::kWidthMask);
    if (sf.flags & SectionFormat::kFontGiven) text(pattr::ProjectSFDefFont, sf.fontNameText());
    if (sf.flags & SectionFormat::kFontSizeGiven) num(pattr::ProjectSFDefFontSize, sf.fontSize);
    if (sf.flags & SectionFormat::kIndentsGiven) text(pattr::ProjectSFTIS, indentTableText(sf.indents));

    flag(pattr::ProjectLOCPrintDivTitles, h.contentsOptions & ProjectHeader::kContentsDivisionTitles);
    flag(pattr::ProjectLOCPrintDivNbrs, h.contentsOptions & ProjectHeader::kContentsDivisionNumbers);
    flag(pattr::ProjectLOCULDivTitles, h.contentsOptions & ProjectHeader::kContentsUnderlineTitles);
    text(pattr::ProjectLOCNumberSuffix, fixedText(h.contentsNumberSuffix));

    const HeaderLayout& lay = h.layout;
    // Narrows the type to two values: 0 and 1 are stored as 1, anything higher as 2.
    num(pattr::ProjectHdrDefaultLayout, h.chosenLayoutType <= 1 ? 1 : 2);
    flag(pattr::ProjectHdrCustom, h.customLayout != 0);
    // Types above 2 are stored as 2, since the reader ignores anything outside 0 to 2.
    num(pattr::ProjectHdrCustomLayout, lay.layoutType >= 2 ? 2 : lay.layoutType);
    // Undoes the shift and mapping of the reader: bits of 0x04 give index 2, which is stored as 1.
    num(pattr::ProjectHdrCustomUnderlines, kUnderlines[(lay.underlineBits >> 1) & 3]);
    // The row count comes from the items, not from lay.rowCount. Both ends are included, so rows 2
    // to 4 count as 3. From type 2 on, the span runs from the first row of item 5 to the last row
    // of item 6.
    const int rows = lay.layoutType >= 2 ? lay.item(6).lastRow - lay.item(5).firstRow + 1
                                         : lay.item(1).lastRow - lay.item(1).firstRow + 1;
    num(pattr::ProjectHdrCustomLines, rows);
    num(pattr::ProjectHdrCustomColumns, lay.columnCount);
    num(pattr::ProjectHdrCustomRevision, lay.reserved7);
    num(pattr::ProjectHdrCustomItems, lay.itemCount);
    // Both limits are needed, as itemCount is a byte from storage and may exceed the slots. Items
    // past the count stay empty, so their old texts are deleted.
    for (int k = 1; k <= HeaderLayout::kSlots && k <= lay.itemCount; ++k)
        text(pattr::ProjectHdrCustomItem1 + k - 1, itemText(lay.item(k), k));
    return out;
}

void WriteProjectDefaults(const ProjectHeader& header) {
    const ProjectAttributeValues values = encodeProjectDefaults(header);
    // Starts at column 4, so the ID, access, revision and user columns are left alone.
    for (int column = pattr::ProjectPFlagsSet; column < pattr::Count; ++column) {
        if (column == pattr::ProjectSFFlags) continue;  // read only
        const ProjectAttribute& a = kProjectAttributes[column];
        const auto& v = values[column];
        // Failed writes are not reported: the next save tries again.
        if (!v) {
            // A value left behind from an earlier save would otherwise be read back as if the
            // header had given it.
            deleteValue(kProjectDefaultsSection, a.name);
        } else if (a.kind == Kind::Text) {
            writeStringValue(kProjectDefaultsSection, a.name, std::get<std::string>(*v));
        } else if (a.kind == Kind::Bool) {
            // A flag sits in the variant as a number, 0 or 1, so it is fetched like an Int and
            // differs only in the writer.
            writeBoolValue(kProjectDefaultsSection, a.name, std::get<std::int32_t>(*v));
        } else {
            writeIntValue(kProjectDefaultsSection, a.name, std::get<std::int32_t>(*v));
        }
    }
}
