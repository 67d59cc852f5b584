#pragma once
#include <string>
#include <string_view>

// The header layout editor's document: no data of its own, only its title.
class CHeaderDoc {
public:
    // "Section Header of project <name>" (French: "En-tête de sections du
    // projet <name>"), in the program's code page.
    static std::string titleFor(std::string_view projectName);
};
