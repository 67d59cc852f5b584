#pragma once
// Renumbering the MasterFormat 1995 section numbers written in a plain text
// file to their 2004 numbers, looked up in the cross-reference table.

#include <functional>
#include <string>
#include <string_view>

class TextFileRenumbering {
public:
    // Finds the 2004 number of a 1995 number: 1 found, 0 not found, negative
    // when the table failed.
    using Lookup = std::function<int(std::string_view number1995, std::string& number2004)>;

    struct Result {
        int converted = 0;
        int lines = 0;
        int written = 0;  // 0, or the code of a backup or write that failed
    };

    // Rewrites every reference of the line that the table knows (blanks
    // taken out of the new numbers unless `spaces`); a number the table
    // lacks is named in a box and left as it is.  `converted` grows by the
    // numbers replaced.
    static std::string renumberLine(std::string line, bool spaces, const Lookup& lookup, int& converted);

    // The command after the file prompt: checks the file, asks about
    // spaces, converts with the table of `xrefPath` and writes the file back
    // with the old one kept as "<name>.bak"; every outcome is reported in a
    // box.  The new text is written beside the file and renamed into place,
    // so the file is whole before and after; a file that is itself named
    // "*.bak" gets no backup of its own.
    static Result renumberFile(const std::string& path, const std::string& xrefPath);

    // The backup name: the extension replaced by ".bak".
    static std::string backupName(const std::string& path);
};
