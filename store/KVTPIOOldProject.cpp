// Import of projects of the previous generation: a ".prj" file of fixed
// records naming the section files, and a ".res" chunk file beside it whose
// "HEDR" chunk defines the running page header.

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/FileHelpers.h"
#include "common/OemToAnsiText.h"
#include "platform/ByteOrder.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

namespace {

// Four bytes of type, two of id and four of data length precede the data of each chunk.
constexpr std::size_t kChunkHead = 10;
constexpr std::uint16_t kHeaderChunkId = 1000;
constexpr std::size_t kHeaderValues = 16;
// The last field read, the date at 789, takes two bytes and ends exactly here, so a record that
// passes the size check can be read at the fixed offsets.
constexpr std::size_t kOldRecordSize = 791;
constexpr std::uint32_t kMaxOldNumber = 99999;
constexpr std::size_t kMaxTitle = 79;
constexpr std::size_t kMaxFileBase = 47;
constexpr std::size_t kMaxProjectName = 80;
constexpr int kMaxRows = 10;
constexpr int kMaxColumns = 160;

// The position in this table becomes ResourceChunk::type, so "HEDR" must stay first:
// readOldHeaderResource looks for type 0.
constexpr const char* kChunkTypes[] = {"HEDR", "STR#", "STR "};

const std::uint8_t* bytesAt(std::string_view data, std::size_t at) {
    return reinterpret_cast<const std::uint8_t*>(data.data() + at);
}
std::uint16_t u16At(std::string_view data, std::size_t at) { return le::getU16(bytesAt(data, at)); }
std::uint32_t u32At(std::string_view data, std::size_t at) { return le::getU32(bytesAt(data, at)); }

// A length-prefixed text of at most 255 bytes.
std::string pascalText(std::string_view record, std::size_t at) {
    // The cast keeps lengths above 127 from turning negative where char is signed.
    const std::size_t length = static_cast<std::uint8_t>(record[at]);
    return std::string(record.substr(at + 1, length));
}

bool isSeparator(char c) { return c == '\\' || c == '/'; }

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    if (isSeparator(folder.back())) return folder + name;
    return folder + (folder[0] == '/' ? "/" : "\\") + name;
}

// A record's file name must name a file in its folder.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return isSeparator(c) || c == ':' || c == '\0'; });
}

// Keeps the closing separator, so the size of the result is also the index where the file name
// starts. fileBaseOf and importOldProject rely on that.
std::string folderOf(const std::string& path) {
    std::size_t cut = path.size();
    while (cut > 0 && !isSeparator(path[cut - 1])) --cut;
    return path.substr(0, cut);
}

// Drops the folder and the last extension only: "X\A.B.TXT" gives "A.B".
std::string fileBaseOf(const std::string& name) {
    const std::size_t start = folderOf(name).size();
    std::string file = name.substr(start);
    if (const std::size_t point = file.rfind('.'); point != std::string::npos) file.resize(point);
    return file;
}

// Cuts the text to the smallest of its own size, the maximum and N - 1, so the field always ends
// in a zero byte, and no bytes of an earlier value remain.
template <std::size_t N>
void putField(std::array<char, N>& field, std::string_view text, std::size_t maximum) {
    field.fill('\0');
    const std::size_t n = std::min({text.size(), maximum, N - 1});
    std::copy_n(text.begin(), n, field.begin());
}

// Messages 165 (file missing) and 166 (file empty or not added).
void showFileMessage(int number, const char* fallback, const std::string& file) {
    MessageSink::current().show(MessageTexts::current().format(number, fallback, {file}), programTitle(),
                                MessageIcon::Warning);
}

}  // namespace

