/*
 * Translates paths between a stored form, with drive letters, backslashes and Windows-1252 bytes,
 * and the local file system. map() works on the text alone: it converts to UTF-8, picks a root
 * folder, resolves the dots and reports where a search on disk may begin. toLocalLexical() stops
 * there, while toLocal() goes on to match the names from that point without regard to case.
 * toStored() goes the other way, trying the known folders in turn. Both directions depend on the
 * drive root, so a path comes back the same only while that root is unchanged.
 */
#include "platform/PathMapper.h"

#include "platform/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Tells toLocal() to skip the search on disk, as map() has returned the path untouched or refused
// it.
constexpr std::size_t kNoLookup = std::string::npos;

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

bool hasDrive(std::string_view path) {
    return path.size() >= 2 && isAsciiLetter(path[0]) && path[1] == ':';
}

std::string withoutTrailingSlashes(std::string folder) {
    // Stops at one character so that "/" itself survives.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

std::string join(const std::string& folder, std::string_view name) {
    if (folder.empty())
        return std::string(name);
    std::string out = folder;
    if (out.back() != '/')
        out += '/';
    out += name;
    return out;
}

std::vector<std::string> splitComponents(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Empty pieces are dropped, so "a//b/" gives "a" and "b"; a caller that cares about a final
    // slash must note it beforehand.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    // lstat does not follow a link, so a link whose target is missing still counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `folder` whose name equals `name` in ASCII case; the first in
// byte order when several do.
std::string findEntryIgnoringCase(const std::string& folder, const std::string& name) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()),
                                            &::closedir);
    if (!dir)
        return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view entryName(entry->d_name);
        if (entryName == "." || entryName == "..")
            continue;
        // readdir promises no order, so keeping the smallest name makes the result repeatable: of
        // "Readme" and "README" the latter wins.
        if (equalsIgnoreCase(entryName, name) && (best.empty() || entryName < best))
            best = entryName;
    }
    return best;
}

// Code points of Windows-1252 0x80-0x9F; the five unassigned bytes map to
// the C1 controls as Windows itself does.
constexpr std::uint16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Three bytes are enough because the code points passed in stay below 0x10000. 0x20AC becomes E2
// 82 AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

PathMapper::PathMapper(std::string driveRoot) { setDriveRoot(std::move(driveRoot)); }

PathMapper& PathMapper::current() {
    static PathMapper mapper;
    return mapper;
}

void PathMapper::setDriveRoot(std::string folder) {
    if (folder.empty())
        driveRoot_.reset();
    else
        driveRoot_ = withoutTrailingSlashes(std::move(folder));
}

std::string PathMapper::driveRoot() const { return driveRoot_ ? *driveRoot_ : defaultDriveRoot(); }

std::string PathMapper::defaultDriveRoot() {
    // Each variable counts only when it holds an absolute path; otherwise the next choice is
    // tried. They are read at every call, so the default follows a change of the environment.
    if (const char* root = std::getenv("KVT_DRIVE_ROOT"); root && root[0] == '/')
        return withoutTrailingSlashes(root);
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return withoutTrailingSlashes(data) + "/kvt-edit/drives";
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] == '/') {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    } else {
        home = "/";
    }
    return join(withoutTrailingSlashes(home), ".local/share/kvt-edit/drives");
}

bool PathMapper::isStoredForm(std::string_view path) {
    if (path.empty() || path[0] == '/')
        return false;
    // "C:a.png" and "img\a.png" are stored forms, while "img/a.png" is not and passes through
    // map() unchanged when there is no base folder.
    return hasDrive(path) || path.find('\\') != std::string_view::npos;
}

