/*
 * Turns a document path into a running program: each kind of command comes from the override set
 * in the object, else from an environment variable, else from a fixed program name. The path is
 * then appended as one argument and ProcessLauncher::current() starts the result. The command is
 * worked out anew at each call, so a changed override counts from the next launch.
 */
#include "platform/ShellOpener.h"

#include <cstdlib>

namespace {

// A variable holding only blanks counts as unset, so the result has at least one word.
std::vector<std::string> fromEnvironment(const char* name, const char* fallback) {
    if (const char* value = std::getenv(name)) {
        std::vector<std::string> command = ShellOpener::splitCommand(value);
        if (!command.empty())
            return command;
    }
    return {fallback};
}

// The command is passed by value: the path is added to a copy, and a stored override keeps its own
// length.
LaunchResult launchWith(std::vector<std::string> command, const std::string& path, bool wait,
                        const std::string& folder) {
    command.push_back(path);
    return ProcessLauncher::current().launch(command, wait, folder);
}

}  // namespace

ShellOpener& ShellOpener::current() {
    static ShellOpener opener;
    return opener;
}

// Quotes group characters without ending a word: "/opt/my tools/"ed -w gives the two words /opt/my
// tools/ed and -w.
std::vector<std::string> ShellOpener::splitCommand(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;  // a quoted empty word ("") is still a word
    char quote = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quote == '\'') {
            if (c == '\'')
                quote = 0;
            else
                word += c;
        } else if (quote == '"') {
            if (c == '"')
                quote = 0;
            else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\'))
                word += text[++i];
            else
                word += c;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            // The word may just have been moved from; clear() gives it a known state before it is
            // filled again.
            word.clear();
            inWord = false;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    // Ends the last word, which has no blank after it, and also one whose quote was never closed.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::string ShellOpener::quoteWord(const std::string& word) {
    std::string quoted = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

std::vector<std::string> ShellOpener::openerCommand() const {
    return opener_ ? *opener_ : fromEnvironment("KVT_OPEN_COMMAND", "xdg-open");
}

std::vector<std::string> ShellOpener::printerCommand() const {
    return printer_ ? *printer_ : fromEnvironment("KVT_PRINT_COMMAND", "lp");
}

std::vector<std::string> ShellOpener::textViewerCommand() const {
    return viewer_ ? *viewer_ : fromEnvironment("KVT_TEXT_VIEWER", "xdg-open");
}

// Must follow the same choice as textViewerCommand(): the override's own flag first, then a
// variable that yields a word; the xdg-open fallback gives false.
bool ShellOpener::textViewerWaits() const {
    if (viewer_)
        return viewerWaits_;
    const char* value = std::getenv("KVT_TEXT_VIEWER");
    return value && !splitCommand(value).empty();
}

void ShellOpener::setOpener(std::vector<std::string> command) {
    if (command.empty())
        opener_.reset();
    else
        opener_ = std::move(command);
}

void ShellOpener::setPrinter(std::vector<std::string> command) {
    if (command.empty())
        printer_.reset();
    else
        printer_ = std::move(command);
}

void ShellOpener::setTextViewer(std::vector<std::string> command, bool waits) {
    if (command.empty()) {
        viewer_.reset();
        viewerWaits_ = false;
    } else {
        viewer_ = std::move(command);
        viewerWaits_ = waits;
    }
}

LaunchResult ShellOpener::openDocument(const std::string& path, const std::string& folder) const {
    return launchWith(openerCommand(), path, false, folder);
}

LaunchResult ShellOpener::printDocument(const std::string& path, const std::string& folder) const {
    return launchWith(printerCommand(), path, false, folder);
}

LaunchResult ShellOpener::viewText(const std::string& path, bool wait) const {
    return launchWith(textViewerCommand(), path, wait, {});
}
