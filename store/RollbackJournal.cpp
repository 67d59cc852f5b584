#include "store/RollbackJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
constexpr std::size_t kOldHeadSize = 28;  // earlier form: magic, length, count, body size, checksum
constexpr std::size_t kOldChecked = 20;
constexpr std::uint64_t kHeaderSize = 672;  // the project header record at the file's start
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

// The bytes the save leaves as they are beside what it writes: the rest of
// each piece a write touches and the project header, less every written
// range, read from the file as it stands before the save. A torn write
// cannot change them, so they tell whether a journal is this file's.
std::vector<RollbackJournal::Entry> witnesses(const FileHandle& project, std::uint32_t committedLength,
                                              const std::vector<RollbackJournal::Entry>& entries) {
    using Range = std::pair<std::uint64_t, std::uint64_t>;
    std::vector<Range> written, wanted;
    wanted.emplace_back(0, kHeaderSize);
    for (const RollbackJournal::Entry& e : entries) {
        if (e.bytes.empty()) continue;
        const std::uint64_t end = std::uint64_t{e.offset} + e.bytes.size();
        written.emplace_back(e.offset, end);
        wanted.emplace_back(e.offset / kPiece * kPiece, e.offset);
        wanted.emplace_back(end, (end + kPiece - 1) / kPiece * kPiece);
    }
    std::sort(written.begin(), written.end());
    std::sort(wanted.begin(), wanted.end());
    std::vector<Range> merged;
    for (Range r : wanted) {
        r.second = std::min<std::uint64_t>(r.second, committedLength);
        if (r.first >= r.second) continue;
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    std::vector<RollbackJournal::Entry> found;
    for (const Range& r : merged) {
        // What of r no write covers.
        std::uint64_t at = r.first;
        for (const Range& w : written) {
            if (w.second <= at) continue;
            if (w.first >= r.second) break;
            if (w.first > at) {
                RollbackJournal::Entry e;
                e.offset = static_cast<std::uint32_t>(at);
                e.bytes.assign(static_cast<std::size_t>(w.first - at), '\0');
                found.push_back(std::move(e));
            }
            at = std::max(at, w.second);
        }
        if (at < r.second) {
            RollbackJournal::Entry e;
            e.offset = static_cast<std::uint32_t>(at);
            e.bytes.assign(static_cast<std::size_t>(r.second - at), '\0');
            found.push_back(std::move(e));
        }
    }
    for (RollbackJournal::Entry& e : found) {
        std::size_t got = 0;
        while (got < e.bytes.size()) {
            const ssize_t n = ::pread(project.fd(), e.bytes.data() + got, e.bytes.size() - got,
                                      static_cast<off_t>(e.offset + got));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return {};  // no evidence rather than wrong evidence
            got += static_cast<std::size_t>(n);
        }
        e.after = e.bytes;
    }
    return found;
}

// Reads a journal of the earlier form: Found::OldForm with its entries, or
// Found::Damaged when it is not whole.
RollbackJournal::Found readOldForm(const std::string& image, std::uint32_t& committedLength,
                                   std::vector<RollbackJournal::Entry>& entries) {
    using Found = RollbackJournal::Found;
    if (image.size() < kOldHeadSize) return Found::Damaged;
    const auto* h = reinterpret_cast<const std::uint8_t*>(image.data());
    const std::uint32_t committed = le::getU32(h + 8);
    const std::uint32_t count = le::getU32(h + 12);
    const std::uint32_t bodySize = le::getU32(h + 16);
    const std::uint64_t sum = le::getU32(h + 20) | std::uint64_t{le::getU32(h + 24)} << 32;
    // That form never held more than a few copies of the committed part.
    if (image.size() != kOldHeadSize + std::uint64_t{bodySize} ||
        bodySize > 8 * std::uint64_t{count} + 4 * std::uint64_t{committed})
        return Found::Damaged;
    if (fnv1a(fnv1a(kFnvStart, image.data(), kOldChecked), image.data() + kOldHeadSize, bodySize) != sum)
        return Found::Damaged;
    const std::string_view body(image.data() + kOldHeadSize, bodySize);
    std::size_t at = 0;
    for (std::uint32_t n = 0; n < count; ++n) {
        if (body.size() - at < 8) return Found::Damaged;
        const auto* p = reinterpret_cast<const std::uint8_t*>(body.data() + at);
        RollbackJournal::Entry e;
        e.offset = le::getU32(p);
        const std::uint32_t length = le::getU32(p + 4);
        at += 8;
        if (body.size() - at < length || std::uint64_t{e.offset} + length > committed) return Found::Damaged;
        e.bytes.assign(body.substr(at, length));
        at += length;
        entries.push_back(std::move(e));
    }
    if (at != body.size()) {
        entries.clear();
        return Found::Damaged;
    }
    committedLength = committed;
    return Found::OldForm;
}

}  // namespace

