// Documents of every kind a writer may hand the import: the same words as
// RTF, text and a converted Word file arrive; a .docx, archives, programs,
// damaged and empty files are refused by name with the reason and give no
// section; French text arrives whole in UTF-8 and in Windows-1252.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ConverterFixture.h"
#include "FrenchCapitals.h"
#include "platform/RecordingMessageSink.h"
#include "text/exports/KVTEditExport.h"
#include "text/imports/DocImprt.h"
#include "text/imports/ForeignContent.h"
#include "text/lineform/CodePageText.h"
#include "text/imports/WordImportMeta.h"

namespace {

const std::string kWordsRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}{\\header SECTION 09 91 00\\par Peinture\\par}"
    "\\pard PART 1 G\\'c9N\\'c9RALIT\\'c9S\\par 1.1 SOMMAIRE\\par .1 Peinture int\\'e9rieure et main-d'\\'9cuvre."
    "\\par}";
// The same words as text, in each encoding a text file comes in.
const std::string kWords1252 =
    "PART 1 G\xC9N\xC9RALIT\xC9S\r\n1.1 SOMMAIRE\r\n.1 Peinture int\xE9rieure et main-d'\x9Cuvre.\r\n";
const std::string kWordsUtf8 =
    "PART 1 G\xC3\x89N\xC3\x89RALIT\xC3\x89S\n1.1 SOMMAIRE\n.1 Peinture int\xC3\xA9rieure et main-d'\xC5\x93uvre.\n";
// ... and as the section holds them (code page 437, the oe at A9).
const std::string kSectionWords = "G\x90N\x90RALIT\x90S";
const std::string kSectionPhrase = "int\x82rieure et main-d'\xA9uvre.";

// The same words in UTF-16 with its byte-order mark, as Windows editors
// save "Unicode" text.
std::string utf16(const std::u16string& text, bool littleEndian) {
    std::string b = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        b += littleEndian ? std::string{lo, hi} : std::string{hi, lo};
    }
    return b;
}
const std::u16string kWordsUtf16 =
    u"PART 1 G\u00C9N\u00C9RALIT\u00C9S\r\n1.1 SOMMAIRE\r\n.1 Peinture int\u00E9rieure et main-d'\u0153uvre.\r\n";

// The first entries of an .odt as LibreOffice writes it: the unpacked
// "mimetype" entry first.
std::string odtBytes() {
    std::string b("PK\x03\x04\x0A\x00\x00\x08\x00\x00", 10);
    b += std::string(16, '\x01') + std::string("\x08\x00\x00\x00", 4) + "mimetype" +
         "application/vnd.oasis.opendocument.text";
    b += std::string("PK\x03\x04\x14\x00", 6) + std::string(24, '\x02') + "content.xml" + std::string(200, '\x9c');
    return b;
}

// The first bytes of a .docx as Word and LibreOffice write it: a zip whose
// entries name word/document.xml.
std::string docxBytes() {
    std::string b("PK\x03\x04\x14\x00\x06\x00\x08\x00\x00\x00!\x00", 14);
    b += std::string(16, '\0') + "[Content_Types].xml" + std::string(40, '\x01');
    b += std::string("PK\x03\x04", 4) + std::string(26, '\0') + "word/document.xml" + std::string(200, '\x7f');
    return b;
}

