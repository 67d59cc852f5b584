#pragma once
// Checks of the section fields that the project dialogs take from the user:
// the section number, a count of 0 to 255 and a second (relative) file path.
//
// Entry points (all return 1 when valid, else 0):
//   checkSectionNumber(text, messages)       messages: nullptr = no message box
//   checkNumber0To255(text, messages)
//   normaliseFilePath(path, reference, prompter, showMessages, allowDrive)
// Texts are bytes in the program's code page; paths are in their stored
// (Windows) form and stay so.

#include <string>
#include <string_view>

class Prompter;

// Valid: one to six digits (no sign, no blanks) whose value is 1 to 489999,
// so the number always fits the six-character field it is stored in.
// Otherwise message 173 (warning) with the text when `messages` is given.
int checkSectionNumber(std::string_view text, Prompter* messages);

// The text a valid section number is kept as: a number shorter than five
// characters becomes six digits ("12" -> "000012"); five- and six-character
// numbers stay as typed.
std::string sectionNumberForField(std::string_view text);

// Valid when the leading integer value of the text (blanks skipped, as the
// page-count field shows "%3d") is 0 to 255; otherwise message 174
// (warning) with the text when `messages` is given.
int checkNumber0To255(std::string_view text, Prompter* messages);

// The leading integer value of the text, limited to what the page-count
// byte holds: 0 to 254, and 255 for any larger count.
int pageCountFromText(std::string_view text);

// Rebuilds `path` as a path to a file: a path without a file name takes the
// name and extension of `reference`; a last component without an extension
// is asked about (Yes: it is a folder below the given folder; No: it is the
// only folder); an empty folder becomes ".\"; with allowDrive false a drive
// is dropped (message 216).  An empty path is refused (message 215).
// Messages 215/216 only with showMessages; the question is always asked.
int normaliseFilePath(std::string& path, std::string_view reference, Prompter& prompter,
                      bool showMessages, bool allowDrive);

// The parts of a stored path, as the Windows run-time splits them
// ("C:", "\dir\", "name", ".ext"); both slashes separate folders.
struct StoredPathParts {
    std::string drive, folder, name, extension;
};
StoredPathParts splitStoredPath(std::string_view path);
