/*
 * Drives SYSIO against registry files in a scratch folder and checks what it loads, saves and
 * reports. A typical test puts values into the user or machine branch, or saves them from one
 * SYSIO, then loads and compares the whole settings block or the captured messages. Tables of
 * names and member pointers let the same loops cover many settings. Where a test changes a
 * registry file from outside, it calls Registry::reopen before SYSIO looks at it again. The later
 * tests cover program and document folders, demo copies, installation folders and a choice that
 * depends on a database.
 */
#include "store/SYSIO.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/ResultCodes.h"
#include "tests/platform/TempDataSource.h"
#include "tests/store/SettingsTestSupport.h"

namespace {

using Settings = SettingsRegistry;

// Ties a registry name to a member pointer, so one loop can both store a value by name and reach
// the matching field with s.*f.field.
struct FlagName {
    const char* name;
    std::int32_t SettingsBlock::*field;
};

// Every setting stored by the flag rule, under its registry name.
const FlagName kStoredFlags[] = {
    {"EditFitTextInWindow", &SettingsBlock::EditFitTextInWindow},
    {"EditOpenWindowsFull", &SettingsBlock::EditOpenWindowsFull},
    {"EditShowIconBar", &SettingsBlock::EditShowIconBar},
    {"PrintFloatingFooter", &SettingsBlock::PrintFloatingFooter},
    {"SuppressRepaginateOnSave", &SettingsBlock::SuppressRepaginateOnSave},
    {"SuppressAutoFormatOnOpenAndPrint", &SettingsBlock::SuppressAutoFormatOnOpenAndPrint},
    {"ViewRetiredSections", &SettingsBlock::ViewRetiredSections},
    {"TrackTreeToList", &SettingsBlock::TrackTreeToList},
    {"TrackListToTree", &SettingsBlock::TrackListToTree},
    {"ShowSectionMarkup", &SettingsBlock::ShowSectionMarkup},
    {"ShowUserNameOverUserNumber", &SettingsBlock::ShowUserNameOverUserNumber},
    {"ViewImportedSections", &SettingsBlock::ViewImportedSections},
    {"AllowChanges2Imported", &SettingsBlock::AllowChanges2Imported},
    {"ViewSectionListByDivision", &SettingsBlock::ViewSectionListByDivision},
    {"ViewStructuredSections", &SettingsBlock::ViewStructuredSections},
    {"ViewSectionsForTranslation", &SettingsBlock::ViewSectionsForTranslation},
    {"PrintAllSeparatorPages", &SettingsBlock::PrintAllSeparatorPages},
    {"AutoOpenHeaderWindow", &SettingsBlock::AutoOpenHeaderWindow},
    {"HeaderSectionNumberFormatExpanded", &SettingsBlock::HeaderSectionNumberFormatExpanded},
    {"HeaderSectionNumberWidthAdjust", &SettingsBlock::HeaderSectionNumberWidthAdjust},
    {"HeaderSectionNumberMatchLongerFormat", &SettingsBlock::HeaderSectionNumberMatchLongerFormat},
    {"DefaultWordExportUseProjectAttributes", &SettingsBlock::DefaultWordExportUseProjectAttributes},
    {"DefaultWordExportAutoNumberParagraphs", &SettingsBlock::DefaultWordExportAutoNumberParagraphs},
    {"DefaultWordExportDoubleSidedMargins", &SettingsBlock::DefaultWordExportDoubleSidedMargins},
    {"OpenLastProject", &SettingsBlock::OpenLastProject},
    {"OpenProjectMaximised", &SettingsBlock::OpenProjectMaximised},
    {"AutoSaveSectionEdits", &SettingsBlock::AutoSaveSectionEdits},
};

// Settings that loading takes from the registry but saving leaves out. ViewDebuggingData can still
// be written, by enableDebuggingData.
const FlagName kLoadOnlyFlags[] = {
    {"ViewDebuggingData", &SettingsBlock::ViewDebuggingData},
    {"ViewSaveOverSections", &SettingsBlock::ViewSaveOverSections},
    {"ShowDebugHeaderStatusBar", &SettingsBlock::ShowDebugHeaderStatusBar},
    {"ViewRemovedSections", &SettingsBlock::ViewRemovedSections},
};

// The same pairing for text settings.
struct TextName {
    const char* name;
    std::string SettingsBlock::*field;
};

const TextName kStoredTexts[] = {
    {"AddFilePath", &SettingsBlock::AddFilePath},
    {"AddMSWordFilePath", &SettingsBlock::AddMSWordFilePath},
    {"SaveFilePath", &SettingsBlock::SaveFilePath},
    {"OpenProjectPath", &SettingsBlock::OpenProjectPath},
    {"OpenSectionPath", &SettingsBlock::OpenSectionPath},
    {"ImportKVT1ProjectPath", &SettingsBlock::ImportKVT1ProjectPath},
};

// Builds the expected message: the text, a line break and the system's wording for the error code.
// Asking strerror here keeps the tests independent of that wording.
std::string registryMessage(const char* message, int code) { return std::string(message) + "\n" + std::strerror(code); }

// A comment line added to the registry file survives only while nothing
// rewrites the file.
void markFile(const std::string& path) { ScratchFolder::write(path, ScratchFolder::read(path) + "# mark\n"); }
bool stillMarked(const std::string& path) {
    return ScratchFolder::read(path).find("# mark\n") != std::string::npos;
}

TEST_F(Settings, NothingStoredLeavesTheFactoryValues) {
    SYSIO io;
    io.settings.DefaultProjectEditor = 1;  // an absent editor choice reads as 0
    io.loadSettings();
    EXPECT_EQ(io.settings, SettingsBlock{});
    // Neither branch holds the two languages: the machine branch is asked,
    // and its failure is shown, once for each.
    ASSERT_EQ(messages.messages.size(), 2u);
    // The machine branch is empty, so the walk down its keys already stops at the first one, with
    // ENOENT.
    for (const auto& m : messages.messages)
        EXPECT_EQ(m.text, registryMessage("SYSIO::GetAppRegistryLocalMachineKey: RegOpenKeyEx 'software' failure.",
                                          ENOENT));
}

TEST_F(Settings, EverySettingSurvivesASaveAndALoad) {
    // One object saves and a second one loads, so values can pass between them only through the
    // registry.
    SYSIO saved;
    SettingsBlock& s = saved.settings;
    // Turns 0 into 1 and 1 into 0, so a flag that is not saved or not loaded comes back with its
    // factory value and is noticed. This relies on factory flags being 0 or 1.
    for (const FlagName& f : kStoredFlags) s.*f.field = 1 - s.*f.field;
    // These settings have rules of their own for their values or storage, so they are set one by
    // one to something the registry can hold.
    s.DefaultViewLanguage = 1;
    s.DefaultNewProjectLanguage = 1;
    s.DefaultNewProjectHeaderLayout = 2;
    s.DefaultFiltertoPrivatePublic = 3;
    s.ViewHeaderSectionLayout = 1;
    s.DefaultProjectEditor = 1;
    s.OpenProjectWithSavedProperties = 1;
    s.InterfaceFrench = 1;
    // The path contains the setting's own name, so two texts that change places are noticed.
    for (const TextName& t : kStoredTexts) s.*t.field = std::string("D:\\") + t.name + "\\";
    s.FileListColumnOrderIndices = {8, 7, 6, 5, 4, 3, 2, 1, 0};
    // Neither load-only nor unstored values go to the registry.
    for (const FlagName& f : kLoadOnlyFlags) s.*f.field = 1 - s.*f.field;
    s.ShowSectionsInTree = 0;
    s.AddFilesFolder = s.MasterExportFolder = s.WordExportFolder = s.ExternalExportFolder = "E:\\";
    ASSERT_TRUE(saved.saveSettings());

    EXPECT_EQ(user().dword(kSettingsKey, "OpenProjectWithSavedProperties"), 2u);  // kept as value + 1
    EXPECT_EQ(user().string(kSettingsKey, "FileListColumnOrderIndices"), "08,07,06,05,04,03,02,01,00");
    // The interface language is stored as a word under UILanguage; the loop further down checks
    // that InterfaceFrench itself is not written.
    EXPECT_EQ(user().string(kSettingsKey, "UILanguage"), "French");
    EXPECT_EQ(user().dword(kSettingsKey, "FirstTimeIn"), 1u);
    // These flags were changed above, so a missing value shows that saving skips them on purpose
    // and not because they equal the factory value.
    for (const FlagName& f : kLoadOnlyFlags) EXPECT_FALSE(user().value(kSettingsKey, f.name)) << f.name;
    for (const char* name : {"ShowSectionsInTree", "AddFilesFolder", "MasterExportFolder", "WordExportFolder",
                             "ExternalExportFolder", "InterfaceFrench"})
        EXPECT_FALSE(user().value(kSettingsKey, name)) << name;

    SYSIO loaded;
    loaded.loadSettings();
    // Starts from what was saved and puts back the starting value of whatever the registry does
    // not carry.
    SettingsBlock expected = s;
    expected.InterfaceFrench = 0;  // the language is read by readUILanguage
    for (const FlagName& f : kLoadOnlyFlags) expected.*f.field = SettingsBlock{}.*f.field;
    expected.ShowSectionsInTree = 1;
    expected.AddFilesFolder = "C:\\";
    expected.MasterExportFolder = expected.WordExportFolder = expected.ExternalExportFolder = "C:\\Temp\\";
    EXPECT_EQ(loaded.settings, expected);
    std::int32_t french = 0;
    EXPECT_TRUE(loaded.readUILanguage(french));
    EXPECT_EQ(french, 1);
    // Both project languages were found in the user branch, so the machine branch was not asked
    // and had no failure to show.
    EXPECT_TRUE(messages.messages.empty());
}

// A name misspelt the same way in saving and loading would pass the round trip. Storing the values
// here under their literal names catches it on the loading side.
TEST_F(Settings, FlagAndLoadOnlyValuesAreReadByName) {
    for (const FlagName& f : kStoredFlags) ASSERT_EQ(user().setDword(kSettingsKey, f.name, 1), rc::OK);
    for (const FlagName& f : kLoadOnlyFlags) ASSERT_EQ(user().setDword(kSettingsKey, f.name, 1), rc::OK);
    SYSIO io;
    // Some flags have a factory value of 1 and would pass without being read, so they are cleared
    // first.
    for (const FlagName& f : kStoredFlags) io.settings.*f.field = 0;
    for (const FlagName& f : kLoadOnlyFlags) io.settings.*f.field = 0;
    io.loadSettings();
    for (const FlagName& f : kStoredFlags) EXPECT_EQ(io.settings.*f.field, 1) << f.name;
    for (const FlagName& f : kLoadOnlyFlags) EXPECT_EQ(io.settings.*f.field, 1) << f.name;
}

TEST_F(Settings, OddStoredValuesFollowTheLoadRules) {
    // An ASSERT inside a lambda leaves only the lambda: a failed store is reported, but the test
    // goes on.
    const auto dword = [&](const char* name, std::uint32_t v) { ASSERT_EQ(user().setDword(kSettingsKey, name, v), rc::OK); };
    dword("EditShowIconBar", 2);                  // a flag other than 1 reads as 0
    dword("TrackListToTree", 0xFFFF);             // the absent-marker: unchanged
    dword("DefaultFiltertoPrivatePublic", 0xFFFF);
    dword("DefaultViewLanguage", 0);              // the user's value, machine not asked
    dword("DefaultNewProjectLanguage", 1);
    dword("DefaultNewProjectHeaderLayout", 5);    // only 1 and 2 are layouts
    dword("DefaultProjectEditor", 0xFFFFFFFF);    // -1 is ignored
    dword("OpenProjectWithSavedProperties", 7);   // not a stored choice: unchanged
    dword("FirstTimeIn", 0);                      // never read back
    // Longer than a path may be; loading cuts it to kPathChars.
    ASSERT_EQ(user().setString(kSettingsKey, "SaveFilePath", std::string(300, 'p')), rc::OK);
    ASSERT_EQ(user().setString(kSettingsKey, "AddFilePath", ""), rc::OK);
    ASSERT_EQ(user().setString(kSettingsKey, "UILanguage", "French"), rc::OK);  // not read here

    SYSIO io;
    // Starting values that differ from the stored ones separate "left unchanged" from "loaded".
    // The filter stays 2 because its stored marker is ignored, while the view language goes from 1
    // to the stored 0.
    io.settings.DefaultFiltertoPrivatePublic = 2;
    io.settings.DefaultViewLanguage = 1;
    io.settings.DefaultProjectEditor = 1;
    io.settings.OpenProjectWithSavedProperties = 1;
    io.settings.AddFilePath = "before";
    io.loadSettings();
    EXPECT_EQ(io.settings.EditShowIconBar, 0);
    // The marker 0xFFFF is not treated as a flag other than 1, which would have given 0; the
    // factory value stays.
    EXPECT_EQ(io.settings.TrackListToTree, 1);
    EXPECT_EQ(io.settings.DefaultFiltertoPrivatePublic, 2);
    EXPECT_EQ(io.settings.DefaultViewLanguage, 0);
    EXPECT_EQ(io.settings.DefaultNewProjectLanguage, 1);
    EXPECT_EQ(io.settings.DefaultNewProjectHeaderLayout, 0);
    EXPECT_EQ(io.settings.DefaultProjectEditor, 1);
    EXPECT_EQ(io.settings.OpenProjectWithSavedProperties, 1);
    EXPECT_EQ(io.settings.FirstTimeIn, 1);
    EXPECT_EQ(io.settings.SaveFilePath, std::string(SettingsBlock::kPathChars, 'p'));
    // A stored empty text is a value and replaces "before". Only an absent one would leave the
    // field alone.
    EXPECT_EQ(io.settings.AddFilePath, "");
    EXPECT_EQ(io.settings.InterfaceFrench, 0);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(Settings, ColumnOrderIsReadTwoDigitsAtATime) {
    struct Case {
        std::string stored;
        std::array<std::int32_t, 9> expected;
    };
    // The text is read in steps of three: two characters for a column, one skipped. In "3,2,1" the
    // first pair "3," gives 3, the next ",1" names no column, and so place 1 keeps 1. A lone "5"
    // is too short to be a pair. Columns run from 0 to 8, so 12 is refused, and a tenth entry is
    // ignored. Repeats are kept: "05" leaves 5 in places 0 and 5.
    const Case cases[] = {
        {"03,01", {3, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"03,01   ", {3, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"5", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"05", {5, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"08,07,06,05,04,03,02,01,00,07", {8, 7, 6, 5, 4, 3, 2, 1, 0}},
        // Entries that name no column keep their own place.
        {"03,12,xx,-1,04", {3, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"3,2,1", {3, 1, 2, 3, 4, 5, 6, 7, 8}},  // one-digit entries shift the reading
    };
    for (const Case& c : cases) {
        ASSERT_EQ(user().setString(kSettingsKey, "FileListColumnOrderIndices", c.stored), rc::OK);
        SYSIO io;
        // Filled with 7 to show that places without a usable entry are set to their own index and
        // do not keep an earlier order.
        io.settings.FileListColumnOrderIndices = {7, 7, 7, 7, 7, 7, 7, 7, 7};
        io.loadSettings();
        EXPECT_EQ(io.settings.FileListColumnOrderIndices, c.expected) << '"' << c.stored << '"';
    }
}

TEST_F(Settings, SavingWritesOnlyWhatChanged) {
    SYSIO io;
    io.settings.AddFilePath = "/opt/KVTS2005/";
    ASSERT_TRUE(io.saveSettings());
    const std::string file = Registry::userFilePath();
    // The mark goes in after the first save has created the file; from here on a lost mark means a
    // rewrite.
    markFile(file);
    // Every value equal: the file is not written.
    ASSERT_TRUE(io.saveSettings());
    EXPECT_TRUE(stillMarked(file));

    io.settings.OpenLastProject = 1;
    io.settings.AddFilePath.clear();  // an emptied text is deleted
    ASSERT_TRUE(io.saveSettings());
    // One changed flag and one emptied text are enough to have the file rewritten, which drops the
    // comment line.
    EXPECT_FALSE(stillMarked(file));
    EXPECT_EQ(user().dword(kSettingsKey, "OpenLastProject"), 1u);
    EXPECT_FALSE(user().value(kSettingsKey, "AddFilePath"));

    // Stored "FRENCH" is not exactly "French": written again.
    ASSERT_EQ(user().setString(kSettingsKey, "UILanguage", "FRENCH"), rc::OK);
    // Reading ignores case, so "FRENCH" already means French, but saving compares the exact text
    // and corrects the spelling.
    io.settings.InterfaceFrench = 1;
    ASSERT_TRUE(io.saveSettings());
    EXPECT_EQ(user().string(kSettingsKey, "UILanguage"), "French");

    // Writes its one value straight to the registry, without a call to saveSettings.
    EXPECT_TRUE(io.enableDebuggingData());
    EXPECT_EQ(user().dword(kSettingsKey, "ViewDebuggingData"), 1u);
    markFile(file);
    // The value is already 1, so the second call succeeds without touching the file.
    EXPECT_TRUE(io.enableDebuggingData());
    EXPECT_TRUE(stillMarked(file));
}

TEST_F(Settings, AFailedWriteMakesSavingFail) {
    // The registry file's place is a folder: no value can be written.
    std::filesystem::create_directories(dir / "user.reg");
    // Drops the registry already held in memory, so that the folder standing in the file's place
    // is met.
    Registry::reopen();
    SYSIO io;
    EXPECT_FALSE(io.saveSettings());
    EXPECT_FALSE(io.enableDebuggingData());
}

TEST_F(Settings, LanguagesFallBackToTheMachineBranch) {
    RegistryFile machine = machineWriter();
    ASSERT_EQ(machine.setDword(kMachineSettingsKey, "DefaultViewLanguage", 1), rc::OK);
    ASSERT_EQ(machine.setDword(kMachineSettingsKey, "DefaultNewProjectLanguage", 0xFFFF), rc::OK);
    ASSERT_EQ(machine.setString(kMachineSettingsKey, "UILanguage", "fReNcH"), rc::OK);
    // The machine values were written through a separate RegistryFile, so the registry has to be
    // opened again to see them.
    Registry::reopen();

    SYSIO io;
    io.settings.DefaultNewProjectLanguage = 1;
    io.loadSettings();
    EXPECT_EQ(io.settings.DefaultViewLanguage, 1);
    EXPECT_EQ(io.settings.DefaultNewProjectLanguage, 1);  // the marker counts as absent
    std::int32_t french = 0;
    EXPECT_TRUE(io.readUILanguage(french));
    EXPECT_EQ(french, 1);
    // The marker is a value that was found, so falling back on it shows no message, unlike a
    // missing key.
    EXPECT_TRUE(messages.messages.empty());

    // The user's own values come first.
    ASSERT_EQ(user().setDword(kSettingsKey, "DefaultViewLanguage", 0), rc::OK);
    ASSERT_EQ(user().setString(kSettingsKey, "UILanguage", "English"), rc::OK);
    // The same object loads again: the user's 0 now replaces the 1 that came from the machine
    // branch.
    io.loadSettings();
    EXPECT_EQ(io.settings.DefaultViewLanguage, 0);
    // french still holds 1 from the earlier read, so "English" has to set it to 0 and not merely
    // leave it alone.
    EXPECT_TRUE(io.readUILanguage(french));
    EXPECT_EQ(french, 0);
}

TEST_F(Settings, MachineBranchFailuresAreShownWithTheSystemText) {
    struct Case {
        std::vector<std::string> keys;  // made in the machine branch
        const char* message;
        int code;
    };
    // Each case makes the key path one level longer, so the failure moves one step on: Software,
    // company, application, section and finally the value itself. The two middle levels are
    // reported as failed creates with EACCES, the others as missing with ENOENT.
    const Case cases[] = {
        {{}, "SYSIO::GetAppRegistryLocalMachineKey: RegOpenKeyEx 'software' failure.", ENOENT},
        {{"Software"}, "SYSIO::GetAppRegistryLocalMachineKey: RegCreateKeyEx hCompanyKey failure.", EACCES},
        {{"Software\\ZEB"}, "SYSIO::GetAppRegistryLocalMachineKey: RegCreateKeyEx hAppKey failure.", EACCES},
        {{"Software\\ZEB\\KVT-Edit Professional"},
         "SYSIO::GetSectionLocalMachineKey: RegOpenKeyEx hSectionKey failure.", ENOENT},
        {{kMachineSettingsKey}, "SYSIO::GetMyProfileIntFrom_LOCAL_MACHINE: RegQueryValueEx hSecKey failure.", ENOENT},
    };
    for (const Case& c : cases) {
        // Starts each case without keys from the one before, so that exactly the listed path
        // exists.
        std::filesystem::remove(dir / "machine.reg");
        RegistryFile machine = machineWriter();
        for (const std::string& k : c.keys) ASSERT_EQ(machine.createKey(k), rc::OK);
        Registry::reopen();
        messages.messages.clear();
        // After showing its message the call returns the default it was given. With 0xFFFF that is
        // the same marker loading treats as absent.
        EXPECT_EQ(SYSIO::GetMyProfileIntFrom_LOCAL_MACHINE("Settings", "DefaultViewLanguage", 0xFFFF), 0xFFFFu);
        ASSERT_EQ(messages.messages.size(), 1u) << c.message;
        EXPECT_EQ(messages.messages[0].text, registryMessage(c.message, c.code));
    }
    messages.messages.clear();
    // Uses the machine file left by the last case: the section key exists and just the value is
    // missing. A text has no default to pass, so the result is empty.
    EXPECT_EQ(SYSIO::GetMyProfileStringFrom_LOCAL_MACHINE("Settings", "UILanguage"), "");
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text,
              registryMessage("SYSIO::GetMyProfileStringFrom_LOCAL_MACHINE: RegQueryValueEx hSecKey failure.", ENOENT));
}

TEST_F(Settings, InterfaceLanguageText) {
    struct Case {
        const char* stored;  // null: absent
        bool found;
        std::int32_t french;
    };
    // Case does not matter, but the rest must match exactly, so "French " with a trailing blank
    // counts as found and not French. Other words also give 0. With no value in either branch the
    // result is false and the caller's 7 stays.
    const Case cases[] = {
        {"FRENCH", true, 1}, {"french", true, 1}, {"English", true, 0}, {"Deutsch", true, 0},
        {"French ", true, 0}, {nullptr, false, 7},
    };
    for (const Case& c : cases) {
        // Values persist between the cases, so the absent case has to delete what the previous one
        // stored.
        if (c.stored)
            ASSERT_EQ(user().setString(kSettingsKey, "UILanguage", c.stored), rc::OK);
        else
            user().deleteValue(kSettingsKey, "UILanguage");
        SYSIO io;
        std::int32_t french = 7;
        EXPECT_EQ(io.readUILanguage(french), c.found) << (c.stored ? c.stored : "absent");
        EXPECT_EQ(french, c.french) << (c.stored ? c.stored : "absent");
    }
}

TEST_F(Settings, ResetGivesFactoryValuesAndEnglishAtTheNextStart) {
    SYSIO io;
    io.settings.InterfaceFrench = 1;
    io.settings.OpenLastProject = 1;
    io.settings.OpenProjectPath = "D:\\Specs\\";
    ASSERT_TRUE(io.saveSettings());
    // Resets the block in memory and looks up the folders again; the registry keeps the old values
    // until the next save.
    io.setDefaults();
    EXPECT_EQ(io.settings.InterfaceFrench, 0);
    EXPECT_EQ(io.settings.OpenProjectPath, "C:\\Temp\\");
    EXPECT_FALSE(io.settings.ProgramFolder.empty());  // folders found again
    // Nothing is written until the settings are saved.
    EXPECT_EQ(user().string(kSettingsKey, "UILanguage"), "French");
    ASSERT_TRUE(io.saveSettings());
    EXPECT_EQ(user().string(kSettingsKey, "UILanguage"), "English");
    // A flag back at its factory value is stored as 0, whereas an emptied text is deleted.
    EXPECT_EQ(user().dword(kSettingsKey, "OpenLastProject"), 0u);
}

TEST_F(Settings, FoldersComeFromTheRunningSystem) {
    // Fixed environment values make the document and Windows folders predictable on the machine
    // running the test.
    env.set("XDG_DOCUMENTS_DIR", dir / "docs");
    env.set("windir", "C:\\WINNT");
    SYSIO io;
    io.setCWD();
    const SettingsBlock& s = io.settings;
    EXPECT_EQ(s.CurrentFolder, std::filesystem::current_path().string() + "/");
    // The name of the running test program, so renaming that program breaks this line.
    EXPECT_EQ(s.ProgramFileName, "store_tests");
    EXPECT_EQ(s.ProgramFolder.back(), '/');
    // The program folder ends in a slash, which is what lets it be joined to the file name
    // directly.
    EXPECT_TRUE(std::filesystem::exists(s.ProgramFolder + s.ProgramFileName));
    EXPECT_EQ(s.DocumentsFolder, dir / "docs");
    EXPECT_EQ(s.ProgramFilesFolder, "/opt");
    // Derived from the program files folder in the line above, not read from the registry.
    EXPECT_EQ(s.AddFilePath, "/opt/KVTS2005/");
    EXPECT_EQ(s.WindowsFolder, "C:\\WINNT");
    EXPECT_EQ(s.WindowsDrive, "C:");
    EXPECT_EQ(s.OsKind, SettingsBlock::kOsOther);

    env.unset("windir");
    // Called again on the same object, so the folder and drive found before must be cleared when
    // windir is gone.
    io.setCWD();
    EXPECT_EQ(io.settings.WindowsFolder, "");
    EXPECT_EQ(io.settings.WindowsDrive, "");

    struct Case {
        const char* module;
        const char* name;
        const char* folder;
    };
    // A path with a VS6Proj folder is cut before its Debug or Release folder, including anything
    // below it: "/src/VS6Proj/kvt/Release/bin/" becomes "/src/VS6Proj/kvt/". Without VS6Proj,
    // Debug is an ordinary folder and stays. Both kinds of slash are understood, and a bare name
    // gives an empty folder.
    const Case cases[] = {
        {"C:\\VS6Proj\\KVT2000\\Debug\\KVT2000.exe", "KVT2000.exe", "C:\\VS6Proj\\KVT2000\\"},
        {"/src/VS6Proj/kvt/Release/bin/KVT2000", "KVT2000", "/src/VS6Proj/kvt/"},
        {"/opt/kvt/Debug/KVT2000", "KVT2000", "/opt/kvt/Debug/"},
        {"KVT2000", "KVT2000", ""},
    };
    for (const Case& c : cases) {
        std::string name, folder;
        SYSIO::splitProgramPath(c.module, name, folder);
        EXPECT_EQ(name, c.name) << c.module;
        EXPECT_EQ(folder, c.folder) << c.module;
    }
}

TEST_F(Settings, DemoProjectIsCopiedIntoTheDocumentsFolder) {
    namespace fs = std::filesystem;
    const std::string samples = dir / "pf/Corvala/KVT-Edit Professional";
    fs::create_directories(samples + "/Samples");
    ScratchFolder::write(samples + "/Demo.spp", "project");
    ScratchFolder::write(samples + "/Samples/0710.mas", "section");
    SYSIO io;
    // Both folders are set by hand to places in the scratch folder. Calling setCWD after this
    // would replace them with those of the system.
    io.settings.ProgramFilesFolder = dir / "pf";
    io.settings.DocumentsFolder = dir / "docs";
    EXPECT_TRUE(io.copyDemoProject("Demo.spp"));
    EXPECT_EQ(ScratchFolder::read(dir / "docs/KVT-Edit Projects/Demo.spp"), "project");
    EXPECT_TRUE(io.copyDemoProject("Demo.spp"));  // over an earlier copy, unasked
    // A name may also be a folder, which is copied with its contents.
    EXPECT_TRUE(io.copyDemoProject("Samples"));
    EXPECT_EQ(ScratchFolder::read(dir / "docs/KVT-Edit Projects/Samples/0710.mas"), "section");

    // A name that does not exist, one that climbs out with "..", and an empty one, which would
    // stand for the whole sample folder, give false.
    EXPECT_FALSE(io.copyDemoProject("Missing.spp"));
    EXPECT_FALSE(io.copyDemoProject("../Corvala"));
    EXPECT_FALSE(io.copyDemoProject(""));
    io.settings.DocumentsFolder.clear();
    // The source still exists; without a documents folder there is no place to copy to.
    EXPECT_FALSE(io.copyDemoProject("Demo.spp"));
}

TEST_F(Settings, InstallationFoldersLiveUnderTheirPackage) {
    // The first argument of the calls below becomes the last key of this path, and the second
    // becomes the value name inside it.
    const char* key = "Software\\ZEB\\KVT-Edit Professional\\Installation Folders\\2005";
    std::string text = "unchanged";
    EXPECT_FALSE(SYSIO::GetInstallationFolderString("2005", "Professional", text));
    // A failed read leaves the caller's text as it was.
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(SYSIO::SetInstallationFolderString("2005", "Professional", "/srv/kvt"));
    EXPECT_EQ(user().string(key, "Professional"), "/srv/kvt");
    EXPECT_TRUE(SYSIO::GetInstallationFolderString("2005", "Professional", text));
    EXPECT_EQ(text, "/srv/kvt");
    // Setting an empty text deletes the value and still counts as success, so the later lookup
    // finds nothing.
    EXPECT_TRUE(SYSIO::SetInstallationFolderString("2005", "Professional", ""));
    EXPECT_FALSE(user().value(key, "Professional"));
    EXPECT_TRUE(SYSIO::SetInstallationFolderString("2005", "WordEnglish", "/w"));
    EXPECT_TRUE(SYSIO::DeleteInstallationFolderValue("2005", "WordEnglish"));
    EXPECT_FALSE(user().value(key, "WordEnglish"));

    const std::string who = GetUserOnComputer();
    // User and computer names differ between machines, so just the " on " between them is checked.
    EXPECT_NE(who.find(" on "), std::string::npos) << who;
}

TEST_F(Settings, StoredDatabaseChoiceNeedsTheDatabase) {
    // The choice is stored as value + 1, so 3 stands for choice 2.
    ASSERT_EQ(user().setDword(kSettingsKey, "OpenProjectWithSavedProperties", 3), rc::OK);
    inFreshProcess([] {
        TempDataSource source("KVTEditSystemDefaults");
        // Gives the data source a Project table with one row, with which the stored choice is
        // accepted.
        source.exec({createProjectTable(), "INSERT INTO Project (ID) VALUES (1)"});
        SYSIO io;
        io.loadSettings();
        // The stored 3 minus 1.
        EXPECT_EQ(io.settings.OpenProjectWithSavedProperties, 2);
    });
    inFreshProcess([this] {
        TempDataSource missing("");
        SYSIO io;
        io.loadSettings();
        // The registry still says 3, but without the database loading falls back to 0.
        EXPECT_EQ(io.settings.OpenProjectWithSavedProperties, 0);
        EXPECT_TRUE(io.saveSettings());
        // Saving after the fallback stores 0 + 1, so the earlier choice is lost from the registry.
        EXPECT_EQ(user().dword(kSettingsKey, "OpenProjectWithSavedProperties"), 1u);
    });
}

}  // namespace
