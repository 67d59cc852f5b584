// The string tables of both languages against the one list of the numbers
// and names the program reads, the texts the code names, the French
// wording and the menus' keyboard accelerators.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

#include "platform/MessageTexts.h"
#include "platform/MessageSink.h"
#include "resources/ResourceLibrary.h"
#include "resources/StringKeys.h"
#include "text/imports/CDocConvert.h"

namespace {

// Binary mode keeps line ends and accented bytes as they are in the file. A file that cannot be
// opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::filesystem::path sourceRoot() { return std::filesystem::path(KVT_TEST_SOURCE_DIR) / ".."; }

// Parses a table at its first use and keeps it for the rest of the run. References into a std::map
// stay valid when other tables are added, so callers may hold on to the result.
const ResourceLibrary& table(const char* name) {
    static std::map<std::string, ResourceLibrary> tables;
    // The insertion tells whether the table is new, so that a parse error is reported once and not
    // at each later use.
    auto [it, made] = tables.try_emplace(name);
    if (made) {
        EXPECT_TRUE(it->second.parse(readFile(sourceRoot() / "resources/strings" / name))) << it->second.error();
    }
    return it->second;
}

const ResourceLibrary& english() { return table("KVTResE.txt"); }
const ResourceLibrary& french() { return table("KVTResF.txt"); }

// The keys of a table file, in their order.
std::vector<std::string> tableKeys(const char* name) {
    // Read from the raw file and not through ResourceLibrary, so that a key written twice is seen
    // twice.
    std::vector<std::string> keys;
    std::istringstream in(readFile(sourceRoot() / "resources/strings" / name));
    // Blank lines and lines starting with # hold no entry. The key ends at the first tab; a line
    // without a tab counts as a key in full.
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') keys.push_back(line.substr(0, line.find('\t')));
    return keys;
}

bool listed(const std::string& key) {
    // A key of digits alone is a number, anything else a name. The test for empty is needed
    // because all_of is true for an empty string, and stoi would then throw.
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::count(std::begin(string_keys::kNumbers), std::end(string_keys::kNumbers), std::stoi(key)) > 0;
    return std::count(std::begin(string_keys::kNames), std::end(string_keys::kNames), key) > 0;
}

// Splits numbers from names as listed() does. The result is empty if the table has no such entry.
std::optional<std::string> textOf(const ResourceLibrary& lib, const std::string& key) {
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return lib.text(std::stoi(key));
    return lib.named(key);
}

// The accelerator letter of a menu text (upper case), or 0.
char accelerator(const std::string& text) {
    // Stops one short of the end, so a lone & as the last character marks nothing.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        // A doubled & is a printed ampersand, and both characters are skipped: "R&&D &Open" gives
        // O, not D.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        const char c = text[i + 1];
        // Only a to z are raised, so that &o and &O count as the same key. Digits and accented
        // bytes are returned unchanged.
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return 0;
}

}  // namespace

// One direction of the comparison: whatever the program's list names must have a text in both
// languages. The next test goes the other way, from the tables to the list.
TEST(StringTables, EveryListedNumberAndNameIsInBothTables) {
    for (int n : string_keys::kNumbers) {
        EXPECT_TRUE(english().text(n).has_value()) << n << " is missing from KVTResE.txt";
        EXPECT_TRUE(french().text(n).has_value()) << n << " is missing from KVTResF.txt";
    }
    for (std::string_view name : string_keys::kNames) {
        EXPECT_TRUE(english().named(name).has_value()) << name << " is missing from KVTResE.txt";
        EXPECT_TRUE(french().named(name).has_value()) << name << " is missing from KVTResF.txt";
    }
}

TEST(StringTables, EveryTableEntryIsListedOnce) {
    for (const char* name : {"KVTResE.txt", "KVTResF.txt"}) {
        std::set<std::string> seen;
        for (const std::string& key : tableKeys(name)) {
            // An entry missing from the list would be a text that the other tests here do not know
            // about.
            EXPECT_TRUE(listed(key)) << key << " of " << name << " is not in resources/StringKeys.h";
            // insert() reports false for a key already present, which shows a duplicate line.
            EXPECT_TRUE(seen.insert(key).second) << key << " twice in " << name;
        }
    }
}

