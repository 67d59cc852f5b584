#pragma once
// The plain text of an RTF document as a rich-edit window shows it: each
// paragraph ends in CR LF, no markup, bytes in code page 1252.  Page
// headers and footers, tables of fonts, colours and styles, document
// information, pictures and other destinations are not text.  Footnotes,
// endnotes and annotations are: each note's mark becomes its number in
// brackets ("[1]"), and the note's text, led by the same mark, follows the
// paragraph that holds it as paragraphs of their own.

#include <string>
#include <string_view>
#include <vector>

struct PlainText {
    std::string text;
    int lineCount = 0;  // lines as the window counts them (paragraph marks + 1)
    // Characters code page 1252 cannot hold, each once; each became '?'.
    std::vector<char32_t> unstorable;
};

PlainText richTextToPlain(std::string_view rtf);
// A text file as it is; lines end in CR LF (a lone LF or CR is made one).
PlainText plainTextLines(std::string_view text);
