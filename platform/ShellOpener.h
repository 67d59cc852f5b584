#pragma once
// The desktop's "open" and "print" of a document, and the text viewer that
// stands in for Notepad and WordPad.  Commands are argument vectors; the
// document path is appended as the last argument.
//
//   opener       setOpener(), else $KVT_OPEN_COMMAND, else "xdg-open"
//   printer      setPrinter(), else $KVT_PRINT_COMMAND, else "lp"
//   text viewer  setTextViewer(), else $KVT_TEXT_VIEWER, else "xdg-open"
// A command from the environment is split at blanks; a word holding blanks
// (a program in "/opt/my tools/") is quoted with '...' or "..." (where \"
// and \\ stand for " and \), and an unclosed quote runs to the end.  The
// default text viewer returns before the viewer has read the file; a viewer
// named in $KVT_TEXT_VIEWER is taken to stay until the user closes it
// ("gedit --wait", "mousepad").
//
// Programs start through ProcessLauncher::current().

#include "platform/ProcessLauncher.h"

#include <optional>
#include <string>
#include <vector>

class ShellOpener {
public:
    static ShellOpener& current();

    std::vector<std::string> openerCommand() const;
    std::vector<std::string> printerCommand() const;
    std::vector<std::string> textViewerCommand() const;
    // True when the text viewer stays until the user closes it.
    bool textViewerWaits() const;

    // Empty vectors: back to the default.
    void setOpener(std::vector<std::string> command);
    void setPrinter(std::vector<std::string> command);
    void setTextViewer(std::vector<std::string> command, bool waits);

    // Start without waiting; folder is the program's working folder.
    LaunchResult openDocument(const std::string& path, const std::string& folder = {}) const;
    LaunchResult printDocument(const std::string& path, const std::string& folder = {}) const;
    LaunchResult viewText(const std::string& path, bool wait) const;

    static std::vector<std::string> splitCommand(const std::string& text);
    // The word as splitCommand reads it back whole (in double quotes).
    static std::string quoteWord(const std::string& word);

private:
    std::optional<std::vector<std::string>> opener_;
    std::optional<std::vector<std::string>> printer_;
    std::optional<std::vector<std::string>> viewer_;
    bool viewerWaits_ = false;
};
