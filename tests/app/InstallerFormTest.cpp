// The installer dialog's form model: states, tabs, folder editing,
// browsing, the year and the registry values.

#include "tests/app/InstallerFixture.h"
#include "tests/InterfaceTexts.h"

using namespace installtest;
using namespace installer_id;

namespace {

class InstallerForm : public InstallerTest {
protected:
    std::unique_ptr<AutostartInstaller> open() {
        auto i = std::make_unique<AutostartInstaller>(*store, slot, false, "C:\\Program Files", dir / "bin");
        i->setPrompter(&prompter);
        i->setView(&view);
        i->setProgressWindow(&progress);
        i->setExporter(&exporter);
        i->setSleeper(&sleeper);
        // Has to follow the setters, since it fills the view with texts and states. It also reads
        // the stored folders, so a test writes its registry values before calling open.
        i->OnInitDialog();
        return i;
    }
    static std::string stored(const char* name, const std::string& year = "2007") {
        std::string text;
        // The marker keeps a missing value apart from one stored as an empty text.
        return SYSIO::GetInstallationFolderString(year, name, text) ? text : "<absent>";
    }
    FakeView view;
};

}  // namespace

TEST_F(InstallerForm, FactoryFoldersYearAndTitle) {
    auto i = open();
    EXPECT_EQ(i->yearKey, "2007");  // release word without bit 28: index 21
    EXPECT_EQ(i->titleWith("Install"), "Install  (revision 2007)");
    // A factory folder is the program folder, a product name with the year, and a closing
    // separator.
    EXPECT_EQ(i->englishTarget[0], "C:\\Program Files\\KVTS2007\\");
    EXPECT_EQ(i->englishTarget[1], "C:\\Program Files\\KVT2007\\");
    EXPECT_EQ(i->frenchTarget[3], "C:\\Program Files\\QEL2007\\");
    EXPECT_EQ(i->frenchTarget[0], "");
    EXPECT_EQ(i->frenchBase[0], "");
    EXPECT_EQ(i->englishBase[2], "C:\\Program Files\\");
    EXPECT_EQ(view.texts[kEnglishFolder], "C:\\Program Files\\KVTS2007\\");
    EXPECT_EQ(view.texts[kBrowseEnglish], "Browse");

    // A distribution of release 5 keeps its folders under "2000".
    store->slotAt(slot)->header->releaseWord = 0x10000500u;
    // Bit 28 is set in this word, so bits 8 to 15 count: 0x05 is release 5, kept under "2000".
    // Only the registry key moves with it here; the factory folder name checked below still ends
    // in 2007.
    ASSERT_TRUE(SYSIO::SetInstallationFolderString("2000", "WordFrench", "D:\\Devis\\"));
    auto j = open();
    EXPECT_EQ(j->yearKey, "2000");
    EXPECT_EQ(j->frenchTarget[1], "D:\\Devis\\");
    EXPECT_EQ(j->englishTarget[1], "C:\\Program Files\\KVT2007\\");
}

TEST_F(InstallerForm, TickingChoosesTabsAndEnabledStatesFollow) {
    auto i = open();
    EXPECT_TRUE(i->installStructured && i->installWord);
    EXPECT_EQ(view.tab, 0);
    // Structured tab: no French folder.
    EXPECT_TRUE(view.enabled[kEnglishFolder]);
    EXPECT_FALSE(view.enabled[kFrenchFolder]);
    EXPECT_FALSE(view.enabled[kBrowseFrench]);
    EXPECT_TRUE(view.enabled[kAutoNumberOn]);
    EXPECT_TRUE(view.enabled[kFormat2]);

    // Each call flips the tick itself; no check box state is passed in.
    i->onPlusCheck();  // ticked: its tab comes up
    EXPECT_EQ(view.tab, 3);
    EXPECT_EQ(i->currentForm, 3);
    EXPECT_EQ(view.texts[kBrowseEnglish], "Browse English");
    EXPECT_EQ(view.texts[kFrenchFolder], "C:\\Program Files\\QEL2007\\");
    EXPECT_TRUE(view.enabled[kFrenchFolder]);

    i->onPlusCheck();  // unticked: the tab stays, its folders grey
    EXPECT_EQ(i->currentForm, 3);
    EXPECT_FALSE(i->installPlus);
    EXPECT_FALSE(view.enabled[kEnglishFolder]);
    EXPECT_FALSE(view.enabled[kFrenchFolder]);

    // Auto-numbering depends on Word itself and stays grey when WordPerfect is ticked below,
    // whereas the number formats come back.
    i->onWordCheck();  // Word off: its options grey; structured only: no number formats
    EXPECT_FALSE(view.enabled[kAutoNumberOff]);
    EXPECT_FALSE(view.enabled[kDoubleSided]);
    EXPECT_FALSE(view.enabled[kFormat1]);
    EXPECT_FALSE(view.enabled[kFormatInfo]);
    i->onWordPerfectCheck();
    EXPECT_TRUE(view.enabled[kFormat3]);
    EXPECT_FALSE(view.enabled[kAutoNumberOn]);
    i->onFormatInfo();
    EXPECT_EQ(prompter.formatInfos, 1);
}

