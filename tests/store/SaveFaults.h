#pragma once
// Test support for the all-or-nothing saves: a fault injector on the file
// layer under FileHandle, and the state of a project file as a reopening
// store sees it, for comparing with the states before and after a save.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/FileOperationHook.h"
#include "platform/ResultCodes.h"
#include "store/DivisionState.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"

namespace savefaults {

// Gives a section a new title, marked for the next save.
inline void retitle(KVTPIO& store, codenum code, const std::string& title) {
    SectionRecord& r = *store.getSectionRecord(code);
    r.title.fill('\0');
    title.copy(r.title.data(), r.title.size() - 1);
    store.slotAt(codeSlot(code))->divisions->stateOf(codeDivision(code))->recordChanged[static_cast<std::size_t>(
        codeSection(code) - 1)] = 1;
}

// Counts the file operations (writes, flushes, truncations, renames,
// removals, and with `closes` the closes of open files) and fails the one
// numbered failAt (1-based; 0 fails none), or with `lasting` every one from
// there on, as a device that stays broken: a write with "no space left"
// after landing half of its bytes, the others with an I/O error. `before`
// runs before each operation, with its number.
class FaultInjector {
public:
    explicit FaultInjector(int failAt = 0, std::function<void(int, const FileOperation&)> before = {},
                           bool closes = false, bool lasting = false)
        : failAt_(failAt), before_(std::move(before)) {
        previous_ = setFileOperationHook([this, closes, lasting](const FileOperation& op) {
            if (op.kind == FileOperationKind::Close && !closes) return 0;
            ++count;
            if (before_) before_(count, op);
            if (failAt_ == 0 || count < failAt_ || (count > failAt_ && !lasting)) return 0;
            failed = true;
            return op.kind == FileOperationKind::Write ? ENOSPC : EIO;
        });
    }
    ~FaultInjector() { setFileOperationHook(std::move(previous_)); }
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    int count = 0;
    bool failed = false;

private:
    int failAt_;
    std::function<void(int, const FileOperation&)> before_;
    FileOperationHook previous_;
};

// What a store that opens the file finds (a journal left beside it is
// played back first): the header, every division's count and every section
// record's fields with a hash of its stored text. Date and time stamps are
// kept only as set or not set, so that two runs a second apart compare
// equal. withLength adds the file's length (leftovers past the last record).
inline std::string projectState(const std::string& path, bool withLength) {
    KVTPIO store;
    int slot = 0;
    std::ostringstream out;
    const int opened = store.openProject(path, 2, slot);
    if (opened != rc::OK) {
        out << "open " << opened;
        return out.str();
    }
    out << "load " << store.loadProjectIndex(slot) << "\n";
    ProjectSlot& s = *store.slotAt(slot);
    std::uint8_t header[ProjectHeader::kSize];
    s.header->writeTo(header);
    out << std::hash<std::string>{}(std::string(reinterpret_cast<const char*>(header), sizeof header)) << "\n";
    out << "events " << s.events->count << " divisions " << s.divisions->count << "\n";
    for (int d = 1; d <= s.divisions->count; ++d) {
        const DivisionBlock& block = *s.divisions->blockOf(d);
        out << "division " << d << " link " << block.link << " sections " << block.sectionCount << "\n";
        for (int n = 1; n <= block.sectionCount; ++n) {
            std::uint8_t bytes[SectionRecord::kSize];
            block.record(n).writeTo(bytes);
            for (std::size_t at : {std::size_t{12}, std::size_t{456}}) {
                const bool set = bytes[at] != 0;
                std::fill(bytes + at, bytes + at + 20, 0);
                bytes[at] = set ? 1 : 0;
            }
            std::string text = "<none>";
            const SectionRecord& r = block.record(n);
            if (r.dataOffset) {
                SectionDataHeader head;
                std::string leading, body;
                const std::uint32_t at = s.divisions->offset[static_cast<std::size_t>(d - 1)] + r.dataOffset;
                text = store.readSectionDataRecord(slot, at, head, &leading, &body) == rc::OK
                           ? std::to_string(std::hash<std::string>{}(leading + body))
                           : "<unreadable>";
            }
            out << "  " << n << " " << std::string(r.title.data(), ::strnlen(r.title.data(), r.title.size())) << " "
                << std::hash<std::string>{}(std::string(reinterpret_cast<const char*>(bytes), sizeof bytes)) << " "
                << text << "\n";
        }
    }
    if (withLength) out << "length " << s.endOfData << "\n";
    store.closeProject(slot);
    return out.str();
}

// The lines of `state` that differ from `expected`, for messages.
inline std::string differences(const std::string& state, const std::string& expected) {
    std::istringstream a(state), b(expected);
    std::string x, y, out;
    while (std::getline(a, x)) {
        if (!std::getline(b, y)) y = "<end>";
        if (x != y) out += "  found: " + x + "\n  wanted: " + y + "\n";
    }
    while (std::getline(b, y)) out += "  missing: " + y + "\n";
    return out;
}

}  // namespace savefaults
