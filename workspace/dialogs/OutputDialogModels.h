#pragma once
// The rules of the output and section-check dialogs, apart from their
// windows (OutputDialogs.h):
//   ProjectExportModel   versions 1153-1155, sections 1157/1158/1161,
//                        1160 external files, 1016 double-sided margins,
//                        1246 numbered paragraphs, summaries 1321/1322
//   PrintRangeModel      1145/1146 all or range, 1147/1148 pages, 1149
//                        floating footer, 1150 separators, 1151-1153
//                        sections, 1157/1159 combined or one by one,
//                        1155 external files, 1179 delay, 1319/1320
//   SectFilterModel      filter 1161, counts 1074-1079, buttons 3 and 4,
//                        statistics list 1023
//   referenceRows / standardRows   the lists of SectReferences / SectStandards
// Texts come from the string tables of the interface language, code page 1252.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "common/SectionExportOptions.h"
#include "document/parser/SectionStats.h"
#include "store/EditSessionOptions.h"

class Prompter;
class SRSummary;
class SGMLParser;

// A count for a narrow field: "" for 0, "999" for 999 or more.
std::string formatCount(int count);

// "Language: English" ... and "Filter to: Both/Private/Public".
std::string languageSummaryText(int summaryLanguage);
std::string filterSummaryText(int summaryFilter);

// The export request's fields as the export dialog names them.
inline std::int32_t& exportFormat(SectionExportOptions& o) { return o.outputKind; }
inline std::int32_t& exportDoubleSidedMargins(SectionExportOptions& o) { return o.mirrorMargins; }
inline std::int32_t& exportChoice(SectionExportOptions& o) { return o.unused8; }
inline std::int32_t& exportWithExternal(SectionExportOptions& o) { return o.unused9; }
inline std::int32_t& exportAutoNumberParagraphs(SectionExportOptions& o) { return o.numberedLists; }
inline std::int32_t& exportLanguageChoice(SectionExportOptions& o) { return o.unused13; }
inline std::int32_t& exportSummaryLanguage(SectionExportOptions& o) { return o.unused14; }
inline std::int32_t& exportSummaryFilter(SectionExportOptions& o) { return o.unused15; }

class ProjectExportModel {
public:
    explicit ProjectExportModel(SectionExportOptions& options);

    int versionRadio = 0;  // 1153..1155
    int choiceRadio = 0;   // 1157, 1158, 1161; -1 none
    bool withExternal, doubleSidedMargins, autoNumberParagraphs;
    std::string languageText, filterText;

    std::map<int, bool> enabling() const;
    void onChoice(int radio);
    void ok();
    // After ok(): 0 current versions, 1 also the original, 2 whole chain.
    int versionChoice() const { return versionChoice_; }

private:
    SectionExportOptions& options_;
    bool summariesOn_ = true;
    bool versionsOn_ = true;
    int versionChoice_ = 0;
};

// The print commands' request.
struct PrintRequest {
    std::int32_t combined = 1;        // 1 one combined print, 0 one per section
    std::int32_t printChoice = 0;     // 1 edited, 2 all, 3 structured, 0 none
    std::int32_t withExternal = 0;
    std::int32_t languageChoice = 0;  // 0 single section, 1 English, 2 French, 3 project's, 4 selected rows
    std::int32_t summaryLanguage = 0; // project language byte
    std::int32_t summaryFilter = 0;   // 0 both, 1 private, 2 public
};

// The title of the print dialog for a language choice.
std::string printRangeTitle(std::string title, int languageChoice, bool french);

class PrintRangeModel {
public:
    // options may be null; the two settings give the checks' start values.
    PrintRangeModel(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request, bool french,
                    std::string title, bool floatingFooterSetting, bool separatorPagesSetting);

    int rangeRadio = 0;  // 1145 all, 1146 range
    std::string firstPage = "1", lastPage = "999";
    bool floatingFooter, separatorPages;
    int choiceRadio = 0;    // 1151..1153; -1 none
    int combinedRadio = 0;  // 1157 combined, 1159 one by one
    bool withExternal = false;
    int delay = 0;          // spin 1179
    std::string languageText, filterText, title;

    std::map<int, bool> enabling() const;
    void onPageEdited() { rangeRadio = 1; }
    void onCombined();
    void onOneByOne();
    void onChoice(int radio);
    // False (a message shown) when a page number is outside 0 to 999.
    bool ok(Prompter& prompter);

private:
    bool series_;
    EditSessionOptions* options_;
    PrintRequest& request_;
    bool externalOn_, spinOn_, oneByOneOn_ = true, summariesOn_ = true, structuredOn_;
};

struct ListColumn {
    std::string heading;
    int align;  // 0 left, 1 right, 2 centred
    int width;  // -1: the rest of the list's width
};

// What the structured-text reader found in the section last checked.
struct SectionCheckFacts {
    std::string number;  // as stored
    SectionStats stats;
    std::int32_t standardsTotals[2] = {0, 0};
    std::int32_t referenceTotals[2] = {0, 0};  // of the interface language
};
SectionCheckFacts sectionCheckFactsFrom(SGMLParser& parser, bool french);

class SectFilterModel {
public:
    // Writes the default filter into the caller's byte at once.
    SectFilterModel(std::uint8_t& filter, int defaultFilter, SectionCheckFacts facts, bool french);

    int filterRadio;  // 0 both, 1 private, 2 public

    std::string title() const;
    // Texts of statics 1074-1079 by id.
    std::map<int, std::string> counts() const;
    std::map<int, bool> enabling() const;  // buttons 3 and 4
    std::vector<ListColumn> columns() const;
    std::vector<std::array<std::string, 6>> rows() const;
    void ok() { filter_ = static_cast<std::uint8_t>(filterRadio); }
    bool french() const { return french_; }

private:
    std::uint8_t& filter_;
    SectionCheckFacts facts_;
    bool french_;
};

// SectReferences and SectStandards: titles, columns and rows.
std::string referencesTitle(const std::string& number);
std::string standardsTitle(const std::string& number);
std::vector<ListColumn> referenceColumns(bool standards);
std::vector<std::array<std::string, 3>> referenceRows(const SRSummary& summary);
std::vector<std::array<std::string, 3>> standardRows(const SRSummary& summary);
