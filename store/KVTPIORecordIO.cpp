// Record-level reads and writes of an open project file, the commit, the
// section data records and the conversions between a ruler line and a
// section format.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <limits>
#include <utility>
#include <vector>

#include "common/FileHelpers.h"
#include "document/output/MasterTextConverter.h"
#include "platform/ByteOrder.h"
#include "platform/LargeFill.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/KVTPIOFileAccess.h"
#include "store/RecordHead.h"

using namespace storeio;

namespace {

constexpr std::uint8_t kBlank = ' ';
// On/off fields of a ruler hold this byte for on and a blank for off; rulerToFormat takes any byte
// but the bar as off.
constexpr std::uint8_t kBar = '!';
// 46 ruler bytes plus CR LF. rulerFromLine, rulerToLine and getProjectRuler rely on the same
// split, so the lengths have to change together.
constexpr std::size_t kShortRulerLine = 48;
constexpr std::uint8_t kFill = 0xFE;  // ruler bytes after the CR of a long ruler line

// The document reader's converter unless a test stands another in.
KVTPIO::MasterTextConverter& masterConverter() {
    // One converter is shared by all KVTPIO objects. The reference lets setMasterTextConverter
    // swap it in place.
    static KVTPIO::MasterTextConverter converter = convertMasterText;
    return converter;
}

// Columns of text of a format width: 660 is 72 columns; a remainder of at
// least half a column rounds up.
int widthToColumns(std::uint16_t width) {
    // Rounding up makes good what rulerToFormat cuts off: with the basis of 66, 65 columns become
    // width 595, and 595 * 72 / 660 is 64 with a remainder of 600, which gives 65 again. Bits
    // outside the width mask are dropped first, as they are not part of the width.
    const int w = width & SectionFormat::kWidthMask;
    return w * 72 / 660 + (w * 72 % 660 >= 330 ? 1 : 0);
}

// Ruler fields are stored 32 higher than their value. A byte below 32 gives a negative number when
// converted back, and this turns it into 0 instead of letting it wrap to a large value.
std::uint8_t clampedByte(int value) { return static_cast<std::uint8_t>(std::clamp(value, 0, 255)); }

}  // namespace

// ---------------------------------------------------------------------------
// File access shared by the store's record code.

namespace storeio {

int seekTo(FileHandle& file, std::uint64_t offset) {
    // A larger offset would turn negative in the cast to the signed type that the file handle
    // takes.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return rc::SEEK_FAILED;
    return file.seek(static_cast<std::int64_t>(offset), SEEK_SET) == 0 ? rc::OK : rc::SEEK_FAILED;
}

// For callers that need the whole count: an end of file before that is rc::SHORT_READ. Use
// readUpTo where the bytes that did arrive still matter.
int readAt(FileHandle& file, std::uint64_t offset, void* buffer, std::size_t count) {
    std::size_t got = 0;
    if (const int r = readUpTo(file, offset, buffer, count, got); r != rc::OK) return r;
    return got == count ? rc::OK : rc::SHORT_READ;
}

// Reaching the end of the file early is not an error here; the caller has to compare got with
// count. The loaders use this to look at a record's head even when the rest of the record is cut
// off.
int readUpTo(FileHandle& file, std::uint64_t offset, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return rc::SEEK_FAILED;
    return file.readAt(static_cast<std::int64_t>(offset), buffer, count, got) == 0 ? rc::OK : rc::READ_FAILED;
}

int writeAt(FileHandle& file, std::uint64_t offset, const void* buffer, std::size_t count) {
    if (seekTo(file, offset) != rc::OK) return rc::SEEK_FAILED;
    return file.write(buffer, count) == 0 ? rc::OK : rc::WRITE_FAILED;
}

int fileLength(FileHandle& file, std::uint64_t& length) {
    std::int64_t size = 0;
    // length is left as it was on failure, so it may be used only after rc::OK.
    if (file.size(size) != 0 || size < 0) return rc::SEEK_FAILED;
    length = static_cast<std::uint64_t>(size);
    return rc::OK;
}

// The slot's own file goes before the archive. The result can be null, and the whole-record
// writers then skip the write but still update the flags and offsets in memory.
FileHandle* recordTarget(ProjectSlot& slot) { return slot.file ? slot.file.get() : slot.archive; }

}  // namespace storeio

// ---------------------------------------------------------------------------
// Reading

int KVTPIO::readProjectHeader(FileHandle& file, ProjectHeader* header) {
    std::vector<std::uint8_t> bytes(ProjectHeader::kSize);
    if (const int r = readAt(file, 0, bytes.data(), bytes.size()); r != rc::OK) return r;
    ProjectHeader local;
    // Without a header to fill, the bytes are still parsed into a local one, so the call serves as
    // a check that the file starts with an acceptable header. commitProject uses it that way.
    return (header ? *header : local).readFrom(bytes.data());
}

int KVTPIO::loadProjectHeader(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    if (!s.file) return rc::READ_FAILED;
    const int r = readProjectHeader(*s.file, s.header.get());
    // Only a failed or short read gives up the slot; with any other result it stays in use. Once
    // the slot is released, s must not be touched, so nothing but the saved result is used after
    // this.
    if (r == rc::READ_FAILED || r == rc::SHORT_READ) releaseSlot(slot);
    return r;
}

