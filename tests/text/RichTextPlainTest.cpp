// Notes in the plain text of an RTF document: footnotes, endnotes and
// annotations as Word and LibreOffice write them arrive as text after the
// paragraph that holds their mark, the mark kept as its number in brackets.
#include <gtest/gtest.h>

#include <string>

#include "text/imports/RichTextPlain.h"

namespace {

// Counts line ends plus one, so an empty text has one line and "Body.\r\n" has two, the last one
// empty. The reader's lineCount has to follow the same rule.
int linesOf(const std::string& text) {
    int lines = 1;
    for (std::size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
    return lines;
}

struct NoteCase {
    // Printed when a check fails, as the RTF itself would be hard to tell apart in the output.
    const char* what;
    std::string rtf;
    std::string text;
};

}  // namespace

TEST(RichTextPlainTest, NotesFollowTheParagraphOfTheirMark) {
    const std::string head = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}\\uc1\\pard ";
    // Numbers run in the order of the marks, with footnotes, endnotes and annotations sharing one
    // count. A note's text is held back until the paragraph or cell with its mark ends; \line does
    // not release it. The mark inside the note must not be counted again: in the first case \chftn
    // occurs twice but gives only [1]. Skipped groups must not use up a number either.
    const NoteCase cases[] = {
        {"Word's footnote, its mark repeated in it",
         head + "Walls{\\cs15\\super \\chftn }{\\footnote \\pard\\plain \\s16 {\\cs15\\super \\chftn } "
                "See the drawings.} and doors.\\par Next.\\par}",
         "Walls[1] and doors.\r\n[1] See the drawings.\r\nNext.\r\n"},
        {"LibreOffice's footnote, in French, inside the mark's group",
         head + "Murs{{\\super \\chftn{\\*\\footnote \\chftn\\pard\\plain \\s24{\\loch\n }{\\loch\n"
                "Voir les d\\u233\\'3ftails du b\\u226\\'3ftiment.}\n}}}{ et portes.}\n\\par }",
         "Murs[1] et portes.\r\n[1] Voir les d\xe9tails du b\xe2timent.\r\n"},
        {"three notes of one paragraph, in order, endnotes numbered with them",
         head + "A{\\super\\chftn}{\\footnote\\chftn  One.} b{\\super\\chftn}{\\footnote\\ftnalt\\chftn  Fin.} "
                "c{\\super\\chftn}{\\footnote\\chftn  Three.}\\par B{\\super\\chftn}{\\footnote\\chftn  Four.}\\par}",
         "A[1] b[2] c[3]\r\n[1] One.\r\n[2] Fin.\r\n[3] Three.\r\nB[4]\r\n[4] Four.\r\n"},
        {"a footnote with a mark of its own: the number joins it",
         head + "Walls{\\super *}{\\footnote {\\super *} Custom mark.}.\\par}",
         "Walls*[1].\r\n[1] * Custom mark.\r\n"},
        {"an annotation: its author, date and range are not text",
         head + "{\\*\\atrfstart 1}Clause{\\*\\atrfend 1}{\\*\\atnid JD}{\\*\\atnauthor Jane Doe}\\chatn"
                "{\\*\\annotation{\\*\\atnref 1}{\\*\\atndate 1234}\\pard\\plain{\\field{\\*\\fldinst {\\chatn }}"
                "{\\fldrslt }} V\\'e9rifier cette clause.} stands.\\par}",
         "Clause[1] stands.\r\n[1] V\xe9rifier cette clause.\r\n"},
        {"an annotation in LibreOffice's form, after a footnote",
         head + "Text{\\super\\chftn}{\\footnote\\chftn  Note.} more{\n{\\*\\atnid JD}{\\*\\atnauthor Jane}\\chatn"
                "{\\*\\annotation{\\*\\atndate 0}\\loch\\v0{\\loch\n Check this.}}} end.\\par}",
         "Text[1] more[2] end.\r\n[1] Note.\r\n[2] Check this.\r\n"},
        {"a note of two paragraphs",
         head + "X{\\super\\chftn}{\\footnote\\pard\\chftn  First.\\par Second.\\par }\\par Y\\par}",
         "X[1]\r\n[1] First.\r\nSecond.\r\nY\r\n"},
        {"a footnote in a table cell follows the cell",
         head + "\\trowd\\cellx1000\\cellx2000\\pard\\intbl A{\\super\\chftn}{\\footnote\\chftn  In cell.}\\cell "
                "B\\cell\\row\\pard After.\\par}",
         "A[1]\r\n[1] In cell.\r\nB\r\nAfter.\r\n"},
        {"a line break is no paragraph's end",
         head + "One{\\super\\chftn}{\\footnote\\chftn  Note.}\\line two.\\par}",
         "One[1]\r\ntwo.\r\n[1] Note.\r\n"},
        {"a document cut off inside a footnote keeps its words",
         head + "Text{\\super\\chftn}{\\footnote\\chftn  Cut off here", "Text[1]\r\n[1] Cut off here\r\n"},
        {"separators of the note area and other starred groups are no text",
         head + "{\\*\\ftnsep \\chftnsep\\par}{\\ftnsepc \\chftnsepc\\par}{\\*\\unknown hidden}"
                "{\\header {\\super\\chftn}{\\footnote\\chftn  In header.}}Body.\\par}",
         "Body.\r\n"},
        {"an empty note adds no line",
         head + "Mark{\\super\\chftn}{\\footnote\\chftn }.\\par}", "Mark[1].\r\n"},
    };
    for (const NoteCase& c : cases) {
        const PlainText p = richTextToPlain(c.rtf);
        EXPECT_EQ(p.text, c.text) << c.what;
        // Notes add lines of their own to the text, so the count is compared with one taken from
        // the finished text and not with a fixed figure in each case.
        EXPECT_EQ(p.lineCount, linesOf(p.text)) << c.what;
        // The accented letters in these cases all exist in Windows-1252, as \xe9 and \xe2 for
        // example, so none may be reported as lost.
        EXPECT_TRUE(p.unstorable.empty()) << c.what;
    }
}

// A character the code page lacks is named from a note as from the body.
TEST(RichTextPlainTest, NotesNameCharactersTheCodePageLacks) {
    // Code 937 is the Greek capital omega, U+03A9, which Windows-1252 does not have. The "?" after
    // it is its fallback character and takes its place in the text.
    const PlainText p = richTextToPlain(
        "{\\rtf1\\ansi\\uc1\\pard Angle{\\super\\chftn}{\\footnote\\chftn  In \\u937?hms.}\\par}");
    EXPECT_EQ(p.text, "Angle[1]\r\n[1] In ?hms.\r\n");
    // The character is listed once and by its real code, so a caller can name what was replaced
    // although the text shows only "?".
    EXPECT_EQ(p.unstorable, std::vector<char32_t>{U'\u03A9'});
}