std::string PathMapper::map(std::string_view stored, std::string_view baseFolder,
                            std::size_t* lookupFrom) const {
    *lookupFrom = kNoLookup;
    // An embedded zero would end the path early in system calls such as lstat.
    if (stored.empty() || stored.find('\0') != std::string_view::npos)
        return {};
    if (stored[0] == '/')
        return std::string(stored);
    if (!isStoredForm(stored) && baseFolder.empty())
        return std::string(stored);

    // Accented Windows-1252 text seldom happens to be valid UTF-8, so the check tells the two
    // apart: a lone E9 byte fails it and is converted to C3 A9.
    std::string text = isValidUtf8(stored) ? std::string(stored) : ansiToUtf8(stored);
    std::replace(text.begin(), text.end(), '\\', '/');
    const bool trailingSlash = text.back() == '/';

    std::string root;        // the folder the path lies in
    std::string_view rest;   // the part below it
    bool clampAtRoot = true; // ".." stops at a drive's root; elsewhere it is refused
    std::size_t lookup = 0;

    const std::string drives = driveRoot();
    // Two slashes must be tested before one, or "\\server\share" would be taken for a folder on
    // drive C.
    if (text.size() >= 2 && text[0] == '/' && text[1] == '/') {
        root = drives + "/unc";
        rest = std::string_view(text).substr(2);
        lookup = drives.size();
    } else if (hasDrive(text) || text[0] == '/') {
        // A path that starts with a backslash but names no drive belongs to drive C. "D:x" and
        // "D:\x" give the same result, since splitting drops the empty piece.
        const char letter = hasDrive(text) ? lowerAscii(text[0]) : 'c';
        root = drives + "/" + letter;
        rest = std::string_view(text).substr(hasDrive(text) ? 2 : 0);
        // The search starts above the drive's own folder, so a folder named "D" is found for "d"
        // as well.
        lookup = drives.size();
    } else {
        root = withoutTrailingSlashes(std::string(baseFolder));
        rest = text;
        // Below a base folder, a path that climbs out is refused with an empty result.
        clampAtRoot = false;
        lookup = root.size();
    }

    std::vector<std::string> parts;
    for (std::string& part : splitComponents(rest)) {
        if (part == ".")
            continue;
        if (part == "..") {
            // In "C:\a\..\..\b" the second ".." finds nothing left to remove and is ignored, which
            // gives "b" on drive C.
            if (!parts.empty())
                parts.pop_back();
            else if (!clampAtRoot)
                return {};
            continue;
        }
        parts.push_back(std::move(part));
    }

    // The Windows temporary folder is the private one here.
    if (clampAtRoot && root != drives + "/unc" && !parts.empty() && equalsIgnoreCase(parts[0], "temp")) {
        root = TempFolder::candidate();
        parts.erase(parts.begin());
        lookup = root.size();
    }

    std::string out = root;
    for (const std::string& part : parts)
        out = join(out, part);
    // Both the root and the parts can be empty, as for ".\" without a base folder; that means the
    // current folder.
    if (out.empty())
        out = ".";
    else if (trailingSlash && !parts.empty())
        out += '/';
    *lookupFrom = lookup;
    return out;
}

std::string PathMapper::toLocalLexical(std::string_view stored, std::string_view baseFolder) const {
    std::size_t lookupFrom;
    return map(stored, baseFolder, &lookupFrom);
}

std::string PathMapper::toLocal(std::string_view stored, std::string_view baseFolder) const {
    std::size_t lookupFrom;
    std::string local = map(stored, baseFolder, &lookupFrom);
    if (local.empty() || lookupFrom == kNoLookup)
        return local;
    return findCaseInsensitive(local, lookupFrom);
}

std::string PathMapper::findCaseInsensitive(const std::string& localPath, std::size_t fixedPrefix) {
    // An exact hit is taken before any search, so a neighbour that differs only in case cannot
    // replace it.
    if (localPath.empty() || pathExists(localPath))
        return localPath;
    // Names inside the prefix are kept as spelled; only those after it are matched against the
    // disk.
    fixedPrefix = std::min(fixedPrefix, localPath.size());
    const bool trailingSlash = localPath.back() == '/';
    std::string out = localPath.substr(0, fixedPrefix);
    bool searching = true;
    for (const std::string& part : splitComponents(std::string_view(localPath).substr(fixedPrefix))) {
        if (searching) {
            std::string exact = join(out, part);
            if (pathExists(exact)) {
                out = std::move(exact);
                continue;
            }
            const std::string match = findEntryIgnoringCase(out, part);
            if (!match.empty()) {
                out = join(out, match);
                continue;
            }
            // Below a missing name there is nothing to match, so the remaining names stay as
            // written. With only "sub" on disk, "Sub/New.txt" becomes "sub/New.txt", which suits a
            // file still to be created.
            searching = false;
        }
        out = join(out, part);
    }
    // Splitting has dropped the final slash, so it is put back.
    if (trailingSlash && (out.empty() || out.back() != '/'))
        out += '/';
    return out;
}

