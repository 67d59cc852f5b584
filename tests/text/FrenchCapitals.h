#pragma once
// French text in capitals with accents, as a writer hands it to the import,
// and the check that a section holding it shows it again in the RTF export
// and in the preview.

#include <string>
#include <vector>

#include "HtmlPage.h"
#include "RtfReader.h"
#include "common/ANSI_OEM_Cnvrt.h"
#include "text/exports/SectionPreview.h"
#include "text/exports/SectionRtfExport.h"

namespace frenchcapitals {

// One phrase of the document in Windows-1252 and in UTF-8.
struct Phrase {
    std::string windows;
    std::string utf8;
};

inline const std::vector<Phrase>& phrases() {
    static const std::vector<Phrase> p = {
        {"FEN\xCATRES, B\xC2TIMENT", "FEN\xC3\x8ATRES, B\xC3\x82TIMENT"},
        {"\xC0 LA \xCELE", "\xC3\x80 LA \xC3\x8ELE"},
        {"H\xD4TEL, \xC8RE, PLAQUES DE PL\xC2TRE.", "H\xC3\x94TEL, \xC3\x88RE, PLAQUES DE PL\xC3\x82TRE."},
        {"\xC0 \xC2 \xC4 \xC7 \xC8 \xC9 \xCA \xCB \xCE \xCF \xD4 \xD6 \xD9 \xDB \xDC.",
         "\xC3\x80 \xC3\x82 \xC3\x84 \xC3\x87 \xC3\x88 \xC3\x89 \xC3\x8A \xC3\x8B \xC3\x8E \xC3\x8F \xC3\x94 "
         "\xC3\x96 \xC3\x99 \xC3\x9B \xC3\x9C."},
    };
    return p;
}

// The document as plain text, one paragraph a line; utf8 picks the form.
inline std::string plainText(bool utf8, const char* lineEnd) {
    const auto& p = phrases();
    auto at = [&](std::size_t i) { return utf8 ? p[i].utf8 : p[i].windows; };
    return "PART 1 " + at(0) + lineEnd + "1.1 " + at(1) + lineEnd + ".1 " + at(2) + lineEnd + ".2 " + at(3) + lineEnd;
}

// The same document in RTF, every accented capital written as "\'xx".
inline std::string rtf() {
    std::string escaped;
    for (char c : plainText(false, "\n")) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '\n') {
            escaped += "\\par ";
        } else if (b >= 0x80) {
            static const char* hex = "0123456789abcdef";
            escaped += std::string("\\'") + hex[b >> 4] + hex[b & 15];
        } else {
            escaped += c;
        }
    }
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\pard " + escaped + "}";
}

// Blanks, tabs, line ends and non-breaking spaces (0xA0 or its UTF-8
// form) as one blank.
inline std::string collapsed(const std::string& text) {
    std::string out;
    bool blank = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        bool white = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
            white = true;
            ++i;
        } else if (c == 0xA0) {
            white = true;
        }
        if (white) {
            blank = true;
            continue;
        }
        if (blank && !out.empty()) out += ' ';
        blank = false;
        out += static_cast<char>(c);
    }
    return out;
}

// Each phrase the section text (code page 437), its RTF export or its
// preview does not show, named with where it is missing.
inline std::vector<std::string> missingPhrases(const std::string& section) {
    std::vector<std::string> missing;
    const std::string stored = collapsed(ANSI_OEM_Cnvrt::shared().toAnsiText(section));
    std::vector<std::string> lines;
    std::string exported;
    if (exportSectionRtf(section, 0, nullptr, "", 10, lines) == 0)
        exported = collapsed(rtfreader::textOf(rtfreader::joinLines(lines)));
    SectionPreview preview({section, 0, 0});
    std::string shown;
    if (preview.build() == 0 && preview.page()) {
        std::string page;
        for (const auto& l : *preview.page()) page += l + "\n";
        const HtmlPage html(page);
        shown = collapsed(html.text("//body"));
    }
    for (const Phrase& p : phrases()) {
        if (stored.find(p.windows) == std::string::npos) missing.push_back("section: " + p.windows);
        if (exported.find(p.windows) == std::string::npos) missing.push_back("RTF export: " + p.windows);
        if (shown.find(p.utf8) == std::string::npos) missing.push_back("preview: " + p.utf8);
    }
    return missing;
}

}  // namespace frenchcapitals
