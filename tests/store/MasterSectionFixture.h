#pragma once
// Test support: section texts for the output, spawn and copy tests: a
// legacy section behind a ruler line, and a master (structured text) with
// an unmarked, a private and a public subparagraph.

#include <string>

#include "store/SectionEntry.h"

namespace mastersection {

using namespace std::string_literals;

inline const std::string kRuler = "\x00\x03!!6 6;@EJOTY^chhhhhh!! ! ! #!"s + std::string(15, ' ') + "\r\n";

inline std::string line(const std::string& text) { return std::string(1, '\0') + text + "\r\n"; }

// A three-row page header (P, S, number; page; date) and a body line.
inline std::string legacyText(const std::string& number, const std::string& body) {
    auto row = [](std::string p, const std::string& s, const std::string& right) {
        p.resize(26, ' ');
        p += s;
        p.resize(56, ' ');
        return p + right;
    };
    return kRuler + line(row("Velmoran Regional", "SUBMITTAL PROCEDURES", "Section " + number)) +
           line(row("Master Construction", "", "Page 1")) + line(row("Specification", "", "2024-05-01")) +
           line("") + line("PART 1 GENERAL") + line("") + line(body);
}

inline const std::string kMaster =
    "<!DOCTYPE kvt SYSTEM \"kvt.dtd\">\n"
    "<kvt>\n"
    "<sect id=\"S092116\">\n"
    "<header>\n"
    "<no>09 21 16</no>\n"
    "<title><eng>Gypsum Board Assemblies</eng><fr>Assemblages de plaques</fr></title>\n"
    "</header>\n"
    "<sectcon>\n"
    "<general>\n"
    "<para>\n"
    "<title><eng>SECTION INCLUDES</eng><fr>CONTENU DE LA SECTION</fr></title>\n"
    "<SubPara>\n"
    "<text><eng>PUBLICWORDS board on framing.</eng><fr>PUBLICMOTS plaques.</fr></text>\n"
    "</SubPara>\n"
    "<SubPara privpub=\"private\">\n"
    "<text><eng>SECRETWORDS thickness.</eng><fr>SECRETMOTS epaisseur.</fr></text>\n"
    "</SubPara>\n"
    "<SubPara privpub=\"public\">\n"
    "<text><eng>OPENWORDS finish.</eng><fr>OPENMOTS finition.</fr></text>\n"
    "</SubPara>\n"
    "</para>\n"
    "</general>\n"
    "</sectcon>\n"
    "</sect>\n"
    "</kvt>\n";

inline SectionEntry entry(const std::string& number, std::int32_t kind = 0) {
    SectionEntry e;
    e.kind = kind;
    e.state = 4;
    e.parseNumber(number);
    return e;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace mastersection
