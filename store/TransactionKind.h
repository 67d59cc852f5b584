#pragma once
#include <cstdint>

// The number naming what a command changes. Kinds below 40 have a name
// (some only "***ERROR***"); kind 0 means no change is open and kAny closes
// whichever change is open.
class TransactionKind {
public:
    static constexpr int kNames = 40;

    static constexpr std::uint16_t kNone = 0;
    static constexpr std::uint16_t kHeaderChange = 1;
    static constexpr std::uint16_t kHeaderResize = 2;
    static constexpr std::uint16_t kHeaderProjectSet = 3;
    static constexpr std::uint16_t kAddKvtMaster = 5;
    static constexpr std::uint16_t kAddWordMaster = 6;
    static constexpr std::uint16_t kAddExternalSection = 7;
    static constexpr std::uint16_t kEditExternalSection = 8;
    static constexpr std::uint16_t kSaveSectionEdit = 10;
    static constexpr std::uint16_t kCloseSectionEdit = 11;
    static constexpr std::uint16_t kDiscardSectionEdit = 12;
    static constexpr std::uint16_t kCopyToProject = 13;
    static constexpr std::uint16_t kFilterMaster = 14;
    static constexpr std::uint16_t kRetireFile = 15;
    static constexpr std::uint16_t kRestoreFile = 16;
    static constexpr std::uint16_t kAddTempSection = 17;
    static constexpr std::uint16_t kResetSectionLevel = 18;
    static constexpr std::uint16_t kResetOverride = 19;
    static constexpr std::uint16_t kSetPageCount = 22;
    static constexpr std::uint16_t kSetPageWidth = 23;
    static constexpr std::uint16_t kListContents = 25;
    static constexpr std::uint16_t kRenumberSection = 26;
    static constexpr std::uint16_t kUpperCaseTitles = 27;
    static constexpr std::uint16_t kSaveAsProject = 28;
    static constexpr std::uint16_t kImportOldProject = 29;
    static constexpr std::uint16_t kProjectGeneral = 31;
    static constexpr std::uint16_t kProjectContents = 32;
    static constexpr std::uint16_t kProjectFont = 33;
    static constexpr std::uint16_t kProjectPage = 34;
    static constexpr std::uint16_t kProjectParagraphs = 35;
    static constexpr std::uint16_t kProjectHeader = 36;
    static constexpr int kAny = 99;

    // The kind's name; "***ERROR***" for kinds without one.
    static const char* name(int kind);

    // Closes the open change of the program's TransactionState when it is
    // `kind` (or for kAny): 1; 0 when none or another is open; 1 at once
    // while tracking is off. Writes nothing to a project.
    static int end(int kind);
};
