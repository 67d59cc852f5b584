// The system preferences pages: how they show and store the settings and
// what OK does beyond storing.

#include <gtest/gtest.h>

#include "platform/RecordingMessageSink.h"
#include "tests/InterfaceTexts.h"
#include "store/SettingsBlock.h"
#include "workspace/propertysheets/ProjectSheetHost.h"
#include "workspace/propertysheets/SystemPreferencesModel.h"

namespace {

// Stands in for the program around the preferences sheet. It counts the two calls that OK may
// cause, optionsChanged and closeHeaderDocument, and hands out whatever title a test has set as
// the active project's. The other overrides return fixed answers or do nothing.
struct Host : ProjectSheetHost {
    int optionChanges = 0;
    int headerDocumentsClosed = 0;
    std::optional<std::string> title;
    int charactersPerLine(int) override { return -1; }
    void projectHeaderChanged(int) override {}
    void closeHeaderDocument() override { ++headerDocumentsClosed; }
    int numberingDepth() override { return 0; }
    std::optional<std::string> pickTextFile() override { return std::nullopt; }
    void optionsChanged() override { ++optionChanges; }
    std::optional<std::string> activeProjectTitle() override { return title; }
};

}  // namespace

TEST(SystemPreferences, OkWithoutChangesStoresTheSameAndTellsNothing) {
    SettingsBlock settings;
    settings.DefaultViewLanguage = 1;
    settings.OpenProjectWithSavedProperties = 2;
    const SettingsBlock before = settings;
    Host host;
    RecordingMessageSink messages;
    // The model reads the block when built, and applyAll writes back into the same block, so any
    // value lost on the way through the pages shows in the comparison with the copy.
    SystemPreferencesModel(settings, true).applyAll(settings, host);
    EXPECT_TRUE(settings == before);
    EXPECT_EQ(host.optionChanges, 0);
    EXPECT_EQ(host.headerDocumentsClosed, 0);
    EXPECT_TRUE(messages.messages.empty());
}

// Three stored values stand behind one choice. Expanded 0 shows as 0 whatever the others hold;
// expanded 1 shows as 1, or as 2 when the width adjustment is also set.
TEST(SystemPreferences, SectionNumberFormatTriple) {
    struct Case { int expanded, adjust, match; int shown; int chosen; int e, a, m; };
    // A changed choice rewrites all three: from {0,0,0}, choosing 1 stores {1,0,1}. Choosing what
    // was already shown keeps them, so {1,0,0} with 1 stays {1,0,0} and does not gain the match
    // flag. With -1 they are kept as well, even the odd {0,1,1}.
    const Case cases[] = {
        {0, 0, 0, 0, 1, 1, 0, 1}, {1, 0, 0, 1, 2, 1, 1, 1}, {1, 1, 0, 2, 0, 0, 0, 0},
        {1, 0, 1, 1, 1, 1, 0, 1}, {1, 0, 0, 1, 1, 1, 0, 0}, {1, 1, 1, 2, -1, 1, 1, 1}, {0, 1, 1, 0, -1, 0, 1, 1},
    };
    Host host;
    for (const Case& c : cases) {
        SettingsBlock s;
        s.HeaderSectionNumberFormatExpanded = c.expanded;
        s.HeaderSectionNumberWidthAdjust = c.adjust;
        s.HeaderSectionNumberMatchLongerFormat = c.match;
        SystemPreferencesModel model(s, false);
        EXPECT_EQ(model.filter.numberFormat, c.shown);
        model.filter.numberFormat = c.chosen;
        model.applyAll(s, host);
        EXPECT_EQ(s.HeaderSectionNumberFormatExpanded, c.e);
        EXPECT_EQ(s.HeaderSectionNumberWidthAdjust, c.a);
        EXPECT_EQ(s.HeaderSectionNumberMatchLongerFormat, c.m);
    }
}

