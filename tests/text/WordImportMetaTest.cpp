/*
 * Imports small text, RTF and binary files through WordImportMeta and checks the element list that
 * comes out. The fixture's import() writes the content to a file, runs importDocument() and then
 * copyText(), and copies the elements into plain values. It leaves the number that copyText()
 * returned in a shared member, so a test reads that member after calling import().
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConverterFixture.h"
#include "platform/RecordingMessageSink.h"
#include "text/exports/DocExport.h"
#include "text/imports/WordImportMeta.h"

namespace {
// Holds values rather than pointers, so a test can keep its results after import() has destroyed
// the local WordImportMeta.
struct Element {
    int type;
    std::string label;
    std::string text;
    std::string attribute;
};

class WordImportMetaTest : public ConverterFixture {
protected:
    std::vector<Element> import(const std::string& name, const std::string& content) {
        WordImportMeta meta(write(name, content), std::make_unique<DocImprt>(), 0);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void.
        EXPECT_EQ(meta.importDocument(), 0);
        number = meta.copyText();
        std::vector<Element> out;
        for (auto& e : meta.metaList()->elements) out.push_back({e->type, e->label, e->text, e->attribute});
        return out;
    }
    // The header group stands before \pard\plain, which resets paragraph and character formatting
    // for the body.
    static std::string rtf(const std::string& header, const std::string& body) {
        return "{\\rtf1\\ansi{\\fonttbl{\\f0 Courier;}}" + header + "\\pard\\plain " + body + "}";
    }
    // Label and text are joined by a blank, so a piece may span both. The first match wins, and
    // the pointer is valid only while the vector lives unchanged.
    static const Element* find(const std::vector<Element>& es, const std::string& piece) {
        for (auto& e : es)
            if ((e.label + " " + e.text).find(piece) != std::string::npos) return &e;
        return nullptr;
    }
    std::string number;
};
}  // namespace

TEST_F(WordImportMetaTest, TextDocumentGetsThePlaceholderHeader) {
    auto es = import("notes.txt", "Some running text\r\n");
    ASSERT_GE(es.size(), 3u);
    const std::string rule(72, '_');
    EXPECT_EQ(number, "12345");
    EXPECT_EQ(es[0].type, ElementType::TitleBlock);
    EXPECT_EQ(es[0].text.substr(0, 16), "A-KVT12345++<br>");
    EXPECT_EQ(es[0].attribute.substr(0, 72), rule);
    EXPECT_NE(es[0].text.find("<br>Velmoran Regional"), std::string::npos);
    EXPECT_NE(es[0].text.find("<br>Master Construction"), std::string::npos);
    EXPECT_NE(es[0].text.find("<br>Specification"), std::string::npos);
    // The 4 skips the last "<br>" itself, leaving only the final attribute line, which must be a
    // full rule like the first.
    EXPECT_EQ(es[0].attribute.substr(es[0].attribute.rfind("<br>") + 4), rule);
    EXPECT_EQ(es.back().type, ElementType::EndOfSection);
}

TEST_F(WordImportMetaTest, PartsArticlesParagraphsAndText) {
    // One length on each side of the limit: "caf\'e9 " decodes to 5 characters, and the 46 that
    // substr(5) leaves make 51.
    const std::string fiftyOne(51, 'w'), fiftyTwo(52, 'v');
    auto es = import("p.rtf", rtf("{\\header Section 05 12 00\\par Structural Steel\\par}",
                                  "PART 2 PRODUCTS\\par 2.1 SUMMARY\\par .1 Text\\par .123 Text\\par"
                                  " 2.3 X\\par 1.1 SUMMARY\\par caf\\'e9 " + fiftyOne.substr(5) + "\\par\\par " +
                                  fiftyTwo + "\\par"));
    EXPECT_EQ(number, "05 12 00");
    EXPECT_EQ(es[0].text.substr(0, 15), "A-KVT05 12 00++");
    std::vector<int> t;
    for (auto& e : es) t.push_back(e.type);
    // Guards the begin() + 8 below, which would run past the end of a shorter list.
    ASSERT_GE(t.size(), 8u);
    const std::vector<int> head = {ElementType::TitleBlock, ElementType::BlankLine,   ElementType::BlankLine,
                                   ElementType::PartHeading, ElementType::BlankLine, ElementType::BlankLine,
                                   ElementType::BlankLine,   ElementType::Article};
    EXPECT_EQ(std::vector<int>(t.begin(), t.begin() + 8), head);
    // One underscore for each of the 15 characters of "PART 2 PRODUCTS".
    EXPECT_EQ(es[3].attribute, std::string(15, '_'));
    EXPECT_EQ(es[7].label, "2.1");
    EXPECT_EQ(es[7].text, "SUMMARY");
    EXPECT_EQ(es[7].text.find("<br>"), std::string::npos);  // one line

    int articles = 0;
    for (auto& e : es) articles += e.type == ElementType::Article;
    EXPECT_EQ(articles, 1);  // neither 2.3 after 2.1 nor 1.1 under PART 2

    // Finds the ".1" paragraph, since ".123 Text" comes later in the list.
    const Element* spaced = find(es, "Text");
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(spaced->label, ".1");
    EXPECT_EQ(spaced->text, "Text");
    const Element* unchanged = find(es, ".123");
    ASSERT_NE(unchanged, nullptr);
    EXPECT_EQ(unchanged->label + " " + unchanged->text, ".123 Text");

    // running text: up to 51 characters a level-1 line (indented), longer plain
    const Element* text = find(es, "caf\x82 www");  // ANSI 0xE9 is OEM 0x82
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->type, ElementType::Text);
    EXPECT_NE(text->text.find(" caf\x82 " + fiftyOne.substr(5) + "<br>"), std::string::npos);
    // With the check above, this shows the indent: a blank, not a line break, comes right before
    // the short line.
    EXPECT_EQ(text->text.find("<br>caf"), std::string::npos);
    EXPECT_NE(text->text.find("<br>" + fiftyTwo), std::string::npos);
}

// The second .1 restarts the count, so .3 can continue either .2 d or the earlier .2 b, and the
// import adds a note about the level.
TEST_F(WordImportMetaTest, MarkerOnlyHeaderAndUncertainLevels) {
    auto es = import("m.rtf", rtf("{\\header A-KVT1++\\par}",
                                  "1.1 A\\par .1 a\\par .2 b\\par .1 c\\par .2 d\\par .3 e\\par"));
    EXPECT_EQ(number, "");
    EXPECT_EQ(es[0].text, "A-KVT++");
    const Element* note = find(es, "Paragraph level is uncertain");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->type, ElementType::ImportedNote);
    EXPECT_NE(note->text.find("SPEC NOTE: Paragraph level is uncertain"), std::string::npos);
}

TEST_F(WordImportMetaTest, DocumentThatCannotBeConverted) {
    // Declared before the import so that it exists when the messages are sent.
    RecordingMessageSink sink;
    // The explicit length of 11 keeps the zero byte, at which a plain literal would end after
    // three bytes.
    auto es = import("old.doc", std::string("\xDB\xA5\x2D\x00 Word 2", 11));
    // A failed conversion still returns 0 from importDocument(), as import() expects; it shows in
    // the lone end element and the warning.
    ASSERT_EQ(es.size(), 1u);
    EXPECT_EQ(es[0].type, ElementType::EndOfSection);
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_EQ(sink.messages[1].text, "KVT file '" + (root / "old.doc").string() + "' cannot be converted.\r\n");
    EXPECT_EQ(sink.messages[1].icon, MessageIcon::Warning);
}
