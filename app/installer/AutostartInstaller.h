#pragma once
// The master-library installer: the form model behind its dialog (four
// output forms on four tabs, target folders per form and language, the
// registry values that remember them) and the copy workers that write a
// distribution's masters and files into those folders.
//
// The dialog window (or a test) forwards its events to the On.../on...
// operations and shows what the model sets through InstallerView.  Stored
// folders keep their stored (Windows) form and are mapped where a file is
// touched.

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/editorlink/Sleeper.h"
#include "app/installer/InstallerPorts.h"
#include "app/installer/KVTInstallProgress.h"
#include "common/SectionCode.h"
#include "common/SectionExportOptions.h"

class KVTPIO;
class CMapStringToStringValue;
struct SectionRecord;

class AutostartInstaller {
public:
    static constexpr int kForms = 4;
    enum Form { kStructuredForm = 0, kWordForm = 1, kWordPerfectForm = 2, kPlusForm = 3 };
    // Result of exportSectionTo when its folder cannot be made.
    static constexpr int kFolderNotCreated = -44;

    // programFilesFolder: where the factory folders lie; programFolder: where
    // the WordPerfect converter is looked for.
    AutostartInstaller(KVTPIO& store, int slot, bool frenchInterface, const std::string& programFilesFolder,
                       const std::string& programFolder);
    ~AutostartInstaller();
    AutostartInstaller(const AutostartInstaller&) = delete;
    AutostartInstaller& operator=(const AutostartInstaller&) = delete;

    void setView(InstallerView* view) { view_ = view; }
    void setPrompter(InstallerPrompter* prompter) { prompter_ = prompter; }
    void setProgressWindow(InstallProgressWindow* window) { progress.setWindow(window); }
    void setExporter(InstallExporter* exporter) { exporter_ = exporter ? exporter : &storeExporter_; }
    // The pauses after the converter and before the progress window goes.
    void setSleeper(Sleeper* sleeper) { sleeper_ = sleeper ? sleeper : &Sleeper::system(); }
    // The WordPerfect converter's program and leading arguments; the file
    // arguments follow.  Default: $KVT_WP_CONVERTER, else "KVTWPcvt" in the
    // program folder.
    void setConverterCommand(std::vector<std::string> command) { converter_ = std::move(command); }
    const std::vector<std::string>& converterCommand() const { return converter_; }

    // --- Dialog --------------------------------------------------------------
    // The window title: the dialog's own title with the revision year.
    std::string titleWith(const std::string& baseTitle) const;
    // A tab's text, with its leading blank.
    std::string tabText(int form) const;
    void OnInitDialog();
    // Validates, installs and saves: true when the dialog closes.
    bool OnOK();

    void onTabChange(int index);
    void showFormTab();
    void updateControls();
    void onStructuredCheck();
    void onWordCheck();
    void onWordPerfectCheck();
    void onPlusCheck();
    void onEnglishFolderChange(const std::string& text);
    void onFrenchFolderChange(const std::string& text);
    void onEnglishFolderKillFocus();
    void onFrenchFolderKillFocus();
    void onBrowseEnglish();
    void onBrowseFrench();
    void onFormatInfo();
    // The radio groups and the margins box (data exchange).
    void setNumberFormat(int index);
    void setAutoNumberParagraphs(int on);
    void setDoubleSidedMargins(int on);

    // The enabled state last given to a control (true when never set).
    bool isEnabled(int controlId) const;
    // The registry value and factory default of a form's folder.
    static const char* valueName(int form, bool french);
    std::string factoryDefault(int form, bool french) const;

    // --- Copy workers ----------------------------------------------------------
    int runInstall();
    void installGroup(int packageGroup, int group, int pass, const CMapStringToStringValue& installMap,
                      const std::vector<std::string>& installKeys);
    void removeWithdrawnGroup(int packageGroup, int group, int pass, const CMapStringToStringValue& removalMap,
                              const std::vector<std::string>& removalKeys);
    void installSection(codenum code, int pass, std::int32_t& counter, bool countOnly);
    int exportSectionTo(codenum code, const std::string& folder);
    // Folder names of a division group (packageGroup 0) or package (1),
    // each ending with a separator; empty when the group has none.
    std::string structuredFolder(int packageGroup, int group) const;
    std::string wordFolder(int language, int packageGroup, int group) const;
    std::string wordPerfectFolder(int language, int packageGroup, int group) const;
    std::string plusFolder(int language, int packageGroup, int group) const;
    void pumpMessages();

    // --- State (the dialog's members) ----------------------------------------
    std::int32_t installStructured = 0;
    std::int32_t installWord = 0;
    std::int32_t installWordPerfect = 0;
    std::int32_t installPlus = 0;
    std::int32_t doubleSidedMargins = 1;
    std::int32_t autoNumberParagraphs = 0;
    std::int32_t numberFormat = 1;
    std::string englishFolderText;
    std::string frenchFolderText;
    int slot = 0;
    std::uint8_t releaseIndex = 0;
    std::string yearKey;
    SectionExportOptions wordExportOptions;
    SectionExportOptions wordPerfectExportOptions;
    SectionExportOptions plusExportOptions;
    std::string factoryBase;
    std::array<std::string, kForms> englishBase;
    std::array<std::string, kForms> frenchBase;
    std::array<std::string, kForms> englishTarget;
    std::array<std::string, kForms> frenchTarget;
    int currentForm = 0;
    int englishEdited = -1;
    int frenchEdited = -1;
    std::vector<std::uint32_t> structuredDoneByDivision;
    std::vector<std::uint32_t> structuredDoneByPackage;
    KVTInstallProgress progress;
    std::int32_t plusCopies = 0;
    std::int32_t wordCopies = 0;
    std::int32_t wordPerfectCopies = 0;
    std::int32_t structuredCopies = 0;
    std::int32_t removedFiles = 0;
    std::int32_t progressStep = 0;
    std::int32_t cancelled = 0;
    std::int32_t singleFileCopies = 0;
    // Skipped copies reported after the run (sections without a number,
    // groups without a folder in a form).
    std::vector<std::string> warnings;

private:
    bool frenchInterface_ = false;
    KVTPIO& store_;
    InstallerView* view_ = nullptr;
    InstallerPrompter* prompter_ = nullptr;
    StoreInstallExporter storeExporter_;
    InstallExporter* exporter_ = &storeExporter_;
    Sleeper* sleeper_ = &Sleeper::system();
    std::vector<std::string> converter_;
    std::map<int, bool> enabled_;
    // Files written by this run (local paths): no withdrawal deletes them.
    std::set<std::string> written_;

    std::int32_t* formFlag(int form);
    void toggleForm(int form);
    void normaliseEnglish();
    void normaliseFrench();
    void setEnabled(int id, bool on);
    void showMessage(int number, MessageIcon icon, std::initializer_list<std::string_view> args = {});
    void showMessageText(const std::string& text, MessageIcon icon);
    void warnOnce(const std::string& line);
    void saveFolders();
    // The target of a form in a language pass (1 English, 2 French).
    const std::string& targetOf(int form, int pass) const;
    std::string groupName(int packageGroup, int group) const;
    void stepProgress();
    bool copyStructured(codenum code, std::size_t keyIndex, int packageGroup, int group, const std::string& key);
    bool copyExported(int form, codenum code, int pass, int packageGroup, int group, const std::string& key);
    void copyWordPerfect(codenum code, const std::string& folder, const std::string& target);
    std::string formName(int form) const;
    void setTimesFrom(const std::string& path, codenum code);
    void remember(const std::string& path);
};
