// Foreign documents made by LibreOffice and by our own RTF export, imported
// back into legacy section text: the Word documents go through the
// converter plug-in that runs LibreOffice headless.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ConverterFixture.h"
#include "FrenchCapitals.h"
#include "ImportReading.h"
#include "RtfSections.h"
#include "platform/RecordingMessageSink.h"
#include "text/exports/KVTEditExport.h"
#include "text/exports/SectionRtfExport.h"
#include "text/imports/DocImprt.h"
#include "text/imports/WordImportMeta.h"

extern char** environ;

using namespace importreading;

namespace {
// soffice as a user runs it, with a private profile; true when it succeeded.
bool sofficeConvert(const std::filesystem::path& input, const std::filesystem::path& outDir,
                    const std::string& format, const std::filesystem::path& profile) {
    std::vector<std::string> args = {"soffice", "--headless", "--norestore", "--nologo",
                                     "-env:UserInstallation=file://" + profile.string(),
                                     "--convert-to", format, "--outdir", outDir.string(), input.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "soffice", nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The words of a section text's body (from its first PART heading on):
// text lines only, attribute lines, format bytes and editor commands
// ("$TABLE", which no document shows) left out.
std::vector<std::string> bodyWords(const std::string& text) {
    std::vector<std::string> words;
    bool inBody = false;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find("\r\n", p);
        if (e == std::string::npos) e = text.size();
        std::string line = text.substr(p, e - p);
        p = e + 2;
        if (line.empty() || static_cast<unsigned char>(line[0]) >= 0x20) continue;  // attribute line
        std::istringstream in(line.substr(1));
        std::string w;
        while (in >> w) {
            if (w == "PART" || w == "PARTIE") inBody = true;
            if (inBody && w[0] != '$') words.push_back(w);
        }
    }
    return words;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines) out += l + "\r\n";
    return out;
}

class ImportOfficeTest : public ConverterFixture {
protected:
    void installSoffice() {
        install(KVT_SOFFICE_CONVERTER, {"MSWD6_32.WPC", "MSWRD632.WPC", "MSWRD832.WPC", "WRITE32.WPC"});
    }
    std::filesystem::path profile() {
        auto p = root / "profile";
        std::filesystem::create_directories(p);
        return p;
    }
    // The imported document written back as section text.
    static std::string importToSection(const std::string& path, std::string& number) {
        WordImportMeta meta(path, std::make_unique<DocImprt>(), 0);
        EXPECT_EQ(meta.importDocument(), 0);
        number = meta.copyText();
        KVTEditExport out(meta.metaList());
        out.run(0, 1);
        std::string text;
        EXPECT_EQ(out.toSectionText(text), 0);
        return text;
    }
};
}  // namespace

TEST_F(ImportOfficeTest, WordDocumentMadeByLibreOffice) {
    ASSERT_TRUE(std::filesystem::exists(KVT_SOFFICE_CONVERTER));
    auto prof = profile();

    std::string rtf = write("01330.rtf", kSampleRtf);
    ASSERT_TRUE(sofficeConvert(rtf, root / "made", "doc:MS Word 97", prof));
    std::string doc = (root / "made" / "01330.doc").string();
    ASSERT_TRUE(std::filesystem::exists(doc));

    installSoffice();
    int type = detectDocumentType(doc);
    EXPECT_TRUE(type == 10 || type == 2) << type;
    RecordingMessageSink sink;
    DocImprt d;
    ASSERT_EQ(d.DocInit(doc), 1);
    EXPECT_EQ(d.numberedFile, 1);
    auto lines = headerLines(d);
    if (type == 10) {
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "SECTION 01 33 00");
        EXPECT_EQ(lines[1], "Submittal Procedures");
    }
    auto body = bodyItems(d);
    std::vector<std::string> texts;
    for (auto& b : body)
        if (!b.text.empty()) texts.push_back(b.text);
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "PART 1 GENERAL");
    EXPECT_EQ(texts[1], "1.1 SUMMARY");
    EXPECT_EQ(texts[2].substr(0, 25), ".1 Section includes: caf\xe9");
    EXPECT_EQ(texts[3], ".2 Related requirements");
    EXPECT_TRUE(sink.messages.empty());

    // without LibreOffice the converter is as good as missing: the file is text
    setenv("KVT_SOFFICE", (root / "no-soffice").c_str(), 1);
    resetDocumentTypes();
    EXPECT_EQ(detectDocumentType(doc), 5);
    unsetenv("KVT_SOFFICE");
}

TEST_F(ImportOfficeTest, OurRtfExportComesBackAsTheSameSection) {
    RecordingMessageSink sink;
    const std::string original = rtfsections::englishSection();
    std::vector<std::string> lines;
    ASSERT_EQ(exportSectionRtf(original, 0, nullptr, "", 10, lines), 0);
    std::string rtfPath = write("01330.rtf", joinLines(lines));

    std::string number;
    std::string fromRtf = importToSection(rtfPath, number);
    EXPECT_EQ(number, "01 33 00");
    EXPECT_EQ(bodyWords(fromRtf), bodyWords(original)) << fromRtf;
    EXPECT_NE(fromRtf, original);  // written anew, not copied

    // the same document as Word makes it, through LibreOffice
    ASSERT_TRUE(sofficeConvert(rtfPath, root / "made", "doc:MS Word 97", profile()));
    installSoffice();
    std::string docNumber;
    std::string fromDoc = importToSection((root / "made" / "01330.doc").string(), docNumber);
    EXPECT_EQ(bodyWords(fromDoc), bodyWords(original)) << fromDoc;
    EXPECT_EQ(docNumber, "01 33 00");
    EXPECT_TRUE(sink.messages.empty());
}