// Running text of exactly `length` characters: numbered words, so that a
// word lost or out of order shows.
std::string runningText(std::size_t length) {
    std::string text;
    for (int n = 1; text.size() < length; ++n) text += (text.empty() ? "" : " ") + ("word" + std::to_string(n));
    text.resize(length);
    if (text.back() == ' ') text.back() = 'x';
    return text;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The text lines of a section text (attribute lines left out), without
// their format bytes.
std::vector<std::string> textLines(const std::string& section) {
    std::vector<std::string> lines;
    std::size_t p = 0;
    while (p < section.size()) {
        std::size_t e = section.find("\r\n", p);
        if (e == std::string::npos) e = section.size();
        const std::string line = section.substr(p, e - p);
        p = e + 2;
        if (!line.empty() && static_cast<unsigned char>(line[0]) < 0x20) lines.push_back(line.substr(1));
    }
    return lines;
}

// The words of the section's body, from its first PART heading on.
std::vector<std::string> bodyWords(const std::string& section) {
    std::vector<std::string> words;
    bool body = false;
    for (const std::string& line : textLines(section))
        for (const std::string& w : wordsOf(line)) {
            body = body || w == "PART";
            if (body) words.push_back(w);
        }
    return words;
}

struct Imported {
    bool converted = false;
    std::string text;                  // the section text, empty when nothing
    std::vector<char32_t> unstorable;  // named to the user
};

class ForeignImportTest : public ConverterFixture {
protected:
    Imported import(const std::string& path) {
        Imported out;
        WordImportMeta meta(path, std::make_unique<DocImprt>(), 0);
        EXPECT_EQ(meta.importDocument(), 0);
        out.converted = meta.converted();
        out.unstorable = meta.unstorable();
        if (out.converted) {
            KVTEditExport emit(meta.metaList());
            emit.run(0, 1);
            EXPECT_EQ(emit.toSectionText(out.text), 0);
        }
        return out;
    }
};

TEST_F(ForeignImportTest, TheSameWordsArriveFromEveryReadableForm) {
    installTestConverter();
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"09910.rtf", kWordsRtf},
        {"09910.doc", scripted(oleSignature(), "chunk 100\n", kWordsRtf)},
        {"windows.txt", kWords1252},
        {"linux.txt", kWordsUtf8},
        {"bom.txt", "\xEF\xBB\xBF" + kWordsUtf8},
        {"unicode.txt", utf16(kWordsUtf16, true)},
        {"bigendian.txt", utf16(kWordsUtf16, false)},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const Imported r = import(write(c.name, c.bytes));
        ASSERT_TRUE(r.converted) << c.name;
        EXPECT_NE(r.text.find(kSectionWords), std::string::npos) << c.name << "\n" << r.text;
        EXPECT_NE(r.text.find(kSectionPhrase), std::string::npos) << c.name << "\n" << r.text;
        // UTF-8 is not read as Windows-1252 ("INT\xC3\x89" is the fault)
        EXPECT_EQ(r.text.find("\xC3"), std::string::npos) << c.name;
        EXPECT_TRUE(r.unstorable.empty()) << c.name;
        EXPECT_TRUE(sink.messages.empty()) << c.name << ": " << sink.messages.front().text;
    }
}

// Running text longer than a line holds is wrapped onto further lines: every
// word arrives, in order, in .rtf, .doc and text alike.
TEST_F(ForeignImportTest, LongRunningTextArrivesWhole) {
    installTestConverter();
    for (const std::size_t length : {159u, 160u, 161u, 4000u}) {
        const std::string paragraph = runningText(length);
        const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}\\pard PART 1 GENERAL\\par " + paragraph +
                                "\\par Last words.\\par}";
        const std::string text = "PART 1 GENERAL\r\n" + paragraph + "\r\nLast words.\r\n";
        std::vector<std::string> expected = wordsOf("PART 1 GENERAL " + paragraph + " Last words.");
        struct Case {
            std::string name;
            std::string bytes;
        } cases[] = {
            {"long.rtf", rtf},
            {"long.doc", scripted(oleSignature(), "chunk 100\n", rtf)},
            {"long.txt", text},
        };
        for (const Case& c : cases) {
            RecordingMessageSink sink;
            const Imported r = import(write(c.name, c.bytes));
            ASSERT_TRUE(r.converted) << c.name << " " << length;
            EXPECT_EQ(bodyWords(r.text), expected) << c.name << " " << length << "\n" << r.text;
            for (const std::string& line : textLines(r.text))
                EXPECT_LE(line.size(), 160u) << c.name << " " << length;
            EXPECT_TRUE(sink.messages.empty()) << c.name;
        }
    }
}

