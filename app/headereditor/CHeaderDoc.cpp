#include "app/headereditor/CHeaderDoc.h"

std::string CHeaderDoc::titleFor(std::string_view projectName, bool french) {
    std::string title = french ? "En-t\xEAte de sections du projet " : "Section Header of project ";
    title += projectName;
    return title;
}