// Searches the source text itself, so it finds only names written out as one literal; a name put
// together at run time goes unnoticed. A new family of names has to be added to the pattern to be
// checked.
TEST(StringTables, EveryNameTheCodeUsesIsListed) {
    // Literal names of the table's families in the window code.
    const std::regex name(
        "\"((?:menu|tip|doc|filter|splash|about|reset|upper|prompt|demo|printer|add|addword|project|notyet|pp|sp|"
        "button|dlg|ext|export|print|link|copy|check|divtitle|divn|inst|out|view|cmd)\\.[A-Za-z0-9.]+)\"");
    int files = 0;
    for (const char* folder : {"app", "workspace", "program"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot() / folder)) {
            const auto ext = entry.path().extension();
            // Other files in these folders, such as build files, may hold similar strings and are
            // left out.
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            const std::string text = readFile(entry.path());
            // Group 1 is the name without its quotes, the form in which it stands in the list.
            for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it)
                EXPECT_TRUE(listed((*it)[1].str())) << (*it)[1].str() << " in " << entry.path().filename();
        }
    }
    // With a wrong root folder the loops could find nothing and the test would still pass; this
    // lower bound prevents that.
    EXPECT_GT(files, 50);
}

// Equal texts in both tables usually mean a forgotten translation. The few that are rightly equal
// stand in a list of their own, which is checked too.
TEST(StringTables, FrenchTextsAreFrench) {
    const auto same = [](const std::string& key) {
        return std::count(std::begin(string_keys::kSameInBothLanguages), std::end(string_keys::kSameInBothLanguages),
                          key) > 0;
    };
    for (const std::string& key : tableKeys("KVTResE.txt")) {
        const auto en = textOf(english(), key);
        const auto fr = textOf(french(), key);
        // A text missing from one table is reported by the first test, so it is passed over here.
        if (!en || !fr) continue;
        // Works in both directions: a listed text must be equal and an unlisted one must differ,
        // so the list cannot go stale.
        if (same(key)) EXPECT_EQ(*en, *fr) << key << " differs now: take it off the list of equal texts";
        else EXPECT_NE(*en, *fr) << key << " is still English in KVTResF.txt";
    }
}

TEST(StringTables, MessageNumbersKeepTheirArguments) {
    // A translation that drops or adds an argument shows the wrong value.
    const std::regex argument("%[1-9]");
    for (const std::string& key : tableKeys("KVTResE.txt")) {
        const auto en = textOf(english(), key);
        const auto fr = textOf(french(), key);
        if (!en || !fr) continue;
        std::multiset<std::string> a, b;
        for (std::sregex_iterator it(en->begin(), en->end(), argument), end; it != end; ++it) a.insert(it->str());
        for (std::sregex_iterator it(fr->begin(), fr->end(), argument), end; it != end; ++it) b.insert(it->str());
        // Compared as sets, so order and repetition are free: "%1 of %2" agrees with "%2: %1, %1",
        // but not with "%1" alone.
        EXPECT_EQ(std::set<std::string>(a.begin(), a.end()), std::set<std::string>(b.begin(), b.end())) << key;
    }
}

