#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/SettingsBlock.h"

class KVTPIO;
struct ProjectHeader;

// The program's settings object: the user's preferences (kept in the
// registry under "Settings"), the folders the rest of the program builds
// paths from and the Windows kind.  Created once at start-up, reached
// through g_sysio, deleted at exit.
class SYSIO {
public:
    // Project number meaning "the factory header" for the project-default
    // operations.
    static constexpr int kFactoryProject = 0xFFFF;

    SYSIO();
    ~SYSIO() = default;
    SYSIO(const SYSIO&) = delete;
    SYSIO& operator=(const SYSIO&) = delete;

    SettingsBlock settings;

    // --- Settings --------------------------------------------------------
    static void initDefaults(SettingsBlock& block);
    // The reset command: factory values everywhere, then the Windows kind
    // and the folders again.  Nothing is written until saveSettings.
    void setDefaults();
    void loadSettings();
    // True when every write that was made succeeded.
    bool saveSettings();
    bool enableDebuggingData();
    // From "UILanguage" (user, else local machine): false and french left
    // alone when neither holds a text.
    bool readUILanguage(std::int32_t& french);
    void setCWD();
    // The program's file name and folder (ending in a separator) from the
    // module path; a development build's output folder counts as the
    // project folder above it.
    static void splitProgramPath(std::string_view module, std::string& fileName, std::string& folder);
    void detectWindowsVersion();
    // Copies the sample project item (file or folder) called name into the
    // documents folder's "KVT-Edit Projects" folder.
    bool copyDemoProject(std::string_view name);

    // --- Installation folders (one key per content package) --------------
    static bool GetInstallationFolderString(std::string_view package, std::string_view name, std::string& out);
    static bool SetInstallationFolderString(std::string_view package, std::string_view name, std::string_view text);
    static bool DeleteInstallationFolderValue(std::string_view package, std::string_view name);

    // --- Local-machine branch (read only) ---------------------------------
    // Each returns the key's path, or nothing after reporting the failure.
    static std::optional<std::string> GetAppRegistryLocalMachineKey();
    static std::optional<std::string> GetSectionLocalMachineKey(std::string_view section);
    static std::uint32_t GetMyProfileIntFrom_LOCAL_MACHINE(std::string_view section, std::string_view name,
                                                           std::uint32_t dflt);
    static std::string GetMyProfileStringFrom_LOCAL_MACHINE(std::string_view section, std::string_view name);
    // Shows the message, a newline and the system's text for code (an errno
    // value).
    static void reportRegistryError(int code, std::string_view message);

    // --- Project defaults ---------------------------------------------------
    // The project table whose slots the project-number operations use.
    void setProjectTable(KVTPIO* table) { projects_ = table; }

    // True when the system-defaults database opens and holds a row.
    bool hasSystemDefaults();
    // The operations on a project number return 0 or rc::SLOT_UNUSED
    // (applying database defaults also rc::OPEN_FAILED, after telling the
    // user).
    int applyRegistryProjectDefaults(int project);
    int applyDatabaseProjectDefaults(int project);
    int saveProjectAsDefaults(int project);
    // project may be kFactoryProject: resets the stored defaults.
    int writeProjectDefaults(int project);
    // project may be kFactoryProject.  False also for an unused slot.
    bool projectMatchesDefaults(int project);

    // The same on a header.
    static void applyRegistryProjectDefaults(ProjectHeader& header);
    // 0, or rc::OPEN_FAILED after telling the user.
    static int applyDatabaseProjectDefaults(ProjectHeader& header);
    static void saveProjectAsDefaults(ProjectHeader& header);
    static bool projectMatchesDefaults(ProjectHeader& header);
    static ProjectHeader factoryHeader();

private:
    ProjectHeader* projectHeader(int project);

    KVTPIO* projects_ = nullptr;
};

// The settings object of the running program (null before start-up).
extern SYSIO* g_sysio;

// "<user> on <computer>".
std::string GetUserOnComputer();