int KVTPIO::loadEventBlocks(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    // Data that ends with the header has no event blocks, which is a valid project and not an
    // error.
    if (s.endOfData <= ProjectHeader::kSize) return rc::OK;
    std::uint64_t length = 0;
    if (!s.file || fileLength(*s.file, length) != rc::OK) return rc::SEEK_FAILED;

    std::vector<std::uint8_t> bytes(EventBlock::kSize);
    // Walks a chain in which each link is the distance from the current block to the next, and 0
    // ends it. A block at 6000 with link 2500 leads to 8500; a negative link leads backwards and
    // is accepted if its target passes the checks below.
    std::int64_t offset = EventBlock::kFirstOffset;
    int result = rc::OK;
    for (;;) {
        // A chain longer than the table can hold, or one that comes back to a
        // block already read, is damage.
        if (s.events->count >= EventTable::kMaxBlocks) {
            result = rc::NOT_PROJECT_FILE;
            break;
        }
        // The block enters the table before it is read, so its own offset already counts when its
        // link is checked for a loop. Block numbers start at 1, the table's arrays at 0.
        const int n = s.events->addBlock(static_cast<std::uint32_t>(offset));
        // One read; its head is checked before what it says of its length.
        std::size_t got = 0;
        result = readUpTo(*s.file, static_cast<std::uint64_t>(offset), bytes.data(), bytes.size(), got);
        if (result != rc::OK) break;
        if (got < recordhead::kSize) {
            result = rc::SHORT_READ;
            break;
        }
        // The head is judged before the length, so a short remainder with a foreign head is
        // reported as rc::NOT_PROJECT_FILE, and one with the right head as rc::SHORT_READ.
        if (!recordhead::matches(bytes.data(), "EVT", 0, EventBlock::kSize)) {
            result = rc::NOT_PROJECT_FILE;
            break;
        }
        if (got < bytes.size()) {
            result = rc::SHORT_READ;
            break;
        }
        EventBlock& block = *s.events->block[static_cast<std::size_t>(n - 1)];
        block.readFrom(bytes.data());
        if (block.link == 0) break;
        const std::int64_t next = offset + block.link;
        // The target must lie past the header, hold a whole block within the file and be new to
        // the table. The lower bound has to be tested first: it stops a negative target before the
        // cast to unsigned.
        if (next < static_cast<std::int64_t>(ProjectHeader::kSize) ||
            static_cast<std::uint64_t>(next) + EventBlock::kSize > length ||
            std::find(s.events->offset.begin(), s.events->offset.begin() + s.events->count, next) !=
                s.events->offset.begin() + s.events->count) {
            result = rc::NOT_PROJECT_FILE;
            break;
        }
        offset = next;
    }
    // A failure can leave a block in the table that was added but not filled, so the slot is given
    // up with it. Here the result decides, and rc::SEEK_FAILED leaves the slot in use.
    if (result != rc::OK && result != rc::SEEK_FAILED) releaseSlot(slot);
    return result;
}

// Follows the division chain the way loadEventBlocks follows its own, but a failure does not
// release the slot. Divisions read before the failure stay in the table, and the caller learns of
// the damage from the result.
int KVTPIO::loadDivisions(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    if (s.endOfData <= ProjectHeader::kSize) return rc::OK;
    std::uint64_t length = 0;
    if (!s.file || fileLength(*s.file, length) != rc::OK) return rc::SEEK_FAILED;

    DivisionTable& table = *s.divisions;
    std::vector<std::uint8_t> bytes(DivisionBlock::kSize);
    std::int64_t offset = DivisionBlock::kFirstOffset;
    for (;;) {
        if (table.count >= DivisionTable::kMaxDivisions) return rc::NOT_PROJECT_FILE;
        // The block's defaults are not set: the read replaces every field.
        const int n = table.addDivision(static_cast<std::uint32_t>(offset), false);
        // One read; its head is checked before what it says of its length.
        std::size_t got = 0;
        int result = readUpTo(*s.file, static_cast<std::uint64_t>(offset), bytes.data(), bytes.size(), got);
        if (result == rc::OK && got < recordhead::kSize) result = rc::SHORT_READ;
        if (result == rc::OK && !recordhead::matches(bytes.data(), "PXZ", 0, static_cast<std::uint16_t>(DivisionBlock::kSize)))
            result = rc::NOT_PROJECT_FILE;
        if (result == rc::OK && got < bytes.size()) result = rc::SHORT_READ;
        DivisionBlock& block = *table.blockOf(n);
        if (result == rc::OK) result = block.readFrom(bytes.data());
        // divisionOf accepts section numbers up to sectionCount, and they then index the block's
        // records and their changed flags. A count above kSections would let those indexes run
        // past the end.
        if (result == rc::OK && block.sectionCount > DivisionBlock::kSections) result = rc::NOT_PROJECT_FILE;
        if (result != rc::OK) {
            // Its defaults were not set, so a division whose read failed may hold no usable values
            // and must not stay in the table.
            table.dropLastDivision();
            return result;
        }
        if (block.link == 0) return rc::OK;
        const std::int64_t next = offset + block.link;
        // A bad link returns without dropping anything, because the block that holds the link was
        // itself read in full.
        if (next < static_cast<std::int64_t>(ProjectHeader::kSize) ||
            static_cast<std::uint64_t>(next) + DivisionBlock::kSize > length ||
            std::find(table.offset.begin(), table.offset.begin() + table.count, next) !=
                table.offset.begin() + table.count)
            return rc::NOT_PROJECT_FILE;
        offset = next;
    }
}

