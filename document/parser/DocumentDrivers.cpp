/*
 * Each call constructs one top-level element as a local object, so its texts are gone on return
 * and whatever the caller keeps is copied into strings first. Progress lines go to the writers'
 * log and tree dumps to trace files, where a running count decides between replacing and
 * appending. The section content driver has the strictest order: results are copied out, the tree
 * is traced, references are rewritten, and last the output is written. Its summary step reads the
 * titles from the parser's header, which must be filled by then.
 */
#include "common/FormatText.h"
#include "document/parser/DocumentDrivers.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/ANSI_OEM_Cnvrt.h"
#include "common/CMapStringToReferenceID.h"
#include "common/CMapStringToStandSummary.h"
#include "common/SRSummary.h"
#include "common/SRSummaryLangPtrs.h"
#include "common/SectionNumberText.h"
#include "document/elements/Div.h"
#include "document/elements/MMast.h"
#include "document/elements/MSpec.h"
#include "document/elements/Sect.h"
#include "document/elements/SectCon.h"
#include "document/elements/TagTop.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/ApiDumpSink.h"
#include "document/output/FlatDumpSink.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/output/SgmlWriterSink.h"
#include "document/output/TraceSink.h"
#include "document/parser/SGMLParser.h"
#include "document/parser/SRSummaryWalk.h"
#include "document/parser/SummaryRecords.h"

namespace {


// A text shorter than `size` is taken whole; the result is a copy that outlives the element.
std::string cut(std::string_view text, std::size_t size) { return std::string(text.substr(0, size)); }

void logMessage(std::string_view message) { outputWriters().logMessage(message); }

// Dumps an element into a trace file; nothing is formatted when the file
// is not open (no trace folder).
void trace(Tag& element, std::string_view fileName, bool append) {
    // The open must come before the test, because traceFileOpen() tells whether a file could be
    // had at all.
    OutputWriters& writers = outputWriters();
    writers.openTraceFile(fileName, append);
    if (!writers.traceFileOpen()) return;
    element.dumpTo(traceSink(), 0);
    writers.closeTraceFile();
}

// Gives the number the form used in file names and as the summary key: "01 23 45.67" becomes
// "01234567".
std::string withoutBlanksAndPeriods(std::string_view number) {
    std::string out;
    for (char c : number)
        if (c != ' ' && c != '.') out.push_back(c);
    return out;
}

// The number as the header shows it: edge blanks trimmed, but never below
// five characters.
std::string trimmedNumber(std::string_view number) {
    // Trailing blanks go first, then leading ones, and both loops stop at five characters. "
    // 01000  " becomes "01000", while " 123  " loses one blank at the end and stays " 123 ".
    std::string n(number);
    while (n.size() > 5 && n.back() == ' ') n.pop_back();
    std::size_t lead = 0;
    while (n.size() - lead > 5 && n[lead] == ' ') ++lead;
    return n.substr(lead);
}

// Indexed by the language number, so the order is fixed: 0, 1, 2. The caller clamps the number to
// that range first.
constexpr const char* kLanguageSuffix[] = {"ENG", "FRN", "XXX"};

// Converts byte by byte, so the length stays the same. A table result of zero means there is no
// counterpart, and the byte is then kept as it was. The tables are static and built once, on the
// first call.
std::string toAnsi(std::string_view oem) {
    static const ANSI_OEM_Cnvrt tables;
    std::string ansi;
    for (char c : oem) {
        const std::uint8_t a = tables.toAnsi(static_cast<std::uint8_t>(c));
        ansi.push_back(a ? static_cast<char>(a) : c);
    }
    return ansi;
}

// Hands the section's own reference summaries to the caller's collection
// and rewrites, in the tree, the references of the section to itself.
// The summaries are made from this content alone: the parser's gather
// every section read, and their occurrences point into trees gone since.
void applySummary(SectCon& content, SRSummaryCollection& owner, std::string_view number,
                  const std::string& numberText, bool english, bool french) {
    // Index 0 of the reference maps is English and 1 is French. A wanted language without a map
    // still hands over an empty summary, whereas an unwanted one is passed as null.
    SRSummary englishSummary;
    SRSummary frenchSummary;
    if (english && content.referenceMap(0)) content.referenceMap(0)->summarizeInto(englishSummary);
    if (french && content.referenceMap(1)) content.referenceMap(1)->summarizeInto(frenchSummary);
    SRSummaryLangPtrs* entry = addSectionSummary(owner, numberText, english ? &englishSummary : nullptr,
                                                 french ? &frenchSummary : nullptr);
    // The walk belongs to the parser and is shared, so the collection, entry, section and callback
    // are all set again here before it runs. Without an entry there is nothing to point references
    // at, and the tree stays as it was read.
    SRSummaryWalk& walk = sgmlParser().summaryWalk();
    walk.collection = &owner;
    walk.current = entry;
    const SectionHeaderFields& header = sgmlParser().header();
    walk.section = SRSummarySection{compactSectionNumber(number), std::string(number), toAnsi(header.englishTitle),
                                    toAnsi(header.frenchTitle)};
    walk.setFirstAttribute = [](Tag& element, AttributePair pair) { element.setFirstAttribute(pair); };
    if (entry) walk.applySectionSummary();
}

}  // namespace

