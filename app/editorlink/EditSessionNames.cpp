/*
 * Translates between the words of an index file and the program's numbers by position in two
 * constant tables, where a word's place is its number. Lookups by number check the range first and
 * give an empty view outside it; lookups by word scan from the front and fall back to a number
 * just past the table. The views point at string literals, so they stay valid for the whole run.
 */
#include "app/editorlink/EditSessionNames.h"

#include <array>

namespace {

// The order is the numbering of kSectionEditor, kWord and kShellPrint; kNoEditor has to stay
// outside the table.
constexpr std::array<std::string_view, 3> kEditors = {"KVTEDIT", "MICROSWORD", "PRINTAPPVIAOLE"};

struct RunMode {
    std::string_view name;
    std::string_view command;
};

// The row is the run mode, so SPELL in row 3 gives /SPELLCHECK. A row inserted in the middle would
// shift kPrint, kExecFile and the later constants off their entries.
constexpr std::array<RunMode, EditSessionNames::kRunModes> kRunModeTable = {{
    {"EDITOR", "/FILEOPEN"},
    {"REPLACE", "/GLOBREPL"},
    {"UPSTDS", "/STDSCHECK"},
    {"SPELL", "/SPELLCHECK"},
    {"PRINT", "/PRINTDOCUMENT"},
    {"PRINTALL", "/PRINTDOCUMENTSERIES"},
    {"DROPSPEC", "/DROPSPECS"},
    {"DROPOPT", "/DROPOPTIONS"},
    {"REFORM", "/REFORMAT"},
    {"RENUMB", "/RENUMBER"},
    {"SEPAR_Y", "/SEPARATE_Y"},
    {"SEPAR_N", "/SEPARATE_N"},
    {"UNSEPAR", "/UNSEPARATE"},
    {"EXECFILE", "/NOCOMMAND"},
    {"PRINTOLE", ""},
    {"EXPORT_WP", "/EXPORTWP6"},
}};

}  // namespace

std::string_view EditSessionNames::editorName(int kind) {
    return kind >= 0 && kind < static_cast<int>(kEditors.size()) ? kEditors[static_cast<std::size_t>(kind)]
                                                                 : std::string_view{};
}

int EditSessionNames::editorKind(std::string_view name) {
    for (std::size_t i = 0; i < kEditors.size(); ++i)
        if (kEditors[i] == name) return static_cast<int>(i);
    return kNoEditor;
}

std::string_view EditSessionNames::runModeName(int mode) {
    return mode >= 0 && mode < kRunModes ? kRunModeTable[static_cast<std::size_t>(mode)].name : std::string_view{};
}

int EditSessionNames::runMode(std::string_view name) {
    for (std::size_t i = 0; i < kRunModeTable.size(); ++i)
        if (kRunModeTable[i].name == name) return static_cast<int>(i);
    return kNoRunMode;
}

std::string_view EditSessionNames::runCommand(int mode) {
    return mode >= 0 && mode < kRunModes ? kRunModeTable[static_cast<std::size_t>(mode)].command
                                         : std::string_view{};
}

// Judges the text runCommand gives, not the mode; the empty command of PRINTOLE gives false.
bool EditSessionNames::commandTakesOptions(std::string_view command) {
    return command == "/FILEOPEN" || command == "/PRINTDOCUMENT" || command == "/PRINTDOCUMENTSERIES" ||
           command == "/EXPORTWP6";
}
