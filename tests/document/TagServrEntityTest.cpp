/*
 * Feeds small SGML documents to TagServr and compares the tags it delivers, and often its log
 * lines, mainly where entity references pull in other files. Temporary folders hold the inputs,
 * and lexFile or lexMemory turns a run into strings: S or E for a start or end tag, the name, then
 * after the bar the text gathered before that tag. Two tests drive the lexer by hand, in the order
 * resetInput, choice of a path or memory text, opening, reading. A RecordingLog attached with
 * setLogSink collects the messages, so it is cleared wherever a later check must see one run only.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "LexerTestSupport.h"

using lexertest::lexFile;
using lexertest::lexMemory;
using lexertest::RecordingLog;
using lexertest::TempFolder;
using Tokens = std::vector<std::string>;

// The document, s1 and s2 make three open files, so the reference to s3 inside s2 is refused
// although s3.sgm exists. The other references cover a missing file, a name that was never
// declared, and &copy;, which stays in the text.
TEST(TagServrEntities, NestedFilesUpToThreeLevels) {
    TempFolder folder;
    const std::string document = folder.write("doc.sgm",
                                              "<!DOCTYPE kvt [\n"
                                              "<!ENTITY s1 SYSTEM \"s1.sgm\">\n"
                                              "<!ENTITY s2 SYSTEM \"sub\\S2.SGM\">\n"
                                              "<!ENTITY s3 SYSTEM \"s3.sgm\">\n"
                                              "<!ENTITY gone SYSTEM \"missing.sgm\">\n"
                                              "]>\n"
                                              "<kvt>\n"
                                              "&s1;\n"
                                              "&gone;\n"
                                              "&s0999;\n"
                                              "&copy;\n"
                                              "</kvt>\n");
    folder.write("s1.sgm", "<a>\n&s2;\n</a>\n");
    // Stored names are matched in any letter case.
    folder.write("sub/s2.sgm", "<b>\n&s3;\n</b>\ntrailing text\n");
    folder.write("s3.sgm", "<c>\n");

    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    const Tokens tokens = lexFile(document, lexer);
    // There is no "S c" because s3.sgm is never read, while the end tags of b and a still arrive:
    // a refused reference does not end the file that contains it.
    const Tokens expected = {
        "S !DOCTYPE |", "S !ENTITY |", "S !ENTITY |", "S !ENTITY |", "S !ENTITY |", "S kvt |~]>",
        "S a |",        "S b |",       "E b |",
        "E a |",  // the text left at the end of sub/s2.sgm is dropped
        "E kvt |~&copy;",
    };
    EXPECT_EQ(tokens, expected);

    const std::string dir = folder.path() + "/";
    // The "Found" lines are indented by 3, 6 and 9 spaces as nesting grows. Size 14 is the 13
    // characters of "trailing text" plus the \xB7 byte before them, and map_size=4 matches the
    // four declared entities. Leaving s1 is logged too, with nothing pending. No line mentions
    // &copy;, unlike the undeclared s0999.
    const Tokens expectedLog = {
        "   Found entity instance 's1', path 's1.sgm'.",
        "      Found entity instance 's2', path 'sub\\S2.SGM'.",
        "         Found entity instance 's3', path 's3.sgm'.",
        "         ERROR: Exceeded entity level, entity not processed.",
        "            WARNING - Pop: pending text size=14, atr size=0, map_size=4.",
        "                     text='\xB7trailing text'",
        "         WARNING - Pop: pending text size=0, atr size=0, map_size=4.",
        "   Found entity instance 'gone', path 'missing.sgm'.",
        "      ERROR: Unable to open entity file '" + dir + "missing.sgm'.",
        "   entity instance 's0999' NOT FOUND!",
    };
    EXPECT_EQ(log.lines, expectedLog);
}

// Whether a declared reference is followed depends on what stands before it, so the same entity is
// tried after a tag and after running text.
TEST(TagServrEntities, PendingTextIsReportedWhenAFileIsEntered) {
    TempFolder folder;
    folder.write("e.sgm", "<x>in</x>\n");
    RecordingLog log;
    TagServr lexer;
    lexer.setLogSink(&log);
    const Tokens tokens = lexFile(folder.write("doc.sgm",
                                               "<!ENTITY e SYSTEM \"e.sgm\">\n"
                                               "<p>before\n"
                                               "<q>\n&e;</q>\n"),
                                  lexer);
    // "before" is delivered with q, the next tag in the document, so x, the first tag from e.sgm,
    // comes with no text of its own.
    EXPECT_EQ(tokens, (Tokens{"S !ENTITY |", "S p |", "S q |before", "S x |", "E x |in", "E q |"}));
    // "&e;" is followed at the start of a line after a tag, not where text goes on.
    const Tokens again = lexFile(folder.write("doc2.sgm",
                                              "<!ENTITY e SYSTEM \"e.sgm\">\n"
                                              "<p>before\n"
                                              "&e;</p>\n"),
                                 lexer);
    // The line break between "before" and "&e;" becomes one space, and no x tag appears because
    // the file was not entered.
    EXPECT_EQ(again, (Tokens{"S !ENTITY |", "S p |", "E p |before &e;"}));
}

// Five declarations lead out of the root folder by different routes, and one stays inside to show
// that reading still works after the refusals.
TEST(TagServrEntities, FilesOutsideTheRootAreNotOpened) {
    TempFolder folder;
    folder.write("outside.sgm", "<secret>\n");
    folder.write("root/ok.sgm", "<ok>\n");
    // The link's own name lies inside the root and only its target lies outside, so comparing the
    // declared path alone would not catch it. This overload throws if the link cannot be created.
    std::filesystem::create_symlink(folder.file("outside.sgm"), folder.file("root/link.sgm"));
    const std::string document = folder.write("root/doc.sgm",
                                              "<!DOCTYPE kvt [\n"
                                              "<!ENTITY up SYSTEM \"..\\outside.sgm\">\n"
                                              "<!ENTITY abs SYSTEM \"" + folder.file("outside.sgm") + "\">\n"
                                              "<!ENTITY drive SYSTEM \"C:\\outside.sgm\">\n"
                                              "<!ENTITY link SYSTEM \"link.sgm\">\n"
                                              "<!ENTITY deep SYSTEM \".\\x\\..\\..\\outside.sgm\">\n"
                                              "<!ENTITY ok SYSTEM \".\\ok.sgm\">\n"
                                              "]>\n"
                                              "<kvt>\n&up;\n&abs;\n&drive;\n&link;\n&deep;\n&ok;\n</kvt>\n");
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    const Tokens tokens = lexFile(document, lexer);
    // Refusals are counted by the document folder that the message puts in front of the declared
    // path. For "deep", x and the first ".." cancel out, and the second ".." climbs above root.
    int refused = 0;
    for (const std::string& line : log.lines)
        if (line.find("ERROR: Unable to open entity file '" + folder.path() + "/root/") != std::string::npos)
            ++refused;
    EXPECT_EQ(refused, 5) << log.all();
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "S secret |"), 0);
    EXPECT_EQ(std::count(tokens.begin(), tokens.end(), "S ok |"), 1);
}

// The same document is read twice, first with its own folder as the root and then with the library
// folder, which widens what ".." may reach.
TEST(TagServrEntities, MasterLibraryFolderIsTheRootOfItsDocuments) {
    TempFolder folder;
    folder.write("lib/common/c.sgm", "<common>\n");
    folder.write("outside.sgm", "<secret>\n");
    const std::string document = folder.write("lib/div09/doc.sgm",
                                              "<!ENTITY c SYSTEM \"..\\common\\c.sgm\">\n"
                                              "<!ENTITY out SYSTEM \"..\\..\\outside.sgm\">\n"
                                              "<kvt>\n&c;\n&out;\n</kvt>\n");
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);

    // Without the library the document's own folder is the root.
    EXPECT_EQ(lexFile(document, lexer), (Tokens{"S !ENTITY |", "S !ENTITY |", "S kvt |", "E kvt |"}));

    // The first folder does not contain the document, so the lexer has to go on to the second,
    // which is given with a trailing slash.
    lexer.setMasterLibraryFolders({folder.file("other"), folder.file("lib") + "/"});
    // Without this, a message left from the first run could satisfy the check for outside.sgm
    // below.
    log.lines.clear();
    EXPECT_EQ(lexFile(document, lexer),
              (Tokens{"S !ENTITY |", "S !ENTITY |", "S kvt |", "S common |", "E kvt |"}));
    EXPECT_TRUE(log.contains("ERROR: Unable to open entity file '" + folder.path() +
                             "/lib/div09/..\\..\\outside.sgm'."))
        << log.all();
}

// Text in memory has no document folder to start from, so the message shows the bare declared path
// until a library folder is set.
TEST(TagServrEntities, TextInMemoryReadsEntitiesOnlyFromTheMasterLibrary) {
    TempFolder folder;
    folder.write("lib/e.sgm", "<e>\n");
    const std::string text = "<!ENTITY e SYSTEM \"e.sgm\">\n<kvt>\n&e;\n</kvt>\n";
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);
    EXPECT_EQ(lexMemory(text, lexer), (Tokens{"S !ENTITY |", "S kvt |", "E kvt |"}));
    EXPECT_TRUE(log.contains("      ERROR: Unable to open entity file 'e.sgm'.")) << log.all();

    lexer.setMasterLibraryFolders({folder.file("lib")});
    EXPECT_EQ(lexMemory(text, lexer), (Tokens{"S !ENTITY |", "S kvt |", "S e |", "E kvt |"}));
}

// Messages reach the attached sink with or without a log folder; the folder decides whether they
// are also written to disk.
TEST(TagServrEntities, ConversionLogFileNeedsALogFolder) {
    TempFolder folder;
    const std::string document = folder.write("doc.sgm", "<kvt>\n&s0100;\n</kvt>\n");
    TagServr lexer;
    RecordingLog log;
    lexer.setLogSink(&log);

    lexFile(document, lexer);
    EXPECT_FALSE(lexer.logOpen());
    EXPECT_FALSE(std::filesystem::exists(folder.file("EViewer.txt")));
    EXPECT_TRUE(log.contains("   entity instance 's0100' NOT FOUND!"));

    lexer.setLogFolder(folder.path());
    lexFile(document, lexer);
    lexer.resetInput();
    lexer.setDocumentPath(document);
    ASSERT_EQ(lexer.openTraceFile(false, NewInputStream(document)), 1);
    lexertest::readAll(lexer);
    // The lexer is still alive when the file is read back, so buffered lines must be written out
    // first.
    lexer.flushLog();
    std::ifstream english(folder.file("EViewer.txt"));
    std::stringstream englishText;
    englishText << english.rdbuf();
    EXPECT_EQ(englishText.str(), "   entity instance 's0100' NOT FOUND!\n");
    EXPECT_TRUE(std::filesystem::exists(folder.file("FViewer.txt")));

    // The formatter and the writers log through the same lexer.
    log.lines.clear();
    // logMessage puts three spaces in front of the text, while logLine passes it on unchanged.
    // Both end up in the attached sink.
    LogSink& sink = lexer;
    sink.logMessage("WARNING: from the formatter");
    sink.logLine("as it is");
    EXPECT_EQ(log.lines, (Tokens{"   WARNING: from the formatter", "as it is"}));

    // A folder that cannot take the file leaves the log closed.
    log.lines.clear();
    lexer.setLogFolder(folder.file("no/such/folder"));
    lexFile(document, lexer);
    EXPECT_FALSE(lexer.logOpen());
    // The failure to open must be the first line of this run, which is why the lines were cleared
    // above. It names the folder, not a file in it.
    EXPECT_EQ(log.lines.front(), "   ERROR: Unable to open trace file '" + folder.file("no/such/folder") + "'.");
}

// findElementText looks ahead for an element without moving the reading position. It returns 1
// when it finds the element and 0 when it does not, and the last argument limits how far it looks.
TEST(TagServrEntities, ElementTextFromFileAndMemory) {
    const std::string text =
        "<kvt>\n<sect id=\"S092116\">\n<header><no>09 21 16</no></header>\n"
        "<sectcon>\n<aprvldt>2005-05-17</aprvldt>\n<general>\n</general>\n</sectcon>\n</sect>\n</kvt>\n";
    TempFolder folder;
    const std::string document = folder.write("doc.sgm", text);

    TagServr lexer;
    lexer.resetInput();
    lexer.setDocumentPath(document);
    ASSERT_EQ(lexer.openTraceFile(true, NewInputStream(document)), 1);
    int kind = 0;
    std::string name;
    ASSERT_EQ(lexer.getTag(kind, name), 1);
    ASSERT_EQ(lexer.getTag(kind, name), 1);
    // A string_view owns no characters, so a result is compared before the lexer is used again.
    std::string_view found;
    EXPECT_EQ(lexer.findElementText("APRVLDT", found, 640), 1);
    EXPECT_EQ(found, "2005-05-17");
    // The start tag of aprvldt ends 80 characters into the document, so a window of 86 leaves six
    // characters, "2005-0". The count fits a window that runs from the start of the document, not
    // from the tag just read.
    EXPECT_EQ(lexer.findElementText("aprvldt", found, 86), 1);  // end tag beyond the window
    EXPECT_EQ(found, "2005-0");
    EXPECT_EQ(lexer.findElementText("revstatu", found, 640), 0);
    // The reading goes on where it was.
    ASSERT_EQ(lexer.getTag(kind, name), 1);
    EXPECT_EQ(name, "header");
    lexertest::readAll(lexer);
    EXPECT_EQ(lexer.findElementText("aprvldt", found, 640), 0);  // the file has been read to its end

    lexer.resetInput();
    lexer.setMemoryText(text);
    ASSERT_EQ(lexer.openBuffer(), 1);
    EXPECT_EQ(lexer.findElementText("aprvldt", found, 640), 1);
    EXPECT_EQ(found, "2005-05-17");
    // Twenty characters end before the start tag of aprvldt, so nothing is found, unlike the
    // cut-off text above.
    EXPECT_EQ(lexer.findElementText("aprvldt", found, 20), 0);
}

// The entity is declared, yet the reference must stay in the text because other characters precede
// it on the line.
TEST(TagServrEntities, ReferenceInsideALongLineIsText) {
    const std::string tail(300, 'y');
    // Moving the reference one character at a time gives it 200 different offsets, so a result
    // that depended on its position in the input would fail for some k. With k = 0 only a space
    // stands between the tag and the reference.
    for (std::size_t k = 0; k < 200; k += 1) {
        const std::string lead(k, 'x');
        TagServr lexer;
        RecordingLog log;
        lexer.setLogSink(&log);
        const Tokens tokens =
            lexMemory("<!ENTITY e SYSTEM \"e.sgm\">\n<p>" + lead + " &e; " + tail + "</p>\n", lexer);
        EXPECT_EQ(tokens, (Tokens{"S !ENTITY |", "S p |", "E p |" + lead + " &e; " + tail})) << "lead " << k;
        // Following the reference would log at least a "Found entity instance" line, so an empty
        // log shows that no attempt was made.
        EXPECT_TRUE(log.lines.empty()) << "lead " << k << "\n" << log.all();
    }
}