int KVTPIO::readSectionDataRecord(int slot, std::uint32_t offset, SectionDataHeader& header, std::string* leading,
                                  std::string* text, const SectionFormat* format, int* rulerLineLength) {
    if (rulerLineLength) *rulerLineLength = 0;
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    // Only the slot's own file is read; a slot that has just an archive ends here as well.
    if (!s.file) return rc::NO_STORED_TEXT;
    std::uint64_t length = 0;
    if (fileLength(*s.file, length) != rc::OK) return rc::SEEK_FAILED;

    std::uint8_t head[SectionDataHeader::kSize];
    // The sum is made in 64 bits. In 32 bits an offset near the top of the range would wrap to a
    // small number and pass the test.
    if (std::uint64_t{offset} + SectionDataHeader::kSize > length) return rc::SHORT_READ;
    if (const int r = readAt(*s.file, offset, head, sizeof head); r != rc::OK) return r;
    if (const int r = header.readFrom(head); r != rc::OK) return r;
    // Lengths come from the file: nothing is allocated for more than it holds.
    const std::uint64_t start = std::uint64_t{offset} + SectionDataHeader::kSize;
    // A record is its header, the leading bytes, the text and then padding. The padding is not
    // counted here, so a last record without it can still be read.
    if (start + header.leadingLength + header.textLength > length) return rc::SHORT_READ;

    // The leading bytes are handed over before the text is read. If the text then fails, leading
    // is already replaced while text is unchanged.
    if (leading) {
        std::string bytes(header.leadingLength, '\0');
        if (const int r = readAt(*s.file, start, bytes.data(), bytes.size()); r != rc::OK) return r;
        *leading = std::move(bytes);
    }
    if (text) {
        // A given format takes the place of the stored ruler, also in the header the caller gets
        // back. If that format is not valid, the ruler becomes undefined, and rulerToLine then
        // returns an empty line.
        if (format) formatToRuler(*format, header.ruler);
        std::string bytes = rulerToLine(header.ruler);
        const std::size_t lineLength = bytes.size();
        // A large master is filled into fresh memory: huge pages fault less.
        reserveLargeFill(bytes, lineLength + header.textLength);
        bytes.resize(lineLength + header.textLength);
        // The text is read in directly behind the ruler line, which spares a second copy.
        // lineLength tells the caller where the stored text begins.
        if (const int r = readAt(*s.file, start + header.leadingLength, bytes.data() + lineLength, header.textLength);
            r != rc::OK)
            return r;
        *text = std::move(bytes);
        if (rulerLineLength) *rulerLineLength = static_cast<int>(lineLength);
    }
    return rc::OK;
}

// ---------------------------------------------------------------------------
// Writing in place

namespace {

// The state and file offset of the code's division, or null for a code that
// names no loaded division of a used slot.
struct DivisionRef {
    ProjectSlot* slot = nullptr;
    DivisionBlock* block = nullptr;
    DivisionState* state = nullptr;
    std::uint32_t offset = 0;
    int division = 0;
    int section = 0;
};

}  // namespace

// Turns a section code into pointers to its block and state. Division and section numbers start at
// 1, and a section beyond the block's count is refused. On failure ref may be partly filled, so it
// may be used only after rc::OK.
static int divisionOf(KVTPIO& store, codenum code, DivisionRef& ref) {
    if (isNoSection(code)) return rc::BAD_ARGUMENT;
    if (const int r = store.checkSlot(codeSlot(code)); r != rc::OK) return r;
    ProjectSlot& s = *store.slotAt(codeSlot(code));
    ref.division = codeDivision(code);
    ref.section = codeSection(code);
    ref.block = s.divisions->blockOf(ref.division);
    ref.state = s.divisions->stateOf(ref.division);
    if (!ref.block || !ref.state || ref.section > ref.block->sectionCount) return rc::BAD_ARGUMENT;
    ref.slot = &s;
    ref.offset = s.divisions->offset[static_cast<std::size_t>(ref.division - 1)];
    return rc::OK;
}

int KVTPIO::writeSectionRecord(codenum code) {
    DivisionRef d;
    if (const int r = divisionOf(*this, code, d); r != rc::OK) return r;
    auto& changed = d.state->recordChanged[static_cast<std::size_t>(d.section - 1)];
    // Without a file of its own the slot keeps the flag set, so the change is still pending for a
    // later write of the whole block.
    if (!changed || !d.slot->file) return rc::OK;
    std::uint8_t bytes[SectionRecord::kSize];
    d.block->record(d.section).writeTo(bytes);
    // Sections count from 1, so section 3 lies two record sizes past kRecordsOffset in its
    // division block.
    const std::uint64_t at = std::uint64_t{d.offset} + DivisionBlock::kRecordsOffset +
                             SectionRecord::kSize * static_cast<std::uint64_t>(d.section - 1);
    const int slot = codeSlot(code);
    // The save begins while the flag is still set, so its starting state includes the pending
    // change. The other writers keep the same order of beginSave, flags, write and endSave.
    beginSave(slot);
    changed = 0;
    return endSave(slot, storeWrite(*d.slot, at, bytes, sizeof bytes, false));
}

int KVTPIO::writeDivisionCount(codenum code) {
    DivisionRef d;
    if (const int r = divisionOf(*this, code, d); r != rc::OK) return r;
    if (!d.state->countChanged || !d.slot->file) return rc::OK;
    std::uint8_t bytes[2];
    le::putU16(bytes, d.block->sectionCount);
    const int slot = codeSlot(code);
    beginSave(slot);
    d.state->countChanged = 0;
    // The count lies 22 bytes into the division block, in two little-endian bytes. The offset must
    // match the layout DivisionBlock::writeTo produces, since whole-block writes store the same
    // field.
    return endSave(slot, storeWrite(*d.slot, std::uint64_t{d.offset} + 22, bytes, sizeof bytes, false));
}

int KVTPIO::writeDivisionLink(codenum code) {
    DivisionRef d;
    if (const int r = divisionOf(*this, code, d); r != rc::OK) return r;
    // The code names the later division, but the link is stored in the one before it. The first
    // division has no predecessor, so there is nothing to write.
    if (d.division <= 1 || !d.slot->file) return rc::OK;
    DivisionTable& table = *d.slot->divisions;
    DivisionState& previous = *table.stateOf(d.division - 1);
    if (!previous.linkChanged) return rc::OK;
    const std::uint32_t previousOffset = table.offset[static_cast<std::size_t>(d.division - 2)];
    // The link is a distance, not a file position: with the previous block at 1000 and this one at
    // 9000 it is 8000, and loadDivisions adds it to 1000 again.
    const auto link = static_cast<std::int32_t>(d.offset - previousOffset);
    table.blockOf(d.division - 1)->link = link;
    std::uint8_t bytes[4];
    le::putI32(bytes, link);
    const int slot = codeSlot(code);
    beginSave(slot);
    previous.linkChanged = 0;
    return endSave(slot, storeWrite(*d.slot, std::uint64_t{previousOffset} + 8, bytes, sizeof bytes, false));
}

