#include "app/HeaderEditorTexts.h"

#include <string>

namespace {

std::string fill(std::string_view pattern, std::string_view argument) {
    std::string out(pattern);
    if (const auto at = out.find("%1"); at != std::string::npos) out.replace(at, 2, argument);
    return out;
}

}  // namespace

std::string headerEditorMessage(int number, std::string_view argument) {
    switch (number) {
    case 148:
        return fill("The header items did not fill the line of %1 characters; the last item was adjusted.", argument);
    case 149:
        return fill("The header line length is not valid; %1 characters are assumed.", argument);
    case 161:
        return "The section number does not fit in its item. Widen the section number item, then press OK again.";
    case 168:
        return "The header layout of a section is shown read only. Turn off the section layout view to resize "
               "or change the project's header.";
    case 231:
        return "No header text was changed.";
    default:
        return "Message " + std::to_string(number);
    }
}