// Only the number is cleaned; prefix and suffix are used as given. The number "01/23" with prefix
// "X" and suffix ".TRC" gives "X01_23.TRC".
std::string traceFileName(std::string_view prefix, std::string_view number, std::string_view suffix) {
    std::string name(prefix);
    for (char c : number) {
        // Compared as unsigned: where char is signed, a byte from 0x80 up would be negative and be
        // taken for a control character.
        const auto b = static_cast<unsigned char>(c);
        name.push_back(c == '/' || c == '\\' || b < 0x20 ? '_' : c);
    }
    name.append(suffix);
    return name;
}

int processFrontMatter() {
    logMessage("Processing pfront...");
    TagTop front(tagnum::kFront);
    trace(front, "PFRONT.TRC", false);
    return 0;
}

// Without a number element the number is the last five characters of the id, so "MS12345" gives
// "12345". The titles are cleared at the start and stay empty when the element has none; a French
// title is looked at only when there is an English one.
int processMiniSpec(int miniSpecFlag, int tagNumber, int miniSpecCount, std::string* number, int language,
                    std::string* englishTitle, std::string* frenchTitle) {
    if (miniSpecFlag == 0) {
        // Constructing the element is all that is wanted here; neither log nor outputs are
        // touched.
        MMast root(tagNumber);
        return 0;
    }
    MSpec root(tagNumber);
    if (englishTitle) englishTitle->clear();
    if (frenchTitle) frenchTitle->clear();
    const std::string id = root.idText() ? root.idText() : "";

    std::string line;
    if (const Text* n = root.number()) {
        if (number) *number = cut(n->view(), SectionHeaderFields::kMaxNumber);
        if (const Text* english = root.englishTitle()) {
            if (englishTitle) *englishTitle = cut(english->view(), SectionHeaderFields::kMaxTitle);
            const Text* french = root.frenchTitle();
            if (french && frenchTitle) *frenchTitle = cut(french->view(), SectionHeaderFields::kMaxTitle);
            // French is shown only when it was asked for and exists; otherwise the line falls back
            // to the English title, which is known to be there.
            const Text* shown = language == 1 && french ? french : english;
            line = formatText("Process minispec '%s', number %s, '%s'...", id.c_str(), n->text(), shown->text());
        } else {
            line = formatText("Process minispec '%s', number %s...", id.c_str(), n->text());
        }
    } else {
        line = formatText("Process minispec '%s'...", id.c_str());
        if (number) *number = cut(id.size() > 5 ? id.substr(id.size() - 5) : id, SectionHeaderFields::kMaxNumber);
    }
    logMessage(line);
    // A count of 1 starts the trace file anew; any other count appends to it.
    trace(root, "PMINI.TRC", miniSpecCount != 1);
    return 0;
}