// A tab between words parts them on every line, not only on the first line
// of a paragraph.
TEST_F(ForeignImportTest, TabsBetweenWordsPartThem) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"tabs.txt", "PART 1 GENERAL\r\n.1 Submit:\r\nShop drawings\tThree copies\r\nSamples\t\tTwo\r\n"},
        {"tabs.rtf", "{\\rtf1\\ansi\\pard PART 1 GENERAL\\par .1 Submit:\\par Shop drawings\\tab Three copies\\par "
                     "Samples\\tab\\tab Two\\par}"},
        {"tab.txt", "PART 1 GENERAL\r\nText\tafter a tab\r\n\tand\ton\r\n"},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const Imported r = import(write(c.name, c.bytes));
        ASSERT_TRUE(r.converted) << c.name;
        const std::vector<std::string> words = bodyWords(r.text);
        const std::vector<std::string> expected =
            std::string(c.name) == "tab.txt"
                ? std::vector<std::string>{"PART", "1", "GENERAL", "Text", "after", "a", "tab", "and", "on"}
                : std::vector<std::string>{"PART", "1", "GENERAL", ".1", "Submit:", "Shop", "drawings", "Three",
                                           "copies", "Samples", "Two"};
        EXPECT_EQ(words, expected) << c.name << "\n" << r.text;
        EXPECT_EQ(r.text.find('\t'), std::string::npos) << c.name;
    }
}

// Footnotes, endnotes and annotations arrive: each note's text follows the
// paragraph of its mark, which stays as its number in brackets, so every
// word of the document is in the section, in order, from .rtf and .doc.
TEST_F(ForeignImportTest, NotesArriveAfterTheParagraphOfTheirMark) {
    installTestConverter();
    const std::string notes =
        "{\\rtf1\\ansi\\uc1{\\fonttbl{\\f0 Courier;}}{\\header SECTION 09 91 00\\par Peinture\\par}"
        "\\pard PART 1 GENERAL\\par 1.1 SUMMARY\\par "
        ".1 Section includes walls{\\cs15\\super \\chftn }{\\footnote \\pard\\plain {\\cs15\\super \\chftn } See the "
        "drawings first.} and doors.\\par "
        ".2 Travaux connexes{\\super\\chftn}{\\*\\footnote \\chftn\\pard\\plain{ }{Voir les d\\u233\\'3ftails du "
        "b\\'e2timent.}} ici.\\par "
        "Running text{\\super\\chftn}{\\footnote\\ftnalt\\chftn  An endnote at the end.} ends{\\*\\atnid JD}"
        "{\\*\\atnauthor Jane Doe}\\chatn{\\*\\annotation{\\*\\atndate 0} V\\'e9rifier cette clause.}.\\par}";
    const std::string notesWords =
        "PART 1 GENERAL 1.1 SUMMARY .1 Section includes walls[1] and doors. [1] See the drawings first. "
        ".2 Travaux connexes[2] ici. [2] Voir les d\x82tails du b\x83timent. Running text[3] ends[4]. "
        "[3] An endnote at the end. [4] V\x82rifier cette clause.";
    // A paragraph near the 4,096-byte cut keeps its mark; its long note is a
    // paragraph of its own and arrives whole.
    const std::string longParagraph = runningText(4000), longNote = runningText(3000);
    const std::string longNotes = "{\\rtf1\\ansi\\pard PART 1 GENERAL\\par " + longParagraph +
                                  "{\\super\\chftn}{\\footnote\\chftn  " + longNote + "}\\par Last words.\\par}";
    const std::string longWords = "PART 1 GENERAL " + longParagraph + "[1] [1] " + longNote + " Last words.";
    struct Case {
        std::string name;
        std::string bytes;
        std::string words;
    } cases[] = {
        {"09910.rtf", notes, notesWords},
        {"09910.doc", scripted(oleSignature(), "chunk 100\n", notes), notesWords},
        {"long.rtf", longNotes, longWords},
        {"long.doc", scripted(oleSignature(), "chunk 100\n", longNotes), longWords},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const Imported r = import(write(c.name, c.bytes));
        ASSERT_TRUE(r.converted) << c.name;
        EXPECT_EQ(bodyWords(r.text), wordsOf(c.words)) << c.name << "\n" << r.text;
        EXPECT_EQ(r.text.find("Jane"), std::string::npos) << c.name;
        EXPECT_TRUE(r.unstorable.empty()) << c.name;
        EXPECT_TRUE(sink.messages.empty()) << c.name;
    }
}

