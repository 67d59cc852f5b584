/*
 * Supplies the installer's messages by number, taking the current language tables first and the
 * built-in English wording second. Either text has its placeholders filled from the caller's
 * arguments, in order.
 */
#include "app/installer/InstallerTexts.h"

#include <map>

#include "platform/MessageTexts.h"


namespace installer {

namespace {

// The English wording, for a program without its language tables.
const std::map<int, const char*>& table() {
    // Built once, on first use. The placeholder order is a contract with the callers: 155 with "5"
    // and "C:\Lib" reads "Error 5 writing a master into the folder C:\Lib.", so a rewording must
    // keep the meaning of %1 and %2.
    static const std::map<int, const char*> texts = {
        {155, "Error %1 writing a master into the folder %2."},
        {167, "Nothing was installed: the distribution holds no masters and no files."},
        {217, "Please tick at least one form to install."},
        {218, "The master library was installed:\n"},
        {219, "%1 Microsoft Word files"},
        {220, "%1 WordPerfect files"},
        {221, "%1 KVT-Edit/Plus files"},
        {222, "%1 structured masters"},
        {223, "%1 files"},
        {224, "Thank you for installing the master library."},
        {225, "The program now closes."},
        {226, "Error %1 opening the master %2: its structured copy is not written."},
        {227, "The installation folder for %1 cannot be created."},
        {229, "Files of withdrawn sections removed:\n"},
        {kMsgNoTarget, "Please choose a target folder for %1."},
        {kMsgNoNumber, "The section \"%1\" has no number: it was skipped."},
        {kMsgNoFolder, "%1 has no folder in %2: its copies there were skipped."},
        {kMsgWarningsTitle, "Some copies were skipped:"},
    };
    return texts;
}

}  // namespace

std::string message(int number, std::initializer_list<std::string_view> args) {
    // The language tables win; the English wording stands in for them.
    if (const auto text = MessageTexts::current().text(number)) return fillArguments(*text, args);
    const auto& texts = table();
    const auto it = texts.find(number);
    // A number found in neither place gives an empty text, not an error.
    if (it == texts.end()) return {};
    return fillArguments(it->second, args);
}

}  // namespace installer
