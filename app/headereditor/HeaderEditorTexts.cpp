/*
 * Finds the editor's numbered messages in the current language tables, passing along an English
 * wording to fall back on.
 */
#include "app/headereditor/HeaderEditorTexts.h"

#include <string>

#include "platform/MessageTexts.h"

namespace {

// The wording when the language tables hold none.
std::string_view fallback(int number) {
    switch (number) {
    case 148: return "The header items did not fill the line of %1 characters; the last item was adjusted.";
    case 149: return "The header line length is not valid; %1 characters are assumed.";
    case 161: return "The section number does not fit in its item. Widen the section number item, then press OK again.";
    case 168:
        return "The header layout of a section is shown read only. Turn off the section layout view to resize "
               "or change the project's header.";
    case 231: return "No header text was changed.";
    // An unlisted number has an empty fallback.
    default: return {};
    }
}

}  // namespace

// With the argument "80" the fallback of 148 speaks of "the line of 80 characters"; 161, 168 and
// 231 have no %1 and need no argument.
std::string headerEditorMessage(int number, std::string_view argument) {
    return MessageTexts::current().format(number, fallback(number), {argument});
}
