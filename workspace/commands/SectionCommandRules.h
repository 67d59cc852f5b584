#pragma once
// Enabling, texts and information lines of the section commands of the
// project list (edit, copy, export, upper-case, renumber, print, run modes):
// plain functions of the current row's facts, the section's record and the
// project, so the window only copies their answers into its menus.

#include <cstdint>
#include <optional>
#include <string>

#include "common/SectionCode.h"

class KVTPIO;

// The current row as the list made it current.
struct RowFacts {
    codenum code = kNoSection;  // kNoSection: a division heading row or none
    int rowImage = 0;
    int isNotOpen = 0;
    int isCurrentVersion = 0;
    int derivedCount = 0;
    int divisionRow = -1;       // bucket of a heading row; -1 a section row (or none)
    bool multiple = false;      // two or more rows selected

    bool sectionRow() const { return !isNoSection(code); }
    bool headingRow() const { return isNoSection(code) && divisionRow >= 0; }

    // Reads the facts of a section row from the store (image as drawn).
    static RowFacts ofSection(KVTPIO& pio, codenum code, int rowImage, bool multiple);
    static RowFacts ofHeading(int bucket, int rowImage, bool multiple);
};

// What the rules read of the section and its project.
struct SectionFacts {
    int entryType = 0;
    int kind = 0;
    int state = 0;
    std::uint8_t flags = 0;          // record byte 32
    std::uint8_t languageMask = 0;   // byte 48
    std::uint8_t languageValue = 0;  // byte 49
    bool ownFrench = false;          // format flags with 0x80 and 0x01
    int derivedLanguage = -1;        // the one derived version's: 0 English, 1 French
    bool chainHasCurrent = true;     // the version chain has a current version
    bool number2004 = false;         // the number has a sixth character
    int projectType = 0;
    int projectLanguage = 0;         // 0 English, 1 French

    static SectionFacts read(KVTPIO& pio, codenum code);
};

struct MenuState {
    bool enabled = false;
    std::string text;  // empty: the entry keeps its own text
};

// Language and filter shown by the information lines.
struct OutputChoice {
    int shownLanguage = 0;  // 0 English, 1 French
    int filterChoice = 0;   // 0 both, 1 private, 2 public
};

namespace SectionCommandRules {

// Command ids.
inline constexpr int kEdit = 32812;
inline constexpr int kEditOtherLanguage = 32821;
inline constexpr int kRetireOrRestore = 32823;
inline constexpr int kCopyToProject = 32830;
inline constexpr int kExportWord = 32824;
inline constexpr int kExportEditor = 32847;
inline constexpr int kUpperCaseTitles = 32859;
inline constexpr int kRenumberSection = 32860;
inline constexpr int kRenumberProject = 32862;
inline constexpr int kRenumberTextFile = 32863;
inline constexpr int kPrint = 32801;
inline constexpr int kPrintFirstPage = 32835;
inline constexpr int kPrintPages = 32836;
inline constexpr int kLanguageLines[] = {32887, 32899};
inline constexpr int kFilterLines[] = {32884, 32900};

bool edit(const RowFacts& row, const SectionFacts& s);             // E1
bool editOtherLanguage(const RowFacts& row, const SectionFacts& s);  // E2
bool retireOrRestore(const RowFacts& row, const SectionFacts& s);
bool copyToProject(int selectedNotBusy);
MenuState exportWord(const RowFacts& row, const SectionFacts& s);  // X1
// X1 as the head of a pop-up being opened: whether the pop-up is greyed;
// `choice` takes the language and filter the information lines show.
bool exportPopupGreyed(const RowFacts& row, const SectionFacts& s, int defaultFilter, OutputChoice& choice);
MenuState exportEditor(const RowFacts& row, const SectionFacts& s);  // X2
bool upperCaseTitles(const RowFacts& row, const SectionFacts& s);
bool renumberSection(const RowFacts& row, const SectionFacts& s);
MenuState print(const RowFacts& row, const SectionFacts& s);  // P1
bool printFirstPage(const RowFacts& row, const SectionFacts& s);  // also 32836

// Run-mode commands: the run mode, or nothing for another id.
std::optional<int> runModeOf(int id);
// 32797, 32798 and 32800 are never enabled; 32802 greys the pop-up it heads.
bool runModeEnabled(int id);

std::string languageLine(int shownLanguage);
// showsFilter: a heading row or a structured current section.
std::string filterLine(bool showsFilter, int filterChoice);

}  // namespace SectionCommandRules
