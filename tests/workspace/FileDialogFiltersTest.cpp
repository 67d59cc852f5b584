// The file-type filters every file dialog of the program shows, in both
// interface languages: each pattern under a description of its own that
// names it, in the language of the interface, and the same patterns in both.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/MessageTexts.h"
#include "resources/ResourceLibrary.h"
#include "workspace/dialogs/DialogFiles.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;  // description, patterns

// Cuts the text at each separator and keeps empty parts, so n separators give n + 1 parts: "a||b"
// cut at '|' gives "a", "" and "b", and an empty text gives one empty part. pairsOf counts on
// this, since a dropped empty part would shift every description and pattern after it.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        out.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    // The tail after the last separator has none behind it to end the loop's cut, so it is added
    // here, even when empty.
    out.push_back(text.substr(start));
    return out;
}

// "desc|pattern|desc|pattern": an odd part count leaves the last pair
// without its pattern.
Pairs pairsOf(const std::string& filter, bool& wellFormed) {
    const std::vector<std::string> parts = split(filter, '|');
    // A missing key reaches this as an empty string: one part, so wellFormed is false and no pair
    // is made, and the test fails on both counts.
    wellFormed = parts.size() % 2 == 0;
    Pairs pairs;
    // The bound i + 1 keeps the pattern's index in range. Three parts give one pair, and the third
    // is left out of the result and shows only in wellFormed.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) pairs.emplace_back(parts[i], parts[i + 1]);
    return pairs;
}

using FilterOf = std::function<std::string(const ResourceLibrary&)>;

// The returned function keeps the pointer, not a copy of the key, so the key must outlive it; the
// string literals in dialogs() do.
FilterOf named(const char* key) {
    return [key](const ResourceLibrary& texts) { return texts.named(key).value_or(std::string()); };
}

// The filter is a function rather than a text so that one entry can be asked of the English and of
// the French table in turn.
struct Dialog {
    const char* name;
    FilterOf filter;
};

const std::vector<Dialog>& dialogs() {
    static const std::vector<Dialog> all = {
        {"Open project", named("filter.129")},
        {"Import KVT-Edit 1 project", named("filter.132")},
        {"Division file", named("filter.133")},
        {"External file", named("filter.135")},
        {"Edit master file", named("filter.136")},
        {"Add Sections", named("filter.addfiles")},
        {"Add Word Document", named("filter.wordfiles")},
        {"Save As", named("prompt.saveas.filter")},
        {"Add Link to Project: project", [](const ResourceLibrary& t) { return dialogFileFilters(t).project; }},
        {"External section: list file", [](const ResourceLibrary& t) { return dialogFileFilters(t).listFile; }},
        {"External section: file", [](const ResourceLibrary& t) { return dialogFileFilters(t).external; }},
    };
    return all;
}

// A failed load is reported with EXPECT because gtest's ASSERT cannot be used in a function that
// returns a value; the caller then goes on with whatever the table holds.
ResourceLibrary table(const char* name) {
    ResourceLibrary texts;
    EXPECT_TRUE(texts.load(std::string(KVT_TEST_SOURCE_DIR) + "/../resources/strings/" + name)) << texts.error();
    return texts;
}

}  // namespace

TEST(FileDialogFilters, EveryPatternHasADescriptionInTheInterfaceLanguage) {
    const ResourceLibrary english = table("KVTResE.txt");
    const ResourceLibrary french = table("KVTResF.txt");
    for (const Dialog& dialog : dialogs()) {
        SCOPED_TRACE(dialog.name);
        // Index 0 is English and 1 French; both are filled before the comparison below the
        // language loop.
        Pairs shown[2];
        for (int language = 0; language < 2; ++language) {
            const std::string filter = dialog.filter(language == 0 ? english : french);
            SCOPED_TRACE(language == 0 ? "English: " + filter : "French: " + filter);
            bool wellFormed = false;
            shown[language] = pairsOf(filter, wellFormed);
            EXPECT_TRUE(wellFormed) << "a description without its pattern";
            EXPECT_FALSE(shown[language].empty());
            for (const auto& [description, patterns] : shown[language]) {
                EXPECT_FALSE(description.empty()) << "patterns " << patterns << " have no description";
                EXPECT_FALSE(patterns.empty()) << description << " has no pattern";
                // For patterns "*.doc;*.docx" the description has to contain "*.doc" and also
                // "*.docx", letter for letter.
                for (const std::string& pattern : split(patterns, ';'))
                    EXPECT_NE(description.find(pattern), std::string::npos) << description << " does not name " << pattern;
            }
        }
        // This must stop the test: the loop below runs to the English count and indexes the French
        // pairs with it, past their end if they were fewer.
        ASSERT_EQ(shown[0].size(), shown[1].size());
        for (std::size_t i = 0; i < shown[0].size(); ++i) {
            EXPECT_EQ(shown[0][i].second, shown[1][i].second) << "the languages filter different files";
            EXPECT_NE(shown[0][i].first, shown[1][i].first) << "the French dialog shows " << shown[1][i].first;
        }
    }
}

// The dialogs' own file prompts are titled in the interface language, as
// the shell's Open is.
TEST(FileDialogFilters, TheDialogsFilePromptIsTitledInTheInterfaceLanguage) {
    for (const auto& [name, title] : {std::pair{"KVTResE.txt", "Open"}, std::pair{"KVTResF.txt", "Ouvrir"}}) {
        const ResourceLibrary texts = table(name);
        // The former table is put back before texts goes out of scope at the end of the round, or
        // the current pointer would be left on a destroyed object. The check between the two is an
        // EXPECT, so that a wrong title does not skip the restoring.
        const MessageTexts* before = MessageTexts::setCurrent(&texts);
        EXPECT_EQ(dialogFilePrompt(dialogFileFilters(texts).external, "*.*").title, title) << name;
        MessageTexts::setCurrent(before);
    }
}
