/*
 * Collects many texts in one file: a count word, a table with one offset word per text, then the
 * texts end to end. create writes the table zeroed, and addText appends a text and enters its
 * offset, so 0 marks an index without text.
 */
#include "workspace/commands/CombinedPrintFile.h"

#include <cstdio>
#include <vector>

#include "common/FileHelpers.h"
#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"

int CombinedPrintFile::create(const std::string& path, std::uint32_t count) {
    if (count > 0x3FFFFFFF) return rc::BAD_ARGUMENT;
    if (file_.open(path, FileHandle::modeCreate | FileHandle::modeReadWrite | FileHandle::typeBinary) != 0)
        return rc::OPEN_FAILED;
    count_ = count;
    // With 3 texts the table ends at byte 16, where the first text starts.
    offset_ = 4 + 4 * count;
    std::vector<std::uint8_t> head(offset_, 0);
    le::putU32(head.data(), count);
    if (file_.write(head.data(), head.size()) != 0 || file_.flush() != 0) {
        file_.close();
        deleteFile(path);
        return rc::WRITE_FAILED;
    }
    return rc::OK;
}

bool CombinedPrintFile::writeWordAt(std::uint32_t position, std::uint32_t value) {
    std::uint8_t word[4];
    le::putU32(word, value);
    return file_.seek(position, SEEK_SET) == 0 && file_.write(word, sizeof word) == 0;
}

// Indexes start at 1 because word 0 holds the count.
bool CombinedPrintFile::addText(std::uint32_t index, std::string_view text) {
    if (!file_.isOpen() || index < 1 || index > count_ || text.empty()) return false;
    if (text.size() > 0xFFFFFFFFu - offset_) return false;
    const bool written = writeWordAt(4 * index, offset_) && file_.seek(offset_, SEEK_SET) == 0 &&
                         file_.write(text.data(), text.size()) == 0 && file_.flush() == 0;
    if (written) {
        offset_ += static_cast<std::uint32_t>(text.size());
        return true;
    }
    // Whatever reached the file stays out of the print.
    writeWordAt(4 * index, 0);
    // offset_ still marks the old end, so a partial text is cut off and the next one starts there.
    file_.truncate(offset_);
    file_.flush();
    return false;
}
