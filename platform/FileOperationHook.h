#pragma once
// A seam under FileHandle: every write, flush, truncate, rename, remove and
// close of a file passes it first. Tests set a hook to make one operation fail as
// a full disk or a failing device would, or to count what is written; the
// program never sets one.

#include <cstddef>
#include <functional>
#include <string>

enum class FileOperationKind { Write, Flush, Truncate, Rename, Remove, Close };

struct FileOperation {
    FileOperationKind kind;
    const std::string& path;  // the file (for a rename: its old name)
    std::size_t bytes;        // bytes to write; 0 for the others
};

// Returns 0 to let the operation go on, or the errno value it fails with.
// A failed write lands the first half of its bytes before it reports the
// error, as a device that fills up part way does.
using FileOperationHook = std::function<int(const FileOperation&)>;

// Installs the hook (an empty one removes it); returns the previous one.
FileOperationHook setFileOperationHook(FileOperationHook hook);

// 0, or the errno value the hook asks for.
int checkFileOperation(FileOperationKind kind, const std::string& path, std::size_t bytes = 0);