TEST_F(InstallerForm, TypedFoldersGetTheirSeparatorAndStayWithTheirForm) {
    auto i = open();
    i->onTabChange(1);
    EXPECT_EQ(view.texts[kEnglishFolder], "C:\\Program Files\\KVT2007\\");
    i->onEnglishFolderChange("D:\\Word");
    // englishEdited holds the index of the form whose folder is being typed, and -1 once the text
    // has been taken over. The added separator follows the path's own style: D:\Word gets a
    // backslash, /srv/devis a slash.
    EXPECT_EQ(i->englishEdited, 1);
    i->onEnglishFolderKillFocus();
    EXPECT_EQ(i->englishTarget[1], "D:\\Word\\");
    EXPECT_EQ(view.texts[kEnglishFolder], "D:\\Word\\");
    EXPECT_EQ(i->englishEdited, -1);

    // Typed, then the tab changes without leaving the box: normalised on
    // its own form; the next tab's texts do not flow back into either form.
    i->onFrenchFolderChange("/srv/devis");
    i->onTabChange(2);
    EXPECT_EQ(i->frenchTarget[1], "/srv/devis/");
    EXPECT_EQ(i->frenchTarget[2], "C:\\Program Files\\QEL2007\\");
    EXPECT_EQ(view.texts[kFrenchFolder], "C:\\Program Files\\QEL2007\\");
    EXPECT_EQ(i->englishTarget[1], "D:\\Word\\");

    // An emptied folder stays empty.
    i->onEnglishFolderChange("");
    i->onEnglishFolderKillFocus();
    EXPECT_EQ(i->englishTarget[2], "");
}

TEST_F(InstallerForm, BrowsingSetsBaseAndTarget) {
    auto i = open();
    i->onWordPerfectCheck();
    ASSERT_EQ(i->currentForm, 2);
    // The user picks the parent folder: it becomes the base, and the product folder is added to it
    // to give the target.
    prompter.folders.push_back(dir / "chosen");
    i->onBrowseFrench();
    ASSERT_EQ(prompter.browseTitles.size(), 1u);
    EXPECT_EQ(prompter.browseTitles[0], "Select target folder for French WordPerfect structured masters:");
    EXPECT_EQ(i->frenchTarget[2], dir / "chosen/QEL2007/");
    EXPECT_EQ(i->frenchBase[2], dir / "chosen/");
    EXPECT_EQ(view.texts[kFrenchFolder], dir / "chosen/QEL2007/");

    // A folder under a drive is kept in its stored form.
    prompter.folders.push_back(dir / "drives/d/Lib");
    i->onBrowseEnglish();
    EXPECT_EQ(i->englishTarget[2], "D:\\Lib\\KVT2007\\");

    prompter.folders.push_back(std::nullopt);  // cancelled: nothing changes
    i->onBrowseEnglish();
    EXPECT_EQ(i->englishTarget[2], "D:\\Lib\\KVT2007\\");
    // The dialog opens at the base, not the target, and at its local path: the base on drive D is
    // offered as drives/d/Lib/ in the scratch folder.
    EXPECT_EQ(prompter.browseStarts.back(), dir / "drives/d/Lib/");

    i->onTabChange(0);
    prompter.folders.push_back(dir / "s");
    i->onBrowseEnglish();
    EXPECT_EQ(prompter.browseTitles.back(), "Select target folder for English KVT-Edit Professional structured masters:");
    EXPECT_EQ(i->englishTarget[0], dir / "s/KVTS2007/");
}

TEST_F(InstallerForm, OkRefusesNothingTickedAndFormsWithoutFolders) {
    auto i = open();
    // open starts with structured and Word ticked, so these two calls leave nothing ticked.
    i->onStructuredCheck();
    i->onWordCheck();
    EXPECT_FALSE(i->OnOK());
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, "Please tick at least one form to install.");
    EXPECT_EQ(prompter.boxes[0].icon, MessageIcon::Warning);

    // Ticking Word again brings up its tab, so the emptied French folder belongs to form 1. The
    // English folder is still filled: one empty folder is enough for a refusal, even before the
    // box loses focus.
    i->onWordCheck();
    i->onFrenchFolderChange("");
    EXPECT_FALSE(i->OnOK());
    EXPECT_EQ(prompter.boxes.back().text, "Please choose a target folder for Microsoft Word.");
    EXPECT_EQ(progress.created, 0);  // nothing ran
}