TEST_F(ForeignImportTest, WhatCannotBeReadIsRefusedByNameWithTheReason) {
    installTestConverter();
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // a piece of the one message shown
    } cases[] = {
        {"specs.docx", docxBytes(), ".docx format"},
        {"specs.doc", docxBytes(), ".docx format"},  // by content, not by name
        {"specs.odt", odtBytes(), "OpenDocument text"},
        {"odt.rtf", odtBytes(), "save it as a Word 97-2003 Document (.doc) or in Rich Text Format (.rtf)"},
        {"nul16.txt", utf16(u"PART 1\r\nA", true) + std::string("\x00\x00\x01\x00", 4), "no text or document holds"},
        {"random.doc", std::string("\x13\x00\xFF\x80\x01garbage\x00\x00\x02", 14) + std::string(300, '\x05'),
         "no text or document holds"},
        {"cut.doc", oleSignature() + std::string(100, '\0'), "no text or document holds"},
        {"empty.rtf", "", "holds no text"},
        {"empty.doc", "", "holds no text"},
        {"blank.txt", "  \r\n\r\n\t\r\n", "holds no text"},
        {"nowords.rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}\\pard\\par}", "holds no text"},
        {"archive.rtf", std::string("\x1F\x8B\x08\x00", 4) + std::string(50, 'x'), "compressed archive"},
        {"notes.zip", std::string("PK\x03\x04", 4) + std::string(26, '\0') + "notes.txt", "compressed archive"},
        {"setup.doc", std::string("MZ\x90\x00", 4) + std::string(60, '\0'), "a program"},
        {"failing.doc", scripted(oleSignature(), "chunk 100\nfail-after 0\n", kWordsRtf),
         "converter could not read it"},
        {"silent.doc", scripted(oleSignature(), "", ""), "converter gave no text"},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const std::string path = write(c.name, c.bytes);
        const Imported r = import(path);
        EXPECT_FALSE(r.converted) << c.name;
        ASSERT_EQ(sink.messages.size(), 1u) << c.name;
        const std::string& m = sink.messages.front().text;
        EXPECT_NE(m.find(path), std::string::npos) << c.name << ": " << m;
        EXPECT_NE(m.find(c.reason), std::string::npos) << c.name << ": " << m;
    }
}

TEST_F(ForeignImportTest, CharactersASectionCannotHoldAreNamed) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> unstorable;
        std::string arrives;
    } cases[] = {
        {"omega.txt", "PART 1 G\xC3\x89N\xC3\x89RAL\n.1 R\xC3\xA9sistance 10 \xCE\xA9.\n", {0x3A9},
         ".1   R\x82sistance 10 ?."},
        {"oe.txt", "PART 1 G\xC9N\xC9RAL\r\n.1 \x8Cuvre et \x9Cuvre.\r\n", {0x152}, "?uvre et \xA9uvre."},
        {"omega16.txt", utf16(u"PART 1 G\u00C9N\u00C9RAL\n.1 R\u00E9sistance 10 \u03A9.\n", true), {0x3A9},
         ".1   R\x82sistance 10 ?."},
        {"lone16.txt", utf16(u"PART 1 A\n.1 Lone \xD800 half.\n", true), {0xFFFD}, ".1   Lone ? half."},
        {"icirc.rtf", "{\\rtf1\\ansi \\pard PART 1 G\\'c9N\\'c9RAL\\par .1 \\'ceLE \\u937?.\\par}", {0x3A9},
         "\xCELE ?."},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const Imported r = import(write(c.name, c.bytes));
        ASSERT_TRUE(r.converted) << c.name;
        EXPECT_EQ(r.unstorable, c.unstorable) << c.name;
        EXPECT_NE(r.text.find(c.arrives), std::string::npos) << c.name << "\n" << r.text;
        EXPECT_TRUE(sink.messages.empty()) << c.name;  // the caller asks
    }
}

// French capitals with accents arrive as themselves from text in either
// encoding and from RTF, and the section shows them again in its RTF export
// and its preview.
TEST_F(ForeignImportTest, FrenchCapitalsArriveAndComeBackInTheExportAndThePreview) {
    using namespace frenchcapitals;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"capitales.rtf", rtf()},
        {"linux.txt", plainText(true, "\n")},
        {"windows.txt", plainText(false, "\r\n")},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const Imported r = import(write(c.name, c.bytes));
        ASSERT_TRUE(r.converted) << c.name;
        EXPECT_EQ(r.unstorable, std::vector<char32_t>{}) << c.name << ": " << CodePageText::describe(r.unstorable);
        EXPECT_EQ(r.text.find('?'), std::string::npos) << c.name << "\n" << r.text;
        EXPECT_EQ(missingPhrases(r.text), std::vector<std::string>{}) << c.name << "\n" << r.text;
        EXPECT_TRUE(sink.messages.empty()) << c.name;
    }
}

