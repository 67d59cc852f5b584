/*
 * Keeps the settings block in step with the stored profile, finds the folders the program works
 * with, reads the machine-wide registry branch, and applies or saves project defaults. setDefaults
 * belongs before loadSettings: it replaces the whole block and sets a path that loading may then
 * override. Tables of names and member pointers drive much of loading and saving, while settings
 * with rules of their own are handled one by one. Machine lookups go down key by key and show a
 * message at the level that fails. Project calls taking a number find the header in its slot and
 * pass it to the ReadProjectDefaults and WriteProjectDefaults side.
 */
#include "store/SYSIO.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/AppProfile.h"
#include "platform/KnownFolders.h"
#include "platform/MessageSink.h"
#include "platform/PathMapper.h"
#include "platform/Registry.h"
#include "platform/ResultCodes.h"
#include "platform/SystemInfo.h"
#include "store/KVTPIO.h"
#include "store/ProjectDefaults.h"
#include "store/ProjectHeader.h"
#include "store/RegistryValues.h"
#include "store/SystemDefaultsDatabase.h"
#include "store/SystemDefaultsRecordSet.h"

// May be null, so a user of it has to test it first, as applyDatabaseProjectDefaults does.
SYSIO* g_sysio = nullptr;

namespace {

// Settings stored by the flag rule (read: 1 for a stored 1, else 0).
struct FlagSetting {
    const char* name;
    std::int32_t SettingsBlock::*field;
    // True for a setting that loadSettings reads but saveSettings skips, so a save never writes it
    // back.
    bool loadOnly;
};

// Loading and saving both walk this table, so one new row is enough to make a flag persistent. The
// names are the stored keys: renaming one loses the value users already have under it.
const FlagSetting kFlags[] = {
    {"EditFitTextInWindow", &SettingsBlock::EditFitTextInWindow, false},
    {"EditOpenWindowsFull", &SettingsBlock::EditOpenWindowsFull, false},
    {"EditShowIconBar", &SettingsBlock::EditShowIconBar, false},
    {"PrintFloatingFooter", &SettingsBlock::PrintFloatingFooter, false},
    {"SuppressRepaginateOnSave", &SettingsBlock::SuppressRepaginateOnSave, false},
    {"SuppressAutoFormatOnOpenAndPrint", &SettingsBlock::SuppressAutoFormatOnOpenAndPrint, false},
    {"ViewRetiredSections", &SettingsBlock::ViewRetiredSections, false},
    {"TrackTreeToList", &SettingsBlock::TrackTreeToList, false},
    {"TrackListToTree", &SettingsBlock::TrackListToTree, false},
    {"ShowSectionMarkup", &SettingsBlock::ShowSectionMarkup, false},
    {"ShowUserNameOverUserNumber", &SettingsBlock::ShowUserNameOverUserNumber, false},
    {"ViewImportedSections", &SettingsBlock::ViewImportedSections, false},
    {"AllowChanges2Imported", &SettingsBlock::AllowChanges2Imported, false},
    {"ViewSectionListByDivision", &SettingsBlock::ViewSectionListByDivision, false},
    {"ViewStructuredSections", &SettingsBlock::ViewStructuredSections, false},
    {"ViewSectionsForTranslation", &SettingsBlock::ViewSectionsForTranslation, false},
    {"PrintAllSeparatorPages", &SettingsBlock::PrintAllSeparatorPages, false},
    {"AutoOpenHeaderWindow", &SettingsBlock::AutoOpenHeaderWindow, false},
    {"HeaderSectionNumberFormatExpanded", &SettingsBlock::HeaderSectionNumberFormatExpanded, false},
    {"HeaderSectionNumberWidthAdjust", &SettingsBlock::HeaderSectionNumberWidthAdjust, false},
    {"HeaderSectionNumberMatchLongerFormat", &SettingsBlock::HeaderSectionNumberMatchLongerFormat, false},
    {"DefaultWordExportUseProjectAttributes", &SettingsBlock::DefaultWordExportUseProjectAttributes, false},
    {"DefaultWordExportAutoNumberParagraphs", &SettingsBlock::DefaultWordExportAutoNumberParagraphs, false},
    {"DefaultWordExportDoubleSidedMargins", &SettingsBlock::DefaultWordExportDoubleSidedMargins, false},
    {"OpenLastProject", &SettingsBlock::OpenLastProject, false},
    {"OpenProjectMaximised", &SettingsBlock::OpenProjectMaximised, false},
    {"AutoSaveSectionEdits", &SettingsBlock::AutoSaveSectionEdits, false},
    {"ViewDebuggingData", &SettingsBlock::ViewDebuggingData, true},
    {"ViewSaveOverSections", &SettingsBlock::ViewSaveOverSections, true},
    {"ShowDebugHeaderStatusBar", &SettingsBlock::ShowDebugHeaderStatusBar, true},
    {"ViewRemovedSections", &SettingsBlock::ViewRemovedSections, true},
};

// Integers whose stored value is taken as it is.
struct IntSetting {
    const char* name;
    std::int32_t SettingsBlock::*field;
};

const IntSetting kPlainInts[] = {
    {"DefaultFiltertoPrivatePublic", &SettingsBlock::DefaultFiltertoPrivatePublic},
    {"ViewHeaderSectionLayout", &SettingsBlock::ViewHeaderSectionLayout},
};

struct TextSetting {
    const char* name;
    std::string SettingsBlock::*field;
};

// Loading cuts these to kPathChars; saving writes the field as it stands.
const TextSetting kTexts[] = {
    {"AddFilePath", &SettingsBlock::AddFilePath},
    {"AddMSWordFilePath", &SettingsBlock::AddMSWordFilePath},
    {"SaveFilePath", &SettingsBlock::SaveFilePath},
    {"OpenProjectPath", &SettingsBlock::OpenProjectPath},
    {"OpenSectionPath", &SettingsBlock::OpenSectionPath},
    {"ImportKVT1ProjectPath", &SettingsBlock::ImportKVT1ProjectPath},
};

constexpr const char* kDefaultViewLanguage = "DefaultViewLanguage";
constexpr const char* kDefaultNewProjectLanguage = "DefaultNewProjectLanguage";
constexpr const char* kDefaultNewProjectHeaderLayout = "DefaultNewProjectHeaderLayout";
constexpr const char* kDefaultProjectEditor = "DefaultProjectEditor";
constexpr const char* kOpenProjectWithSavedProperties = "OpenProjectWithSavedProperties";
constexpr const char* kFileListColumnOrderIndices = "FileListColumnOrderIndices";
constexpr const char* kFirstTimeIn = "FirstTimeIn";
constexpr const char* kViewDebuggingData = "ViewDebuggingData";
constexpr const char* kUILanguage = "UILanguage";

// The limit counts bytes, not displayed characters.
std::string clipped(std::string text, std::size_t maxChars) {
    if (text.size() > maxChars) text.resize(maxChars);
    return text;
}

// Paths the program finds on Linux are local ("/..."): they are joined with
// '/'.  Paths in Windows form keep the backslash.
char separatorFor(std::string_view folder) { return PathMapper::isStoredForm(folder) ? '\\' : '/'; }

// An empty name is a deliberate use: it leaves the folder with exactly one closing separator, so
// "/opt/kvt" becomes "/opt/kvt/" and "/opt/kvt/" stays as it is.
std::string joined(std::string_view folder, std::string_view name) {
    std::string out(folder);
    const char sep = separatorFor(folder);
    if (out.empty() || (out.back() != '/' && out.back() != '\\')) out += sep;
    out += name;
    return out;
}

// The drive of a path in Windows form ("C:"); none for a local path.
std::string driveOf(std::string_view path) {
    // Only an ASCII letter followed by a colon counts, so "/usr" and "1:" both give an empty text.
    if (path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))
        return std::string(path.substr(0, 2));
    return {};
}