// Whole records: a failed write whose file was put back keeps the project
// open (rc::SAVE_UNDONE); one that could not be put back releases the slot
// (the project must be opened again).

int KVTPIO::writeProjectHeader(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    if (!s.headerChanged) return rc::OK;
    beginSave(slot);
    int result = rc::OK;
    if (recordTarget(s)) {
        std::uint8_t bytes[ProjectHeader::kSize];
        s.header->writeTo(bytes);
        result = storeWrite(s, 0, bytes, sizeof bytes, true);
    }
    // In a new project this moves the end past the header even when there is no target to write
    // to, so that the first appended record does not land at offset 0.
    if (s.endOfData == 0) s.endOfData = ProjectHeader::kSize;
    s.headerChanged = 0;
    return wholeRecordResult(slot, endSave(slot, result));
}

int KVTPIO::writeDivisionBlock(int slot, int division, bool append, bool force) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    DivisionBlock* block = s.divisions->blockOf(division);
    DivisionState* state = s.divisions->stateOf(division);
    if (!block || !state) return rc::BAD_ARGUMENT;
    // Only blockChanged is looked at here. A caller that wants the block written for a changed
    // link, count or single record has to pass force, as commitProject does.
    if (!force && !state->blockChanged) return rc::OK;
    auto& offset = s.divisions->offset[static_cast<std::size_t>(division - 1)];
    // File offsets are kept in 32 bits, so a block that would end beyond that range is refused
    // before anything is changed in memory.
    if (append && std::uint64_t{s.endOfData} + DivisionBlock::kSize > std::numeric_limits<std::uint32_t>::max()) {
        releaseAfterWriteFailure(slot);
        return rc::WRITE_FAILED;
    }
    beginSave(slot);
    // The whole block is about to be written, with its link, count and section records, so the
    // flags of these smaller writes are settled too.
    state->blockChanged = 0;
    state->linkChanged = 0;
    state->countChanged = 0;
    state->recordChanged.fill(0);
    if (append) offset = s.endOfData;
    int result = rc::OK;
    if (recordTarget(s)) {
        std::vector<std::uint8_t> bytes(DivisionBlock::kSize);
        block->writeTo(bytes.data());
        result = storeWrite(s, offset, bytes.data(), bytes.size(), true);
    }
    if (append && result == rc::OK) s.endOfData += static_cast<std::uint32_t>(DivisionBlock::kSize);
    return wholeRecordResult(slot, endSave(slot, result));
}

int KVTPIO::writeEventBlock(int slot, int blockNumber, bool append) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    if (blockNumber < 1 || blockNumber > s.events->count) return rc::BAD_ARGUMENT;
    const auto i = static_cast<std::size_t>(blockNumber - 1);
    // appendEventBlock has to set this flag for a new block before it calls, or the append would
    // end here with rc::OK and nothing stored.
    if (!s.events->changed[i]) return rc::OK;
    beginSave(slot);
    s.events->changed[i] = 0;
    // An appended block takes the current end of data as its offset. Otherwise the block goes back
    // to the offset the table already has for it.
    if (append) {
        s.events->offset[i] = s.endOfData;
        s.endOfData += static_cast<std::uint32_t>(EventBlock::kSize);
    }
    int result = rc::OK;
    if (recordTarget(s)) {
        std::uint8_t bytes[EventBlock::kSize];
        s.events->block[i]->writeTo(bytes);
        result = storeWrite(s, s.events->offset[i], bytes, sizeof bytes, true);
    }
    return wholeRecordResult(slot, endSave(slot, result));
}

// ---------------------------------------------------------------------------
// Appending

int KVTPIO::appendDivision(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    DivisionTable& table = *s.divisions;
    // A last division with room left is enough, so this can be called ahead of each new section; a
    // block is added only when there is none or the last one is full.
    if (table.count > 0 && table.blockOf(table.count)->sectionCount < DivisionBlock::kSections) return rc::OK;
    if (s.endOfData == 0) {
        // The header goes first so that the block lands after it.
        s.headerChanged = 1;
        if (const int r = writeProjectHeader(slot); r != rc::OK) return r;
    }
    if (table.count >= DivisionTable::kMaxDivisions) return rc::NO_ROOM;
    // One save from before the block is added: a failed write drops it again.
    beginSave(slot);
    const int n = table.addDivision(s.endOfData);
    if (n < 0) return endSave(slot, n);
    // writeDivisionBlock opens and closes a save of its own inside this one, so beginSave and
    // endSave nest and each path out has to close what it opened.
    if (const int r = wholeRecordResult(slot, endSave(slot, writeDivisionBlock(slot, n, true, true))); r != rc::OK)
        return r;
    // The previous block is linked only after the new one is stored, so a failed append leaves no
    // link to a block that is not there. The link is changed in memory here; writeDivisionLink or
    // commitProject puts it into the file.
    if (n > 1) {
        const auto link = static_cast<std::int32_t>(table.offset[static_cast<std::size_t>(n - 1)] -
                                                    table.offset[static_cast<std::size_t>(n - 2)]);
        table.blockOf(n - 1)->link = link;
        table.stateOf(n - 1)->linkChanged = 1;
    }
    return rc::OK;
}

