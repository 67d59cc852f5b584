#pragma once
// Index files of edit sessions: made in the program's private temporary
// folder ("PXR" + a random part, or "PXRExec<n>" for sessions with an
// editor already running, n counted once for the whole program), ".spd"
// under an English interface, ".spe" under a French one, read-only once
// written.  The program keeps what it wrote, so that only index files of
// this run, unchanged, ever become sessions.

#include <string>
#include <string_view>

struct EditSessionIndex;

class EditSessionIndexFile {
public:
    static constexpr std::size_t kMaxLineChars = 1024;

    static std::string_view extension(bool frenchInterface) { return frenchInterface ? ".spe" : ".spd"; }

    // Writes the index line into a new file: 0, rc::BAD_ARGUMENT for a line
    // that cannot be written, rc::NO_TEMP_NAME, rc::WRITE_FAILED (no file
    // is left behind on failure).
    static int write(const EditSessionIndex& index, bool frenchInterface, std::string& path);

    // The first line of the file, without its line end: 0, rc::OPEN_FAILED,
    // rc::SHORT_READ for an empty file, rc::BAD_ARGUMENT for a line longer
    // than any index line.
    static int readLine(const std::string& path, std::string& line);

    // The line of an index file this run wrote, read through no link and
    // compared whole, byte for byte, with what was written: 0,
    // rc::OPEN_FAILED, rc::SHORT_READ for an empty file, rc::BAD_ARGUMENT
    // for a link, another file or one changed in any byte.
    static int readWritten(const std::string& path, std::string& line);

    // Clears the read-only mark and deletes the file; a file already gone
    // is no error.  0 or rc::NOT_REMOVED.
    static int remove(const std::string& path);

    // The number of the next "PXRExec" name (program-wide).
    static int nextExecNumber();
};
