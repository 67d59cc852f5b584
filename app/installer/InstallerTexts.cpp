#include "app/installer/InstallerTexts.h"

#include <map>

#include "platform/MessageTexts.h"


namespace installer {

namespace {

struct Texts {
    const char* english;
    const char* french;
};

// Texts are Windows-1252.
const std::map<int, Texts>& table() {
    static const std::map<int, Texts> texts = {
        {155, {"Error %1 writing a master into the folder %2.", "Erreur %1 lors de l'\xE9" "criture d'un devis dans le dossier %2."}},
        {167, {"Nothing was installed: the distribution holds no masters and no files.",
               "Rien n'a \xE9t\xE9 install\xE9 : la distribution ne contient ni devis ni fichiers."}},
        {217, {"Please tick at least one form to install.", "Veuillez cocher au moins une forme \xE0 installer."}},
        {218, {"The master library was installed:\n", "La biblioth\xE8que de devis a \xE9t\xE9 install\xE9" "e :\n"}},
        {219, {"%1 Microsoft Word files", "%1 fichiers Microsoft Word"}},
        {220, {"%1 WordPerfect files", "%1 fichiers WordPerfect"}},
        {221, {"%1 KVT-Edit/Plus files", "%1 fichiers QEL-Edit/Plus"}},
        {222, {"%1 structured masters", "%1 devis structur\xE9s"}},
        {223, {"%1 files", "%1 fichiers"}},
        {224, {"Thank you for installing the master library.", "Merci d'avoir install\xE9 la biblioth\xE8que de devis."}},
        {225, {"The program now closes.", "Le programme se ferme maintenant."}},
        {226, {"Error %1 opening the master %2: its structured copy is not written.",
               "Erreur %1 \xE0 l'ouverture du devis %2 : sa copie structur\xE9" "e n'est pas \xE9" "crite."}},
        {227, {"The installation folder for %1 cannot be created.",
               "Le dossier d'installation de %1 ne peut pas \xEAtre cr\xE9\xE9."}},
        {229, {"Files of withdrawn sections removed:\n", "Fichiers des sections retir\xE9" "es supprim\xE9s :\n"}},
        {kMsgNoTarget, {"Please choose a target folder for %1.", "Veuillez choisir un dossier cible pour %1."}},
        {kMsgNoNumber, {"The section \"%1\" has no number: it was skipped.",
                        "La section \xAB %1 \xBB n'a pas de num\xE9ro : elle a \xE9t\xE9 omise."}},
        {kMsgNoFolder, {"%1 has no folder in %2: its copies there were skipped.",
                        "%1 n'a pas de dossier dans %2 : ses copies y ont \xE9t\xE9 omises."}},
        {kMsgWarningsTitle, {"Some copies were skipped:", "Certaines copies ont \xE9t\xE9 omises :"}},
    };
    return texts;
}

}  // namespace

std::string message(int number, bool french, std::initializer_list<std::string_view> args) {
    // The language resources win; the built-in wording stands in for them.
    if (const auto text = MessageTexts::current().text(number)) return fillArguments(*text, args);
    const auto& texts = table();
    const auto it = texts.find(number);
    if (it == texts.end()) return {};
    return fillArguments(french ? it->second.french : it->second.english, args);
}

}  // namespace installer
