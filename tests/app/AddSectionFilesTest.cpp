// The add-files preview and the Word-document add, without windows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/AddFilesPreview.h"
#include "app/shell/WordDocumentImport.h"
#include "common/HeaderLayout.h"
#include "platform/PathMapper.h"
#include "platform/RecordingMessageSink.h"
#include "platform/ResultCodes.h"
#include "tests/InterfaceTexts.h"
#include "tests/headers/LegacyText.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch folder and a freshly reset header layout of type 1. The process id in
// the folder name keeps test processes that run at the same time apart.
class AddSectionFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("kvt-add-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        layout.reset();
        layout.setLayoutType(1);
    }
    void TearDown() override { fs::remove_all(folder); }
    void write(const std::string& name, const std::string& content) {
        // Binary mode keeps the bytes and line ends as given. The temporary stream closes at the
        // end of the statement, so the file is complete before a preview reads it.
        std::ofstream(folder / name, std::ios::binary) << content;
    }
    fs::path folder;
    HeaderLayout layout;
};

}  // namespace

TEST_F(AddSectionFilesTest, PreviewOfALegacySection) {
    using legacy::line;
    using legacy::row1;
    // The header has three rows between two rules: the title stands in the middle column of the
    // first, and the section number and the date are in the right-hand column.
    write("013300.mas", legacy::ruler() + legacy::rule() +
                            line('\0', row1("Velmoran Regional", "SUBMITTAL PROCEDURES", "Section 01 33 00")) +
                            line('\0', row1("Master Construction", "", "Page 1")) +
                            line('\0', row1("Specification", "", "2024-05-01")) + legacy::rule() + legacy::body());
    bool structured = false;
    const std::string text = AddFilesPreview::fileText(folder.string(), "013300.mas", layout, structured);
    EXPECT_FALSE(structured);
    // The number comes first without the word "Section" that precedes it in the file.
    EXPECT_EQ(text.substr(0, 8), "01 33 00");
    // Six tabs separate the number from the date, and the title follows on a line of its own.
    EXPECT_NE(text.find("\t\t\t\t\t\t2024-05-01"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nSUBMITTAL PROCEDURES\r\n"), std::string::npos) << text;
    // The "E:" mark belongs to the two-title form of structured sections, so a legacy section must
    // not show it.
    EXPECT_EQ(text.find("E:"), std::string::npos);
}

TEST_F(AddSectionFilesTest, PreviewOfAStructuredSectionShowsBothTitles) {
    // The French title is written in code page 437, where byte 82 is e acute; the preview must
    // turn it into E9, its Windows-1252 code.
    write("011100.sgm",
          "<kvt><sect id=S011100><header><no>01 11 00</no><title><eng>Summary of Work</eng>"
          "<fr>R\x82sum\x82 des travaux</fr></title></header>\n<sectcon><general><para><title><eng>A</eng>"
          "<fr>A</fr></title></para></general></sectcon></sect></kvt>\n");
    bool structured = false;
    const std::string text = AddFilesPreview::fileText(folder.string(), "011100.sgm", layout, structured);
    // The flag starts false, so a true value here can only come from the call.
    EXPECT_TRUE(structured);
    EXPECT_EQ(text.substr(0, 8), "01 11 00") << text;
    EXPECT_NE(text.find("\r\nE:Summary of Work"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nF:R\xE9sum\xE9 des travaux"), std::string::npos) << text;  // 437 to 1252
}

TEST_F(AddSectionFilesTest, PreviewOfNothingAndOfAFolder) {
    bool structured = false;
    // A file that cannot be found gives the bare frame of a preview: no number, six tabs, no date
    // and an empty title line.
    EXPECT_EQ(AddFilesPreview::fileText(folder.string(), "missing.mas", layout, structured), "\t\t\t\t\t\t\r\n\r\n");
    EXPECT_EQ(AddFilesPreview::folderText("/home/x"), "Folder:\r\n\t/home/x");
    // The English wording is checked before this object installs the French table; its destructor
    // puts the previous table back, so later tests are not affected.
    const InterfaceTexts french(true);
    EXPECT_EQ(AddFilesPreview::folderText("/home/x"), "R\xE9pertoire :\r\n\t/home/x");
}

// Only known leading words are dropped: "Sect. No. 01330" loses two of them, while "abc" and
// "B1010 roofs" stay whole. A text that is nothing but such a word gives an empty number.
TEST(AddFilesPreviewNumber, LeadingWordsSkipped) {
    struct Case {
        const char* text;
        const char* number;
    };
    const Case cases[] = {
        {"Section 01 33 00", "01 33 00"}, {"SECT 013300", "013300"}, {"Sect. No. 01330", "01330"},
        {"B1010 roofs", "B1010 roofs"},   {"Section", ""},           {"abc", "abc"},
    };
    for (const Case& c : cases) EXPECT_EQ(AddFilesPreview::numberOf(c.text), c.number) << c.text;
}

TEST(WordDocumentImportTest, PrefixFlagAndFailures) {
    RecordingMessageSink sink;
    // 46 letters and the line end make 48 bytes, which is why the checks below split the buffer at
    // 48 and why index 45 is the ruler's last letter.
    const std::string ruler = std::string(46, 'R') + "\r\n";
    std::vector<std::pair<std::string, std::string>> added;
    // The importer answers by file name alone, so the four paths need not exist: one fails, one
    // succeeds with empty text, one has "QEL" inside the text and one has it at the very start.
    const WordDocumentImport::Importer importer = [](const std::string& path, std::string& text) {
        if (path == "broken.doc") return rc::READ_FAILED;
        text = path == "empty.rtf" ? "" : path == "qel.rtf" ? "A\r\nQEL master\r\n" : "QEL\r\nPlain\r\n";
        return rc::OK;
    };
    const int count = WordDocumentImport::addFiles(
        {"plain.rtf", "broken.doc", "empty.rtf", "qel.rtf"}, ruler, importer,
        [&](const std::string& path, const std::string& buffer) {
            added.push_back({path, buffer});
            return rc::OK;
        });
    // Four files go in; the failed one and the empty one are left out, and neither stops the files
    // after it.
    EXPECT_EQ(count, 2);
    ASSERT_EQ(added.size(), 2u);
    EXPECT_EQ(added[0].second.substr(0, 48), ruler);
    EXPECT_EQ(added[0].second.substr(48), "QEL\r\nPlain\r\n");  // "QEL" at the text's start does not count
    // In "A\r\nQEL master" the letters stand at index 3, past the first byte, so the last R of the
    // ruler is replaced by the flag.
    EXPECT_EQ(added[1].second[45], '!');
    // One message for each file left out, in the order of the list; the two added files cause
    // none.
    ASSERT_EQ(sink.messages.size(), 2u);
    EXPECT_NE(sink.messages[0].text.find("broken.doc"), std::string::npos);
    EXPECT_NE(sink.messages[1].text.find("empty.rtf"), std::string::npos);

    // A text too short to hold "QEL" after its first byte.
    EXPECT_EQ(WordDocumentImport::sectionBuffer(ruler, "").size(), 48u);
    EXPECT_EQ(WordDocumentImport::sectionBuffer(ruler, "Q")[45], 'R');
}

namespace {

// A folder of its own under /tmp, removed afterwards.
struct ScratchFolder {
    // mkdtemp writes the final name into its argument, so the template must be a writable array.
    // If it fails, folder stays empty, and the tests check for that before they write.
    ScratchFolder() {
        char tmpl[] = "/tmp/kvt-wordadd-XXXXXX";
        if (const char* made = ::mkdtemp(tmpl)) folder = made;
    }
    ~ScratchFolder() {
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::error_code ignored;
        if (!folder.empty()) fs::remove_all(folder, ignored);
    }
    // Returns the full path, as addFiles expects it. The name is taken as raw bytes on POSIX
    // systems, which lets a test create names that are not UTF-8.
    std::string write(const char* name, const std::string& bytes) const {
        const auto p = folder / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    fs::path folder;
};

}  // namespace

// Add Word Document through the real import: a refused file says why once
// and is left out; characters a section cannot hold are named and the user
// decides; the files beside them are added.
TEST(WordDocumentImportTest, RefusedFilesAndUnstorableCharacters) {
    const ScratchFolder scratch;
    ASSERT_FALSE(scratch.folder.empty());
    // The RTF escapes are Windows-1252 codes: c9 is E acute and 9c is the oe ligature.
    const std::string good = scratch.write("good.rtf", "{\\rtf1\\ansi \\pard PART 1 G\\'c9N\\'c9RAL\\par .1 Main-d'\\'9cuvre.\\par}");
    // A ZIP entry header is 30 bytes long, 4 of signature and 26 more, and the entry's name
    // follows it. This is enough to look like a Word document without being a readable archive.
    const std::string docx =
        scratch.write("new.docx", std::string("PK\x03\x04", 4) + std::string(26, '\0') + "word/document.xml" + "xxxx");
    // UTF-8 text whose accents a section can hold but whose omega (CE A9, U+03A9) it cannot.
    const std::string omega = scratch.write("omega.txt", "PART 1 G\xC3\x89N\xC3\x89RAL\n.1 R\xC3\xA9sistance 10 \xCE\xA9.\n");
    // The same three files are run with both answers; sink and list are made anew in each pass, so
    // the counts do not add up.
    for (MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        RecordingMessageSink sink;
        // Answers are used in the order of the messages, so the refusal of the first file takes Ok
        // and the question about the second takes the answer under test.
        sink.answers = {MessageAnswer::Ok, answer};  // the refusal, then the question
        std::vector<std::string> added;
        const int count = WordDocumentImport::addFiles(
            {docx, omega, good}, std::string(48, 'R'), WordDocumentImport::standard(),
            [&](const std::string& path, const std::string& buffer) {
                // The ruler passed in is 48 bytes long, so cutting there leaves only the section's
                // own text.
                added.push_back(path + ":" + buffer.substr(48));
                return rc::OK;
            });
        ASSERT_EQ(sink.messages.size(), 2u);
        EXPECT_NE(sink.messages[0].text.find(docx), std::string::npos);
        EXPECT_NE(sink.messages[0].text.find(".docx"), std::string::npos);
        EXPECT_NE(sink.messages[1].text.find(omega), std::string::npos);
        // The character itself beside its code (the message is UTF-8).
        EXPECT_NE(sink.messages[1].text.find("\xCE\xA9 (U+03A9)"), std::string::npos);
        EXPECT_EQ(sink.messages[1].buttons, MessageButtons::YesNo);
        // The good file is added either way; the one with the omega is added only on Yes.
        ASSERT_EQ(count, answer == MessageAnswer::Yes ? 2 : 1);
        // The good file is last in the list, so it is at the back in both passes. Its oe ligature,
        // 9c in the RTF, is stored in the section as A9.
        EXPECT_NE(added.back().find("Main-d'\xA9uvre."), std::string::npos) << added.back();
        if (answer == MessageAnswer::Yes) {
            // After Yes the omega becomes a question mark, while e acute is kept as 82.
            EXPECT_NE(added.front().find("R\x82sistance 10 ?."), std::string::npos) << added.front();
        }
    }
}

// A document whose name has accents is named in Windows-1252 in every
// message of Add Word Document, as the rest of the message is.
TEST(WordDocumentImportTest, AccentedNamesAreShownInTheMessagesCodePage) {
    const ScratchFolder scratch;
    ASSERT_FALSE(scratch.folder.empty());
    const std::string docx = scratch.write("G\xC3\xA9n\xC3\xA9ralit\xC3\xA9s.docx",
                                   std::string("PK\x03\x04", 4) + std::string(26, '\0') + "word/document.xml");
    // An archive under an .rtf name, whose entry is not a Word document: it is refused too,
    // although its extension suits the import.
    const std::string zip = scratch.write("Archiv\xC3\xA9.rtf", std::string("PK\x03\x04", 4) + std::string(26, '\0') + "a.txt");
    const std::string omega =
        scratch.write("R\xC3\xA9sistance.txt", "PART 1 G\xC3\x89N\xC3\x89RAL\n.1 R\xC3\xA9sistance 10 \xCE\xA9.\n");
    RecordingMessageSink sink;
    // Two refusals are acknowledged and the question is answered No, so none of the three files is
    // added.
    sink.answers = {MessageAnswer::Ok, MessageAnswer::Ok, MessageAnswer::No};
    const int count = WordDocumentImport::addFiles({docx, zip, omega}, std::string(48, 'R'),
                                                   WordDocumentImport::standard(),
                                                   [](const std::string&, const std::string&) { return rc::OK; });
    EXPECT_EQ(count, 0);
    const std::string shown = scratch.folder.string() + "/";
    ASSERT_EQ(sink.messages.size(), 3u);
    EXPECT_NE(sink.messages[0].text.find(shown + "G\xE9n\xE9ralit\xE9s.docx"), std::string::npos)
        << sink.messages[0].text;
    EXPECT_NE(sink.messages[1].text.find(shown + "Archiv\xE9.rtf"), std::string::npos) << sink.messages[1].text;
    // C3 is the first byte of e acute in UTF-8, so its absence shows that no part of the name was
    // left unconverted.
    for (int i : {0, 1}) EXPECT_EQ(sink.messages[i].text.find("\xC3"), std::string::npos) << sink.messages[i].text;
    // The question about characters a section cannot hold is Unicode text,
    // so that it can show them: the name stays in UTF-8 there.
    EXPECT_NE(sink.messages[2].text.find(shown + "R\xC3\xA9sistance.txt"), std::string::npos) << sink.messages[2].text;
    EXPECT_NE(sink.messages[2].text.find("\xCE\xA9 (U+03A9)"), std::string::npos) << sink.messages[2].text;
}

// A name that is not UTF-8 (Latin-1 bytes, as an older disk gives them)
// is read as Windows-1252 in the question about characters a section
// cannot hold: the question is Unicode text and would come out empty.
TEST(WordDocumentImportTest, ANameInLatin1ComesOutWholeInTheQuestion) {
    const ScratchFolder scratch;
    ASSERT_FALSE(scratch.folder.empty());
    // E9 followed by "s" is not a valid UTF-8 sequence, so the name cannot be copied into the
    // question as it stands.
    const std::string omega =
        scratch.write("R\xE9sum\xE9.txt", "PART 1 G\xC3\x89N\xC3\x89RAL\n.1 R\xC3\xA9sistance 10 \xCE\xA9.\n");
    // Stops here if the file system did not take such a name, since the checks below would then
    // say nothing about the message.
    ASSERT_TRUE(fs::exists(omega));
    RecordingMessageSink sink;
    sink.answers = {MessageAnswer::No};
    EXPECT_EQ(WordDocumentImport::addFiles({omega}, std::string(48, 'R'), WordDocumentImport::standard(),
                                           [](const std::string&, const std::string&) { return rc::OK; }),
              0);
    ASSERT_EQ(sink.messages.size(), 1u);
    const std::string& text = sink.messages[0].text;
    // The whole message must be valid, not just the name: a single stray E9 would spoil it. In the
    // converted name each E9 has become C3 A9.
    EXPECT_TRUE(PathMapper::isValidUtf8(text)) << text;
    EXPECT_NE(text.find(scratch.folder.string() + "/R\xC3\xA9sum\xC3\xA9.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("\xCE\xA9 (U+03A9)"), std::string::npos) << text;
}
