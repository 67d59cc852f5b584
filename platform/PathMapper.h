#pragma once
// Maps the Windows paths that projects, settings and the program's own
// texts hold ("C:\Specs\0710.mas", ".\Linked.spp", "\Temp\x.spd") to local
// paths, and local paths back to the stored form.
//
// Stored form -> local form:
//   "X:\rest" or "X:rest"  the drive root folder + "/x/rest" (drive letter in
//                          lower case); "X:\Temp\rest" is the private
//                          temporary folder + "/rest" instead.
//   "\rest"                on the default drive (C:).
//   "\\server\share\rest"  the drive root folder + "/unc/server/share/rest".
//   ".\rest", "rest"       the base folder (or the current folder) + "/rest";
//                          ".." may not climb above that folder.
//   "/abs/local"           unchanged (already local).
// Backslashes become '/'; "." and ".." are resolved lexically; on a drive
// ".." stops at the drive's root as it does on Windows.  A path that is not
// valid UTF-8 is taken as Windows-1252 and converted, since local file names
// are UTF-8.  A stored path is case-insensitive: when the exact local path
// does not exist, each missing component is looked up case-insensitively
// (ASCII letters) in its folder; components that exist in no spelling are
// kept as given, so a path for a file still to be written maps too.
//
// The drive root folder: setDriveRoot(), else $KVT_DRIVE_ROOT, else
// $XDG_DATA_HOME/kvt-edit/drives, else $HOME/.local/share/kvt-edit/drives.

#include <optional>
#include <string>
#include <string_view>

class PathMapper {
public:
    PathMapper() = default;
    explicit PathMapper(std::string driveRoot);

    // The mapper the helpers use; configure it at start-up.
    static PathMapper& current();

    std::string driveRoot() const;
    void setDriveRoot(std::string folder);  // empty: back to the default
    static std::string defaultDriveRoot();

    // True for a path in Windows form (drive letter, or a backslash in a
    // path that does not begin with '/').
    static bool isStoredForm(std::string_view path);

    // Full mapping with the case-insensitive lookup.  Empty result: refused
    // (empty path, NUL byte, a relative path climbing out of its folder).
    std::string toLocal(std::string_view stored, std::string_view baseFolder = {}) const;
    // The same without touching the file system.
    std::string toLocalLexical(std::string_view stored, std::string_view baseFolder = {}) const;

    // Local path -> stored form: under a drive folder "X:\rest", under the
    // temporary folder "C:\Temp\rest", under the base folder (when given)
    // ".\rest"; any other path stays as it is.  UTF-8 names go back to
    // Windows-1252 when every character has a code there.
    std::string toStored(std::string_view local, std::string_view baseFolder = {}) const;

    // Case-insensitive lookup of the components of localPath below the
    // folder `fixedPrefix` (which is taken as it is).
    static std::string findCaseInsensitive(const std::string& localPath,
                                           std::size_t fixedPrefix = 0);

    // Windows-1252 <-> UTF-8 for file names.
    static bool isValidUtf8(std::string_view text);
    static std::string ansiToUtf8(std::string_view text);
    static std::optional<std::string> utf8ToAnsi(std::string_view text);

private:
    // Lexical mapping; *lookupFrom receives the length of the prefix that
    // the case-insensitive lookup must keep as it is.
    std::string map(std::string_view stored, std::string_view baseFolder,
                    std::size_t* lookupFrom) const;

    std::optional<std::string> driveRoot_;
};
