#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The user's settings as one plain value: copying it copies every setting
// (the preferences pages work on a copy and copy it back).  A new block holds
// the factory values.  Flags are 0 or 1.  Texts are limited to their field
// widths less the terminator (kPathChars for the 256-character fields).
struct SettingsBlock {
    static constexpr std::size_t kPathChars = 255;          // text[256]
    static constexpr std::size_t kProgramFileChars = 511;   // text[512]
    static constexpr std::size_t kSystemFolderChars = 259;  // text[260]
    static constexpr std::size_t kDriveChars = 3;           // text[4]
    static constexpr int kFileListColumns = 9;

    // Values of OsKind.
    static constexpr std::int32_t kOsOther = 0;
    static constexpr std::int32_t kOsWin32s = 1;
    static constexpr std::int32_t kOsWindows9x = 2;
    static constexpr std::int32_t kOsNT4 = 3;
    static constexpr std::int32_t kOsNT5 = 4;

    std::int32_t EditFitTextInWindow = 0;
    std::int32_t EditOpenWindowsFull = 1;
    std::int32_t EditShowIconBar = 1;
    std::int32_t PrintFloatingFooter = 0;
    std::int32_t SuppressRepaginateOnSave = 0;
    std::int32_t SuppressAutoFormatOnOpenAndPrint = 0;
    std::int32_t ViewRetiredSections = 0;
    std::int32_t TrackTreeToList = 0;
    std::int32_t TrackListToTree = 1;
    std::int32_t ShowSectionMarkup = 1;
    std::int32_t ShowUserNameOverUserNumber = 0;
    std::int32_t ShowSectionsInTree = 1;  // kept only while the program runs
    std::int32_t ViewImportedSections = 1;
    std::int32_t AllowChanges2Imported = 1;
    std::int32_t ViewSectionListByDivision = 0;
    std::int32_t ViewStructuredSections = 1;
    std::int32_t DefaultViewLanguage = 0;
    std::int32_t ViewSectionsForTranslation = 0;
    std::int32_t DefaultNewProjectLanguage = 0;
    std::int32_t DefaultNewProjectHeaderLayout = 1;  // 1, 2, or 0
    std::int32_t DefaultFiltertoPrivatePublic = 0;
    std::int32_t PrintAllSeparatorPages = 0;
    std::int32_t AutoOpenHeaderWindow = 0;
    std::int32_t ViewHeaderSectionLayout = 0;
    std::int32_t DefaultProjectEditor = 0;  // 0 data file, 1 text in memory
    std::int32_t HeaderSectionNumberFormatExpanded = 1;
    std::int32_t HeaderSectionNumberWidthAdjust = 0;
    std::int32_t HeaderSectionNumberMatchLongerFormat = 0;
    std::int32_t DefaultWordExportUseProjectAttributes = 0;
    std::int32_t DefaultWordExportAutoNumberParagraphs = 0;
    std::int32_t DefaultWordExportDoubleSidedMargins = 1;
    std::int32_t OpenLastProject = 0;
    std::int32_t OpenProjectWithSavedProperties = 0;  // 0 factory, 1 stored defaults, 2 database
    std::int32_t OpenProjectMaximised = 0;
    std::int32_t AutoSaveSectionEdits = 1;
    std::int32_t InterfaceFrench = 0;
    std::int32_t ViewDebuggingData = 0;
    std::int32_t ViewSaveOverSections = 0;
    std::int32_t ShowDebugHeaderStatusBar = 1;
    std::int32_t ViewRemovedSections = 0;
    std::string AddFilePath;
    std::string AddMSWordFilePath;
    std::string SaveFilePath;
    std::string OpenProjectPath = "C:\\Temp\\";
    std::string OpenSectionPath = "C:\\Temp\\";
    std::string ImportKVT1ProjectPath = "C:\\Temp\\";
    std::string AddFilesFolder = "C:\\";
    std::string MasterExportFolder = "C:\\Temp\\";
    std::string WordExportFolder = "C:\\Temp\\";
    std::string ExternalExportFolder = "C:\\Temp\\";
    std::array<std::int32_t, kFileListColumns> FileListColumnOrderIndices{0, 1, 2, 3, 4, 5, 6, 7, 8};
    std::string CurrentFolder;       // ends with a separator
    std::string ProgramFileName;
    std::string ProgramFolder;       // ends with a separator
    std::string DocumentsFolder;     // empty when unknown
    std::string ProgramFilesFolder;  // no trailing separator
    std::string WindowsFolder;       // no trailing separator
    std::int32_t FirstTimeIn = 1;
    std::string WindowsDrive = "c:";
    std::int32_t OsKind = kOsOther;

    bool operator==(const SettingsBlock&) const = default;
};