// Two items of one menu with the same letter would compete for one key press. The menus are
// written out by hand here, so an item added to the program has to be added to this list as well.
TEST(StringTables, AcceleratorsAreUniqueInEachMenuAndLanguage) {
    // Each menu as the program builds it; a slot with two keys holds the
    // texts that take turns in it (the one item shows one or the other).
    using Menu = std::vector<std::vector<std::string>>;
    const std::vector<std::pair<const char*, Menu>> menus = {
        {"menu bar",
         {{"menu.file"}, {"menu.edit"}, {"menu.project"}, {"menu.view"}, {"menu.options"}, {"menu.help"},
          {"menu.window"}}},
        {"file",
         {{"57600"}, {"57601"}, {"57602"}, {"57603"}, {"57604"}, {"32794"}, {"32791"}, {"32849"}, {"57606"},
          {"32813"}, {"57665"}}},
        {"tools", {{"32819"}, {"32818"}, {"32828"}, {"32829"}, {"32826"}}},
        {"view", {{"59392"}, {"59393"}}},
        {"options", {{"32779"}, {"32810"}, {"32827"}}},
        {"help", {{"57667"}, {"32843"}, {"32844"}, {"57664"}}},
        {"project",
         {{"32775"}, {"32780"}, {"32781"}, {"32785"}, {"32837"}, {"32838"}, {"32776"}, {"32822"}, {"32832", "32833"},
          {"32777"}, {"32842"}}},
        {"section context", {{"32788", "32812"}, {"32789", "32790"}, {"32823", "32793"}}},
    };
    // Both languages are checked, since a translation chooses its own letters and can clash where
    // the other does not.
    for (const ResourceLibrary* lib : {&english(), &french()}) {
        const char* language = lib == &english() ? "English" : "French";
        for (const auto& [menuName, slots] : menus) {
            // Maps a letter to the slots that use it; a clash is a letter with more than one slot.
            std::map<char, std::vector<std::string>> taken;
            for (const auto& slot : slots) {
                // A set, because the two texts of a slot may share a letter: if 32832 and 32833
                // both used P, P would count once for their slot.
                std::set<char> slotKeys;
                for (const std::string& key : slot) {
                    const auto text = textOf(*lib, key);
                    // Stops the test, as the text is dereferenced on the next line.
                    ASSERT_TRUE(text.has_value()) << key;
                    // A text without a marked letter gives 0 and takes no key.
                    if (const char c = accelerator(*text)) slotKeys.insert(c);
                }
                // The slot goes by its first key, which is the one a failure message shows.
                for (char c : slotKeys) taken[c].push_back(slot.front());
            }
            for (const auto& [c, keys] : taken)
                EXPECT_EQ(keys.size(), 1u) << language << " " << menuName << ": Alt+" << c << " opens "
                                           << ::testing::PrintToString(keys);
        }
    }
}

TEST(StringTables, ConverterMessagesComeFromTheInterfaceTables) {
    // Without tables: our English wording; with the French one installed,
    // its texts, under numbers of their own (179-182 and 192 are the
    // renumbering report's).
    const MessageTexts* previous = MessageTexts::setCurrent(nullptr);
    // With no table installed, the wording built into the code is used, with the file type filled
    // in.
    EXPECT_EQ(importMessage(kMsgConverterMissing, "Word"),
              "Documents of the type 'Word' cannot be read: the converter is not installed.");
    // Only the address is handed over; the table is static, so it stays valid after this test.
    MessageTexts::setCurrent(&french());
    EXPECT_EQ(importMessage(kMsgConverterMissing, "Word"),
              "Les documents de type \xAB Word \xBB ne peuvent pas \xEAtre lus : le convertisseur n'est pas install\xE9.");
    // A known error number has its own sentence, while a number without one, like 12345 below,
    // falls back to the general text that the document cannot be opened.
    EXPECT_EQ(importMessage(0xF121, "a.doc"), "\xAB a.doc \xBB est introuvable, ou son chemin n'est pas valide.");
    EXPECT_EQ(importMessage(12345, "a.doc"), "Impossible d'ouvrir le document \xAB a.doc \xBB.");
    EXPECT_EQ(MessageTexts::current().format(165, "", {"A.DOC"}),
              "Le fichier de section A.DOC est introuvable ; il est laiss\xE9 de c\xF4t\xE9.");
    // Each of these numbers must have a text different from the one 3000 below it, which belongs
    // to another message.
    for (int n : {kMsgConverterMissing, kMsgTooManyFiles, kMsgFolderFull, kMsgSharingViolation, kMsgWriteProtected})
        EXPECT_NE(french().text(n), french().text(n - 3000)) << n;
    MessageTexts::setCurrent(previous == &MessageTexts::current() ? nullptr : previous);
}

