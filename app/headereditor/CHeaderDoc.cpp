/*
 * Puts the project name into %1 of the window title's text.
 */
#include "app/headereditor/CHeaderDoc.h"

#include "platform/MessageTexts.h"

std::string CHeaderDoc::titleFor(std::string_view projectName) {
    return fillArguments(namedText("hdr.title", "Section Header of project %1"), {projectName});
}
