/*
 * Supplies numbered messages in English or French and locates reference database files. A message
 * number goes to the installed resources first and then to the built-in table, and
 * replacePlaceholder fills the markers of the text it is given. The language choice and the
 * program folder both come from the shared g_sysio, which may be null; the code then uses English
 * and the folder of the running executable.
 */
#include "headers/OperationTexts.h"

#include <sys/stat.h>

#include <cstdlib>

#include "platform/KnownFolders.h"
#include "platform/MessageTexts.h"
#include "store/SYSIO.h"

namespace {

// One message in both languages. A French literal is split where a letter that is also a hex digit
// follows an escape, as in "cit\xE9" "e par": unsplit, the escape would take in the "e" as well.
struct Text {
    int id;
    const char* english;
    const char* french;
};

// French texts in Windows-1252.
constexpr Text kTexts[] = {
    {151, "The List of Contents has not changed: nothing was stored.",
     "La table des mati\xE8res n'a pas chang\xE9: rien n'a \xE9t\xE9 enregistr\xE9."},
    {169, "Only the first %1 lines of the TOP text file were used in the List of Contents.",
     "Seules les %1 premi\xE8res lignes du fichier de t\xEAte ont \xE9t\xE9 reprises dans la table des mati\xE8res."},
    {170, "The BOTTOM text file added %1 lines to the List of Contents.",
     "Le fichier de fin a ajout\xE9 %1 lignes \xE0 la table des mati\xE8res."},
    {180, "References renumbered:", "Renvois renum\xE9rot\xE9s:"},
    {181, "   %1 x  %2  ->  %3  %4", "   %1 x  %2  ->  %3  %4"},
    {182, "References not found in the cross-reference database:",
     "Renvois absents de la base de correspondance:"},
    {183, "MasterFormat 2004 renumbering %1", "Renum\xE9rotation MasterFormat 2004 %1"},
    {184, "%2  ->  %3  %4", "%2  ->  %3  %4"},
    {188, "%1  referenced by: %2", "%1  cit\xE9" "e par: %2"},
    {189, "Referenced sections not in the project:", "Sections cit\xE9" "es absentes du projet:"},
    {190, "One-way references:", "Renvois sans r\xE9" "ciproque:"},
    {191, "%1  is referenced by  %2  and does not refer back to it",
     "%1  est cit\xE9" "e par  %2  et ne la cite pas"},
    {192, "No section references were found in the sections of this project.",
     "Aucun renvoi \xE0 une section n'a \xE9t\xE9 trouv\xE9 dans les sections de ce projet."},
    {193, "Section %1  %2", "Section %1  %2"},
    {194, "References to other sections:", "Renvois \xE0 d'autres sections:"},
    {195, "   %1 x  %2  %3", "   %1 x  %2  %3"},
    {196, "Sections read: %1", "Sections lues: %1"},
    {197, "All referenced sections:", "Toutes les sections cit\xE9" "es:"},
    {213, "The project has no room for another section.",
     "Le projet n'a plus de place pour une autre section."},
    {235, "Date: %1", "Date: %1"},
    {236, "Renumbering to MasterFormat 2004 - %1", "Renum\xE9rotation MasterFormat 2004 - %1"},
    {237, "XREF Related Sections Report - %1", "Rapport des sections connexes - %1"},
};

}  // namespace

bool interfaceFrench() { return g_sysio && g_sysio->settings.InterfaceFrench; }

std::string operationText(int id) {
    // The installed language resources first; our own wording without them.
    if (std::optional<std::string> text = MessageTexts::current().text(id)) return *text;
    return operationText(id, interfaceFrench());
}

// Reads only the built-in table, so the language here does not depend on the interface setting.
std::string operationText(int id, bool french) {
    for (const Text& t : kTexts)
        if (t.id == id) return french ? t.french : t.english;
    return {};
}

// The search resumes behind the inserted value, so a value that itself contains the placeholder is
// not expanded again. Successive calls are not shielded this way: a "%2" brought in by the value
// for "%1" is replaced by a later call for "%2".
std::string replacePlaceholder(std::string text, std::string_view placeholder, std::string_view value) {
    // An empty placeholder matches at every position, so the loop would never end.
    if (placeholder.empty()) return text;
    for (std::size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
    return text;
}

// Builds both candidate paths and chooses by what exists on disk.
std::string referenceDatabasePath(std::string_view fileName) {
    std::string folder;
    if (g_sysio) folder = g_sysio->settings.ProgramFolder;
    if (folder.empty()) {
        const std::string program = KnownFolders::programFile();
        const std::size_t slash = program.rfind('/');
        if (slash != std::string::npos) folder = program.substr(0, slash + 1);
    }
    // The file name is appended directly, so a folder must end in a slash; an empty one stays
    // empty and gives a path relative to the working directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string beside = folder + std::string(fileName);
    // Otherwise the program's data folder: $KVT_DATA_DIR, or for an
    // installed program ../share/kvt-edit.
    const char* dataDir = std::getenv("KVT_DATA_DIR");
    // With "/opt/kvt/bin/" as the folder and no variable set, this gives
    // "/opt/kvt/bin/../share/kvt-edit/" plus the name.
    const std::string shared = (dataDir && *dataDir ? std::string(dataDir) + "/" : folder + "../share/kvt-edit/") +
                               std::string(fileName);
    // The shared path wins only when the first is absent and the shared one exists. If neither
    // exists, the program folder's path is returned, so a result does not prove that the file is
    // there.
    struct stat st {};
    if (::stat(beside.c_str(), &st) != 0 && ::stat(shared.c_str(), &st) == 0) return shared;
    return beside;
}