// Titles and id are cleared up front because some paths below leave them unset. The number needs
// no clearing, as both branches assign it.
int processSection(int tagNumber, int sectionCount, int traceFlag, SectionHeaderFields& header, int language,
                   OutputCallback& cb) {
    Sect root(tagNumber);
    // The level comes from the tag number and must be set before it is read back for the indent.
    root.setLevel(Tag::sectionLevel(tagNumber));
    const int level = root.level();
    // Four blanks for each level below the first: level 3 gives 8, and levels 0 and 1 give none.
    // The test also keeps a negative count out of the unsigned size.
    const std::string indent(static_cast<std::size_t>(level > 1 ? 4 * (level - 1) : 0), ' ');

    header.frenchTitle.clear();
    header.englishTitle.clear();
    header.id.clear();

    std::string text;
    if (const Text* n = root.number()) {
        header.number = cut(trimmedNumber(n->view()), SectionHeaderFields::kMaxNumber);
        if (root.idText()) header.id = cut(root.idText(), SectionHeaderFields::kMaxId);
        if (const Text* english = root.englishTitle()) {
            header.englishTitle = cut(english->view(), SectionHeaderFields::kMaxTitle);
            if (const Text* french = root.frenchTitle())
                header.frenchTitle = cut(french->view(), SectionHeaderFields::kMaxTitle);
            const std::string& shown = language == 1 ? header.frenchTitle : header.englishTitle;
            text = formatText("Process section '%s', number %s, '%s'...", header.id.c_str(), header.number.c_str(),
                          shown.c_str());
        } else {
            text = formatText("Process section '%s', number %s...", header.id.c_str(), header.number.c_str());
        }
    } else {
        const std::string id = root.idText() ? root.idText() : "";
        text = formatText("Process section '%s'...", id.c_str());
        // Without a number element the id serves as number, less a leading 'S': "S01234" gives
        // "01234". The view points into the local `id`, so it is copied before the block ends.
        const std::string_view number = !id.empty() && id.front() == 'S' ? std::string_view(id).substr(1) : id;
        header.number = cut(number, SectionHeaderFields::kMaxNumber);
    }
    logMessage(indent + text);

    if (traceFlag) trace(root, "PSECT.TRC", sectionCount != 1);
    if (cb.queryOption(OutputCallback::kOptionSgml)) root.writeSgmlTo(sgmlWriterSink(), false);
    return 0;
}