TEST_F(InstallerForm, CompletedInstallSavesTickedFormsFoldersOnly) {
    // Stored values: one equal to its default, one for a form left unticked.
    ASSERT_TRUE(SYSIO::SetInstallationFolderString("2007", "WordEnglish", "C:\\Program Files\\KVT2007\\"));
    ASSERT_TRUE(SYSIO::SetInstallationFolderString("2007", "KVTPlusEnglish", "E:\\Plus\\"));
    auto i = open();
    // The English Word folder, englishTarget[1], keeps its factory value, which is why the stored
    // WordEnglish is deleted below. No section was added, so the test turns on the saving of
    // folders alone.
    i->englishTarget[0] = target + "/S/";
    i->frenchTarget[1] = target + "/Q/";
    EXPECT_TRUE(i->OnOK());
    EXPECT_EQ(stored("Professional"), target + "/S/");
    EXPECT_EQ(stored("WordFrench"), target + "/Q/");
    EXPECT_EQ(stored("WordEnglish"), "<absent>");  // equal to the default: deleted
    EXPECT_EQ(stored("KVTPlusEnglish"), "E:\\Plus\\");
    EXPECT_EQ(stored("WordPerfEnglish"), "<absent>");
}

TEST_F(InstallerForm, CancelledInstallClosesButSavesNothing) {
    // Two division bits make two groups, 03 and 05, so there is a point between them at which to
    // stop.
    addMaster("033000", 1u << 3);
    addMaster("055000", 1u << 5);
    auto i = open();
    i->englishTarget[0] = target + "/S/";
    i->englishTarget[1] = target + "/E/";
    i->frenchTarget[1] = target + "/F/";
    AutostartInstaller* installer = i.get();
    progress.onPump = [&] {
        if (installer->structuredCopies >= 1) installer->progress.OnCancel();
    };
    // OnOK returns true for a cancelled run too, so the result says that the dialog may close; the
    // cancelled member tells the two outcomes apart.
    EXPECT_TRUE(i->OnOK());
    EXPECT_EQ(progress.closed, 1);
    EXPECT_EQ(i->cancelled, 1);
    EXPECT_EQ(stored("Professional"), "<absent>");
    // The first group was written, the next one never started.
    EXPECT_TRUE(exists("S/03/033000.sgm"));
    EXPECT_FALSE(exists("S/05"));
    EXPECT_TRUE(prompter.anyContains("1 structured masters"));
}

TEST_F(InstallerForm, FrenchInterfaceTextsAndTheConverterFolder) {
    env.set("KVT_WP_CONVERTER", "");
    const InterfaceTexts french(true);
    // The third argument selects French. A base written with slashes yields slashes in the factory
    // folders.
    AutostartInstaller i(*store, slot, true, "/opt", dir / "bin");
    i.setPrompter(&prompter);
    i.setView(&view);
    i.OnInitDialog();
    EXPECT_EQ(i.titleWith("Installer"), "Installer  (jour 2007)");
    EXPECT_EQ(i.tabText(0), " QEL-Edit Professionnel");
    EXPECT_EQ(i.tabText(3), " QEL-Edit/Plus");
    // Index 4 is one past the last form and yields an empty text.
    EXPECT_EQ(i.tabText(4), "");
    EXPECT_EQ(view.texts[kBrowseEnglish], "Parcourir");
    EXPECT_EQ(i.englishTarget[0], "/opt/KVTS2007/");
    i.onTabChange(1);
    EXPECT_EQ(view.texts[kBrowseEnglish], "Parcourir anglais");
    // No folder is queued, so this acts as a cancel; the title has been recorded all the same.
    i.onBrowseFrench();
    // The literal is split after \xE7 because a hex escape takes in every hex digit that follows,
    // and the "a" of "ais" is one.
    EXPECT_EQ(prompter.browseTitles.back(),
              "Choisissez le dossier cible des devis structur\xE9s fran\xE7" "ais de Microsoft Word :");
    EXPECT_EQ(i.converterCommand(), std::vector<std::string>{dir / "bin/KVTWPcvt"});
    // The text is split at the blank into the program and its argument.
    env.set("KVT_WP_CONVERTER", "wpconv --quiet");
    AutostartInstaller j(*store, slot, false, "/opt", dir / "bin");
    EXPECT_EQ(j.converterCommand(), (std::vector<std::string>{"wpconv", "--quiet"}));
}
