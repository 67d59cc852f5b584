#include "store/RollbackJournal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "store/ByteOrder.h"
#include "store/KVTPIOFileAccess.h"
#include "store/ResultCodes.h"

namespace {

constexpr char kMagic[8] = {'K', 'V', 'T', 'J', 'R', 'N', 'L', 0x01};
constexpr std::size_t kHeadSize = 28;  // magic, length, count, body size, checksum
constexpr std::size_t kChecked = 20;   // head bytes the checksum covers
constexpr std::uint32_t kReadOnly = FileHandle::modeRead | FileHandle::shareDenyNone | FileHandle::typeBinary;

std::uint64_t fnv1a(std::uint64_t hash, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= static_cast<std::uint8_t>(bytes[i]);
        hash *= 0x100000001B3ull;
    }
    return hash;
}
constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ull;

std::string folderOf(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

// After the commit point nothing may fail a save any more: this sync only
// makes the removal durable sooner, and no injected fault reaches it.
void syncFolderQuietly(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string RollbackJournal::pathFor(const std::string& localProjectPath) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(localProjectPath, ec);
    return (ec ? localProjectPath : real.string()) + "-journal";
}

int RollbackJournal::write(const std::string& journalPath, const FileHandle& project, std::uint32_t committedLength,
                           const std::vector<Entry>& entries) {
    std::string body;
    for (const Entry& e : entries) {
        std::uint8_t head[8];
        le::putU32(head, e.offset);
        le::putU32(head + 4, static_cast<std::uint32_t>(e.bytes.size()));
        body.append(reinterpret_cast<const char*>(head), sizeof head);
        body += e.bytes;
    }
    if (body.size() > 0xFFFFFFFFu) return rc::WRITE_FAILED;
    std::string image(kHeadSize, '\0');
    auto* head = reinterpret_cast<std::uint8_t*>(image.data());
    std::copy(std::begin(kMagic), std::end(kMagic), image.begin());
    le::putU32(head + 8, committedLength);
    le::putU32(head + 12, static_cast<std::uint32_t>(entries.size()));
    le::putU32(head + 16, static_cast<std::uint32_t>(body.size()));
    const std::uint64_t sum = fnv1a(fnv1a(kFnvStart, image.data(), kChecked), body.data(), body.size());
    le::putU32(head + 20, static_cast<std::uint32_t>(sum));
    le::putU32(head + 24, static_cast<std::uint32_t>(sum >> 32));
    image += body;

    // Written whole under another name first, so that the journal's name
    // never shows a journal still being written.
    const std::string folder = folderOf(journalPath);
    std::string pattern = folder + "." + journalPath.substr(folder.size()) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return rc::OPEN_FAILED;
    ::close(fd);
    const std::string side = pattern;
    FileHandle file;
    if (file.open(side, FileHandle::modeReadWrite | FileHandle::shareExclusive | FileHandle::typeBinary) != 0) {
        ::unlink(side.c_str());
        return rc::OPEN_FAILED;
    }
    // Whoever may write the project may also play its journal back.
    struct stat st {};
    if (::fstat(project.fd(), &st) == 0) {
        (void)::fchown(file.fd(), st.st_uid, st.st_gid);  // only where allowed
        (void)::fchmod(file.fd(), st.st_mode & 07777);
    }
    int result = file.write(image.data(), image.size()) == 0 && file.flush() == 0 ? rc::OK : rc::WRITE_FAILED;
    file.close();
    if (result == rc::OK && FileHandle::rename(side, journalPath) != 0) result = rc::WRITE_FAILED;
    if (result != rc::OK) {
        ::unlink(side.c_str());
        return result;
    }
    // Some file systems cannot sync a folder at all (or this user may not
    // read it); there the rename is as durable as it can be made.
    const int synced = FileHandle::syncFolder(folder);
    if (synced != 0 && synced != EINVAL && synced != ENOTSUP && synced != EACCES) {
        // Not known to be durable: the project file is not touched.
        ::unlink(journalPath.c_str());
        return rc::WRITE_FAILED;
    }
    return rc::OK;
}

RollbackJournal::Found RollbackJournal::read(const std::string& journalPath, std::uint64_t projectLength,
                                             std::uint32_t& committedLength, std::vector<Entry>& entries) {
    entries.clear();
    committedLength = 0;
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0) return Found::None;
    FileHandle file;
    if (!S_ISREG(st.st_mode) || file.open(journalPath, kReadOnly) != 0) return Found::CutShort;
    std::uint64_t size = 0;
    if (storeio::fileLength(file, size) != rc::OK || size < kHeadSize) return Found::CutShort;
    std::string head(kHeadSize, '\0');
    if (storeio::readAt(file, 0, head.data(), head.size()) != rc::OK) return Found::CutShort;
    const auto* h = reinterpret_cast<const std::uint8_t*>(head.data());
    if (!std::equal(std::begin(kMagic), std::end(kMagic), head.begin())) return Found::CutShort;
    const std::uint32_t committed = le::getU32(h + 8);
    const std::uint32_t count = le::getU32(h + 12);
    const std::uint32_t bodySize = le::getU32(h + 16);
    const std::uint64_t sum = le::getU32(h + 20) | std::uint64_t{le::getU32(h + 24)} << 32;
    // A journal never holds more than a few copies of the committed part.
    if (size != kHeadSize + std::uint64_t{bodySize} || committed > projectLength ||
        bodySize > 8 * std::uint64_t{count} + 4 * std::uint64_t{committed})
        return Found::CutShort;
    std::string body(bodySize, '\0');
    if (storeio::readAt(file, kHeadSize, body.data(), body.size()) != rc::OK) return Found::CutShort;
    if (fnv1a(fnv1a(kFnvStart, head.data(), kChecked), body.data(), body.size()) != sum) return Found::CutShort;

    std::size_t at = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        if (body.size() - at < 8) return Found::CutShort;
        const auto* p = reinterpret_cast<const std::uint8_t*>(body.data() + at);
        Entry e;
        e.offset = le::getU32(p);
        const std::uint32_t length = le::getU32(p + 4);
        at += 8;
        if (body.size() - at < length || std::uint64_t{e.offset} + length > committed) return Found::CutShort;
        e.bytes.assign(body, at, length);
        at += length;
        entries.push_back(std::move(e));
    }
    if (at != body.size()) return Found::CutShort;
    committedLength = committed;
    return Found::Hot;
}