int KVTPIO::appendEventBlock(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    EventTable& table = *s.events;
    // Does nothing while the last event block still has room, as appendDivision does for sections.
    if (table.count > 0 && !table.block[static_cast<std::size_t>(table.count - 1)]->isFull()) return rc::OK;
    if (s.endOfData == 0 || s.archive) {
        // Marked changed, or the header would not be written and the first
        // event block would take its place.
        s.headerChanged = 1;
        if (const int r = writeProjectHeader(slot); r != rc::OK) return r;
    }
    beginSave(slot);
    const int n = table.addBlock(s.endOfData);
    if (n < 0) return endSave(slot, n);
    table.changed[static_cast<std::size_t>(n - 1)] = 1;
    if (const int r = wholeRecordResult(slot, endSave(slot, writeEventBlock(slot, n, true))); r != rc::OK) return r;
    // The block before now points to the new one, but its copy in the file still has the old link.
    // The changed flag makes commitProject write that block again in full.
    if (n > 1) {
        const auto i = static_cast<std::size_t>(n - 1);
        table.block[i - 1]->link = static_cast<std::int32_t>(table.offset[i] - table.offset[i - 1]);
        table.changed[i - 1] = 1;
    }
    return rc::OK;
}

int KVTPIO::writeSectionDataRecord(int slot, const std::string* leading, const std::string* text,
                                   SectionFormat* format, std::uint32_t* recordOffset) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    // The lengths are 16 and 32 bits wide in the record: refuse, never wrap.
    if (leading && leading->size() > 0xFFFF) return rc::BAD_ARGUMENT;
    SectionDataHeader header;
    header.setDefaults();
    std::string_view body;
    if (text) {
        // A ruler line at the start of the text goes into the header and is left out of the body.
        // With no such line taken is 0 and the whole text is stored. readSectionDataRecord puts
        // the line back in front.
        const int taken = rulerFromLine(*text, header.ruler);
        body = std::string_view(*text).substr(static_cast<std::size_t>(taken));
        if (format) rulerToFormat(header.ruler, *format, s.lineBasis);
    }
    if (body.size() > 0xFFFFFFFFu) return rc::BAD_ARGUMENT;
    header.leadingLength = static_cast<std::uint16_t>(leading ? leading->size() : 0);
    header.textLength = static_cast<std::uint32_t>(body.size());
    const std::uint64_t size = header.recordSize();
    // The end of the record must still fit a 32-bit offset. The test comes before the write, so a
    // refusal leaves both the file and endOfData alone.
    if (std::uint64_t{s.endOfData} + size > std::numeric_limits<std::uint32_t>::max()) return rc::WRITE_FAILED;

    if (recordTarget(s)) {
        std::string bytes(SectionDataHeader::kSize, '\0');
        header.writeTo(reinterpret_cast<std::uint8_t*>(bytes.data()));
        if (leading) bytes += *leading;
        bytes += body;
        // The bytes put together here must add up to header.recordSize(), because endOfData moves
        // on by that size and the next record starts there.
        bytes.append(SectionDataHeader::paddingFor(header.leadingLength + std::uint64_t{header.textLength}),
                     static_cast<char>(SectionDataHeader::kPadByte));
        // rc::SAVE_UNDONE is passed on because it means the file was put back; any other failure
        // is reported as rc::WRITE_FAILED.
        if (const int r = storeWrite(s, s.endOfData, bytes.data(), bytes.size(), false); r != rc::OK)
            return r == rc::SAVE_UNDONE ? r : rc::WRITE_FAILED;
    }
    // The record is now in place but nothing refers to it yet. The caller has to keep this offset,
    // as storeSectionData does in the section's record.
    if (recordOffset) *recordOffset = s.endOfData;
    s.endOfData += static_cast<std::uint32_t>(size);
    return rc::OK;
}

// ---------------------------------------------------------------------------
// Commit

int KVTPIO::commitProject(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    // A read-only project is never written: its handle may not even allow it.
    if (s.header->readOnly || (s.file && s.openMode == 1)) return rc::OK;
    // The header on disk is read and parsed again first, so a file that can no longer be read or
    // is not accepted stops the commit before the first write.
    if (!s.isTemporary && s.file) {
        if (const int r = readProjectHeader(*s.file); r != rc::OK) return r;
    }
    // Everything below is written all or nothing.
    const std::uint32_t endBefore = s.endOfData;
    beginSave(slot);
    int result = rc::OK;
    if (s.headerChanged) {
        // Projects of up to 16 divisions are written as version 1 so that
        // older readers take them.
        const std::uint8_t kept = s.header->version;
        // With 20 divisions, version 1 is raised to 2 and stays so in memory. With 5 divisions and
        // version 3, the file gets 1 and the header in memory goes back to 3 after the write.
        if (s.divisions->count > 16) {
            if (kept <= 1) s.header->version = 2;
        } else if (kept >= 2) {
            s.header->version = 1;
        }
        const std::uint8_t written = s.header->version;
        result = writeProjectHeader(slot);
        if (result != rc::OK) return endSave(slot, result, true);
        if (s.divisions->count <= 16 && written == 1 && kept >= 2) s.header->version = kept;
    }
    // writeEventBlock skips unchanged blocks by itself, so all of them can be passed to it. Both
    // loops stop at the first failure and leave its result for endSave.
    for (int n = 1; n <= s.events->count && result == rc::OK; ++n) result = writeEventBlock(slot, n, false);
    for (int n = 1; n <= s.divisions->count && result == rc::OK; ++n) {
        const DivisionState& state = *s.divisions->stateOf(n);
        // Any of the small changes leads to one write of the whole block, which clears all its
        // flags. The force argument is needed because blockChanged may be 0 here.
        const bool any = state.blockChanged || state.linkChanged || state.countChanged ||
                         std::any_of(state.recordChanged.begin(), state.recordChanged.end(),
                                     [](std::int32_t f) { return f != 0; });
        if (any) result = writeDivisionBlock(slot, n, false, true);
    }
    if (const int r = endSave(slot, result, true); r != rc::OK) {
        // Still open with its changes: the header goes to offset 0 again.
        if (r == rc::SAVE_UNDONE) s.endOfData = endBefore;
        return r;
    }
    s.committedLength = s.endOfData;
    return rc::OK;
}

// ---------------------------------------------------------------------------
// Section texts

