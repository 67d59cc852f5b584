/*
 * Shows the default format's indentation table as editable texts and packs those texts back into a
 * table. showTable and readTable are the two directions, and the format buttons go through
 * showTable, so they change the page but not the project. recognise compares a table with the two
 * known formats to decide which button is of use. apply writes the justification flag and the
 * table, each when it differs from what is stored.
 */
#include "workspace/propertysheets/ProjectPPParaFormat.h"

#include <cstdio>
#include <cstdlib>

#include "platform/MessageTexts.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

// In all three id tables index 0 is level 1. The ids do not run in sequence, so they have to be
// looked up, not computed.
const std::array<int, ProjectPPParaFormat::kShownLevels> ProjectPPParaFormat::kColumnIds{1062, 1060, 1063, 1064, 1065,
                                                                                          1066, 1067, 1068, 1069};
const std::array<int, ProjectPPParaFormat::kShownLevels> ProjectPPParaFormat::kFirstIds{1057, 1070, 1071, 1072, 1073,
                                                                                         1074, 1075, 1076, 1077};
const std::array<int, ProjectPPParaFormat::kShownLevels> ProjectPPParaFormat::kSecondIds{1058, 1079, 1080, 1081, 1082,
                                                                                          1083, 1084, 1088, 1090};

namespace {

// Pads to two places, so 5 shows as " 5"; byteOf skips the blank when it reads the text back.
std::string shown(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", value);
    return text;
}

// The low 8 bits of the decimal number the text starts with (0 for none).
std::uint8_t byteOf(const std::string& text) {
    // Larger numbers wrap: "300" gives 300 - 256 = 44.
    return static_cast<std::uint8_t>(std::strtol(text.c_str(), nullptr, 10) & 0xFF);
}

// Columns must follow base + step * level. Eight levels are compared, so the ninth one on the page
// has no say in the result.
bool matchesFormat(const ParaIndents& t, std::uint8_t title, int base, int step) {
    if (t.noteIndent != 0 || t.titleIndent != title || t.levelValues[0] != 0x11) return false;
    for (int level = 1; level <= 8; ++level)
        if (t.levelColumns[static_cast<std::size_t>(level - 1)] != base + step * level) return false;
    for (int i = 1; i <= 7; ++i)
        if (t.levelValues[static_cast<std::size_t>(i)] != 0) return false;
    return true;
}

}  // namespace

// Starts from the defaults and replaces the title indent and the columns, so level 3 gets 5 * 3 =
// 15 and all other values stay at their defaults.
ParaIndents ProjectPPParaFormat::cscFormat() {
    ParaIndents t;
    t.setDefaults();
    t.titleIndent = 2;
    for (int level = 1; level <= ParaIndents::kLevels; ++level)
        t.levelColumns[static_cast<std::size_t>(level - 1)] = static_cast<std::uint8_t>(5 * level);
    return t;
}

ProjectPPParaFormat::Format ProjectPPParaFormat::recognise(const ParaIndents& table) {
    // Base 17 and step 5 stand for columns 22, 27 and so on up to 57 at level 8; the CSC columns
    // on the next line run from 5 to 40.
    if (matchesFormat(table, 3, 17, 5)) return Format::KVT;
    if (matchesFormat(table, 2, 0, 5)) return Format::CSC;
    return Format::Other;
}

void ProjectPPParaFormat::load(KVTPIO& pio, int slot) {
    pio_ = &pio;
    slot_ = slot;
    labels = namedText("pp.para.labels", "SpecNote\nTitle");
    for (int level = 1; level <= kShownLevels; ++level) {
        char line[16];
        std::snprintf(line, sizeof line, "\n\t.%2d", level);
        labels += line;
    }
    if (pio.checkSlot(slot) != 0) return;
    const SectionFormat& f = pio.slotAt(slot)->header->defaultFormat;
    justified = (f.flags & SectionFormat::kJustified) != 0;
    showTable(f.indents);
}

void ProjectPPParaFormat::showTable(const ParaIndents& t) {
    noteIndent = shown(t.noteIndent);
    titleIndent = shown(t.titleIndent);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kShownLevels); ++i) {
        columns[i] = shown(t.levelColumns[i]);
        // One byte holds both values, the first in the high four bits and the second in the low
        // four: 0x11 shows as 1 and 1.
        first[i] = shown(t.levelValues[i] >> 4);
        second[i] = shown(t.levelValues[i] & 0x0F);
    }
}

ParaIndents ProjectPPParaFormat::readTable() const {
    ParaIndents t;
    // Anything the page does not show comes from the defaults.
    t.setDefaults();
    t.noteIndent = byteOf(noteIndent);
    t.titleIndent = byteOf(titleIndent);
    for (std::size_t i = 0; i < static_cast<std::size_t>(kShownLevels); ++i) {
        t.levelColumns[i] = byteOf(columns[i]);
        // The reverse of showTable's split. Each half keeps four bits, so a typed 17 is stored as
        // 1.
        t.levelValues[i] = static_cast<std::uint8_t>(((byteOf(first[i]) & 0x0F) << 4) | (byteOf(second[i]) & 0x0F));
    }
    return t;
}

// A format's button is disabled while the table already has that format; any other table leaves
// both enabled.
void ProjectPPParaFormat::enableFor(const ParaIndents& table) {
    const Format f = recognise(table);
    kvtEnabled = f != Format::KVT;
    cscEnabled = f != Format::CSC;
}

void ProjectPPParaFormat::onInitDialog() {
    if (pio_ && pio_->checkSlot(slot_) == 0) enableFor(pio_->slotAt(slot_)->header->defaultFormat.indents);
}

// Judges the texts in the members, so the controls must have been read into them first.
void ProjectPPParaFormat::onSetActive() { enableFor(readTable()); }

void ProjectPPParaFormat::onKVTFormat() {
    ParaIndents t;
    t.setDefaults();
    showTable(t);
    kvtEnabled = false;
    cscEnabled = true;
}

void ProjectPPParaFormat::onCSCFormat() {
    showTable(cscFormat());
    cscEnabled = false;
    kvtEnabled = true;
}

void ProjectPPParaFormat::apply() {
    if (!pio_ || pio_->checkSlot(slot_) != 0) return;
    ProjectSlot& s = *pio_->slotAt(slot_);
    SectionFormat& f = s.header->defaultFormat;
    if (justified != ((f.flags & SectionFormat::kJustified) != 0)) {
        beginPropertyChange(TransactionKind::kProjectParagraphs, TransactionState::kScopeProjectAndSection);
        if (justified)
            f.flags |= SectionFormat::kJustified;
        else
            f.flags = static_cast<std::uint8_t>(f.flags & ~SectionFormat::kJustified);
        // Passes the bit that marks justification as given, not the flag changed above.
        pio_->applyProjectDefaults(slot_, SectionFormat::kJustificationGiven);
        s.headerChanged = 1;
    }
    const ParaIndents table = readTable();
    // The packed tables are compared, not the texts, so retyping " 5" as "5" is no change.
    if (!(table == f.indents)) {
        // A change of justification has already opened a transaction, and the table then joins it.
        if (!propertyChangeOpen())
            beginPropertyChange(TransactionKind::kProjectParagraphs, TransactionState::kScopeProjectAndSection);
        f.indents = table;
        pio_->applyProjectDefaults(slot_, SectionFormat::kIndentsGiven);
        s.headerChanged = 1;
    }
    endPropertyChange(TransactionKind::kProjectParagraphs);
}
