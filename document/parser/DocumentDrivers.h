#pragma once
// The drivers of the document walk: each builds one top-level element of a
// structured document from the parser's tokens, copies out what the rest
// of the system needs (header fields, statistics, reference summaries),
// logs it, writes its trace dump and, for a section content, runs the one
// output style the callback selects.  Every element lives only for its
// driver's call.  Trace and dump files go to the writers' trace folder
// (none when it is not set).

#include <list>
#include <string>
#include <string_view>

#include "document/parser/SectionHeaderFields.h"

class OutputCallback;
class SRSummary;
class SRSummaryCollection;
class SummaryRecords;
struct SectionStats;

// Reads the front matter (front) and traces it into "PFRONT.TRC".
int processFrontMatter();

// A mini-master (flag 0: read and dropped) or a mini-spec (flag 1): its
// number and titles into the outputs (null: not wanted), traced into
// "PMINI.TRC" (replaced for the first mini-spec, appended to after).
int processMiniSpec(int miniSpecFlag, int tagNumber, int miniSpecCount, std::string* number, int language,
                    std::string* englishTitle, std::string* frenchTitle);

// A section root (sect, sectl2..4): number, id and titles into `header`
// (cut to their field sizes), logged; with traceFlag traced into
// "PSECT.TRC"; re-emitted as SGML when the callback asks for it.
int processSection(int tagNumber, int sectionCount, int traceFlag, SectionHeaderFields& header, int language,
                   OutputCallback& cb);

// Where a section content's results go; each may be null.
struct SectionContentResults {
    std::string* approvalDate = nullptr;  // first 10 characters
    SectionStats* stats = nullptr;
    SRSummary* standardsSummary = nullptr;
    SRSummary* englishSummary = nullptr;
    SRSummary* frenchSummary = nullptr;
    // Instead of the three above: compact records of what they would get.
    SummaryRecords* standardsRecords = nullptr;
    SummaryRecords* englishRecords = nullptr;
    SummaryRecords* frenchRecords = nullptr;
    std::list<std::string>* standardsKeys = nullptr;
    SRSummaryCollection* summaryOwner = nullptr;
};

// A section content (sectcon): read whole, results copied out, then, when
// the section passed the filter (`filterResult` nonzero), its output in the
// style the callback selects: API dump ('w'), SGML ('u'), flat dump ('v') or
// the formatted section.  'q' puts the output into a file of its own.
// `lastRootKind` is the tag number of the root it belongs to.
int processSectionContent(int miniSpecFlag, int traceFlag, int filterResult, int revisionLabelOption,
                          int outputOption, int lastRootKind, std::string_view number, std::string_view id,
                          std::string_view title, const SectionContentResults& results, int language,
                          OutputCallback& cb);

// A division (div): id and header logged; with traceFlag traced into
// "PDIV.TRC".  Its sections follow as further top-level elements.
int processDivision(int divisionCount, int traceFlag);

// Reads the back matter (bm) and traces it into "PBACK.TRC".
int processBackMatter();

// A file name made from a section number: path separators and other bytes
// that cannot stand in a file name become '_'.
std::string traceFileName(std::string_view prefix, std::string_view number, std::string_view suffix);