// Walks the chunks from end to end and returns false at the first unknown type, incomplete head or
// length that runs past the data. The chunks found before that point stay in the vector, so
// callers must look at the result first. Empty data is valid and gives no chunks.
bool KVTPIO::parseResourceChunks(std::string_view data, std::vector<ResourceChunk>& chunks) {
    chunks.clear();
    std::size_t at = 0;
    while (at < data.size()) {
        if (data.size() - at < kChunkHead) return false;
        ResourceChunk chunk;
        chunk.type = -1;
        for (int t = 0; t < 3; ++t)
            if (data.compare(at, 4, kChunkTypes[t]) == 0) chunk.type = t;
        if (chunk.type < 0) return false;
        chunk.id = u16At(data, at + 4);
        chunk.length = u32At(data, at + 6);
        chunk.offset = at + kChunkHead;
        // Comparing with the bytes that remain, instead of adding the length to the offset, keeps
        // a huge length from wrapping round.
        if (chunk.length > data.size() - chunk.offset) return false;
        // Chunks past the twentieth are not taken.
        if (chunks.size() < static_cast<std::size_t>(kMaxResourceChunks)) chunks.push_back(chunk);
        at = chunk.offset + chunk.length;
    }
    return true;
}

// Works out five boxes from sixteen stored values and writes to the layout only after every check
// has passed, so a false result leaves it as it was.
bool KVTPIO::convertOldHeaderDefinition(std::string_view data, HeaderLayout& layout) {
    if (data.size() < 2 * kHeaderValues) return false;
    int w[kHeaderValues];
    // Each value takes two bytes, of which only the first is used, so w holds 0 to 255.
    for (std::size_t i = 0; i < kHeaderValues; ++i) w[i] = static_cast<std::uint8_t>(data[2 * i]);

    struct Box { int first, last, firstRow, lastRow; };
    const int rows = std::max(w[5] - w[4] + 1, w[1] - w[0] + 1);
    Box box[6] = {};
    // Boxes 1 and 2 must end at least one free column before the box to their right: if box 2
    // starts at column 20, box 1 ends at 18 at the latest.
    box[1] = {w[6], std::min(w[7], w[2] - 2), 1, rows};
    box[2] = {w[2], std::min(w[3], w[10] - 2), 1, rows};
    box[3] = {w[10], w[11], w[8] - w[0] + 1, w[9] - w[0] + 1};
    box[4] = {w[10], w[11], box[3].firstRow + 1, box[3].lastRow + 1};
    box[5] = {w[14], w[15], w[12] - w[0] + 1, w[13] - w[0] + 1};
    // Rows beyond three are shared out among boxes 3, 5 and 4, in that order. With 5 rows and
    // boxes 3, 4 and 5 on rows 1, 2 and 4, two rows are extra: box 3 has no row above it and takes
    // none, box 5 grows to rows 4-5, and box 4 takes the last one and covers rows 2-3.
    if (rows > 3) {
        int extra = rows - 3;
        const int k = std::min(box[3].firstRow - 1, extra);
        box[3].firstRow += k;
        box[3].lastRow += 2 * k;
        extra -= k;
        const int dateGrowth = std::min(rows - box[5].lastRow, extra);
        box[5].lastRow += dateGrowth;
        extra -= dateGrowth;
        box[4].lastRow += std::min(box[5].firstRow - box[4].lastRow - 1, extra);
    }

    // Wild values leave the prepared defaults in place.
    if (rows < 1 || rows > kMaxRows || w[15] < 1 || w[15] > kMaxColumns) return false;
    // These limits also make the casts below exact, since no row or column that passes exceeds
    // 160.
    for (int k = 1; k <= 5; ++k) {
        const Box& b = box[k];
        if (b.first < 1 || b.last > kMaxColumns || b.first > b.last || b.firstRow < 1 || b.lastRow > kMaxRows ||
            b.firstRow > b.lastRow)
            return false;
    }
    layout.rowCount = static_cast<std::uint8_t>(rows);
    layout.columnCount = static_cast<std::uint8_t>(w[15]);
    layout.itemCount = 5;
    for (int k = 1; k <= 5; ++k) {
        HeaderItem& item = layout.item(k);
        item.firstColumn = static_cast<std::uint8_t>(box[k].first);
        item.lastColumn = static_cast<std::uint8_t>(box[k].last);
        item.firstRow = static_cast<std::uint8_t>(box[k].firstRow);
        item.lastRow = static_cast<std::uint8_t>(box[k].lastRow);
    }
    return true;
}