// A file name with accents stands in a refusal as every other text of the
// message does, in Windows-1252.
TEST_F(ForeignImportTest, RefusalsNameTheFileInTheMessagesCodePage) {
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"G\xC3\xA9n\xC3\xA9ralit\xC3\xA9s.docx", docxBytes()},
        {"G\xC3\xA9n\xC3\xA9ralit\xC3\xA9s.odt", odtBytes()},
        {"Archiv\xC3\xA9.rtf", std::string("\x1F\x8B\x08\x00", 4) + std::string(50, 'x')},
        {"Vide\xC3\xA9.txt", " \r\n"},
    };
    for (const Case& c : cases) {
        RecordingMessageSink sink;
        const std::string path = write(c.name, c.bytes);
        EXPECT_FALSE(import(path).converted) << c.name;
        ASSERT_EQ(sink.messages.size(), 1u) << c.name;
        const std::string& m = sink.messages.front().text;
        EXPECT_NE(m.find(CodePageText::shownPath(path)), std::string::npos) << c.name << ": " << m;
        EXPECT_EQ(m.find("\xC3"), std::string::npos) << c.name << ": " << m;
    }
    EXPECT_EQ(CodePageText::shownPath("/d/G\xC3\xA9n\xC3\xA9ralit\xC3\xA9s.docx"), "/d/G\xE9n\xE9ralit\xE9s.docx");
    EXPECT_EQ(CodePageText::shownPath("/d/G\xE9n\xE9ral.doc"), "/d/G\xE9n\xE9ral.doc");  // already Windows-1252
}

TEST(ForeignContentTest, VerdictsOnBytes) {
    using V = ForeignContent::Verdict;
    EXPECT_EQ(ForeignContent::examine(docxBytes()), V::WordXml);
    EXPECT_EQ(ForeignContent::examine("{\\rtf1 x}"), V::Readable);
    EXPECT_EQ(ForeignContent::examine("plain words\r\n"), V::Readable);
    // the format bytes that begin legacy lines are part of the line form
    EXPECT_EQ(ForeignContent::examine("\x01" "PART 1\r\n\x02" ".1 Text\r\n"), V::Readable);
    EXPECT_EQ(ForeignContent::examine("text\x01" "inside\r\n"), V::Binary);
    EXPECT_EQ(ForeignContent::examine(std::string("a\0b", 3)), V::Binary);
    EXPECT_EQ(ForeignContent::examine(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0", 9)), V::Readable);
    EXPECT_EQ(ForeignContent::examine(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0", 9), true), V::Binary);
    EXPECT_EQ(ForeignContent::examine("\x7F" "ELF\x02"), V::Program);
    EXPECT_EQ(ForeignContent::examine(""), V::Empty);
    EXPECT_EQ(ForeignContent::examine(odtBytes()), V::OpenDocumentText);
    EXPECT_EQ(ForeignContent::examine(utf16(u"Text\r\n", true), true), V::Utf16Text);
    EXPECT_EQ(ForeignContent::examine(utf16(u"Text\r\n", false)), V::Utf16Text);
    // a UTF-16 text is not a section file: Add Sections says so
    const std::string refused = ForeignContent::refusal(V::Utf16Text, "notes.txt");
    EXPECT_NE(refused.find("UTF-16"), std::string::npos) << refused;
    EXPECT_NE(refused.find("Add Word Document"), std::string::npos) << refused;
}

}  // namespace

// Judging a file takes room for what it holds, not a fixed 64 MB.
TEST_F(ForeignImportTest, JudgingAFileTakesNoMoreRoomThanItHolds) {
    const std::string small = write("small.txt", std::string(1000, 'a') + "\r\n");
    const std::string bytes = ForeignContent::examinedBytes(small);
    EXPECT_EQ(bytes, std::string(1000, 'a') + "\r\n");
    EXPECT_LT(bytes.capacity(), 64u * 1024);
    EXPECT_TRUE(ForeignContent::examinedBytes(write("empty.txt", "")).empty());
    EXPECT_TRUE(ForeignContent::examinedBytes((root / "missing.txt").string()).empty());
    EXPECT_EQ(ForeignContent::examineFile(small, false, true), ForeignContent::Verdict::Readable);
}