// French capitals with accents in a Word document that LibreOffice wrote
// arrive as themselves, with no question, and the section shows them again
// in its RTF export and its preview.
TEST_F(ImportOfficeTest, FrenchCapitalsFromAWordDocumentComeBackInTheExportAndThePreview) {
    const std::string rtfPath = write("capitales.rtf", frenchcapitals::rtf());
    ASSERT_TRUE(sofficeConvert(rtfPath, root / "made", "doc:MS Word 97", profile()));
    installSoffice();
    RecordingMessageSink sink;
    const std::string doc = (root / "made" / "capitales.doc").string();
    WordImportMeta meta(doc, std::make_unique<DocImprt>(), 0);
    ASSERT_EQ(meta.importDocument(), 0);
    ASSERT_TRUE(meta.converted());
    EXPECT_TRUE(meta.unstorable().empty());
    KVTEditExport out(meta.metaList());
    out.run(0, 1);
    std::string section;
    ASSERT_EQ(out.toSectionText(section), 0);
    EXPECT_EQ(frenchcapitals::missingPhrases(section), std::vector<std::string>{}) << section;
    EXPECT_TRUE(sink.messages.empty());
}

// Running text of every length arrives whole from a Word document that
// LibreOffice wrote; the same document saved as an OpenDocument text is
// refused as one, with the way to save it.
TEST_F(ImportOfficeTest, LongRunningTextFromWordAndTheOpenDocumentRefusal) {
    std::string paragraphs, rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\pard PART 1 GENERAL\\par ";
    for (std::size_t length : {159u, 160u, 161u, 4000u}) {
        std::string text;
        for (int n = 1; text.size() < length; ++n)
            text += (text.empty() ? "L" + std::to_string(length) + "w" : " w") + std::to_string(n);
        text.resize(length);
        if (text.back() == ' ') text.back() = 'x';
        paragraphs += " " + text;
        rtf += text + "\\par ";
    }
    rtf += "}";
    const std::string rtfPath = write("long.rtf", rtf);
    ASSERT_TRUE(sofficeConvert(rtfPath, root / "made", "doc:MS Word 97", profile()));
    ASSERT_TRUE(sofficeConvert(rtfPath, root / "made", "odt", profile()));
    installSoffice();

    RecordingMessageSink sink;
    std::string number;
    const std::string fromDoc = importToSection((root / "made" / "long.doc").string(), number);
    std::vector<std::string> expected = {"PART", "1", "GENERAL"};
    std::istringstream words(paragraphs);
    for (std::string w; words >> w;) expected.push_back(w);
    EXPECT_EQ(bodyWords(fromDoc), expected) << fromDoc;
    EXPECT_TRUE(sink.messages.empty());

    const std::string odt = (root / "made" / "long.odt").string();
    WordImportMeta meta(odt, std::make_unique<DocImprt>(), 0);
    EXPECT_EQ(meta.importDocument(), 0);
    EXPECT_FALSE(meta.converted());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_NE(sink.messages[0].text.find("OpenDocument text"), std::string::npos) << sink.messages[0].text;
    EXPECT_NE(sink.messages[0].text.find(odt), std::string::npos) << sink.messages[0].text;
}

// Three footnotes, in English and French, of a document that LibreOffice
// wrote as Word 97 and as RTF: every word arrives, in order, each note after
// the paragraph that holds its mark and the marks kept as their numbers.
TEST_F(ImportOfficeTest, FootnotesOfWordAndRtfMadeByLibreOffice) {
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
        "\\pard PART 1 GENERAL\\par 1.1 SUMMARY\\par "
        ".1 Section includes walls{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} See the drawings first.}"
        " and doors.\\par "
        ".2 Travaux connexes{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Voir les d\\'e9tails du "
        "b\\'e2timent.} ici.\\par "
        "Running text ends here{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Donn\\'e9es \\'e0 "
        "v\\'e9rifier sur le chantier.}.\\par }";
    // as the section holds them, in code page 437
    const std::string expected =
        "PART 1 GENERAL 1.1 SUMMARY .1 Section includes walls[1] and doors. [1] See the drawings first. "
        ".2 Travaux connexes[2] ici. [2] Voir les d\x82tails du b\x83timent. Running text ends here[3]. "
        "[3] Donn\x82" "es \x85 v\x82rifier sur le chantier.";
    std::vector<std::string> words;
    std::istringstream in(expected);
    for (std::string w; in >> w;) words.push_back(w);

    const std::string source = write("notes.rtf", rtf);
    ASSERT_TRUE(sofficeConvert(source, root / "made", "doc:MS Word 97", profile()));
    ASSERT_TRUE(sofficeConvert(source, root / "made", "rtf", profile()));
    installSoffice();
    for (const char* name : {"notes.doc", "notes.rtf"}) {
        const std::string path = (root / "made" / name).string();
        ASSERT_TRUE(std::filesystem::exists(path)) << name;
        RecordingMessageSink sink;
        std::string number;
        const std::string section = importToSection(path, number);
        EXPECT_EQ(bodyWords(section), words) << name << "\n" << section;
        EXPECT_TRUE(sink.messages.empty()) << name;
    }
}