int RollbackJournal::restore(FileHandle& project, const std::vector<Entry>& entries, std::uint64_t length) {
    bool touched = false;
    for (const Entry& e : entries) {
        if (storeio::writeAt(project, e.offset, e.bytes.data(), e.bytes.size()) != rc::OK) return rc::WRITE_FAILED;
        touched = true;
    }
    std::uint64_t now = 0;
    if (storeio::fileLength(project, now) != rc::OK) return rc::WRITE_FAILED;
    if (now > length) {
        if (project.truncate(static_cast<std::int64_t>(length)) != 0) return rc::WRITE_FAILED;
        touched = true;
    }
    if (touched && project.flush() != 0) return rc::WRITE_FAILED;
    return rc::OK;
}

int RollbackJournal::remove(const std::string& journalPath) {
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0 && errno == ENOENT) return rc::OK;
    if (const int error = FileHandle::remove(journalPath); error != 0 && error != ENOENT) return rc::NOT_REMOVED;
    syncFolderQuietly(folderOf(journalPath));
    return rc::OK;
}

int RollbackJournal::recover(const std::string& localProjectPath) {
    const std::string journalPath = pathFor(localProjectPath);
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0 && errno == ENOENT) return rc::OK;  // the usual case
    std::uint64_t length = 0;
    {
        FileHandle project;
        if (project.open(localProjectPath, kReadOnly) != 0 || storeio::fileLength(project, length) != rc::OK)
            return rc::OK;  // the open that follows reports it
    }
    std::uint32_t committed = 0;
    std::vector<Entry> entries;
    Found found = read(journalPath, length, committed, entries);
    if (found == Found::None) return rc::OK;
    if (found == Found::Hot) {
        // Played back only by a writer that no other writer disturbs; it
        // reads the journal again, as another writer may just have finished.
        FileHandle project;
        if (project.open(localProjectPath, FileHandle::modeReadWrite | FileHandle::shareExclusive |
                                               FileHandle::typeBinary) != 0 ||
            storeio::fileLength(project, length) != rc::OK)
            return rc::OPEN_FAILED;
        found = read(journalPath, length, committed, entries);
        if (found == Found::None) return rc::OK;
        if (found == Found::Hot) {
            if (const int r = restore(project, entries, committed); r != rc::OK) return r;
            return remove(journalPath);
        }
    }
    (void)remove(journalPath);  // cut short: the project file was not touched
    return rc::OK;
}
