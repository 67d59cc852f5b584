/*
 * Holds the state and the texts of the output dialogs: export, print range, section check and the
 * lists of references and standards. The export and print models take their settings from the
 * options or request when built; the handlers then change radio values and enabling flags,
 * enabling() reports those flags by control number, and ok() stores the result. The section check
 * works on figures gathered beforehand from the parser, and its model sets the filter already on
 * construction. The row functions turn summary elements into list text, with formatCount shaping
 * the numbers.
 */
#include "workspace/dialogs/OutputDialogModels.h"

#include <cstdio>

#include "app/shell/Prompter.h"
#include "common/RefIDElem.h"
#include "common/SRSummary.h"
#include "common/SectionNumberText.h"
#include "common/StandSummElem.h"
#include "document/parser/SGMLParser.h"
#include "platform/MessageTexts.h"

// Caps the count at 999 and strips leading blanks and zeros: 7 gives "7", 40 gives "40", 1200
// gives "999". Zero consists of stripped characters only and gives an empty text, so lists and
// counters show nothing for it.
std::string formatCount(int count) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%3d", count >= 999 ? 999 : count);
    std::string text = buffer;
    const std::size_t start = text.find_first_not_of(" 0");
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string languageSummaryText(int summaryLanguage) {
    return summaryLanguage ? namedText("out.language.french", "Language: French")
                           : namedText("out.language.english", "Language: English");
}

std::string filterSummaryText(int summaryFilter) {
    if (summaryFilter == 0) return namedText("out.filter.both", "Filter to: Both");
    if (summaryFilter == 1) return namedText("out.filter.private", "Filter to: Private");
    return namedText("out.filter.public", "Filter to: Public");
}

// --- Export -------------------------------------------------------------------

ProjectExportModel::ProjectExportModel(SectionExportOptions& options)
    : withExternal(exportWithExternal(options) != 0), doubleSidedMargins(exportDoubleSidedMargins(options) != 0),
      autoNumberParagraphs(exportAutoNumberParagraphs(options) != 0),
      languageText(languageSummaryText(exportSummaryLanguage(options))),
      filterText(filterSummaryText(exportSummaryFilter(options))), options_(options) {}

// Built anew from the current state at each call, so a window has to ask again after onChoice to
// show the change.
std::map<int, bool> ProjectExportModel::enabling() const {
    const bool word = exportFormat(options_) == 2;
    return {{1016, word},         {1246, word},         {1161, exportLanguageChoice(options_) != 4},
            {1153, versionsOn_},  {1154, versionsOn_},  {1155, versionsOn_},
            {1321, summariesOn_}, {1322, summariesOn_}};
}

// Choice 2 turns the summary controls on and the version controls off. It also sets the version
// back to 0, and returning to another choice does not bring the earlier version back.
void ProjectExportModel::onChoice(int radio) {
    choiceRadio = radio;
    if (radio == 2) {
        summariesOn_ = true;
        versionRadio = 0;
        versionsOn_ = false;
    } else {
        summariesOn_ = false;
        versionsOn_ = true;
    }
}

void ProjectExportModel::ok() {
    versionChoice_ = versionRadio;
    // Radios 0 to 2 are stored as 1 to 3; 0 is left to mean that no valid radio was chosen.
    exportChoice(options_) = choiceRadio >= 0 && choiceRadio <= 2 ? choiceRadio + 1 : 0;
    exportDoubleSidedMargins(options_) = doubleSidedMargins ? 1 : 0;
    exportAutoNumberParagraphs(options_) = autoNumberParagraphs ? 1 : 0;
    exportWithExternal(options_) = withExternal ? 1 : 0;
}

// --- Print range ----------------------------------------------------------------

std::string printRangeTitle(std::string title, int languageChoice, bool french) {
    if (languageChoice != 1 && languageChoice != 2) return title;
    const std::string language = languageChoice == 1 ? namedText("out.word.english", "English")
                                                     : namedText("out.word.french", "French");
    // French names the language after the title; English before each word.
    if (french) return title + " en " + language;
    // Each blank of the title is replaced by the word with a blank on either side: "Print
    // Sections" becomes "Print English Sections". A title without a blank stays as it is.
    const std::string word = " " + language + " ";
    std::string out;
    for (char c : title) {
        if (c == ' ') out += word;
        else out += c;
    }
    return out;
}