std::string PathMapper::toStored(std::string_view local, std::string_view baseFolder) const {
    const std::string path(local);
    // Compares whole names: "/t/ab" is not under "/t/a". The folder itself counts as under it,
    // with an empty rest.
    auto under = [&path](const std::string& folder, std::string& rest) {
        if (folder.empty() || path.compare(0, folder.size(), folder) != 0)
            return false;
        if (path.size() == folder.size()) {
            rest.clear();
            return true;
        }
        if (path[folder.size()] != '/')
            return false;
        rest = path.substr(folder.size() + 1);
        return true;
    };
    auto backslashed = [](std::string text) {
        std::replace(text.begin(), text.end(), '/', '\\');
        return text;
    };

    std::string stored;
    std::string rest;
    const std::string drives = driveRoot();
    const bool absolute = !path.empty() && path[0] == '/';
    // The place where a drive folder's letter would stand. Whether the path really lies below the
    // drive root is only settled by under() further down.
    const char letter = path.size() > drives.size() + 1 ? path[drives.size() + 1] : '\0';
    // Goes first, in case the temporary folder lies below one of the folders tested later. The
    // drive is not remembered: "D:\Temp\a" mapped to local and back becomes "C:\Temp\a".
    if (absolute && under(withoutTrailingSlashes(TempFolder::candidate()), rest)) {
        stored = "C:\\Temp\\" + backslashed(rest);
    } else if (absolute && under(drives + "/unc", rest)) {
        stored = "\\\\" + backslashed(rest);
    } else if (absolute && letter >= 'a' && letter <= 'z' &&
               under(drives + "/" + std::string(1, letter), rest)) {
        // With the drive root "/r", "/r/d/img/a.png" becomes "D:\img\a.png".
        stored = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":\\" + backslashed(rest);
    } else if (!baseFolder.empty() && under(withoutTrailingSlashes(std::string(baseFolder)), rest) &&
               !rest.empty()) {
        // The leading ".\" gives even a bare "a.png" a backslash, so isStoredForm() recognises the
        // result.
        stored = ".\\" + backslashed(rest);
    } else {
        stored = path;
    }
    // A path with a character outside Windows-1252 stays in UTF-8, which map() detects when it
    // reads the path back.
    if (auto ansi = utf8ToAnsi(stored))
        return *ansi;
    return stored;
}

bool PathMapper::isValidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t extra;
        std::uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte is at i + extra, so a sequence cut off by the end of the text
        // is refused before it is read.
        if (i + extra >= text.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Each length has a smallest code point, which rules out overlong spellings: C0 AF would
        // give 0x2F, a '/', and fails because two bytes start at 0x80. Surrogates are refused as
        // well.
        const std::uint32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

std::string PathMapper::ansiToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (char ch : text) {
        // The cast matters where char is signed. Bytes from A0 up equal their code points, so only
        // 80 to 9F go through the table.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            appendUtf8(out, kAnsiHigh[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

std::optional<std::string> PathMapper::utf8ToAnsi(std::string_view text) {
    // This check is what lets the loop read continuation bytes without testing the length again.
    if (!isValidUtf8(text))
        return std::nullopt;
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::uint32_t cp;
        std::size_t length;
        if (c < 0x80) {
            cp = c;
            length = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            length = 3;
        } else {
            return std::nullopt;  // beyond the 1252 range
        }
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
        } else {
            // The position in the table gives the byte: 0x2019 is at index 18, so it becomes 0x92.
            // A code point not listed makes the whole conversion fail, so no partial text is
            // returned.
            const auto* found = std::find(std::begin(kAnsiHigh), std::end(kAnsiHigh), cp);
            if (found == std::end(kAnsiHigh))
                return std::nullopt;
            out += static_cast<char>(0x80 + (found - std::begin(kAnsiHigh)));
        }
        i += length;
    }
    return out;
}