TEST(SystemPreferences, SpecialMappings) {
    Host host;
    SettingsBlock s;
    s.DefaultNewProjectHeaderLayout = 0;  // no button chosen, and so it stays
    // A stored -1 shows as 0, and OK then stores 0: unlike the header layout, this value does not
    // come back as it was.
    s.DefaultViewLanguage = -1;
    s.DefaultWordExportAutoNumberParagraphs = 1;
    SystemPreferencesModel model(s, false);
    EXPECT_EQ(model.project.newProjectLayout, -1);
    EXPECT_EQ(model.viewer.viewLanguage, 0);
    // The choice follows the constructor's second argument: false here, true in the loop below.
    EXPECT_FALSE(model.system.databaseChoiceEnabled);
    // The Word export page holds the opposite of what is stored: a stored 1 shows as 0 and is
    // written back as 1. The project attributes pair likewise, shown as 1 and stored as 0.
    EXPECT_EQ(model.wordExport.autoNumber, 0);
    EXPECT_EQ(model.wordExport.projectAttributes, 1);
    model.applyAll(s, host);
    EXPECT_EQ(s.DefaultNewProjectHeaderLayout, 0);
    EXPECT_EQ(s.DefaultViewLanguage, 0);
    EXPECT_EQ(s.DefaultWordExportAutoNumberParagraphs, 1);
    EXPECT_EQ(s.DefaultWordExportUseProjectAttributes, 0);

    struct Case { int index; int layout; };
    // Button index plus one is the stored layout. The block carries over between passes, so the
    // last one starts from layout 2 and shows that -1 really writes 0.
    for (const Case& c : {Case{0, 1}, Case{1, 2}, Case{-1, 0}}) {
        SystemPreferencesModel m(s, true);
        EXPECT_TRUE(m.system.databaseChoiceEnabled);
        m.project.newProjectLayout = c.index;
        // The last pass gives 5, which is stored as 2; 0 and 1 are stored as they are.
        m.system.newProjectSource = c.index < 0 ? 5 : c.index;
        m.applyAll(s, host);
        EXPECT_EQ(s.DefaultNewProjectHeaderLayout, c.layout);
        EXPECT_EQ(s.OpenProjectWithSavedProperties, c.index < 0 ? 2 : c.index);
    }
}

// The blocks share one settings block and one message list, so their order matters: each starts
// from the auto-save value the one before stored, and the message counts add up.
TEST(SystemPreferences, EffectsOfOk) {
    RecordingMessageSink messages;
    Host host;
    SettingsBlock s;
    s.AutoSaveSectionEdits = 0;
    {   // Toggled off and on again inside one run: only the stored value counts.
        SystemPreferencesModel m(s, false);
        m.system.autoSave = 1;
        m.system.autoSave = 0;
        m.applyAll(s, host);
        EXPECT_TRUE(messages.messages.empty());
    }
    {   // Turned on with no active project: said without naming one.
        SystemPreferencesModel m(s, false);
        m.system.autoSave = 1;
        m.applyAll(s, host);
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
    }
    {   // Off again, then on with a project window: 206, then 205 naming it.
        SystemPreferencesModel m(s, false);
        m.system.autoSave = 0;
        m.applyAll(s, host);
        host.title = "Tower B";
        SystemPreferencesModel on(s, false);
        on.system.autoSave = 1;
        on.applyAll(s, host);
        // One message from the block before, one for turning off and one for turning on; the last
        // is the one that must name the project.
        ASSERT_EQ(messages.messages.size(), 3u);
        EXPECT_NE(messages.messages[2].text.find("Tower B"), std::string::npos);
    }
    {   // Shown-list settings refresh the project window; tracking does not.
        SystemPreferencesModel m(s, false);
        m.listTree.listToTree = 0;
        m.listTree.markup = 0;
        m.applyAll(s, host);
        EXPECT_EQ(host.optionChanges, 0);
        // Three settings change at once, yet the host hears of each kind of effect only once.
        SystemPreferencesModel d(s, false);
        d.listTree.byDivision = 1;
        d.project.headerLayoutView = 1;
        d.system.language = 1;
        d.applyAll(s, host);
        EXPECT_EQ(host.optionChanges, 1);
        EXPECT_EQ(host.headerDocumentsClosed, 1);
        EXPECT_EQ(s.ViewSectionListByDivision, 1);
        EXPECT_EQ(s.InterfaceFrench, 1);
    }
    // The block now holds InterfaceFrench 1, but storing it has not switched the running texts:
    // current() still gives English.
    EXPECT_EQ(SystemPreferencesModel::title(MessageTexts::current()), "System Preferences");
    const InterfaceTexts french(true);
    EXPECT_EQ(SystemPreferencesModel::title(french.texts()), "Pr\xE9" "f\xE9rences du syst\xE8me");
}
