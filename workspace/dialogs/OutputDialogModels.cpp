#include "workspace/dialogs/OutputDialogModels.h"

#include <cstdio>

#include "app/shell/Prompter.h"
#include "common/RefIDElem.h"
#include "common/SRSummary.h"
#include "common/SectionNumberText.h"
#include "common/StandSummElem.h"
#include "document/parser/SGMLParser.h"

std::string formatCount(int count) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%3d", count >= 999 ? 999 : count);
    std::string text = buffer;
    const std::size_t start = text.find_first_not_of(" 0");
    return start == std::string::npos ? std::string() : text.substr(start);
}

std::string languageSummaryText(int summaryLanguage, bool french) {
    if (french) return std::string("Langue : ") + (summaryLanguage ? "fran\xE7" "ais" : "anglais");
    return std::string("Language: ") + (summaryLanguage ? "French" : "English");
}

std::string filterSummaryText(int summaryFilter, bool french) {
    if (french)
        return std::string("Filtrage : ") +
               (summaryFilter == 0 ? "les deux" : summaryFilter == 1 ? "priv\xE9" : "public");
    return std::string("Filter to: ") + (summaryFilter == 0 ? "Both" : summaryFilter == 1 ? "Private" : "Public");
}

// --- Export -------------------------------------------------------------------

ProjectExportModel::ProjectExportModel(SectionExportOptions& options, bool french)
    : withExternal(exportWithExternal(options) != 0), doubleSidedMargins(exportDoubleSidedMargins(options) != 0),
      autoNumberParagraphs(exportAutoNumberParagraphs(options) != 0),
      languageText(languageSummaryText(exportSummaryLanguage(options), french)),
      filterText(filterSummaryText(exportSummaryFilter(options), french)), options_(options) {}

std::map<int, bool> ProjectExportModel::enabling() const {
    const bool word = exportFormat(options_) == 2;
    return {{1016, word},         {1246, word},         {1161, exportLanguageChoice(options_) != 4},
            {1153, versionsOn_},  {1154, versionsOn_},  {1155, versionsOn_},
            {1321, summariesOn_}, {1322, summariesOn_}};
}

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
    exportChoice(options_) = choiceRadio >= 0 && choiceRadio <= 2 ? choiceRadio + 1 : 0;
    exportDoubleSidedMargins(options_) = doubleSidedMargins ? 1 : 0;
    exportAutoNumberParagraphs(options_) = autoNumberParagraphs ? 1 : 0;
    exportWithExternal(options_) = withExternal ? 1 : 0;
}

// --- Print range ----------------------------------------------------------------

