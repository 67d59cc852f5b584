/*
 * Checks how a file becomes header lines and body items. RTF and plain text are first brought to
 * one form with CR LF line ends; DocInit then loads a file, header and body are read from it, and
 * DocClose lets it go. The loaded text lies in results shared through importResults(), not just in
 * the object. Word files go through a converter that must be installed before DocInit.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ConverterFixture.h"
#include "ImportReading.h"
#include "platform/RecordingMessageSink.h"
#include "text/imports/CDocImprtDoc.h"
#include "text/imports/DocImprt.h"
#include "text/imports/RichTextPlain.h"

using namespace importreading;

class DocImprtTest : public ConverterFixture {};

TEST_F(DocImprtTest, PlainTextFromRtf) {
    PlainText p = richTextToPlain(kSampleRtf);
    EXPECT_EQ(p.text,
              "PART 1 GENERAL\r\n1.1 SUMMARY\r\n.1 Section includes: caf\xe9\tx\r\n.2 Related requirements\r\n");
    // Counts line ends plus one: the sample has four closed lines and the empty one after them.
    EXPECT_EQ(p.lineCount, 5);
    // destinations, unicode with fallback, binary data, quotes
    p = richTextToPlain("{\\rtf1{\\*\\generator x;}{\\info{\\author A}}\\uc1\\u8217?s {\\pict\\bin3 }}x}"
                        "\\ldblquote q\\rdblquote\\~\\par}");
    EXPECT_EQ(p.text, "\x92s \x93q\x94\xa0\r\n");
    p = plainTextLines("a\nb\r\nc\rd");
    EXPECT_EQ(p.text, "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(p.lineCount, 4);
}

TEST_F(DocImprtTest, NumberedFileNames) {
    // Digits in folder names do not matter. 01330 and 00100 pass, while 02330 fails on its start
    // and 013300 on its sixth digit.
    EXPECT_EQ(DocImprt::numberedFileName("/x/a1b/01330 Submittals.doc"), 1);
    EXPECT_EQ(DocImprt::numberedFileName("00100.rtf"), 1);
    EXPECT_EQ(DocImprt::numberedFileName("02330.rtf"), 0);
    EXPECT_EQ(DocImprt::numberedFileName("013300.rtf"), 0);
    EXPECT_EQ(DocImprt::numberedFileName("notes.txt"), 0);
}

TEST_F(DocImprtTest, HandWrittenRtf) {
    // The sink receives messages just by existing, so it has to be built before the calls it
    // watches.
    RecordingMessageSink sink;
    DocImprt d;
    ASSERT_EQ(d.DocInit(write("sample.rtf", kSampleRtf)), 1);
    EXPECT_EQ(headerLines(d), (std::vector<std::string>{"SECTION 01 33 00", "Submittal Procedures"}));
    auto body = bodyItems(d);
    ASSERT_EQ(body.size(), 4u);
    EXPECT_EQ(body[0].text, "PART 1 GENERAL");
    EXPECT_EQ(body[1].text, "1.1 SUMMARY");
    EXPECT_EQ(body[2].text, ".1 Section includes: caf\xe9 x");  // a tab parts words
    EXPECT_EQ(body[2].level, 1);
    EXPECT_EQ(body[3].level, 1);
    EXPECT_EQ(d.results.importLineCount, 5);
    d.DocClose();
    EXPECT_TRUE(importResults().importText.empty());
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(DocImprtTest, PlainTextAndShortAreas) {
    DocImprt d;
    ASSERT_EQ(d.DocInit(write("notes.txt", "PART 1 GENERAL\n1.1 A\n")), 1);
    auto lines = headerLines(d);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "A-KVT12345++");
    EXPECT_EQ(lines[3], "Specification             Title                         1998-12-31");
    char small[5];
    // The buffer is filled to its last byte without a closing zero, so the check below builds its
    // string with a length.
    int len = 0, level = 0;
    EXPECT_EQ(d.DocBody(5, small, len, level), 5);
    EXPECT_EQ(std::string(small, 5), "PART ");

    DocImprt missing;
    RecordingMessageSink sink;
    EXPECT_EQ(missing.DocInit((root / "gone.txt").string()), 0);
    char buf[100];
    int full = 0;
    // After a failed DocInit both readers answer -1, although another document is still open.
    EXPECT_EQ(missing.DocHdr(100, buf, full), -1);
    EXPECT_EQ(missing.DocBody(100, buf, len, level), -1);
}

TEST_F(DocImprtTest, WordDocumentThroughTheTestConverter) {
    installTestConverter();
    DocImprt d;
    // Pieces of 37 bytes cut the RTF at places unrelated to its words, so the reader must join
    // them before parsing.
    ASSERT_EQ(d.DocInit(write("w.doc", scripted(oleSignature(), "chunk 37\nzero\n", kSampleRtf))), 1);
    EXPECT_EQ(d.converter->type, 2);
    // type 2 has no header parse; the body arrives
    EXPECT_TRUE(headerLines(d).empty());
    EXPECT_EQ(bodyItems(d).size(), 4u);
}