PrintRangeModel::PrintRangeModel(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request,
                                 bool french, std::string dialogTitle, bool floatingFooterSetting,
                                 bool separatorPagesSetting)
    : floatingFooter(floatingFooterSetting), separatorPages(separatorPagesSetting),
      combinedRadio(request.combined == 0 ? 1 : 0),
      languageText(languageSummaryText(request.summaryLanguage)),
      filterText(filterSummaryText(request.summaryFilter)),
      title(printRangeTitle(std::move(dialogTitle), request.languageChoice, french)), series_(seriesAllowed),
      options_(options), request_(request) {
    // The external and spin controls belong to one-by-one printing and start enabled only with it,
    // as onCombined and onOneByOne keep them later.
    externalOn_ = spinOn_ = combinedRadio == 1;
    const int lc = request.languageChoice;
    structuredOn_ = series_ && lc != 1 && lc != 2 && lc != 4;
}

std::map<int, bool> PrintRangeModel::enabling() const {
    return {{1150, series_},       {1151, series_},       {1152, series_},      {1153, structuredOn_},
            {1155, externalOn_},   {1179, spinOn_},       {1181, spinOn_},      {1159, oneByOneOn_},
            {1319, summariesOn_},  {1320, summariesOn_}};
}

// Also drops the choice of external sections, since its control is disabled here; onOneByOne
// enables the control again but does not restore the choice.
void PrintRangeModel::onCombined() {
    combinedRadio = 0;
    withExternal = false;
    externalOn_ = false;
    spinOn_ = false;
}

void PrintRangeModel::onOneByOne() {
    combinedRadio = 1;
    externalOn_ = true;
    spinOn_ = true;
}

void PrintRangeModel::onChoice(int radio) {
    choiceRadio = radio;
    if (radio == 2) {
        summariesOn_ = true;
        oneByOneOn_ = false;
        // Summaries print combined only, so the radio is moved and the one-by-one control disabled
        // in enabling().
        onCombined();
    } else {
        summariesOn_ = false;
        oneByOneOn_ = true;
        // Refreshes the enabling when one by one is already selected. After choice 2 the radio
        // stands at 0, so going back to another choice keeps combined printing until onOneByOne is
        // called.
        if (combinedRadio == 1) onOneByOne();
    }
}

