/*
 * Builds the messages of the project commands and shows them through the current MessageSink. A
 * numbered text is requested from MessageTexts, with the wording of the table here as the
 * fallback; show() puts the result in a box, while warnText() shows a finished text without any
 * lookup.
 */
#include "workspace/commands/ProjectCommandTexts.h"

#include <cstdio>
#include <map>

#include "platform/MessageTexts.h"

namespace project_texts {

namespace {

// Our wording of the numbers the commands show; the language resources
// normally hold them.
const std::map<int, std::string_view>& fallbacks() {
    // Built at the first call and kept from then on, so the returned reference stays valid.
    // Callers must give their arguments in the order of the marks: 208 takes the section number as
    // %1 and the line as %2.
    static const std::map<int, std::string_view> texts = {
        {140, "The section is open in an edit or print session."},
        {143, "This is a retired version of the section."},
        {146, "Retiring a structured master section removes it from the project's output. Continue?"},
        {155, "The file could not be written (%1) in the folder %2."},
        {156, "%1 section(s) exported."},
        {167, "No sections to export (%1)."},
        {173, "'%1' is not a valid section number."},
        {174, "'%1' is not a number from 0 to 255."},
        {175, "The section was exported to %1."},
        {176, "The file already exists in the target folder. Replace it?"},
        {198, "This external section cannot be opened."},
        {207, "%1 section places of the project are in use."},
        {208, "The section number '%1' in line %2 is not valid."},
        {209, "The page count '%1' in line %2 is not valid."},
        {210, "Line %1 has no title and no page count."},
        {211, "Line %1 has no separator."},
        {213, "The project has no room for another section."},
        {228, "%1 section(s) exported, %2 file(s) deleted."},
        {230, "No sections to print."},
        {238, "%1 section(s) sent to print."},
    };
    return texts;
}

}  // namespace

std::string text(int number, std::initializer_list<std::string_view> args) {
    const auto it = fallbacks().find(number);
    // A number that the table lacks is still asked for, with an empty fallback.
    return MessageTexts::current().format(number, it == fallbacks().end() ? std::string_view() : it->second, args);
}

MessageAnswer show(int number, std::initializer_list<std::string_view> args, MessageIcon icon,
                   MessageButtons buttons) {
    return MessageSink::current().show(text(number, args), programTitle(), icon, buttons);
}

void warnText(const std::string& message) {
    MessageSink::current().show(message, programTitle(), MessageIcon::Warning, MessageButtons::Ok);
}


}  // namespace project_texts
