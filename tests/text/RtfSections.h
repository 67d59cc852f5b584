#pragma once
// Section texts in the legacy line form for the RTF export tests, and a
// reader of RTF structure: group balance and the escapes of the text.
#include <string>
#include <vector>

#include "LineForm.h"

namespace rtfsections {

using namespace lineform;

// The three header rows of a layout-type-1 page header, a rule under them.
inline std::string headerRows(const std::string& project1, const std::string& title, const std::string& number,
                              const std::string& project2, const std::string& page, const std::string& project3,
                              const std::string& date) {
    return line(0, at(at(project1, 27, title), 57, number)) + line(0, at(project2, 57, page)) +
           line(0, at(project3, 57, date)) + attr('@', std::string(72, '_')) + line(0, "");
}

// An English section: PART headings, articles beside their paragraphs,
// paragraph levels 1 and 2, a note, a command line and running text.
inline std::string englishSection() {
    return englishRuler() +
           headerRows("Velmoran Regional", "SUBMITTAL PROCEDURES", "Section 01 33 00", "Master Construction",
                      "Page 1", "Specification", "2024-05-01") +
           line(0, "PART 1 GENERAL") + attr('@', std::string(14, '_')) + line(0, "") +
           line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal")) +
           line(0, at("", 27, "procedures for shop drawings.")) +
           line(1, ".2   Related requirements: Section 01 33 00.") + line(2, "continued at level-2 column.") +
           line(2, ".1   Sub-paragraph with [______] fill-in.") + attr('B', blanks(24) + "________") +
           line(1, "SPEC NOTE: Edit to suit project.") + attr('A', "_________") + line(0, "") +
           line(0, at("1.2  QUALITY", 22, ".1   Submit bold and underlined words.")) +
           attr('@', blanks(33) + "****" + blanks(5) + "__________") + line(0, "") + line(0, "$TABLE") +
           line(0, "") +
           line(0, "PART 2 PRODUCTS") + attr('@', std::string(15, '_')) + line(0, "") +
           line(0, at("2.1  MATERIALS", 22, ".1   Steel to the listed standard.")) + line(0, "") +
           line(0, "Running text after the table closes.") + line(0, "") + line(0, "END OF SECTION");
}

// French text in code page 437: é 0x82, è 0x8A, à 0x85, ç 0x87, É 0x90,
// ô 0x93, ê 0x88, î 0x8C, û 0x96, ù 0x97, « 0xAE, » 0xAF.
inline std::string frenchSection() {
    std::string ruler = englishRuler();
    ruler[45] = '!';
    return ruler +
           headerRows("Projet r\x82gional", "PROC\x90" "DURES DE SOUMISSION", "Section 01 33 00", "Devis directeur",
                      "PAGE 2", "Sp\x82" "cifications", "2024-05-01") +
           line(0, "PARTIE 1 G\x90N\x90RALIT\x90S") + line(0, "") +
           line(0, at("1.1  SOMMAIRE", 22, ".1   La pr\x82sente section d\x82" "crit les proc\x82" "dures.")) +
           line(1, ".2   Fen\x88tre, fa\x87" "ade et cl\x93ture \x85 v\x82rifier.") +
           line(2, ".1   Ma\x8Ctre d'ouvrage : \xAE" "d\x82j\x85 pr\x82vu\xAF" ", o\x97 c'est s\x96r.") +
           line(1, "R\xC9" "DACTEUR : Adapter au projet.") + attr('A', "_________") + line(0, "") +
           line(0, "PARTIE 2 PRODUITS") + line(0, "") +
           line(0, at("2.1  MAT\x90RIAUX", 22, ".1   Acier \x85 haute r\x82sistance.")) + line(0, "") +
           line(0, "FIN DE LA SECTION");
}

// Every byte a line can hold (all but NUL, CR and LF), 64 codes to a line,
// between "Bytes: " and " end", in the body; braces, backslashes and a tab
// byte in the header rows.
inline std::string everyByteSection() {
    std::string body;
    for (int first = 0; first < 256; first += 64) {
        std::string bytes;
        for (int b = first == 0 ? 1 : first; b < first + 64; ++b)
            if (b != '\n' && b != '\r') bytes += static_cast<char>(b);
        body += line(0, "Bytes: " + bytes + " end") + line(0, "");
    }
    return englishRuler() + line(0, at("Project {A} \\ B\t", 27, "Title }{") + "Section 01") +
           line(0, at("Sub\\par", 57, "Page 1")) + line(0, "") + body + line(0, "LAST LINE");
}

// A section of header rows and a body.
inline std::string section(const std::string& header, const std::string& body) {
    return englishRuler() + header + line(0, "") + body;
}

// A page row with text after the number.
inline std::string pageRowSection() { return section(line(0, "x") + line(0, "PAGE 3 of 9"), ""); }

// A "Section" word that fills the number item to column 72 in row 2.
inline std::string sectionWordSection() {
    return section(line(0, at(at("Project", 27, "TITLE"), 57, "Page 1")) +
                       line(0, at(at("Line two", 27, "TITLE"), 57, "Section 01 33 00")) +
                       line(0, at(at("Line three", 27, "TITLE"), 56, "x2024-05-01")),
                   "");
}

// A PART, two articles beside their paragraphs, running text after them.
inline std::string tableRowsSection() {
    return section(line(0, "Header"), line(0, "PART 1 GENERAL") + line(0, at("1.1  SUMMARY", 22, ".1   First.")) +
                                          line(0, "") + line(0, at("1.2  MORE", 22, ".1   Second.")) +
                                          line(0, "") + line(0, "Running text."));
}

// Numbers for Word to replace: a PART, an article, two paragraph levels.
inline std::string numberedSection() {
    return section(line(0, "Header"), line(0, "PART 2 PRODUCTS") + line(0, "") +
                                          line(0, at("2.1  STEEL", 22, ".1   Plates.")) + line(0, "") +
                                          line(1, ".2   Bars."));
}

inline std::string bracesSection() {
    return section(line(0, "H"), line(1, ".1   Use {braces} and C:\\dir\\par here."));
}

}  // namespace rtfsections