int KVTPIO::storeSectionData(codenum code, const std::string* path, const std::string* text,
                             const std::string* leading, const SectionFormat* previousFormat) {
    DivisionRef d;
    if (const int r = divisionOf(*this, code, d); r != rc::OK) return r;
    const int slot = codeSlot(code);
    SectionFormat fromRuler;  // flags 0: not valid unless a ruler says so
    std::uint32_t offset = 0;
    // The leading bytes default to the path when none are given. The data record is written first,
    // and the section's record is changed only after that has worked, so a failure leaves it as it
    // was.
    const int r = writeSectionDataRecord(slot, leading ? leading : path, text, &fromRuler, &offset);
    if (r != rc::OK) return r;
    SectionRecord& record = d.block->record(d.section);
    // The offset is kept relative to the division block: data at 12000 for a block at 5000 is
    // stored as 7000. To read it back, the block's offset has to be added before
    // readSectionDataRecord is called.
    record.dataOffset = offset - d.offset;
    // Only memory has changed so far; writeSectionRecord or commitProject takes the record to the
    // file.
    d.state->recordChanged[static_cast<std::size_t>(d.section - 1)] = 1;
    mergeSectionFormat(record.format, previousFormat, fromRuler);
    if (path) {
        struct stat st {};
        // A file that cannot be examined leaves the stamp as it was and does not fail the call,
        // since the text is already stored by then.
        if (::stat(localPath(*path).c_str(), &st) == 0) {
            std::tm local{};
            const std::time_t when = st.st_mtime;
            // tm counts years from 1900 and months from 0, so January 2024 arrives as 124 and 0
            // and is set as 2024 and 1.
            if (::localtime_r(&when, &local))
                record.stamp.set(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                                 local.tm_sec);
        }
    }
    return rc::OK;
}

int KVTPIO::addSectionData(codenum code, const std::string* path, const std::string* leading,
                           const SectionFormat* previousFormat) {
    // Without a path a data record with no text is still written, so the section gets a valid
    // offset.
    if (!path) return storeSectionData(code, nullptr, nullptr, leading, previousFormat);
    std::string text;
    if (const int r = readFileToBuffer(*path, text); r != rc::OK) return r;
    // An empty file is refused before anything is written, and the section keeps the data it had.
    if (text.empty()) return rc::SHORT_READ;
    return storeSectionData(code, path, &text, leading ? leading : path, previousFormat);
}

int KVTPIO::loadSectionData(int slot, std::uint32_t offset, SectionDataHeader& header, std::string* leading,
                            std::string* text, const SectionFormat* format, int outputOption, int readMode,
                            int* rulerLineLength, int parseFlags) {
    if (rulerLineLength) *rulerLineLength = 0;
    if (text) text->clear();
    std::string local;
    // The text is read and converted even when the caller wants none, so damage and conversion
    // errors are still reported.
    std::string* target = text ? text : &local;
    int lineLength = 0;
    if (const int r = readSectionDataRecord(slot, offset, header, leading, target, format, &lineLength); r != rc::OK) {
        target->clear();
        return r;
    }
    if (readMode == 1) {
        const MasterTextConverter& convert = masterConverter();
        const int french = format && (format->flags & SectionFormat::kFrench) ? 1 : 0;
        // Bit 2 wins over bit 4: parseFlags 6 gives privacy 2, and 4 alone gives 1.
        const int privacy = (parseFlags & 2) ? 2 : (parseFlags & 4) ? 1 : 0;
        std::string converted;
        // This view points into target, which therefore must not change until the converter has
        // returned. Its output goes to a string of its own for that reason.
        const std::string_view structured = std::string_view(*target).substr(static_cast<std::size_t>(lineLength));
        if (const int r = convert(structured, french, outputOption, privacy, converted); r < 0) {
            target->clear();
            return r;
        }
        // The converter's own ruler line gives way to the stored one.
        target->resize(static_cast<std::size_t>(lineLength));
        // The converter's output starts with a short ruler line, so its first 48 bytes are
        // dropped: 500 bytes add 452 behind the stored line. Output of 48 bytes or fewer adds
        // nothing.
        if (converted.size() > kShortRulerLine) target->append(converted, kShortRulerLine, std::string::npos);
    } else if (readMode == 2) {
        // This mode returns the text alone, so the reported ruler length has to become 0 as well.
        target->erase(0, static_cast<std::size_t>(lineLength));
        lineLength = 0;
    }
    if (rulerLineLength) *rulerLineLength = lineLength;
    return rc::OK;
}

KVTPIO::MasterTextConverter KVTPIO::setMasterTextConverter(MasterTextConverter converter) {
    // Hands back the converter in use until now, so that a caller can restore it later. An empty
    // one selects convertMasterText again, which keeps the shared converter callable.
    return std::exchange(masterConverter(), converter ? std::move(converter) : MasterTextConverter(convertMasterText));
}

// ---------------------------------------------------------------------------
// Rulers and formats

int KVTPIO::rulerFromLine(std::string_view text, RulerRecord& ruler) {
    // A ruler line is known by its first two bytes, 0 and 3. Anything else is plain text: the
    // ruler is marked undefined and no bytes are taken.
    if (text.size() < 2 || text[0] != '\0' || text[1] != '\x03') {
        ruler.validity = RulerRecord::kUndefined;
        return 0;
    }
    std::uint8_t bytes[RulerRecord::kSize] = {};
    const std::size_t available = std::min(text.size(), RulerRecord::kSize);
    std::memcpy(bytes, text.data(), available);
    const auto* cr = std::find(bytes, bytes + available, static_cast<std::uint8_t>('\r'));
    std::size_t taken;
    // The font name starts at byte 62, and even an empty one has its terminator there, so the CR
    // of a long line stands at 63 or later. A short line has its CR at 46 and takes the other
    // branch.
    if (cr != bytes + available && cr - bytes >= 63) {
        const auto at = static_cast<std::size_t>(cr - bytes);
        // The CR and what follows it belong to the text, not to the ruler. The fill byte also ends
        // a font name that has no terminator, as rulerToFormat and rulerToLine both stop at it.
        std::fill(bytes + at, bytes + RulerRecord::kSize, kFill);
        // CR LF; a CR without its LF ends the line all the same.
        taken = at + 1 + (at + 1 < text.size() && text[at + 1] == '\n' ? 1 : 0);
    } else {
        // Byte 46 becomes 0, which is how rulerToLine recognises a ruler without a font part. A
        // text of fewer than 48 bytes is taken up whole.
        std::fill(bytes + 46, bytes + RulerRecord::kSize, 0);
        taken = std::min(kShortRulerLine, text.size());
    }
    bytes[23] = RulerRecord::kValid;
    ruler.readFrom(bytes);
    return static_cast<int>(taken);
}

