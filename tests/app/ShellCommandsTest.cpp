/*
 * Checks the shell's commands for preferences, recent files and the sample project against a
 * temporary folder and a test registry, with scripted answers in place of dialogs. The fixture
 * hands one settings object, one prompter and one text table to the commands, so a test prepares
 * those objects, calls a command and reads the outcome from the same objects or from disk. The
 * last test covers the plain choice rules of a small dialog and needs no fixture.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/shell/RecentFileRegistry.h"
#include "app/shell/ShellCommands.h"
#include "app/shell/SmallDialogs.h"
#include "platform/AppProfile.h"
#include "resources/ResourceLibrary.h"
#include "store/SYSIO.h"
#include "tests/app/ScriptedPrompter.h"
#include "tests/store/SettingsTestSupport.h"

namespace fs = std::filesystem;

namespace {

class ShellCommandsTest : public SettingsRegistry {
protected:
    ShellCommandsTest() { AppProfile::instance().setRegistryKey("ZEB", "KVT-Edit Professional"); }

    // Creates missing parent folders and replaces an existing file. Binary mode keeps the content
    // byte for byte.
    void write(const fs::path& p, const std::string& content) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    SYSIO sysio;
    ScriptedPrompter prompter;
    ResourceLibrary texts;
    // Declared last because it is built from the three members above. Tests change these after
    // construction and the commands see the change.
    ShellCommands commands{sysio, prompter, texts};
};

}  // namespace

TEST_F(ShellCommandsTest, ResetPreferencesOnlyOnOk) {
    sysio.settings.ViewRetiredSections = 1;
    sysio.settings.OpenLastProject = 1;
    // The answers are used up in order: the first call is refused, the second confirmed.
    prompter.confirmations = {false, true};
    EXPECT_FALSE(commands.resetPreferences());
    EXPECT_EQ(sysio.settings.ViewRetiredSections, 1);
    EXPECT_TRUE(commands.resetPreferences());
    EXPECT_EQ(sysio.settings.ViewRetiredSections, 0);
    EXPECT_EQ(sysio.settings.OpenLastProject, 0);
    EXPECT_FALSE(sysio.settings.ProgramFolder.empty());  // folders detected again
}

// Starts from three entries, so that an empty list at the end can only come from the clearing.
TEST_F(ShellCommandsTest, ClearingTheRecentListEmptiesTheRegistry) {
    ASSERT_TRUE(RecentFileRegistry::write({"/a/One.spp", "/a/Two.spp", "/a/Three.prj"}));
    EXPECT_EQ(RecentFileRegistry::read().size(), 3u);
    EXPECT_FALSE(commands.recentListCleared());
    commands.clearRecentList();
    EXPECT_TRUE(commands.recentListCleared());
    EXPECT_TRUE(RecentFileRegistry::read().empty());
}

// Entries that are not projects are passed over, but the first project entry decides: if it is
// missing or empty, the result is no project, even with a good one after it.
TEST_F(ShellCommandsTest, OpenLastProjectTriesOnlyTheFirstProjectEntry) {
    const fs::path root(dir.path());
    write(root / "Good.spp", "ZEB");
    write(root / "Empty.spp", "");
    const std::string good = (root / "Good.spp").string();
    const std::string missing = (root / "Missing.spp").string();
    const std::string empty = (root / "Empty.spp").string();
    EXPECT_EQ(ShellCommands::lastProjectToOpen({"/a/notes.txt", good}), good);
    EXPECT_EQ(ShellCommands::lastProjectToOpen({missing, good}), std::nullopt);  // later entries not tried
    EXPECT_EQ(ShellCommands::lastProjectToOpen({empty, good}), std::nullopt);
    EXPECT_EQ(ShellCommands::lastProjectToOpen({}), std::nullopt);
}

// The first call copies the sample; a second call finds the copy and must neither replace it nor
// report anything.
TEST_F(ShellCommandsTest, SampleProjectIsCopiedToTheDocumentsFolder) {
    const fs::path root(dir.path());
    sysio.settings.DocumentsFolder = (root / "Documents").string();
    sysio.settings.ProgramFolder = (root / "bin/").string();
    fs::create_directories(sysio.settings.DocumentsFolder);
    write(root / "data/samples/KVTPDemo.spp", "ZEB-sample");

    const auto path = commands.sampleProject(false, (root / "data").string());
    ASSERT_TRUE(path.has_value());
    // The subfolder was not created by the test, so the command has to make it.
    EXPECT_EQ(*path, (root / "Documents/KVT-Edit Projects/KVTPDemo.spp").string());
    EXPECT_TRUE(fs::exists(*path));

    // Kept as the user changed it.
    write(*path, "changed");
    EXPECT_EQ(commands.sampleProject(false, (root / "data").string()), path);
    std::ifstream in(*path);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "changed");
    EXPECT_TRUE(prompter.messages.empty());
}

// Goes through the fallbacks: no sample anywhere, then a translated message, then a sample beside
// the program.
TEST_F(ShellCommandsTest, MissingSampleProjectIsReported) {
    const fs::path root(dir.path());
    sysio.settings.DocumentsFolder = (root / "Documents").string();
    sysio.settings.ProgramFolder = (root / "bin/").string();
    // The table is still empty here, so even the French request is answered with the English text.
    EXPECT_EQ(commands.sampleProject(true, (root / "data").string()), std::nullopt);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0], "Sorry, the demo project file is not available.");

    ASSERT_TRUE(texts.parse("demo.missing\tFichier de projet de démonstration pas disponible.\n"));
    EXPECT_EQ(commands.sampleProject(true, (root / "data").string()), std::nullopt);
    // The accented letter comes back as the single byte E9, not as the two bytes it has in UTF-8.
    EXPECT_EQ(prompter.messages[1], "Fichier de projet de d\xE9monstration pas disponible.");

    // The program folder is the last place looked at.
    write(root / "bin/QELPDemo.spp", "ZEB");
    // A sample found here is returned where it lies; it is not copied to the documents folder as
    // in the test above.
    EXPECT_EQ(commands.sampleProject(true, (root / "data").string()), (root / "bin/QELPDemo.spp").string());
}

// The dialog has the choices 0 to 2. A stored value outside them, such as 5, selects nothing (-1),
// and confirming with nothing selected counts as choice 0.
TEST(Titles2Uppercase, ChoiceRules) {
    EXPECT_EQ(Titles2Uppercase::initialSelection(0), 0);
    EXPECT_EQ(Titles2Uppercase::initialSelection(2), 2);
    EXPECT_EQ(Titles2Uppercase::initialSelection(5), -1);
    EXPECT_EQ(Titles2Uppercase::initialSelection(-1), -1);
    EXPECT_EQ(Titles2Uppercase::choiceOnOk(-1), 0);  // none chosen
    EXPECT_EQ(Titles2Uppercase::choiceOnOk(0), 0);
    EXPECT_EQ(Titles2Uppercase::choiceOnOk(1), 1);
    EXPECT_EQ(Titles2Uppercase::choiceOnOk(2), 2);
}