// Looks for choices between two literals in the source text. The permitted pairs are listed French
// first, and spelled as in the source, so a backslash doubled there takes four characters here.
TEST(StringTables, WindowCodeHoldsNoEnglishFrenchPairs) {
    // A text the user reads comes from the tables; a choice between two
    // literals by the interface language is left only for codes, file
    // names and the program's own names.
    const std::set<std::pair<std::string, std::string>> codes = {
        {"FRN", "ENG"},                                    // edit session index language
        {"F", "E"},                                        // language table file name
        {"Help\\\\QELPlus.chm", "Help\\\\KVTPlus.chm"},    // help files
        {"\\\\QEL_Contents.hlp", "\\\\KVT_Contents.hlp"},
        {"QELPDemo.spp", "KVTPDemo.spp"},                  // sample project files
        {"QELDemoInst.wrd", "KVTDemoInst.wrd"},
        {".spe", ".spd"},                                  // edit session index extension
        {"QEL-Edit Professionnel", "KVT-Edit Professional"},  // the program's name
        {"", "Professional"},                              // installer registry value names
        {"WordFrench", "WordEnglish"},
        {"WordPerfFrench", "WordPerfEnglish"},
        {"KVTPlusFrench", "KVTPlusEnglish"},
        {"QEL2007", "KVT2007"},                            // master folders
        {"DCC", "CSC"},                                    // header layout names
        {"QEL", "KVT"},
        {"A", "E"},                                        // section list language letters
        {"D", "B"},
        {"#fr", ""},                                       // the start page's French part
    };
    // Matches a condition whose last word contains french or fr, then a question mark and two
    // literals, plain or wrapped in std::string. For french() ? "FRN" : "ENG" the groups are FRN
    // and ENG. The raw string needs its own delimiter because the pattern contains a parenthesis
    // followed by a quote.
    const std::regex pair(
        R"re(\b\w*(?:french|French|fr)\w*(?:\(\))?\s*\?\s*(?:std::string\()?"([^"]*)"\)?\s*:\s*(?:std::string\()?"([^"]*)")re");
    int files = 0;
    for (const char* folder : {"app", "workspace"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot() / folder)) {
            const auto ext = entry.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            ++files;
            const std::string text = readFile(entry.path());
            // Both literals must match one listed pair together; a permitted French text with
            // another English one is still reported.
            for (std::sregex_iterator it(text.begin(), text.end(), pair), end; it != end; ++it)
                EXPECT_TRUE(codes.count({(*it)[1].str(), (*it)[2].str()}))
                    << entry.path().filename() << ": " << it->str() << " belongs in the string tables";
        }
    }
    // Guards against passing because no source file was found.
    EXPECT_GT(files, 50);
}

// The title follows whichever table is installed, so the test switches through none, English and
// French.
TEST(StringTables, BoxesAreTitledAndNamedInTheInterfaceLanguage) {
    const MessageTexts* previous = MessageTexts::setCurrent(nullptr);
    // Without a table the title is the built-in English one.
    EXPECT_EQ(programTitle(), "KVT-Edit Professional");
    MessageTexts::setCurrent(&english());
    EXPECT_EQ(programTitle(), "KVT-Edit Professional");
    MessageTexts::setCurrent(&french());
    EXPECT_EQ(programTitle(), "QEL-Edit Professionnel");
    // The box about a program that cannot start keeps its English title.
    EXPECT_EQ(kProgramTitle, "KVT-Edit Professional");
    MessageTexts::setCurrent(previous == &MessageTexts::current() ? nullptr : previous);
    // The French interface names no English product or dialog.
    for (const std::string& key : tableKeys("KVTResF.txt")) {
        // Looked up through the parsed table, so the check sees the text as the user would,
        // without its key.
        const auto fr = textOf(french(), key);
        if (fr) {
            EXPECT_EQ(fr->find("KVT-Edit"), std::string::npos) << key << ": " << *fr;
        }
    }
    // The dialog's title and its file filter are compared in full. In the filter a bar separates
    // the shown name from the pattern.
    EXPECT_EQ(french().named("prompt.saveas"), std::optional<std::string>("Enregistrer sous"));
    EXPECT_EQ(french().named("prompt.saveas.filter"), std::optional<std::string>("Projets QEL-Edit (*.spp)|*.spp"));
    EXPECT_NE(french().text(32837)->find("QEL-Edit/Plus"), std::string::npos);
    EXPECT_NE(french().named("export.folder.plus")->find("QEL-Edit/Plus"), std::string::npos);
}