std::string KVTPIO::rulerToLine(const RulerRecord& ruler) {
    if (!ruler.isDefined()) return {};
    std::uint8_t bytes[RulerRecord::kSize];
    ruler.writeTo(bytes);
    // The short form is 46 bytes. With a font part the line runs through the name: for a name of
    // two letters at 62 and 63 the terminator is at 64, end becomes 65, and CR LF follow.
    std::size_t end = 46;
    if (bytes[46] != 0) {
        // Up to and including the font name's terminator; a name without one
        // ends where a long line's CR stood.
        end = 62;
        while (end < RulerRecord::kSize && bytes[end] != 0 && bytes[end] != kFill) ++end;
        if (end < RulerRecord::kSize && bytes[end] == 0) ++end;
    }
    std::string line(reinterpret_cast<const char*>(bytes), end);
    line += "\r\n";
    return line;
}

void KVTPIO::rulerToFormat(const RulerRecord& ruler, SectionFormat& format, std::uint16_t lineBasis) {
    const int basis = lineBasis ? lineBasis : 66;
    // Margins are stored 32 higher than the column. A margin byte of 97 is column 65, and with a
    // basis of 66 the width is 66 * 65 * 10 / 72 = 595.
    const int width = basis * (ruler.rightMargin - 32) * 10 / 72;
    format.width = static_cast<std::uint16_t>(std::clamp(width, 0, static_cast<int>(SectionFormat::kWidthMask)));
    if (ruler.hasFontPart()) {
        std::string name;
        for (std::size_t i = 0; i < SectionFormat::kFontNameSize; ++i) {
            const char c = ruler.fontName[i];
            if (c == '\0' || static_cast<std::uint8_t>(c) == kFill) break;
            name += c;
        }
        format.setFontName(name);
        format.fontSize = clampedByte(ruler.fontSize - 32);
    } else {
        format.setFontName("");
        format.fontSize = 0;
    }
    format.auxFlags &= static_cast<std::uint8_t>(~SectionFormat::kAuxBlankMarks);
    format.flags &= static_cast<std::uint8_t>(~(SectionFormat::kJustified | SectionFormat::kFrench));
    if (ruler.justified == kBar) format.flags |= SectionFormat::kJustified;
    if (ruler.french == kBar) format.flags |= SectionFormat::kFrench;
    format.indents.noteIndent = clampedByte(ruler.noteIndent - 32);
    format.indents.titleIndent = clampedByte(ruler.baseValue - 32);
    for (std::size_t i = 0; i < RulerRecord::kLevels; ++i) {
        format.indents.levelColumns[i] = clampedByte(ruler.levelColumns[i] - 32);
        std::uint8_t value = format.indents.levelValues[i];
        value = static_cast<std::uint8_t>((value & 0xF0) | ((ruler.lowNibbles[i] - 32) & 0x0F));
        // Each level value packs two numbers of four bits. Ruler bytes 35 (low) and 34 (high) give
        // 3 and 2, so 0x23. Without a font part the ruler has no high halves, and the format keeps
        // its own.
        if (ruler.hasFontPart()) value = static_cast<std::uint8_t>((value & 0x0F) | (((ruler.highNibbles[i] - 32) & 0x0F) << 4));
        format.indents.levelValues[i] = value;
    }
    // The fields above are filled even from an undefined ruler, so a caller has to look at kValid
    // before it uses them. mergeSectionFormat returns at once without it.
    if (ruler.isDefined())
        format.flags |= SectionFormat::kValid;
    else
        format.flags &= static_cast<std::uint8_t>(~SectionFormat::kValid);
}

void KVTPIO::formatToRuler(const SectionFormat& format, RulerRecord& ruler) {
    if (!(format.flags & SectionFormat::kValid)) {
        ruler.validity = RulerRecord::kUndefined;
        return;
    }
    // Has to be set before the levels, whose columns are limited to this margin below.
    ruler.rightMargin = clampedByte(32 + widthToColumns(format.width));
    ruler.fontName.fill('\0');
    for (std::size_t i = 0; i < SectionFormat::kFontNameSize && format.fontName[i] != '\0'; ++i)
        ruler.fontName[i] = format.fontName[i];
    ruler.fontSize = clampedByte(format.fontSize + 32);
    if (format.auxFlags & SectionFormat::kAuxBlankMarks) ruler.marks = {kBlank, kBlank};
    ruler.justified = (format.flags & SectionFormat::kJustified) ? kBar : kBlank;
    ruler.french = (format.flags & SectionFormat::kFrench) ? kBar : kBlank;
    ruler.noteIndent = clampedByte(format.indents.noteIndent + 32);
    ruler.baseValue = clampedByte(format.indents.titleIndent + 32);
    for (std::size_t i = 0; i < RulerRecord::kLevels; ++i) {
        // With a margin byte of 97, a level at column 80 would be stored as 112 and is held at 97,
        // so that no level starts to the right of the text.
        ruler.levelColumns[i] = std::min(clampedByte(format.indents.levelColumns[i] + 32), ruler.rightMargin);
        ruler.lowNibbles[i] = static_cast<std::uint8_t>(32 + (format.indents.levelValues[i] & 0x0F));
        ruler.highNibbles[i] = static_cast<std::uint8_t>(32 + (format.indents.levelValues[i] >> 4));
    }
    ruler.levelRepeat.fill(ruler.levelColumns[RulerRecord::kLevels - 1]);
    ruler.bytes43.fill(kBlank);
    ruler.bytes59.fill(kBlank);
    ruler.validity = RulerRecord::kValid;
}

