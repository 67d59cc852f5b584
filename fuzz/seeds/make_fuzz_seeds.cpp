// Writes the fuzz targets' seed corpora from the tests' fixture builders:
//   kvt_fuzz_seeds <corpus folder>          writes corpus/<target>/<seed>
//   kvt_fuzz_seeds --check <corpus folder>  fails when a committed seed
//                                           differs from what is built here
// Files other tools put beside these seeds are left alone.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/RegistryFile.h"
#include "tests/document/SectionTestSupport.h"
#include "tests/headers/LegacyText.h"
#include "tests/store/ProjectFixture.h"
#include "tests/text/LineForm.h"

namespace {

using Seeds = std::vector<std::pair<std::string, std::string>>;  // target/file, bytes

// Both legacy versions start with this same header, so a comparison of the two finds its
// differences in the body alone.
std::string legacyHeader() {
    using namespace lineform;
    return englishRuler() + line(0, at("Velmoran Regional", 57, "Section 01 33 00")) +
           line(0, at("SUBMITTAL PROCEDURES", 57, "Page 1")) + attr('@', std::string(72, '_')) + line(0, "");
}

// The two versions differ in three places: the current one refers to Section 01 32 00 where the
// earlier has 01 33 00, lacks the earlier one's SPEC NOTE line, and adds the line on bars. A
// comparison thus meets a changed, a removed and an added line.
std::string legacyVersion(bool current) {
    using namespace lineform;
    std::string s = legacyHeader() + line(0, "PART 1 GENERAL") + line(0, "") +
                    line(0, at("1.1  SUMMARY", 22, ".1   Section includes: submittal procedures.")) +
                    line(1, current ? ".2   Related requirements: Section 01 32 00."
                                    : ".2   Related requirements: Section 01 33 00.");
    if (!current) s += line(1, "SPEC NOTE: Edit to suit project.");
    s += line(0, "") + line(0, "PART 2 PRODUCTS") + line(0, "") + line(0, at("2.1  STEEL", 22, ".1   Plates."));
    if (current) s += line(1, ".2   Bars & rods to CSA G40.21.");
    s += line(0, "") + line(0, "PART 3 EXECUTION") + line(0, "") +
         line(0, at("3.1  INSTALLATION", 22, ".1   Install as shown.")) + line(0, "");
    return s;
}

// Without the second division the image holds sections a and b; with it, c follows in a division
// of its own. Only b sets the language fields, the others keep the fixture's defaults.
std::string projectImage(bool twoDivisions) {
    fixture::ProjectImage image;
    fixture::Section a;
    a.number = "01100";
    a.title = "General";
    a.text = fixture::textLines({"First text"});
    image.addSection(a);
    fixture::Section b;
    b.number = "02200";
    b.title = "Site";
    b.languageMask = 3;
    b.languageValue = 2;
    b.text = fixture::textLines({"Second text", "and more"});
    image.addSection(b);
    if (twoDivisions) {
        image.addDivision();
        fixture::Section c;
        c.number = "092116";
        c.title = "Gypsum Board";
        // Comes to 0x8011, a link fixed by hand; a and b leave theirs as the fixture has it.
        c.previous = 0x8000 | 0x011;
        c.text = fixture::textLines({"Third"});
        image.addSection(c);
    }
    return image.build();
}

// The seed is the string serialise returns. The values cover a number, text with backslashes and
// quotes, an empty text, raw bytes, and names holding a space, brackets or an equals sign.
std::string settingsText(const std::string& folder) {
    RegistryFile reg(folder + "/user.reg", false);
    const char* key = "Software\\ZEB\\KVT-Edit Professional\\Settings";
    reg.setDword(key, "Language", 1);
    reg.setString(key, "Path", "C:\\KVT\\Projects\\a \"quoted\" name");
    reg.setString(key, "Empty", "");
    // The length 3 is needed: built from the literal alone, the string would stop at the leading
    // zero byte and be empty.
    reg.setBinary(key, "Blob", std::string("\0\x01\xFE", 3));
    reg.setString("Software\\Other Key=[x]", "N a=me", "v");
    return reg.serialise();
}

// Each name is a path below the corpus folder, its first part the target's folder. Names must be
// unique, or a later seed overwrites an earlier one. The bytes must come out the same on each run,
// since --check compares them exactly.
Seeds buildSeeds(const std::string& scratch) {
    Seeds s;
    s.emplace_back("structured_conversion/master.sgm", std::string(sectiontest::kMaster));
    // The text declares the entity s0100 as an external file and refers to it at the end, but no
    // s0100.sgm is among these seeds.
    s.emplace_back("structured_conversion/inline.sgm",
                   "<!DOCTYPE kvt [<!ENTITY s0100 SYSTEM \"s0100.sgm\">]>\n<kvt>\n<sect id=\"S012345\"><header>"
                   "<no>01 23 45</no><title><eng>T&eacute;st</eng><fr>Essai</fr></title></header>\n<sectcon>"
                   "<aprvldt>2005-05-17</aprvldt><general><para><title><eng>A</eng></title>\n<SubPara>"
                   "<text><eng>See ASTM C1396 and CAN/CSA-A23.1-04, 20<sup>o</sup>C, <options>x</options>"
                   "<empty>.</eng><!-- note --></text></SubPara><SpecNote><text><fr>Note &nbsp;ici</fr></text>"
                   "</SpecNote></para></general></sectcon></sect>\n&s0100;\n</kvt>\n");
    s.emplace_back("legacy_lines/current.kvt", legacyVersion(true));
    s.emplace_back("legacy_lines/header.kvt",
                   legacy::ruler() + legacy::threeRows() + legacy::rule() + legacy::body());
    s.emplace_back("header_analysis/three_rows.kvt",
                   legacy::ruler() + legacy::threeRows() + legacy::rule() + legacy::body());
    // substr(1) drops the row's first character and the byte 0xB0 takes its place, so the row
    // keeps its length and its columns do not shift. It needs a row of at least one character.
    s.emplace_back("header_analysis/hard_spaces.kvt",
                   legacy::ruler() + legacy::line('\0', legacy::row1("Velmoran", "TITLE", "Section 01 33 00")) +
                       legacy::line('\0', "\xB0") +
                       legacy::line('\0', "\xB0" + legacy::row1("", "", "2024-05-01").substr(1)) + legacy::rule() +
                       legacy::body());
    // The separator must match the one fuzzinput::split looks for, with the current text before it
    // and the earlier one after.
    s.emplace_back("section_preview/versions.kvt", legacyVersion(true) + "\n--8<--\n" + legacyVersion(false));
    // Has no separator, so split hands over the whole text as the current one and leaves the
    // earlier one empty.
    s.emplace_back("section_preview/alone.kvt", legacyVersion(false));
    s.emplace_back("project_file/one_division.spp", projectImage(false));
    s.emplace_back("project_file/two_divisions.spp", projectImage(true));
    s.emplace_back("settings_file/user.reg", settingsText(scratch));
    // Index lines of edit sessions: one as written, and the refusals.
    s.emplace_back("editsessionindex/editor-line", "0000104A 2 02 11 KVTEDIT EDITOR ENG 0 /run/kvt/011100.mas\r\n");
    s.emplace_back("editsessionindex/division-65", "0000104A 2 65 11 KVTEDIT EDITOR ENG 0 /a\r\n");
    s.emplace_back("editsessionindex/word-handle", "00007FFF 8 64 64 MICROSWORD PRINT FRN 12 1234567\r\n");
    // The editor line from above without its ninth field, the path.
    s.emplace_back("editsessionindex/eight-fields", "0000104A 2 02 11 KVTEDIT EDITOR ENG 0\r\n");
    return s;
}

// A file that cannot be opened gives an empty string, which the check then reports as different
// from a seed that has content.
std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::string(argv[1]) == "--check";
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: kvt_fuzz_seeds [--check] <corpus folder>\n");
        return 2;
    }
    // The folder is the last argument in both forms: argv[1] when writing, argv[2] after --check.
    const std::filesystem::path corpus = argv[argc - 1];
    // mkdtemp writes the chosen name over the X's, so this must be a writable array, and scratch
    // points into it.
    char pattern[] = "/tmp/kvt-seeds-XXXXXX";
    const char* scratch = mkdtemp(pattern);
    if (scratch == nullptr) return 2;
    const Seeds seeds = buildSeeds(scratch);
    // The seeds are complete in memory by now, so the folder can go. With the error code, a failed
    // removal neither throws nor fails the run.
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);

    int failures = 0;
    for (const auto& [name, bytes] : seeds) {
        const std::filesystem::path file = corpus / name;
        if (check) {
            if (!std::filesystem::exists(file) || readFile(file) != bytes) {
                std::fprintf(stderr, "seed out of date: %s\n", file.c_str());
                ++failures;
            }
            // The check writes nothing and goes on after a mismatch, so one run names every
            // outdated seed.
            continue;
        }
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open leaves the stream in a failed state too, so it is reported here without a
        // test of its own.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            ++failures;
        }
    }
    std::printf("%zu seed(s) %s\n", seeds.size(), check ? "checked" : "written");
    // 1 stands for outdated or unwritten seeds; the 2 returned earlier means a wrong call or no
    // scratch folder.
    return failures == 0 ? 0 : 1;
}