// With a null layout this only checks that the file can be read and consists of valid chunks.
int KVTPIO::readOldHeaderResource(const std::string& resPath, HeaderLayout* layout) {
    std::string data;
    if (const int r = readFileToBuffer(resPath, data); r != rc::OK) return r;
    std::vector<ResourceChunk> chunks;
    if (!parseResourceChunks(data, chunks)) return rc::NOT_CHUNK_FILE;
    if (!layout) return rc::OK;
    for (const ResourceChunk& chunk : chunks)
        if (chunk.type == 0 && chunk.id == kHeaderChunkId) {
            // The result is not needed: a rejected definition leaves the caller's prepared layout,
            // and the file still counts as read. Only the first matching chunk is tried.
            convertOldHeaderDefinition(std::string_view(data).substr(chunk.offset, chunk.length), *layout);
            break;
        }
    return rc::OK;
}

// Returns true when the record is damaged. A short record leaves the entry and both names empty; a
// number or title out of range still gives a usable entry, which importOldSections stores before
// it stops.
bool KVTPIO::decodeOldSectionRecord(std::string_view record, SectionEntry& entry, std::string& fileName,
                                    std::string& folder) {
    entry = SectionEntry{};
    fileName.clear();
    folder.clear();
    if (record.size() < kOldRecordSize) return true;
    const std::uint32_t number = u32At(record, 0);
    // Each of the three texts takes 256 bytes, a length byte and up to 255 characters, hence the
    // offsets 4, 260 and 516, with the next field at 772.
    fileName = pascalText(record, 4);
    const std::string title = pascalText(record, 260);
    folder = pascalText(record, 516);

    entry.entryType = SectionEntry::kEntrySection;
    entry.kind = SectionEntry::kKindOrdinary;
    entry.state = SectionEntry::kStateImported;
    if (number <= kMaxOldNumber) {
        char digits[8];
        // Pads with zeros to five digits, so 42 becomes "00042". A number above 99999 would not
        // fit the field; it is left unset and reported as damage.
        std::snprintf(digits, sizeof digits, "%5.5u", static_cast<unsigned>(number));
        putField(entry.number, digits, 5);
    }
    putField(entry.title, oemToAnsiText(std::string_view(title).substr(0, kMaxTitle)), kMaxTitle);
    putField(entry.fileName, fileBaseOf(fileName), kMaxFileBase);
    entry.attributeUse = static_cast<std::uint8_t>(record[772]);
    const std::uint16_t time = u16At(record, 787);
    const std::uint16_t date = u16At(record, 789);
    // Date and time are packed in the MS-DOS way, with years counted from 1980 and seconds in
    // steps of two: time 0x6B2F gives 13:25:30.
    entry.stamp.set(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F, time >> 11, (time >> 5) & 0x3F,
                    (time & 0x1F) * 2);
    return number > kMaxOldNumber || title.size() > kMaxTitle;
}

