#pragma once
// Starting outside programs: the text viewer in place of Notepad and
// WordPad, any program from an argument vector, and documents through the
// desktop.  Messages go to MessageSink::current(); programs start through
// ProcessLauncher::current().

#include "common/FileHelpers.h"

#include <string>
#include <string_view>
#include <vector>

// Starts argv[0] (looked up on PATH) with the remaining arguments, each
// reaching the program as it is.  Waits for its end when wait is set.
// 1 when it ran, else 0 after a warning box (none for a missing program
// when quietMissing is set).  quietSuccess is kept for callers that pass it;
// any start is a success.
int runProgram(const std::vector<std::string>& argv, bool wait, bool quietSuccess = false,
               bool quietMissing = false);

// Writes the lines to the temporary folder as name + ".txt" (a fresh
// temporary name when name is empty), shows the file in the text viewer,
// waits for the viewer and removes the file (at program end instead when the
// viewer returns at once).  The result of runProgram; 0 when the file could
// not be made or written.
int showLinesInNotepad(const StringList& lines, std::string_view name = {});

// Shows a file in the text viewer without waiting; the result of runProgram.
int openInWordPad(const std::string& file);

// ShellExecute codes that shellExecuteChecked reports.
namespace shellcode {
inline constexpr int OUT_OF_RESOURCES = 0;
inline constexpr int FILE_NOT_FOUND = 2;
inline constexpr int PATH_NOT_FOUND = 3;
inline constexpr int ACCESS_DENIED = 5;
inline constexpr int OUT_OF_MEMORY = 8;
inline constexpr int BAD_FORMAT = 11;
inline constexpr int NO_ASSOCIATION = 31;
inline constexpr int UNKNOWN = -1;
}  // namespace shellcode

// The text for a ShellExecute failure code.
std::string shellExecuteMessage(int code);

// The text for a program that could not start (errno value), or for one
// that started and ended with a failure (exit status; 0 is no failure).
// programGiven: a program was named, not the desktop's opener.
std::string shellStartFailure(int launchError, bool programGiven);
std::string shellExitFailure(int exitStatus, bool programGiven);

// Runs the desktop verb on the file: "open" (or empty, "edit", "explore")
// through the opener, "print" through the print command; other verbs have
// no association.  With parameters, file is a program started with them.
// folder: the working folder, which must exist when given.  1 when it
// started; else 0 with message holding the text of the nearest ShellExecute
// code.  message is emptied first.
int shellExecuteChecked(std::string_view verb, const std::string& file,
                        const std::vector<std::string>& parameters, const std::string& folder,
                        std::string& message);