// Like atoi on at most two characters: blanks, a sign, digits.
std::optional<int> twoCharacterNumber(std::string_view s) {
    // For example " 7" gives 7, "-3" gives -3 and "1," gives 1, while "x1" and two blanks give no
    // number. With no more than two characters passed in, n cannot overflow.
    std::size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i >= s.size() || s[i] < '0' || s[i] > '9') return std::nullopt;
    int n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) n = n * 10 + (s[i] - '0');
    return negative ? -n : n;
}

void loadColumnOrder(SettingsBlock& s) {
    // Start with every column in its own position, so an absent, short or partly unreadable text
    // still leaves a usable index in each entry.
    for (int i = 0; i < SettingsBlock::kFileListColumns; ++i) s.FileListColumnOrderIndices[i] = i;
    std::string text;
    if (!readStringValue(kSettingsSection, kFileListColumnOrderIndices, text)) return;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::string_view rest(text);
    // Not even one two-character entry fits.
    if (rest.size() < 2) return;
    for (int entry = 0; entry < SettingsBlock::kFileListColumns; ++entry) {
        // An entry outside the columns would address no column: it keeps
        // its own position.
        const auto n = twoCharacterNumber(rest.substr(0, 2));
        // Each entry is judged alone: "02,xx,00" sets entry 0 to 2, leaves entry 1 at 1 and sets
        // entry 2 to 0. Repeated columns are not looked for.
        if (n && *n >= 0 && *n < SettingsBlock::kFileListColumns) s.FileListColumnOrderIndices[entry] = *n;
        // Going on takes this entry, its separator and two more characters, five in all. A
        // trailing single digit is therefore ignored: "02,1" sets entry 0 only.
        if (rest.size() < 5) break;
        // The separator is skipped by position, whatever character it is.
        rest.remove_prefix(3);
    }
}