// Adds one section for each record whose file is found and not empty. Records without such a file
// are reported to the user and skipped, and do not make the import fail.
int KVTPIO::importOldSections(int slot, const std::string& prjFolder, std::string_view records,
                              const HeaderLayout& layout) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    // A short record at the end is not one.
    for (std::size_t at = 0; records.size() - at >= kOldRecordSize; at += kOldRecordSize) {
        const std::string_view record = records.substr(at, kOldRecordSize);
        SectionEntry entry;
        std::string fileName;
        std::string folder;
        const bool damaged = decodeOldSectionRecord(record, entry, fileName, folder);

        std::string path;
        // The folder stored in the record is tried first, then the folder of the project file,
        // which finds the sections of a project that was moved as a whole.
        if (isPlainFileName(fileName)) {
            if (!folder.empty() && fileExists(joinPath(folder, fileName)))
                path = joinPath(folder, fileName);
            else if (fileExists(joinPath(prjFolder, fileName)))
                path = joinPath(prjFolder, fileName);
        }
        if (path.empty()) {
            showFileMessage(165, "The section file %1 could not be found; it is left out.", fileName);
        } else {
            std::int64_t size = 0;
            codenum made = kNoSection;
            const DivisionTable& table = *slotAt(slot)->divisions;
            // Both counts are taken before addSection, so that whatever a failed call appended can
            // be told from what was there.
            const int divisionsBefore = table.count;
            const int sectionsBefore = divisionsBefore > 0 ? table.blockOf(divisionsBefore)->sectionCount : 0;
            if (fileExists(path, &size) && size > 0 && addSection(slot, entry, &path, made) == rc::OK) {
                const SectionRef ref = SectionRef::resolve(*this, made);
                ref.record->layout = layout;
                ref.record->stamp = entry.stamp;  // the date the old project kept
                ref.markChanged();
            } else {
                // A record whose text could not be stored is not kept.
                if (table.count > 0) {
                    DivisionBlock& last = *table.blockOf(table.count);
                    // If the failed call began a new division, everything in it is dropped;
                    // otherwise only the entries beyond the old count. A last division that went
                    // from 7 to 8 sections returns to 7.
                    const int before = table.count == divisionsBefore ? sectionsBefore : 0;
                    while (last.sectionCount > before) {
                        last.record(last.sectionCount).setDefaults();
                        --last.sectionCount;
                    }
                }
                showFileMessage(166, "The section file %1 is empty or could not be added; it is left out.", fileName);
            }
        }
        // Checked only after the record was handled, so its section is kept, but the records after
        // it are not read.
        if (damaged) return rc::DAMAGED_OLD_RECORD;
    }
    return rc::OK;
}

// Needs a slot already in use and fills it. The failures that go through fail also release the
// slot, so the caller must not use it afterwards.
int KVTPIO::importOldProject(int slot, const std::string& prjPath) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    auto fail = [&](int r) {
        releaseSlot(slot);
        return r;
    };
    const std::string folder = folderOf(prjPath);
    std::string resPath = prjPath;
    const std::size_t point = resPath.rfind('.');
    // A point inside the folder part is no extension: "C:\A.B\PROJ" must become "C:\A.B\PROJ.res",
    // not "C:\A.res".
    if (point != std::string::npos && point >= folder.size()) resPath.resize(point);
    resPath += ".res";

    HeaderLayout layout;
    layout.reset();
    if (const int r = readOldHeaderResource(resPath, &layout); r != rc::OK) return fail(r);

    std::int64_t size = 0;
    if (!fileExists(prjPath, &size) || size < 1) return fail(rc::FILE_NOT_FOUND);
    std::string records;
    if (const int r = readFileToBuffer(prjPath, records); r != rc::OK) return fail(r);
    if (static_cast<std::int64_t>(records.size()) < size) return fail(rc::SHORT_READ);

    // Only negative codes give up the project; with a positive one the sections imported so far
    // are kept.
    if (const int r = importOldSections(slot, folder, records, layout); r < 0) return fail(r);

    ProjectSlot& s = *slotAt(slot);
    std::string name = fileBaseOf(prjPath);
    // A long name keeps its last 80 characters, not its first.
    if (name.size() > kMaxProjectName) name = name.substr(name.size() - kMaxProjectName);
    s.header->setName(name);
    s.header->language = 0;
    s.headerChanged = 1;
    return setProjectHeaderLayout(slot, layout);
}