std::string RollbackJournal::pathFor(const std::string& localProjectPath) {
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(localProjectPath, ec);
    return (ec ? localProjectPath : real.string()) + "-journal";
}

int RollbackJournal::write(const std::string& journalPath, const FileHandle& project, std::uint32_t committedLength,
                           const std::vector<Entry>& entries, int* error, Written* written) {
    if (error) *error = 0;
    if (written) *written = Written{};
    std::vector<Entry> all = entries;
    for (Entry& w : witnesses(project, committedLength, entries)) all.push_back(std::move(w));
    std::string body;
    for (const Entry& e : all) {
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
    le::putU32(head + 12, static_cast<std::uint32_t>(all.size()));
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
    Written placed;
    if (result == rc::OK) {
        if (const int e = FileHandle::renameExclusive(side, journalPath); e != 0) {
            result = e == EEXIST || e == EACCES || e == EPERM || e == EISDIR || e == ENOTDIR || e == ELOOP
                         ? rc::JOURNAL_BLOCKED
                         : rc::WRITE_FAILED;
            if (error) *error = e;
        } else {
            placed.path = journalPath;
            placed.head = image.substr(0, kHeadSize);
            struct stat own {};
            if (::fstat(file.fd(), &own) == 0) {
                placed.device = static_cast<std::uint64_t>(own.st_dev);
                placed.inode = static_cast<std::uint64_t>(own.st_ino);
            }
        }
    }
    // Taken away again when it cannot be trusted; a journal that stays at
    // its name is the caller's to remove before its next save.
    const auto withdraw = [&](int reason) {
        if (error) *error = reason;
        if (FileHandle::remove(journalPath) != 0 && written) *written = placed;
        return rc::WRITE_FAILED;
    };
    if (const int closed = file.close(); closed != 0 && result == rc::OK) return withdraw(closed);
    if (result != rc::OK) {
        ::unlink(side.c_str());
        return result;
    }
    // Some file systems cannot sync a folder at all (or this user may not
    // read it); there the rename is as durable as it can be made.
    const int synced = FileHandle::syncFolder(folder);
    if (synced != 0 && synced != EINVAL && synced != ENOTSUP && synced != EACCES)
        return withdraw(synced);  // not known to be durable: the project file is not touched
    if (written) *written = placed;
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
        return readOldForm(image, committedLength, entries);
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

RollbackJournal::Found RollbackJournal::judge(FileHandle& project, std::uint32_t committedLength,
                                              const std::vector<Entry>& entries) {
    std::uint64_t length = 0;
    if (storeio::fileLength(project, length) != rc::OK) return Found::Foreign;
    // A save only appends past the committed length: a shorter file lost its
    // end after the save, unless what it still holds says it is another.
    const bool cut = length < committedLength;
    std::string now;
    std::uint64_t steady = 0;  // bytes the save leaves as they are, all found as they were
    bool torn = false;
    for (Entry e : entries) {
        if (cut) {
            // Only what the file still holds is compared.
            if (e.offset >= length) continue;
            const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(e.bytes.size(), length - e.offset));
            e.bytes.resize(kept);
            e.afterHashes.resize(std::min(e.afterHashes.size(), pieceCount(e.offset, kept)));
        }
        now.assign(e.bytes.size(), '\0');
        if (storeio::readAt(project, e.offset, now.data(), now.size()) != rc::OK) return Found::Foreign;
        std::size_t piece = 0;
        bool foreign = false;
        forEachPiece(e.offset, e.bytes.size(), [&](std::size_t at, std::size_t n) {
            const std::uint64_t after = piece < e.afterHashes.size() ? e.afterHashes[piece] : 0;
            ++piece;
            const bool before = now.compare(at, n, e.bytes, at, n) == 0;
            if (after == fnv1a(kFnvStart, e.bytes.data() + at, n)) {
                // Written (if at all) with the same bytes: a torn write
                // leaves them too.
                foreign = foreign || !before;
                steady += n;
            } else if (!before && fnv1a(kFnvStart, now.data() + at, n) != after) {
                torn = true;
            }
        });
        if (foreign) return Found::Foreign;
    }
    if (cut) return Found::Cut;
    if (!torn) return Found::Hot;
    return steady > 0 ? Found::Hot : Found::Undecided;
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

int RollbackJournal::removeWritten(const Written& journal, int* error) {
    if (error) *error = 0;
    if (journal.empty()) return rc::OK;
    struct stat st {};
    if (::lstat(journal.path.c_str(), &st) != 0) {
        if (errno == ENOENT) return rc::OK;
        if (error) *error = errno;
        return rc::NOT_REMOVED;
    }
    // Only the very file written, unchanged: anything else at the name is
    // not this program's to remove.
    std::uint32_t committed = 0;
    std::vector<Entry> entries;
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_dev) != journal.device ||
        static_cast<std::uint64_t>(st.st_ino) != journal.inode ||
        read(journal.path, static_cast<std::uint32_t>(::geteuid()), committed, entries) != Found::Hot)
        return rc::JOURNAL_BLOCKED;
    std::string head(kHeadSize, '\0');
    const int fd = ::open(journal.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const bool same = fd >= 0 && ::pread(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                      head == journal.head;
    if (fd >= 0) ::close(fd);
    if (!same) return rc::JOURNAL_BLOCKED;
    if (const int e = FileHandle::remove(journal.path); e != 0 && e != ENOENT) {
        if (error) *error = e;
        return rc::NOT_REMOVED;
    }
    syncFolderQuietly(folderOf(journal.path));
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
    what.journalOwner = static_cast<std::uint32_t>(st.st_uid);
    struct stat projectStat {};
    if (::stat(localProjectPath.c_str(), &projectStat) != 0) return rc::OK;  // the open that follows reports it
    const auto owner = static_cast<std::uint32_t>(projectStat.st_uid);

    std::uint32_t committed = 0;
    std::vector<Entry> entries;
    // Whether the journal read may be played back onto the file open here.
    const auto verdict = [&](FileHandle& project, Found found) {
        if (found != Found::OldForm) return judge(project, committed, entries);
        std::uint64_t length = 0;
        return storeio::fileLength(project, length) == rc::OK && length >= committed ? Found::OldForm
                                                                                     : Found::OldMisfit;
    };
    const auto setAside = [&]() {
        if (keepAside(journalPath, what.kept) != rc::OK) return rc::JOURNAL_UNTRUSTED;
        return rc::OK;
    };
    const auto trusted = [](Found f) { return f == Found::Hot || f == Found::OldForm; };

    Found found = read(journalPath, owner, committed, entries);
    what.found = found;
    if (found == Found::None) return rc::OK;
    if (!trusted(found)) return rc::JOURNAL_UNTRUSTED;
    {
        // Judged without writing first: a journal of another file is set
        // aside even when this one may not be written.
        FileHandle project;
        if (project.open(localProjectPath, kReadOnly) != 0) return rc::OK;  // the open that follows reports it
        what.found = verdict(project, found);
        if (what.found == Found::Foreign) return setAside();
        if (!trusted(what.found)) return rc::JOURNAL_UNTRUSTED;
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
    if (!trusted(found)) return rc::JOURNAL_UNTRUSTED;
    what.found = verdict(project, found);
    if (what.found == Found::Foreign) return setAside();
    if (!trusted(what.found)) return rc::JOURNAL_UNTRUSTED;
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