std::string columnOrderText(const SettingsBlock& s) {
    std::string text;
    for (int i = 0; i < SettingsBlock::kFileListColumns; ++i) {
        char buf[16];
        // Two digits with a leading zero, so 0, 1, 2 are written as "00,01,02". loadColumnOrder
        // steps three characters at a time and relies on this fixed width, so an index must stay
        // below 100.
        std::snprintf(buf, sizeof buf, "%2.2d", s.FileListColumnOrderIndices[i]);
        if (i) text += ',';
        text += buf;
    }
    return text;
}

// Changes ASCII letters only and so does not depend on the locale.
std::string upperCased(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

// Gives the block its built-in values only; the Windows kind and the folders stay unset until
// setDefaults runs.
SYSIO::SYSIO() { initDefaults(settings); }

void SYSIO::initDefaults(SettingsBlock& block) { block = SettingsBlock{}; }

void SYSIO::setDefaults() {
    // Must come first: it replaces the whole block and would wipe what the next two calls fill in.
    initDefaults(settings);
    detectWindowsVersion();
    setCWD();
}

void SYSIO::detectWindowsVersion() {
    const int kind = SystemInfo::windowsKind();
    // A kind outside the known range leaves OsKind at the value it had.
    if (kind >= SettingsBlock::kOsWin32s && kind <= SettingsBlock::kOsNT5) settings.OsKind = kind;
}

// Works on top of the current block: a text setting that is not stored, for one, keeps what the
// block holds. AddFilePath shows why the order matters, since setCWD gives it a default that would
// replace a loaded path if it ran later.
void SYSIO::loadSettings() {
    SettingsBlock& s = settings;
    for (const FlagSetting& f : kFlags) readBoolValue(kSettingsSection, f.name, s.*f.field);
    for (const IntSetting& i : kPlainInts) readIntValue(kSettingsSection, i.name, s.*i.field);

    // The two languages fall back to the machine's value when the user has
    // none.
    const auto readLanguage = [](const char* name, std::int32_t& field) {
        // The user's own value wins, and the machine branch is not consulted then, which also
        // avoids its error messages.
        if (readIntValue(kSettingsSection, name, field)) return;
        const std::uint32_t v = GetMyProfileIntFrom_LOCAL_MACHINE(kSettingsSection, name, kAbsentInt);
        // kAbsentInt marks a missing value, so a stored number equal to it counts as missing too
        // and the field keeps its value.
        if (v != kAbsentInt) field = static_cast<std::int32_t>(v);
    };
    readLanguage(kDefaultViewLanguage, s.DefaultViewLanguage);
    readLanguage(kDefaultNewProjectLanguage, s.DefaultNewProjectLanguage);

    std::int32_t v = 0;
    // Only layouts 1 and 2 are kept; a stored value such as 5 becomes 0.
    if (readIntValue(kSettingsSection, kDefaultNewProjectHeaderLayout, v))
        s.DefaultNewProjectHeaderLayout = (v == 1 || v == 2) ? v : 0;

    // Read with 0 as the default, so an absent value gives 0; -1 is ignored.
    const auto editor = static_cast<std::int32_t>(
        AppProfile::instance().getProfileInt(kSettingsSection, kDefaultProjectEditor, 0));
    if (editor != -1) s.DefaultProjectEditor = editor;

    // Stored one higher than the field: 1, 2 and 3 stand for 0, 1 and 2. A stored 3 needs rows in
    // the system defaults database and falls back to 0 without them; the database is opened in
    // that case only. Other numbers leave the field alone.
    if (readIntValue(kSettingsSection, kOpenProjectWithSavedProperties, v)) {
        if (v == 1) s.OpenProjectWithSavedProperties = 0;
        else if (v == 2) s.OpenProjectWithSavedProperties = 1;
        else if (v == 3) s.OpenProjectWithSavedProperties = hasSystemDefaults() ? 2 : 0;
    }

    for (const TextSetting& t : kTexts) {
        // Read into a local text first, so a failed read cannot disturb the field.
        std::string text;
        if (readStringValue(kSettingsSection, t.name, text))
            s.*t.field = clipped(std::move(text), SettingsBlock::kPathChars);
    }

    loadColumnOrder(s);
    // FirstTimeIn is only ever written: the block keeps its own value.
}

bool SYSIO::saveSettings() {
    const SettingsBlock& s = settings;
    // In the statements below the write stands to the left of "&& ok". Swapping the two would make
    // the first failure skip the remaining writes; as it is, every setting is attempted and the
    // result is true only if all succeeded.
    bool ok = true;
    for (const FlagSetting& f : kFlags)
        if (!f.loadOnly) ok = writeBoolValue(kSettingsSection, f.name, s.*f.field) && ok;
    for (const IntSetting& i : kPlainInts) ok = writeIntValue(kSettingsSection, i.name, s.*i.field) && ok;
    ok = writeIntValue(kSettingsSection, kDefaultViewLanguage, s.DefaultViewLanguage) && ok;
    ok = writeIntValue(kSettingsSection, kDefaultNewProjectLanguage, s.DefaultNewProjectLanguage) && ok;
    ok = writeIntValue(kSettingsSection, kDefaultNewProjectHeaderLayout, s.DefaultNewProjectHeaderLayout) && ok;
    ok = writeIntValue(kSettingsSection, kDefaultProjectEditor, s.DefaultProjectEditor) && ok;
    // The counterpart of the shift in loadSettings: field values 0, 1 and 2 are written as 1, 2
    // and 3.
    ok = writeIntValue(kSettingsSection, kOpenProjectWithSavedProperties, s.OpenProjectWithSavedProperties + 1) &&
         ok;
    for (const TextSetting& t : kTexts) ok = writeStringValue(kSettingsSection, t.name, s.*t.field) && ok;
    ok = writeStringValue(kSettingsSection, kFileListColumnOrderIndices, columnOrderText(s)) && ok;
    ok = writeBoolValue(kSettingsSection, kFirstTimeIn, s.FirstTimeIn) && ok;
    // Stored as a word, which readUILanguage turns back into the flag; loadSettings does not read
    // it.
    ok = writeStringValue(kSettingsSection, kUILanguage, s.InterfaceFrench ? "French" : "English") && ok;
    return ok;
}

// Writes the stored value only; the block in memory does not change until settings are loaded
// again. This is the way the value gets stored, as saveSettings passes over it.
bool SYSIO::enableDebuggingData() { return writeBoolValue(kSettingsSection, kViewDebuggingData, 1); }

bool SYSIO::readUILanguage(std::int32_t& french) {
    std::string text = AppProfile::instance().getProfileString(kSettingsSection, kUILanguage, "");
    // An empty user value counts as none, and the machine branch is asked next.
    if (text.empty()) text = GetMyProfileStringFrom_LOCAL_MACHINE(kSettingsSection, kUILanguage);
    if (text.empty()) return false;
    // Case does not matter, and any other text, even an unknown language, means English. When
    // neither place has a text, the function returns false and leaves french untouched.
    french = upperCased(std::move(text)) == "FRENCH" ? 1 : 0;
    return true;
}

// Fills the folder fields in an order that matters: the program folder may fall back on the
// current folder, the drive comes from the Windows folder, and AddFilePath from the program files
// folder.
void SYSIO::setCWD() {
    SettingsBlock& s = settings;
    const std::string cwd = KnownFolders::currentFolder();
    // Joining an empty name adds the closing separator; an unknown folder stays empty instead of
    // turning into a bare separator.
    s.CurrentFolder = cwd.empty() ? std::string() : clipped(joined(cwd, ""), SettingsBlock::kPathChars);

    const std::string module = KnownFolders::programFile();
    if (!module.empty()) {
        splitProgramPath(module, s.ProgramFileName, s.ProgramFolder);
        s.ProgramFileName = clipped(s.ProgramFileName, SettingsBlock::kProgramFileChars);
        s.ProgramFolder = clipped(s.ProgramFolder, SettingsBlock::kPathChars);
    } else {
        // Without a program path, a fixed name and the current folder found above stand in.
        s.ProgramFileName = "KVT2000.exe";
        s.ProgramFolder = s.CurrentFolder;
    }

    s.DocumentsFolder = clipped(KnownFolders::documentsFolder(), SettingsBlock::kSystemFolderChars);
    const std::string programFiles = KnownFolders::programFilesFolder();
    s.ProgramFilesFolder =
        programFiles.empty() ? "C:\\Program Files" : clipped(programFiles, SettingsBlock::kSystemFolderChars);

    // The environment variable is asked only when the folder lookup gives nothing; if both fail,
    // the folder and the drive are empty.
    std::string windows = KnownFolders::windowsFolder();
    if (windows.empty())
        if (const char* windir = std::getenv("windir")) windows = windir;
    s.WindowsFolder = clipped(windows, SettingsBlock::kSystemFolderChars);
    // "C:\WINDOWS" gives "C:", while a local path such as "/home" has no drive and gives an empty
    // text.
    s.WindowsDrive = clipped(driveOf(s.WindowsFolder), SettingsBlock::kDriveChars);

    // The outer join adds the closing separator, so the fallback folder gives "C:\Program
    // Files\KVTS2005\".
    s.AddFilePath = clipped(joined(joined(s.ProgramFilesFolder, "KVTS2005"), ""), SettingsBlock::kPathChars);
}

// Splits at the last slash of either kind; without a slash the whole text is the file name and the
// folder is empty. In a development tree the folder is instead the one above the build output:
// "C:\VS6Proj\App\Debug\x.exe" gives "x.exe" and "C:\VS6Proj\App\".
void SYSIO::splitProgramPath(std::string_view module, std::string& fileName, std::string& folder) {
    const std::size_t slash = module.find_last_of("/\\");
    fileName = std::string(module.substr(slash == std::string_view::npos ? 0 : slash + 1));
    std::string_view path = module;
    if (path.find("VS6Proj") != std::string_view::npos) {
        // "Release" is looked for only when "Debug" is absent. The search takes the first match,
        // is case-sensitive and covers the whole path, file name included.
        std::size_t cut = path.find("Debug");
        if (cut == std::string_view::npos) cut = path.find("Release");
        if (cut != std::string_view::npos) path = path.substr(0, cut);
    }
    // After a cut the path normally ends in a slash, which is kept, so the folder carries its
    // closing separator.
    const std::size_t end = path.find_last_of("/\\");
    folder = end == std::string_view::npos ? std::string() : std::string(path.substr(0, end + 1));
}

bool SYSIO::copyDemoProject(std::string_view name) {
    const SettingsBlock& s = settings;
    // Needs the folders that setCWD fills; without a documents folder there is nowhere to copy to.
    if (s.DocumentsFolder.empty()) return false;
    // The item must stay inside the sample folder and the target folder.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    const std::string from =
        joined(joined(joined(s.ProgramFilesFolder, "Corvala"), "KVT-Edit Professional"), name);
    const std::string to = joined(joined(s.DocumentsFolder, "KVT-Edit Projects"), name);
    // Only paths in Windows form go through the mapper; local ones are used unchanged.
    const auto local = [](const std::string& p) {
        return PathMapper::isStoredForm(p) ? PathMapper::current().toLocal(p) : p;
    };
    namespace fs = std::filesystem;
    const fs::path source(local(from));
    const fs::path target(local(to));
    if (source.empty() || target.empty()) return false;
    // The calls below report through ec, so a file system failure ends in false and not in an
    // exception.
    std::error_code ec;
    if (!fs::exists(source, ec)) return false;
    // Creates the parent only, and the copy makes the item itself. The return value is no guide
    // here, as it is also false when the folder already exists; ec tells a real failure.
    fs::create_directories(target.parent_path(), ec);
    if (ec) return false;
    // Copies a single file or a whole folder. Files of the same name are replaced and others
    // already in the target stay. A failure midway leaves behind what was copied so far.
    fs::copy(source, target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// --- Installation folders ---------------------------------------------------

namespace {
// Each package has a subsection of its own: "Abc" gives the common section name followed by
// "\Abc". The three functions below all build the name here, so they agree on where a value lives.
std::string installationSection(std::string_view package) {
    std::string section(kInstallationFoldersSection);
    section += '\\';
    section += package;
    return section;
}
}  // namespace

bool SYSIO::GetInstallationFolderString(std::string_view package, std::string_view name, std::string& out) {
    return readStringValue(installationSection(package), name, out);
}

bool SYSIO::SetInstallationFolderString(std::string_view package, std::string_view name, std::string_view text) {
    return writeStringValue(installationSection(package), name, text);
}

bool SYSIO::DeleteInstallationFolderValue(std::string_view package, std::string_view name) {
    return deleteValue(installationSection(package), name);
}

// --- Local-machine branch ---------------------------------------------------

std::optional<std::string> SYSIO::GetAppRegistryLocalMachineKey() {
    const RegistryFile& machine = Registry::localMachine();
    const AppProfile& profile = AppProfile::instance();
    if (!machine.hasKey("software")) {
        // Each level is tested separately so that the message names the key that is missing;
        // nothing is returned unless all three exist.
        reportRegistryError(ENOENT, "SYSIO::GetAppRegistryLocalMachineKey: RegOpenKeyEx 'software' failure.");
        return std::nullopt;
    }
    // The branch is read only: a key that is not there cannot be made.
    const std::string company = "software\\" + profile.companyKey();
    if (!machine.hasKey(company)) {
        reportRegistryError(EACCES, "SYSIO::GetAppRegistryLocalMachineKey: RegCreateKeyEx hCompanyKey failure.");
        return std::nullopt;
    }
    std::string app = company + "\\" + profile.applicationName();
    if (!machine.hasKey(app)) {
        reportRegistryError(EACCES, "SYSIO::GetAppRegistryLocalMachineKey: RegCreateKeyEx hAppKey failure.");
        return std::nullopt;
    }
    return app;
}

std::optional<std::string> SYSIO::GetSectionLocalMachineKey(std::string_view section) {
    const auto app = GetAppRegistryLocalMachineKey();
    // The failure has already been shown by the call above, so no second message appears.
    if (!app) return std::nullopt;
    std::string key = *app + "\\" + std::string(section);
    if (!Registry::localMachine().hasKey(key)) {
        reportRegistryError(ENOENT, "SYSIO::GetSectionLocalMachineKey: RegOpenKeyEx hSectionKey failure.");
        return std::nullopt;
    }
    return key;
}

std::uint32_t SYSIO::GetMyProfileIntFrom_LOCAL_MACHINE(std::string_view section, std::string_view name,
                                                      std::uint32_t dflt) {
    // Without a registry profile the default is returned silently; past this point each failure
    // shows a message.
    if (!AppProfile::instance().usesRegistry()) return dflt;
    const auto key = GetSectionLocalMachineKey(section);
    if (!key) return dflt;
    const auto value = Registry::localMachine().value(*key, name);
    if (!value || value->type != RegistryFile::Type::Dword) {
        // ENOENT says the value is missing, EINVAL that it is there but is not a number. Both give
        // the default.
        reportRegistryError(value ? EINVAL : ENOENT,
                            "SYSIO::GetMyProfileIntFrom_LOCAL_MACHINE: RegQueryValueEx hSecKey failure.");
        return dflt;
    }
    return value->dword;
}

std::string SYSIO::GetMyProfileStringFrom_LOCAL_MACHINE(std::string_view section, std::string_view name) {
    // An empty result covers no registry, a missing key or value, a wrong type and a stored empty
    // text alike; callers cannot tell them apart.
    if (!AppProfile::instance().usesRegistry()) return {};
    const auto key = GetSectionLocalMachineKey(section);
    if (!key) return {};
    const auto value = Registry::localMachine().value(*key, name);
    if (!value || value->type != RegistryFile::Type::String) {
        reportRegistryError(value ? EINVAL : ENOENT,
                            "SYSIO::GetMyProfileStringFrom_LOCAL_MACHINE: RegQueryValueEx hSecKey failure.");
        return {};
    }
    // Stored texts end at their terminator.
    const std::string& text = value->bytes;
    // Without a terminator find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\0'));
}

// code is an errno value; its system text goes on the second line, under the message.
void SYSIO::reportRegistryError(int code, std::string_view message) {
    std::string text(message);
    text += '\n';
    text += std::strerror(code);
    MessageSink::current().show(text, programTitle(), MessageIcon::None, MessageButtons::Ok);
}

std::string GetUserOnComputer() {
    std::string text = SystemInfo::userName() + " on " + SystemInfo::computerName();
    // Cuts the finished text, so an overlong user name can push out the computer name.
    if (text.size() > 275) text.resize(275);
    return text;
}

// --- Project defaults ---------------------------------------------------------

ProjectHeader SYSIO::factoryHeader() {
    ProjectHeader header;
    header.setDefaults();
    return header;
}

// Null when no project table is set, when the slot check fails or when the slot holds no header.
// The slot keeps ownership, so callers must not delete the result.
ProjectHeader* SYSIO::projectHeader(int project) {
    if (!projects_ || projects_->checkSlot(project) != rc::OK) return nullptr;
    return projects_->slotAt(project)->header.get();
}

bool SYSIO::hasSystemDefaults() {
    // Declared before the record set that uses it, so it is destroyed after it. A database that
    // will not open, a failed query and an empty table all give false, with no message shown.
    SystemDefaultsDatabase database;
    if (!database.OpenEx()) return false;
    SystemDefaultsRecordSet rows(&database);
    return rows.open() == rc::OK && !rows.isEOF();
}

void SYSIO::applyRegistryProjectDefaults(ProjectHeader& header) { ReadProjectDefaults(header, nullptr); }

// When the source cannot be read, the user is told and the header stays as it was. A source
// without rows is no error: the header is likewise unchanged, but the result is rc::OK.
int SYSIO::applyDatabaseProjectDefaults(ProjectHeader& header) {
    SystemDefaultsRecordSet rows;
    if (rows.open() != rc::OK) {
        // With no SYSIO object yet, the message is in English.
        const bool french = g_sysio && g_sysio->settings.InterfaceFrench;
        // The accented letters are single Latin-1 bytes. The literals are split after some escapes
        // because a hex escape takes in every hex digit that follows: "\xE9" joined to "faut"
        // would swallow the "fa".
        std::string text = french ? "Les valeurs par d\xE9" "faut du syst\xE8me n'ont pu \xEAtre lues de la source de "
                                    "donn\xE9" "es \xAB KVTEditSystemDefaults \xBB."
                                  : "The system defaults could not be read from the data source "
                                    "\"KVTEditSystemDefaults\".";
        if (!rows.lastError().empty()) text += "\n" + rows.lastError();
        MessageSink::current().show(text, programTitle(), MessageIcon::Warning, MessageButtons::Ok);
        return rc::OPEN_FAILED;
    }
    if (!rows.isEOF()) ReadProjectDefaults(header, &rows);
    return rc::OK;
}

void SYSIO::saveProjectAsDefaults(ProjectHeader& header) {
    // The write comes first and so sees value484 as it was; only afterwards is it cleared in the
    // caller's header.
    WriteProjectDefaults(header);
    header.value484 = 0;
}

bool SYSIO::projectMatchesDefaults(ProjectHeader& header) {
    // Clears the field in the caller's own header, so this comparison also changes the project it
    // is asked about.
    header.value484 = 0;
    // The stored defaults are read over a factory header, and both sides are compared in encoded
    // form.
    ProjectHeader defaults = factoryHeader();
    ReadProjectDefaults(defaults, nullptr);
    // Only what the stored defaults can hold is compared: identity, the
    // version byte and the fields carried for others never match anyway.
    return encodeProjectDefaults(defaults) == encodeProjectDefaults(header);
}

// The forms taking a number return rc::SLOT_UNUSED when projectHeader finds no header, and then
// touch neither the header nor the stored defaults.
int SYSIO::applyRegistryProjectDefaults(int project) {
    ProjectHeader* header = projectHeader(project);
    if (!header) return rc::SLOT_UNUSED;
    applyRegistryProjectDefaults(*header);
    return rc::OK;
}

int SYSIO::applyDatabaseProjectDefaults(int project) {
    ProjectHeader* header = projectHeader(project);
    if (!header) return rc::SLOT_UNUSED;
    // Passes on rc::OPEN_FAILED when the database cannot be read.
    return applyDatabaseProjectDefaults(*header);
}

int SYSIO::saveProjectAsDefaults(int project) {
    ProjectHeader* header = projectHeader(project);
    if (!header) return rc::SLOT_UNUSED;
    saveProjectAsDefaults(*header);
    return rc::OK;
}

int SYSIO::writeProjectDefaults(int project) {
    // Tested before any lookup, since this number stands for the factory header and not for a
    // slot. Writing it puts the stored defaults back to factory values.
    if (project == kFactoryProject) {
        WriteProjectDefaults(factoryHeader());
        return rc::OK;
    }
    ProjectHeader* header = projectHeader(project);
    if (!header) return rc::SLOT_UNUSED;
    // Unlike saveProjectAsDefaults, this does not clear value484 in the project.
    WriteProjectDefaults(*header);
    return rc::OK;
}

bool SYSIO::projectMatchesDefaults(int project) {
    if (project == kFactoryProject) {
        // A local copy is needed because the comparison takes a header it can modify.
        ProjectHeader factory = factoryHeader();
        return projectMatchesDefaults(factory);
    }
    ProjectHeader* header = projectHeader(project);
    // An unused slot gives false, the same answer as a project that differs.
    return header && projectMatchesDefaults(*header);
}
