#pragma once
// What the master-library installer needs of the windows and of the store,
// as interfaces: the dialog's controls, its message boxes and folder
// browser, the progress window, and the two ways a section leaves the
// store.  The windows implement the first three; tests answer them.

#include <optional>
#include <string>
#include <string_view>

#include "common/SectionCode.h"
#include "platform/MessageSink.h"

class KVTPIO;
struct SectionExportOptions;

// Message boxes and the modal dialogs the installer opens.  Texts are bytes
// in the program's code page; folders are local paths.
class InstallerPrompter {
public:
    virtual ~InstallerPrompter() = default;
    virtual MessageAnswer message(std::string_view text, MessageIcon icon) = 0;
    // The folder browser titled `title`, starting at `start`: the chosen
    // folder, or nothing when cancelled.
    virtual std::optional<std::string> browseFolder(std::string_view title, const std::string& start) = 0;
    // The information on header section-number formats.
    virtual void showFormatInfo() = 0;
};

// Control ids of the installer dialog.
namespace installer_id {
inline constexpr int kTabs = 1310;
inline constexpr int kStructured = 1267;
inline constexpr int kWord = 1261;
inline constexpr int kWordPerfect = 1260;
inline constexpr int kPlus = 1271;
inline constexpr int kEnglishFolder = 1263;
inline constexpr int kFrenchFolder = 1270;
inline constexpr int kBrowseEnglish = 1262;
inline constexpr int kBrowseFrench = 1264;
inline constexpr int kFormat1 = 1327;
inline constexpr int kFormat2 = 1328;
inline constexpr int kFormat3 = 1329;
inline constexpr int kFormatInfo = 1330;
inline constexpr int kDoubleSided = 1254;
inline constexpr int kAutoNumberOff = 1282;
inline constexpr int kAutoNumberOn = 1253;
inline constexpr int kProgressBar = 1286;
}  // namespace installer_id

// The dialog's controls as the form model drives them.  Texts set here
// never come back as change notifications.
class InstallerView {
public:
    virtual ~InstallerView() = default;
    virtual void setFolderText(int editId, const std::string& text) = 0;
    virtual void setControlText(int id, const std::string& text) = 0;
    virtual void enableControl(int id, bool enabled) = 0;
    virtual void setChecked(int id, bool checked) = 0;
    virtual void selectTab(int index) = 0;
};

// The progress window, created modelessly for one installation.
class InstallProgressWindow {
public:
    virtual ~InstallProgressWindow() = default;
    // False when it cannot be made.
    virtual bool create() = 0;
    virtual void setRange(int low, int high) = 0;
    virtual void setStep(int step) = 0;
    virtual void setPos(int pos) = 0;
    // Dispatches the window messages waiting (the cancel button's among them).
    virtual void dispatchPending() = 0;
    virtual void close() = 0;
    virtual void destroy() = 0;
};

// How the installer takes sections out of the store.
class InstallExporter {
public:
    virtual ~InstallExporter() = default;
    // The master's stored text, unchanged.
    virtual int structuredText(KVTPIO& store, codenum code, std::string& text) = 0;
    // KVTPIO::exportSectionToFile with the prefix on.
    virtual int exportSection(KVTPIO& store, codenum code, std::string& fileName, const std::string& folder,
                              const SectionExportOptions* options) = 0;
};

class StoreInstallExporter : public InstallExporter {
public:
    int structuredText(KVTPIO& store, codenum code, std::string& text) override;
    int exportSection(KVTPIO& store, codenum code, std::string& fileName, const std::string& folder,
                      const SectionExportOptions* options) override;
};