int KVTPIO::getProjectRuler(int slot, std::string& line) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    RulerRecord ruler;
    // Defaults come first because formatToRuler fills nothing in when the project's format is not
    // valid. It also marks the ruler undefined in that case, which is why validity is set again
    // further down.
    ruler.setDefaults();
    formatToRuler(slotAt(slot)->header->defaultFormat, ruler);
    // Text brought into a French project is French.
    if (slotAt(slot)->header->language == 1) ruler.french = kBar;
    ruler.highNibbles[0] = 0;  // no font part: the short line
    ruler.validity = RulerRecord::kValid;
    std::uint8_t bytes[RulerRecord::kSize];
    ruler.writeTo(bytes);
    line.assign(reinterpret_cast<const char*>(bytes), 46);
    line += "\r\n";
    return rc::OK;
}

void KVTPIO::effectiveSectionFormat(SectionFormat& result, const SectionFormat& projectFormat,
                                    const SectionFormat& sectionFormat) {
    // A section without a valid format takes the project's as a whole, without its auxiliary
    // flags. If neither is valid, result keeps what the caller put there.
    if (!(sectionFormat.flags & SectionFormat::kValid)) {
        if (projectFormat.flags & SectionFormat::kValid) {
            result = projectFormat;
            result.auxFlags = 0;
        }
        return;
    }
    result = sectionFormat;
    // From here the section's format is the base, and each property whose given bit is not set
    // comes from the project. The bits are the ones mergeSectionFormat raises when a ruler departs
    // from the previous format.
    const std::uint8_t given = sectionFormat.flags;
    if (!(given & SectionFormat::kJustificationGiven))
        result.flags = static_cast<std::uint8_t>((result.flags & ~SectionFormat::kJustified) |
                                                 (projectFormat.flags & SectionFormat::kJustified));
    if (!(given & SectionFormat::kWidthGiven))
        result.width = static_cast<std::uint16_t>((result.width & SectionFormat::kWidthChanged) |
                                                  (projectFormat.width & SectionFormat::kWidthMask));
    // A section gives a font only with its bit set and a name of its own.
    const bool ownName = sectionFormat.fontName[0] != '\0';
    if (!(given & SectionFormat::kFontGiven) || !ownName) result.fontName = projectFormat.fontName;
    if (!(given & SectionFormat::kFontSizeGiven) || !ownName) result.fontSize = projectFormat.fontSize;
    if (!(given & SectionFormat::kIndentsGiven)) result.indents = projectFormat.indents;
}

void KVTPIO::mergeSectionFormat(SectionFormat& record, const SectionFormat* previous, const SectionFormat& fromRuler) {
    if (!(fromRuler.flags & SectionFormat::kValid)) return;
    if (previous) record = *previous;
    // With no previous format the ruler is compared with the record itself.
    const SectionFormat& before = previous ? *previous : record;
    // Given bits are raised only against a previous format. Without one the ruler's values are
    // copied but no bit is added, so effectiveSectionFormat goes on using the project's values
    // unless the record had the bits already.
    const auto mark = [&](std::uint8_t bit) {
        if (previous) record.flags |= bit;
    };
    record.flags = static_cast<std::uint8_t>((record.flags & ~SectionFormat::kFrench) |
                                             (fromRuler.flags & SectionFormat::kFrench));

    const std::uint8_t just = fromRuler.flags & SectionFormat::kJustified;
    if (just != (before.flags & SectionFormat::kJustified) && just != (record.flags & SectionFormat::kJustified)) {
        record.flags = static_cast<std::uint8_t>((record.flags & ~SectionFormat::kJustified) | just);
        mark(SectionFormat::kJustificationGiven);
    }
    const std::uint16_t width = fromRuler.width & SectionFormat::kWidthMask;
    // A width marked kWidthChanged in the previous format outlasts the ruler. Without that mark, a
    // previous width of 660 and a ruler width of 595 store 595 and set kWidthGiven.
    const bool widthLocked = previous && (previous->width & SectionFormat::kWidthChanged);
    if (!widthLocked && width != (before.width & SectionFormat::kWidthMask) &&
        width != (record.width & SectionFormat::kWidthMask)) {
        record.width = static_cast<std::uint16_t>((record.width & SectionFormat::kWidthChanged) | width);
        mark(SectionFormat::kWidthGiven);
    }
    if (fromRuler.fontName != before.fontName && fromRuler.fontName != record.fontName) {
        record.fontName = fromRuler.fontName;
        mark(SectionFormat::kFontGiven);
    }
    if (fromRuler.fontSize != before.fontSize && fromRuler.fontSize != record.fontSize) {
        record.fontSize = fromRuler.fontSize;
        mark(SectionFormat::kFontSizeGiven);
    }
    // The ruler carries no usable columns for levels 11 to 13.
    ParaIndents indents = fromRuler.indents;
    if (previous)
        for (std::size_t i = 10; i < 13; ++i) indents.levelColumns[i] = previous->indents.levelColumns[i];
    // Indents are compared and replaced as one set, so a single different column makes the section
    // keep all of its own indents. The copied columns above count as equal here.
    if (!(previous && indents == previous->indents) && !(indents == record.indents)) {
        record.indents = indents;
        mark(SectionFormat::kIndentsGiven);
    }
    record.flags |= SectionFormat::kValid;
}
