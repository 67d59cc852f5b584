#pragma once
// Hand-written structured sections and helpers for the section, driver and
// conversion tests: converting a text into legacy section text and taking
// the result apart into lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ParserTestSupport.h"
#include "document/output/OutputWriters.h"
#include "document/parser/SGMLParser.h"

namespace sectiontest {

// A master section as the library ships them: one section root with its
// header, a section content with the three PARTs, spec notes, a private
// subparagraph and section references in both languages.
inline constexpr std::string_view kMaster =
    "<!DOCTYPE kvt SYSTEM \"kvt.dtd\">\n"
    "<kvt>\n"
    "<sect id=\"S092116\">\n"
    "<header>\n"
    "<no> 09 21 16  </no>\n"
    "<title><eng>Gypsum Board Assemblies</eng><fr>Assemblages de plaques de pl&acirc;tre</fr></title>\n"
    "</header>\n"
    "<sectcon>\n"
    "<aprvldt>2005-05-17</aprvldt>\n"
    "<general>\n"
    "<para>\n"
    "<title><eng>SECTION INCLUDES</eng><fr>CONTENU DE LA SECTION</fr></title>\n"
    "<SubPara>\n"
    "<text><eng>Gypsum board on steel framing.</eng><fr>Plaques sur ossature d'acier.</fr></text>\n"
    "</SubPara>\n"
    "</para>\n"
    "<SpecNote>\n"
    "<text><eng>Edit to suit the project.</eng><fr>Modifier selon le projet.</fr></text>\n"
    "</SpecNote>\n"
    "</general>\n"
    "<products>\n"
    "<para>\n"
    "<title><eng>MATERIALS</eng><fr>MAT&Eacute;RIAUX</fr></title>\n"
    "<SubPara privpub=\"private\">\n"
    "<text><eng>Thickness: <options>12.7 mm</options>.</eng><fr>&Eacute;paisseur : <options>12,7 mm</options>.</fr></text>\n"
    "</SubPara>\n"
    "</para>\n"
    "</products>\n"
    "<execution>\n"
    "<para>\n"
    "<title><eng>INSTALLATION</eng><fr>INSTALLATION</fr></title>\n"
    "<SubPara>\n"
    "<text><eng>Finish as in <sectref rid=\"S092900\">09 29 00</sectref>.</eng><fr>Finir selon <sectref rid=\"S092900\">09 29 00</sectref>.</fr></text>\n"
    "</SubPara>\n"
    "</para>\n"
    "</execution>\n"
    "</sectcon>\n"
    "</sect>\n"
    "</kvt>\n";

// Converts a structured text as the store does (no revision labels).
inline std::string convert(std::string_view text, int language = 0, int privacy = 0, int numberMode = 0,
                           int revisionLabels = 0) {
    SGMLParser& parser = sgmlParser();
    parser.setInputBuffer(text);
    ParseOptions options;
    options.privacy = privacy;
    std::string out;
    int written = -1;
    parser.parseBufferToText(language, 0, revisionLabels, numberMode, &out, written, static_cast<int>(text.size()),
                             options);
    EXPECT_EQ(written, static_cast<int>(out.size()));
    return out;
}

// The lines of a legacy text, without their CR LF.
inline std::vector<std::string> lines(std::string_view text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos) end = text.size();
        out.emplace_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return out;
}

// A line's text as it stands in the section: the level byte k stands for
// 5 k + 16 leading blanks ('@' + k for an attribute line).
inline std::string indented(std::string_view line) {
    if (line.empty()) return {};
    int level = static_cast<unsigned char>(line[0]);
    if (level >= '@') level -= '@';
    std::string out(level > 0 ? static_cast<std::size_t>(5 * level + 16) : 0, ' ');
    out.append(line.substr(1));
    return out;
}

// A folder of its own for each test, removed afterwards.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("kvt-section-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(std::string_view name) const { return (path_ / std::string(name)).string(); }
    std::string read(std::string_view name) const {
        std::ifstream in(path_ / std::string(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(std::string_view name, std::string_view text) const {
        std::ofstream(path_ / std::string(name), std::ios::binary) << text;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

private:
    std::filesystem::path path_;
};

// The parser tests' fixture with the writers reset around each test.
class SectionTest : public parsertest::ParserTest {
protected:
    void SetUp() override {
        ParserTest::SetUp();
        outputWriters().reset();
        // The writers report to the parser's conversion log, as the program
        // sets them up (other tests may have pointed them elsewhere).
        outputWriters().setConversionLog(&sgmlParser().lexer());
    }
    void TearDown() override {
        outputWriters().reset();
        outputWriters().setTraceFolder({});
        ParserTest::TearDown();
    }
};

}  // namespace sectiontest
