#include "store/RollbackJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <cstdlib>
#include <filesystem>

#include "platform/ByteOrder.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIOFileAccess.h"

namespace {

constexpr char kMagic[8] = {'K', 'V', 'T', 'J', 'R', 'N', 'L', 0x02};
constexpr char kOldForm = 0x01;
constexpr std::size_t kHeadSize = 32;  // magic, length, count, body size, zero, checksum
constexpr std::size_t kChecked = 24;   // head bytes the checksum covers
constexpr std::uint64_t kPiece = 512;  // the unit a device writes whole
constexpr std::uint32_t kReadOnly = FileHandle::modeRead | FileHandle::shareDenyNone | FileHandle::typeBinary;
constexpr std::uint64_t kFnvStart = 0xCBF29CE484222325ull;

std::uint64_t fnv1a(std::uint64_t hash, const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        hash ^= static_cast<std::uint8_t>(bytes[i]);
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// The pieces of [offset, offset + length): (start within the entry, length).
template <typename F>
void forEachPiece(std::uint64_t offset, std::size_t length, F f) {
    std::size_t at = 0;
    while (at < length) {
        const std::uint64_t pieceEnd = ((offset + at) / kPiece + 1) * kPiece;
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(pieceEnd - offset - at, length - at));
        f(at, n);
        at += n;
    }
}

std::size_t pieceCount(std::uint64_t offset, std::size_t length) {
    std::size_t n = 0;
    forEachPiece(offset, length, [&](std::size_t, std::size_t) { ++n; });
    return n;
}

std::string folderOf(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

std::string nameOf(const std::string& path) {
    const std::size_t cut = path.rfind('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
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
                           const std::vector<Entry>& entries, int* error) {
    if (error) *error = 0;
    std::string body;
    for (const Entry& e : entries) {
        std::uint8_t head[8];
        le::putU32(head, e.offset);
        le::putU32(head + 4, static_cast<std::uint32_t>(e.bytes.size()));
        body.append(reinterpret_cast<const char*>(head), sizeof head);
        forEachPiece(e.offset, e.bytes.size(), [&](std::size_t at, std::size_t n) {
            const std::string& now = e.after.size() == e.bytes.size() ? e.after : e.bytes;
            std::uint8_t hash[8];
            const std::uint64_t h = fnv1a(kFnvStart, now.data() + at, n);
            le::putU32(hash, static_cast<std::uint32_t>(h));
            le::putU32(hash + 4, static_cast<std::uint32_t>(h >> 32));
            body.append(reinterpret_cast<const char*>(hash), sizeof hash);
        });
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
    le::putU32(head + 24, static_cast<std::uint32_t>(sum));
    le::putU32(head + 28, static_cast<std::uint32_t>(sum >> 32));
    image += body;

    // Written whole under another name first, so that the journal's name
    // never shows a journal still being written.
    const std::string folder = folderOf(journalPath);
    std::string pattern = folder + "." + nameOf(journalPath) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        if (error) *error = errno;
        return rc::JOURNAL_BLOCKED;
    }
    ::close(fd);
    const std::string side = pattern;
    FileHandle file;
    if (const int e = file.open(side, FileHandle::modeReadWrite | FileHandle::shareExclusive | FileHandle::typeBinary);
        e != 0) {
        ::unlink(side.c_str());
        if (error) *error = e;
        return rc::JOURNAL_BLOCKED;
    }
    // Whoever may write the project may also play its journal back.
    struct stat st {};
    if (::fstat(project.fd(), &st) == 0) {
        (void)::fchown(file.fd(), st.st_uid, st.st_gid);  // only where allowed
        (void)::fchmod(file.fd(), st.st_mode & 07777);
    }
    int failure = file.write(image.data(), image.size());
    if (failure == 0) failure = file.flush();
    int result = failure == 0 ? rc::OK : rc::WRITE_FAILED;
    if (failure != 0 && error) *error = failure;
    // Still open (and locked) while it is put into place, so that no one
    // takes it for a leftover and removes it meanwhile.
    if (result == rc::OK) {
        if (const int e = FileHandle::renameExclusive(side, journalPath); e != 0) {
            result = e == EEXIST || e == EACCES || e == EPERM || e == EISDIR || e == ENOTDIR || e == ELOOP
                         ? rc::JOURNAL_BLOCKED
                         : rc::WRITE_FAILED;
            if (error) *error = e;
        }
    }
    if (const int closed = file.close(); closed != 0 && result == rc::OK) {
        ::unlink(journalPath.c_str());
        if (error) *error = closed;
        return rc::WRITE_FAILED;
    }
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
        if (error) *error = synced;
        return rc::WRITE_FAILED;
    }
    return rc::OK;
}

RollbackJournal::Found RollbackJournal::read(const std::string& journalPath, std::uint32_t owner,
                                             std::uint32_t& committedLength, std::vector<Entry>& entries) {
    entries.clear();
    committedLength = 0;
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0) return errno == ENOENT ? Found::None : Found::NotAFile;
    if (!S_ISREG(st.st_mode)) return Found::NotAFile;
    // Never through a link, never blocking on anything but a plain file.
    const int fd = ::open(journalPath.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Found::None : Found::NotAFile;
    std::string image;
    {
        struct stat own {};
        const bool plain = ::fstat(fd, &own) == 0 && S_ISREG(own.st_mode);
        if (!plain) {
            ::close(fd);
            return Found::NotAFile;
        }
        if (own.st_uid != owner && own.st_uid != ::geteuid()) {
            ::close(fd);
            return Found::ForeignOwner;
        }
        // A journal never holds more than a few copies of the committed
        // part of a file of at most 4 GB.
        if (own.st_size > (std::int64_t{1} << 34)) {
            ::close(fd);
            return Found::Damaged;
        }
        image.resize(static_cast<std::size_t>(own.st_size));
        std::size_t got = 0;
        while (got < image.size()) {
            const ssize_t n = ::read(fd, image.data() + got, image.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        ::close(fd);
        if (got != image.size()) return Found::Damaged;
    }
    if (image.size() >= 8 && std::equal(kMagic, kMagic + 7, image.begin()) && image[7] == kOldForm)
        return Found::OldForm;
    if (image.size() < kHeadSize || !std::equal(std::begin(kMagic), std::end(kMagic), image.begin()))
        return Found::Damaged;
    const auto* h = reinterpret_cast<const std::uint8_t*>(image.data());
    const std::uint32_t committed = le::getU32(h + 8);
    const std::uint32_t count = le::getU32(h + 12);
    const std::uint32_t bodySize = le::getU32(h + 16);
    const std::uint64_t sum = le::getU32(h + 24) | std::uint64_t{le::getU32(h + 28)} << 32;
    if (image.size() != kHeadSize + std::uint64_t{bodySize} || le::getU32(h + 20) != 0) return Found::Damaged;
    if (fnv1a(fnv1a(kFnvStart, image.data(), kChecked), image.data() + kHeadSize, bodySize) != sum)
        return Found::Damaged;

    const std::string_view body(image.data() + kHeadSize, bodySize);
    std::size_t at = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        if (body.size() - at < 8) return Found::Damaged;
        const auto* p = reinterpret_cast<const std::uint8_t*>(body.data() + at);
        Entry e;
        e.offset = le::getU32(p);
        const std::uint32_t length = le::getU32(p + 4);
        at += 8;
        if (std::uint64_t{e.offset} + length > committed) return Found::Damaged;
        const std::size_t pieces = pieceCount(e.offset, length);
        if ((body.size() - at) / 8 < pieces) return Found::Damaged;
        for (std::size_t i = 0; i < pieces; ++i, at += 8) {
            const auto* q = reinterpret_cast<const std::uint8_t*>(body.data() + at);
            e.afterHashes.push_back(le::getU32(q) | std::uint64_t{le::getU32(q + 4)} << 32);
        }
        if (body.size() - at < length) return Found::Damaged;
        e.bytes.assign(body.substr(at, length));
        at += length;
        entries.push_back(std::move(e));
    }
    if (at != body.size()) return Found::Damaged;
    committedLength = committed;
    return Found::Hot;
}

bool RollbackJournal::belongsTo(FileHandle& project, std::uint32_t committedLength, const std::vector<Entry>& entries) {
    std::uint64_t length = 0;
    if (storeio::fileLength(project, length) != rc::OK || length < committedLength) return false;
    std::string now;
    for (const Entry& e : entries) {
        now.assign(e.bytes.size(), '\0');
        if (storeio::readAt(project, e.offset, now.data(), now.size()) != rc::OK) return false;
        std::size_t piece = 0;
        bool whole = true;
        forEachPiece(e.offset, e.bytes.size(), [&](std::size_t at, std::size_t n) {
            const bool before = now.compare(at, n, e.bytes, at, n) == 0;
            const bool after = piece < e.afterHashes.size() && fnv1a(kFnvStart, now.data() + at, n) == e.afterHashes[piece];
            whole = whole && (before || after);
            ++piece;
        });
        if (!whole) return false;
    }
    return true;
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

int RollbackJournal::keepAside(const std::string& journalPath, std::string& keptPath) {
    keptPath.clear();
    for (int n = 1; n <= 99; ++n) {
        const std::string name = journalPath + ".kept" + (n == 1 ? std::string() : std::to_string(n));
        const int e = FileHandle::renameExclusive(journalPath, name);
        if (e == 0) {
            syncFolderQuietly(folderOf(journalPath));
            keptPath = name;
            return rc::OK;
        }
        if (e != EEXIST) return rc::NOT_REMOVED;
    }
    return rc::NOT_REMOVED;
}

int RollbackJournal::recover(const std::string& localProjectPath, Recovery& what) {
    what = Recovery{};
    const std::string journalPath = pathFor(localProjectPath);
    what.journal = journalPath;
    struct stat st {};
    if (::lstat(journalPath.c_str(), &st) != 0 && errno == ENOENT) return rc::OK;  // the usual case
    struct stat projectStat {};
    if (::stat(localProjectPath.c_str(), &projectStat) != 0) return rc::OK;  // the open that follows reports it
    const auto owner = static_cast<std::uint32_t>(projectStat.st_uid);

    std::uint32_t committed = 0;
    std::vector<Entry> entries;
    Found found = read(journalPath, owner, committed, entries);
    what.found = found;
    if (found == Found::None) return rc::OK;
    if (found == Found::Damaged || found == Found::NotAFile || found == Found::ForeignOwner)
        return rc::JOURNAL_UNTRUSTED;

    const auto setAside = [&]() {
        if (keepAside(journalPath, what.kept) != rc::OK) {
            what.found = Found::Foreign;
            return rc::JOURNAL_UNTRUSTED;
        }
        return rc::OK;
    };
    if (found == Found::OldForm) return setAside();

    {
        // Judged without writing first: a journal of another file is set
        // aside even when this one may not be written.
        FileHandle project;
        if (project.open(localProjectPath, kReadOnly) != 0) return rc::OK;  // the open that follows reports it
        if (!belongsTo(project, committed, entries)) {
            what.found = Found::Foreign;
            return setAside();
        }
    }
    // Played back only by a writer that no other writer disturbs; it reads
    // the journal again, as another writer may just have finished.
    FileHandle project;
    if (const int e = project.open(localProjectPath, FileHandle::modeReadWrite | FileHandle::shareExclusive |
                                                         FileHandle::typeBinary);
        e != 0) {
        what.busy = e == EWOULDBLOCK || e == EAGAIN;
        return rc::OPEN_FAILED;
    }
    found = read(journalPath, owner, committed, entries);
    what.found = found;
    if (found == Found::None) return rc::OK;
    if (found != Found::Hot) return found == Found::OldForm ? setAside() : rc::JOURNAL_UNTRUSTED;
    if (!belongsTo(project, committed, entries)) {
        what.found = Found::Foreign;
        return setAside();
    }
    if (const int r = restore(project, entries, committed); r != rc::OK) return r;
    if (const int r = remove(journalPath); r != rc::OK) return r;
    return project.close() == 0 ? rc::OK : rc::WRITE_FAILED;
}

void RollbackJournal::removeLeftovers(const std::string& localProjectPath) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(localProjectPath, ec);
    const std::string project = ec ? localProjectPath : real.string();
    const std::string folder = folderOf(project);
    const std::string name = nameOf(project);
    const std::string prefixes[2] = {"." + name + "-journal.", "." + name + "."};
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    std::vector<std::string> found;
    while (const dirent* d = ::readdir(dir)) {
        const std::string entry = d->d_name;
        for (const std::string& prefix : prefixes)
            if (entry.size() == prefix.size() + 6 && entry.compare(0, prefix.size(), prefix) == 0) {
                found.push_back(entry);
                break;
            }
    }
    ::closedir(dir);
    for (const std::string& entry : found) {
        const std::string path = folder + entry;
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only the user's own plain files that no save holds open (locked),
        // and not one just made, which its save may be about to lock.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_mtime + 60 < ::time(nullptr) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.c_str());
        ::close(fd);
    }
}