namespace {

// An unsigned page number of 0 to 999, as the field accepts it.
bool pageNumber(const std::string& text, int& value) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::size_t end = text.size();
    while (end > i && text[end - 1] == ' ') --end;
    // Three digits at most keep the value within 999 and rule out overflow. " 12 " gives 12, while
    // an empty field, "-1" and "0012" are refused.
    if (i == end || end - i > 3) return false;
    value = 0;
    for (; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

bool PrintRangeModel::ok(Prompter& prompter) {
    int first = 0, last = 0;
    // Both page fields must be valid even when rangeRadio does not select a range. The check comes
    // before the first store, so a refusal leaves options and request unchanged.
    for (auto [text, value] : {std::pair{&firstPage, &first}, std::pair{&lastPage, &last}}) {
        if (!pageNumber(*text, *value)) {
            prompter.message(namedText("out.pagenumber", "Please enter an integer between 0 and 999."), programTitle(), MessageIcon::Warning,
                             MessageButtons::Ok);
            return false;
        }
    }
    // The options may be absent; the request is filled in either case.
    if (options_) {
        // Without a chosen range the pages are set to 1 and 999, whatever the fields hold.
        options_->firstPage = rangeRadio == 1 ? first : 1;
        options_->lastPage = rangeRadio == 1 ? last : 999;
        options_->printDelaySeconds = delay >= 0 && delay <= 9 ? delay : 0;
        options_->floatingFooter = floatingFooter ? 1 : 0;
        options_->separatorPages = series_ && separatorPages ? 1 : 0;
    }
    request_.combined = combinedRadio == 0 ? 1 : 0;
    request_.printChoice = choiceRadio >= 0 && choiceRadio <= 2 ? choiceRadio + 1 : 0;
    request_.withExternal = withExternal ? 1 : 0;
    return true;
}

// --- Section check ----------------------------------------------------------------

SectionCheckFacts sectionCheckFactsFrom(SGMLParser& parser, bool french) {
    // The standards totals come from one summary for both languages, the reference totals from the
    // summary of the language asked for.
    SectionCheckFacts facts;
    facts.number = parser.header().number;
    facts.stats = parser.stats();
    facts.standardsTotals[0] = parser.standardsSummary().partOneCount;
    facts.standardsTotals[1] = parser.standardsSummary().otherCount;
    const SRSummary& references = french ? parser.frenchRefSummary() : parser.englishRefSummary();
    facts.referenceTotals[0] = references.partOneCount;
    facts.referenceTotals[1] = references.otherCount;
    return facts;
}

SectFilterModel::SectFilterModel(std::uint8_t& filter, int defaultFilter, SectionCheckFacts facts, bool french)
    : filterRadio(defaultFilter >= 0 && defaultFilter <= 2 ? defaultFilter : 0), filter_(filter),
      facts_(std::move(facts)), french_(french) {
    // The filter takes the default at once, before the user chooses anything; a default outside 0
    // to 2 counts as 0.
    filter_ = static_cast<std::uint8_t>(filterRadio);
}

std::string SectFilterModel::title() const {
    return fillArguments(namedText("out.check.title", "Filter structured section %1"),
                         {formatSectionNumberText(facts_.number)});
}

// A total of zero appears as an empty text, through formatCount.
std::map<int, std::string> SectFilterModel::counts() const {
    return {{1074, formatCount(facts_.standardsTotals[0])}, {1076, formatCount(facts_.standardsTotals[1])},
            {1075, formatCount(facts_.stats.standardRefTotal)}, {1077, formatCount(facts_.referenceTotals[0])},
            {1079, formatCount(facts_.referenceTotals[1])},     {1078, formatCount(facts_.stats.sectionRefTotal)}};
}

// A choice is offered only when the section has at least one reference of its kind.
std::map<int, bool> SectFilterModel::enabling() const {
    return {{3, facts_.stats.standardRefTotal > 0}, {4, facts_.stats.sectionRefTotal > 0}};
}

std::vector<ListColumn> SectFilterModel::columns() const {
    return {{namedText("out.check.part", "Part"), 0, 81},
            {namedText("out.check.datatype", "Data Type"), 0, 95},
            {namedText("out.check.private", "Private"), 1, 48},
            {namedText("out.check.public", "Public"), 1, 48},
            {namedText("out.check.both", "Both"), 1, 55},
            {namedText("out.check.total", "Total"), 1, -1}};
}

// Gives 16 rows: one for the introduction, then for each of the three parts an empty row and four
// kinds. The order of kinds and groups must stay the same, as both are read with one index.
std::vector<std::array<std::string, 6>> SectFilterModel::rows() const {
    const std::string parts[] = {namedText("out.check.general", "GENERAL"),
                                 namedText("out.check.products", "PRODUCTS"),
                                 namedText("out.check.execution", "EXECUTION")};
    const std::string kinds[] = {namedText("out.check.paragraph", "Paragraph"),
                                 namedText("out.check.subparagraph", "Sub-Paragraph"),
                                 namedText("out.check.option", "Option Field"),
                                 namedText("out.check.specnote", "Spec Note")};
    // Paragraphs, sub-paragraphs, option texts and spec notes, in the
    // reader's groups.
    const int groups[] = {StatsKindRecord::kParagraphs, StatsKindRecord::kSubParagraphs, StatsKindRecord::kTexts,
                          StatsKindRecord::kSpecNotes};
    // The cells follow the order of columns(). The total is summed from the raw counts and capped
    // on its own, so 600 and 500 show as such beside a total of "999".
    auto row = [](const std::string& part, const std::string& kind, const ElementCounts& c) {
        return std::array<std::string, 6>{part, kind, formatCount(c.privateCount), formatCount(c.publicCount),
                                          formatCount(c.unmarkedCount),
                                          formatCount(c.privateCount + c.publicCount + c.unmarkedCount)};
    };
    std::vector<std::array<std::string, 6>> out;
    out.push_back(row(namedText("out.check.introduction", "Introduction"), kinds[3],
                      facts_.stats[SectionStats::kSpecNotes][StatsKindRecord::kSpecNotes]));
    for (int p = 0; p < 3; ++p) {
        out.push_back({});
        // The part's name stands only in its first row. Adding p to kPart1 relies on the three
        // parts having consecutive indexes, in the order of the names above.
        for (int k = 0; k < 4; ++k)
            out.push_back(row(k == 0 ? parts[p] : std::string(), kinds[k], facts_.stats[SectionStats::kPart1 + p][groups[k]]));
    }
    return out;
}

std::string referencesTitle(const std::string& number) {
    return fillArguments(namedText("out.refs.title", "Section references in %1"), {number});
}

std::string standardsTitle(const std::string& number) {
    return fillArguments(namedText("out.standards.title", "Standards in section %1"), {number});
}

// Serves both lists, which differ only in the first heading. The order must match the cells of
// usageRow: text, yes or no, count.
std::vector<ListColumn> referenceColumns(bool standards) {
    return {{standards ? namedText("out.refs.standard", "Standard") : namedText("out.refs.section", "Section"), 0, 239},
            {namedText("out.refs.ingeneral", "In Gen'l?"), 2, 55},
            {namedText("out.refs.uses", "# Uses"), 0, 46}};
}

namespace {

// An element used in part one has one taken off its count, as the middle column already tells of
// that use: a count of 4 shows "YES" and "3", a count of 1 shows "YES" and an empty cell.
std::array<std::string, 3> usageRow(std::string text, const ItemElement& e) {
    const bool inGeneral = e.inPartOne != 0;
    return {std::move(text), inGeneral ? namedText("out.refs.yes", "YES") : namedText("out.refs.no", "-no-"),
            formatCount(inGeneral ? e.count - 1 : e.count)};
}

}  // namespace

std::vector<std::array<std::string, 3>> referenceRows(const SRSummary& summary) {
    std::vector<std::array<std::string, 3>> out;
    for (const auto& element : summary.elements) {
        // The cast gives null for elements of another type, which are passed over.
        const auto* ref = dynamic_cast<const RefIDElem*>(element.get());
        if (!ref) continue;
        std::string text = ref->number.str();
        if (!ref->title.str().empty()) text += " - " + ref->title.str();
        out.push_back(usageRow(std::move(text), *ref));
    }
    return out;
}

std::vector<std::array<std::string, 3>> standardRows(const SRSummary& summary) {
    std::vector<std::array<std::string, 3>> out;
    for (const auto& element : summary.elements) {
        const auto* standard = dynamic_cast<const StandSummElem*>(element.get());
        if (!standard) continue;
        std::string text = standard->text.str();
        // Separators 1 and 3 add a blank, 2 a hyphen, other values nothing.
        if (standard->separator == 1 || standard->separator == 3) text += ' ';
        else if (standard->separator == 2) text += '-';
        // Suffixes are shown only when the first is filled; empty ones after it are skipped. With
        // separator 2, the text "X1" and the suffixes "a", "" and "b" give "X1-[a], [b]".
        if (!standard->suffixes[0].str().empty()) {
            text += "[" + standard->suffixes[0].str() + "]";
            for (std::size_t i = 1; i < standard->suffixes.size(); ++i)
                if (!standard->suffixes[i].str().empty()) text += ", [" + standard->suffixes[i].str() + "]";
        }
        out.push_back(usageRow(std::move(text), *standard));
    }
    return out;
}