std::string printRangeTitle(std::string title, int languageChoice, bool french) {
    if (languageChoice != 1 && languageChoice != 2) return title;
    if (french) return title + (languageChoice == 1 ? " en anglais" : " en fran\xE7" "ais");
    const std::string word = languageChoice == 1 ? " English " : " French ";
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
      languageText(languageSummaryText(request.summaryLanguage, french)),
      filterText(filterSummaryText(request.summaryFilter, french)),
      title(printRangeTitle(std::move(dialogTitle), request.languageChoice, french)), series_(seriesAllowed),
      options_(options), request_(request) {
    externalOn_ = spinOn_ = combinedRadio == 1;
    const int lc = request.languageChoice;
    structuredOn_ = series_ && lc != 1 && lc != 2 && lc != 4;
}

std::map<int, bool> PrintRangeModel::enabling() const {
    return {{1150, series_},       {1151, series_},       {1152, series_},      {1153, structuredOn_},
            {1155, externalOn_},   {1179, spinOn_},       {1181, spinOn_},      {1159, oneByOneOn_},
            {1319, summariesOn_},  {1320, summariesOn_}};
}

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
        onCombined();
    } else {
        summariesOn_ = false;
        oneByOneOn_ = true;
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
    for (auto [text, value] : {std::pair{&firstPage, &first}, std::pair{&lastPage, &last}}) {
        if (!pageNumber(*text, *value)) {
            prompter.message("Please enter an integer between 0 and 999.", kProgramTitle, MessageIcon::Warning,
                             MessageButtons::Ok);
            return false;
        }
    }
    if (options_) {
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
    filter_ = static_cast<std::uint8_t>(filterRadio);
}

std::string SectFilterModel::title() const {
    return std::string(french_ ? "Section \xE0 structure tagg\xE9" "e " : "Filter structured section ") +
           formatSectionNumberText(facts_.number);
}

std::map<int, std::string> SectFilterModel::counts() const {
    return {{1074, formatCount(facts_.standardsTotals[0])}, {1076, formatCount(facts_.standardsTotals[1])},
            {1075, formatCount(facts_.stats.standardRefTotal)}, {1077, formatCount(facts_.referenceTotals[0])},
            {1079, formatCount(facts_.referenceTotals[1])},     {1078, formatCount(facts_.stats.sectionRefTotal)}};
}

std::map<int, bool> SectFilterModel::enabling() const {
    return {{3, facts_.stats.standardRefTotal > 0}, {4, facts_.stats.sectionRefTotal > 0}};
}

std::vector<ListColumn> SectFilterModel::columns() const {
    if (french_)
        return {{"Partie", 0, 81},      {"Type de donn\xE9" "es", 0, 95}, {"Priv\xE9", 1, 41},
                {"Public", 1, 41},      {"Les deux", 1, 55},               {"Total", 1, -1}};
    return {{"Part", 0, 70}, {"Data Type", 0, 90}, {"Private", 1, 48},
            {"Public", 1, 48}, {"Both", 1, 48},    {"Total", 1, -1}};
}

std::vector<std::array<std::string, 6>> SectFilterModel::rows() const {
    const char* parts[] = {french_ ? "G\xC9N\xC9RALITES" : "GENERAL", french_ ? "PRODUITS" : "PRODUCTS",
                           french_ ? "EX\xC9" "CUTION" : "EXECUTION"};
    const char* kinds[] = {french_ ? "Paragraphe" : "Paragraph", french_ ? "Sous-paragraphe" : "Sub-Paragraph",
                           french_ ? "Option" : "Option Field", french_ ? "R\xE9" "dacteur" : "Spec Note"};
    // Paragraphs, sub-paragraphs, option texts and spec notes, in the
    // reader's groups.
    const int groups[] = {StatsKindRecord::kParagraphs, StatsKindRecord::kSubParagraphs, StatsKindRecord::kTexts,
                          StatsKindRecord::kSpecNotes};
    auto row = [](const char* part, const char* kind, const ElementCounts& c) {
        return std::array<std::string, 6>{part, kind, formatCount(c.privateCount), formatCount(c.publicCount),
                                          formatCount(c.unmarkedCount),
                                          formatCount(c.privateCount + c.publicCount + c.unmarkedCount)};
    };
    std::vector<std::array<std::string, 6>> out;
    out.push_back(row("Introduction", french_ ? "R\xE9" "dacteur" : "Spec Note",
                      facts_.stats[SectionStats::kSpecNotes][StatsKindRecord::kSpecNotes]));
    for (int p = 0; p < 3; ++p) {
        out.push_back({});
        for (int k = 0; k < 4; ++k)
            out.push_back(row(k == 0 ? parts[p] : "", kinds[k], facts_.stats[SectionStats::kPart1 + p][groups[k]]));
    }
    return out;
}

std::string referencesTitle(const std::string& number, bool french) {
    return std::string(french ? "R\xE9" "f\xE9rences aux sections dans " : "Section references in ") + number;
}

std::string standardsTitle(const std::string& number, bool french) {
    return std::string(french ? "R\xE9" "f\xE9rences aux normes dans " : "Standards in section ") + number;
}

std::vector<ListColumn> referenceColumns(bool standards, bool french) {
    return {{standards ? (french ? "Norme" : "Standard") : "Section", 0, 239},
            {french ? "Partie 1?" : "In Gen'l?", 2, 55},
            {french ? "Usages" : "# Uses", 0, 46}};
}

namespace {

std::array<std::string, 3> usageRow(std::string text, const ItemElement& e, bool french) {
    const bool inGeneral = e.inPartOne != 0;
    return {std::move(text), inGeneral ? (french ? "oui" : "YES") : (french ? "non-" : "-no-"),
            formatCount(inGeneral ? e.count - 1 : e.count)};
}

}  // namespace

std::vector<std::array<std::string, 3>> referenceRows(const SRSummary& summary, bool french) {
    std::vector<std::array<std::string, 3>> out;
    for (const auto& element : summary.elements) {
        const auto* ref = dynamic_cast<const RefIDElem*>(element.get());
        if (!ref) continue;
        std::string text = ref->number.str();
        if (!ref->title.str().empty()) text += " - " + ref->title.str();
        out.push_back(usageRow(std::move(text), *ref, french));
    }
    return out;
}

std::vector<std::array<std::string, 3>> standardRows(const SRSummary& summary, bool french) {
    std::vector<std::array<std::string, 3>> out;
    for (const auto& element : summary.elements) {
        const auto* standard = dynamic_cast<const StandSummElem*>(element.get());
        if (!standard) continue;
        std::string text = standard->text.str();
        if (standard->separator == 1 || standard->separator == 3) text += ' ';
        else if (standard->separator == 2) text += '-';
        if (!standard->suffixes[0].str().empty()) {
            text += "[" + standard->suffixes[0].str() + "]";
            for (std::size_t i = 1; i < standard->suffixes.size(); ++i)
                if (!standard->suffixes[i].str().empty()) text += ", [" + standard->suffixes[i].str() + "]";
        }
        out.push_back(usageRow(std::move(text), *standard, french));
    }
    return out;
}