// Everything down to the filter test happens for a section that is filtered out as well, so its
// statistics, summaries and keys still reach the caller; the filter only holds back the output.
int processSectionContent(int miniSpecFlag, int traceFlag, int filterResult, int revisionLabelOption,
                          int outputOption, int lastRootKind, std::string_view number, std::string_view,
                          std::string_view title, const SectionContentResults& results, int language,
                          OutputCallback& cb) {
    const std::string numberText = withoutBlanksAndPeriods(number);
    SectCon content(tagnum::kSectcon, lastRootKind, language);

    const Text* approval = content.approvalDate();
    // A missing date empties the caller's string, so no date of an earlier section is left in it.
    if (results.approvalDate) *results.approvalDate = approval ? cut(approval->view(), 10) : std::string();

    // Records win over a summary when the caller gives both, and a missing map adds nothing.
    const auto summarize = [](const CMapStringToElement* map, SRSummary* summary, SummaryRecords* records) {
        if (!map) return;
        if (records)
            records->add(*map);
        else if (summary)
            map->summarizeInto(*summary);
    };
    summarize(&content.standardsMap(), results.standardsSummary, results.standardsRecords);
    if (results.standardsKeys) content.standardsMap().sortedKeys(*results.standardsKeys);
    summarize(content.referenceMap(0), results.englishSummary, results.englishRecords);
    summarize(content.referenceMap(1), results.frenchSummary, results.frenchRecords);
    if (results.stats) *results.stats = content.stats();

    if (traceFlag) trace(content, traceFileName(miniSpecFlag ? "M" : "X", numberText, ".TRC"), false);

    // Stays empty without an approval date. revisionLabel() may replace the date by the end of its
    // quarter and also writes a log line, while the plain form keeps the first ten characters.
    std::string revision;
    if (approval) {
        if (revisionLabelOption)
            revisionLabel(revision, approval->view(), content.level());
        else
            revision = cut(approval->view(), 10);
    }

    // Either kind of result marks a language as wanted. The rewrite comes after the trace and
    // before the output, so the trace shows the references as read and the output shows them as
    // rewritten.
    const bool english = results.englishSummary || results.englishRecords;
    const bool french = results.frenchSummary || results.frenchRecords;
    if (results.summaryOwner && cb.queryOption(OutputCallback::kOptionSgml) && (english || french))
        applySummary(content, *results.summaryOwner, number, numberText, english, french);

    if (!filterResult) return 0;

    OutputWriters& writers = outputWriters();
    if (cb.queryOption(OutputCallback::kOptionSectionFile)) {
        // English (language 0) with number "012345" gives "ES012345.ENG", French "FD012345.FRN";
        // under a mini-spec root the second letter is 'M' in both.
        std::string prefix = language == 1 ? "F" : "E";
        prefix += lastRootKind == tagnum::kMinispec ? "M" : (language == 1 ? "D" : "S");
        const int suffix = std::clamp(language, 0, 2);
        const std::string path =
            writers.tracePath(traceFileName(prefix, numberText, std::string(".") + kLanguageSuffix[suffix]));
        // An empty path opens no file, and the output below goes on without one.
        if (!path.empty()) writers.target().openFile(path);
    }

    // The first option that is on decides, in this order; the formatted output is what remains
    // when none is.
    if (cb.queryOption(OutputCallback::kOptionApiDump)) {
        // The dump is a file of its own: a section file opened for 'q' is
        // closed first rather than written twice.
        writers.target().closeFile();
        writers.openApiDump(apiDumpSink());
        content.flatOutputSectionTo(language, numberText, title, revision, &apiDumpSink(), nullptr);
        writers.closeApiDump(apiDumpSink());
    } else if (cb.queryOption(OutputCallback::kOptionSgml)) {
        content.writeSgmlSectionTo(numberText, title, revision, sgmlWriterSink());
    } else if (cb.queryOption(OutputCallback::kOptionFlatDump)) {
        content.flatOutputSectionTo(language, numberText, title, revision, nullptr, &flatDumpSink());
    } else {
        content.outputSectionTo(language, numberText, title, revision, revisionLabelOption, outputOption, cb);
    }

    // The file may be closed already, by the API dump branch, or may not have been opened for lack
    // of a path, hence the second test.
    if (cb.queryOption(OutputCallback::kOptionSectionFile) && writers.target().fileOpen())
        writers.target().closeFile();
    return 0;
}

// The log line grows with what the element holds: id alone, id and number, or both with the
// English title. A missing id is shown as empty, since a null cannot go into a std::string.
int processDivision(int divisionCount, int traceFlag) {
    Div division(tagnum::kDiv);
    const std::string id = division.idText() ? division.idText() : "";
    std::string line;
    if (const Text* n = division.number()) {
        if (const Text* english = division.englishTitle())
            line = formatText("Process division '%s', number '%s', '%s'...", id.c_str(), n->text(), english->text());
        else
            line = formatText("Process division '%s', number '%s'...", id.c_str(), n->text());
    } else {
        line = formatText("Process division '%s'...", id.c_str());
    }
    logMessage(line);
    if (traceFlag) trace(division, "PDIV.TRC", divisionCount != 1);
    return 0;
}

// Traced without a flag and replaced on each call, like the front matter.
int processBackMatter() {
    logMessage("Processing pback...");
    TagTop back(tagnum::kBackMatter);
    trace(back, "PBACK.TRC", false);
    return 0;
}
