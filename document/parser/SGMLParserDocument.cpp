// SGMLParser: whole documents.  Header reads, the whole-buffer conversion
// into legacy section text, and the document walk that hands each
// top-level element to its driver.

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>
#include <istream>

#include "document/elements/Tag.h"
#include "document/lexer/NewInputStream.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/ApiDumpOptions.h"
#include "document/output/OutputWriters.h"
#include "document/output/PlainOptions.h"
#include "document/output/SgmlWriterSink.h"
#include "document/output/TextBufferSink.h"
#include "document/parser/DocumentDrivers.h"
#include "document/parser/SGMLParser.h"

namespace {

constexpr int kApprovalDateWindow = 640;
// Only the low 16 bits of an offset are used, so 0x12345 seeks to 0x2345.
constexpr std::uint32_t kOffsetMask = 0xFFFF;  // offsets are 16-bit in the header utilities

// Tests a range, so it holds only while no other tag number lies between kSect and kSectl4. The
// switch in processDocument names the levels singly and must agree with it.
bool isSectionRoot(int tag) { return tag >= tagnum::kSect && tag <= tagnum::kSectl4; }

void clearSummary(SRSummary& summary) {
    summary.partOneCount = 0;
    summary.otherCount = 0;
    summary.elements.clear();
}

}  // namespace

// The records must be emptied together with the summaries: they hold what a read gathered until
// someone looks, and leftovers would turn up in the next read's summary.
void SGMLParser::clearResults() {
    stats_ = SectionStats{};
    clearSummary(standardsSummary_);
    clearSummary(englishRefSummary_);
    clearSummary(frenchRefSummary_);
    standardsRecords_.clear();
    englishRecords_.clear();
    frenchRecords_.clear();
}

// ---------------------------------------------------------------- headers

void SGMLParser::readHeaderFromFile(std::uint32_t offset) {
    if (!fileInput_ || bufferInput_) return;
    header_.clear();
    // This path opens the lexer directly, not through openInput, so it has to reset the tables
    // itself.
    resetTables();
    std::unique_ptr<std::istream> stream = NewInputStream(inputPath_);
    if (stream) stream->seekg(static_cast<std::streamoff>(offset & kOffsetMask));
    if (lexer_->openTraceFile(true, std::move(stream))) readSectionHeader();
    closeInput();
}

void SGMLParser::readHeaderFromBuffer() {
    if (!bufferInput_ || fileInput_) return;
    header_.clear();
    if (openInput()) readSectionHeader();
    closeInput();
}

void SGMLParser::readSectionHeader() {
    // A token pushed back by an earlier read would otherwise be delivered first.
    pushedBack_ = false;
    int start = 0;
    int number = 0;
    bool found = false;
    while (!found && nextTag(start, number)) {
        if (start && isSectionRoot(number)) {
            found = true;
            break;
        }
        // The document root and divisions only hold the sections: their
        // content is read on.  Anything else before the first section
        // (front matter, a division's header) is read whole and dropped.
        if (start && number != tagnum::kKvt && number != tagnum::kDiv) {
            // Building the Tag pulls tokens up to the element's end, so nothing inside it reaches
            // this loop.
            Tag skipped(number, nullptr, false);
            // A token still pushed back has its attributes in the string pools, so they may be
            // emptied only when none is waiting.
            if (!pushedBack_) resetStringPools(pools_);
        }
        clearText();
    }
    // At the end of the input without a section root the header stays as the caller cleared it.
    if (!found) return;

    processSection(number, 0, 0, header_, 0, plainOptions());
    clearText();

    std::string_view date;
    pending_.own();
    // The level of -1 keeps revisionLabel from logging; it only moves the date to the end of its
    // quarter, so a February date becomes the end of March. When no date is found, approvalDate
    // keeps what processSection left.
    if (lexer_->findElementText("APRVLDT", date, kApprovalDateWindow))
        revisionLabel(header_.approvalDate, date.substr(0, SectionHeaderFields::kMaxApprovalDate), -1);
}

// ---------------------------------------------------------------- conversion

void SGMLParser::parseBufferToText(int language, int dumpFlag, int revisionLabelOption, int outputOption,
                                   std::string* output, int& written, int inputLength, const ParseOptions& options) {
    // Set before the early returns, so a refused call reports 0 and leaves the output string
    // untouched.
    written = 0;
    if (!bufferInput_ || fileInput_) return;
    if (inputLength <= 0 && !dumpFlag) return;
    if (!openInput(language)) return;  // resets the tables
    options_ = options;

    OutputTarget& target = outputWriters().target();
    if (output) {
        target.startBuffer();
        // Legacy text is shorter than its structured source: one allocation.
        target.reserveBuffer(static_cast<std::size_t>(inputLength));
    }
    // Must come after openInput, whose resetTables empties the filter. An empty filter refuses
    // every number, which is what a read with neither output nor dump gets.
    if (output || dumpFlag) addSectionFilter({SectionFilterEntry::kRange, "000000", "999999"});

    // The cast gives both branches the common base type.
    OutputCallback& cb = dumpFlag ? static_cast<OutputCallback&>(apiDumpOptions()) : textBufferSink();
    processDocument(language, 0, revisionLabelOption, outputOption, nullptr, nullptr, cb);

    if (output) {
        *output = target.takeBuffer();
        written = static_cast<int>(output->size());
        target.dropBuffer();
    }
    closeInput();
}

void SGMLParser::processDocument(int language, int traceFlag, int revisionLabelOption, int outputOption,
                                 std::list<std::string>* standardsKeys, SRSummaryCollection* summaryOwner,
                                 OutputCallback& cb) {
    int divisions = 0;
    int miniSpecs = 0;
    int sections = 0;
    // This and miniSpecFlag carry the kind of the last section or mini-spec over to the section
    // content that follows as a token of its own.
    int lastRootKind = 0;
    int miniSpecFlag = 0;
    bool started = false;
    std::string date;
    pushedBack_ = false;

    int start = 0;
    int number = 0;
    while (nextTag(start, number)) {
        if (start) {
            // Done once, at the first start tag, so that later elements continue the same output.
            if (!started) {
                outputWriters().resetLineWriter();
                started = true;
            }
            switch (number) {
            case tagnum::kFront:
                processFrontMatter();
                break;
            case tagnum::kDiv:
                processDivision(++divisions, traceFlag);
                break;
            case tagnum::kSect:
            case tagnum::kSectl2:
            case tagnum::kSectl3:
            case tagnum::kSectl4:
                // Reads the section's opening part into header_. The content arrives later as its
                // own kSectcon token, and the section's end tag comes back to this loop.
                processSection(number, ++sections, 0, header_, language, cb);
                lastRootKind = number;
                miniSpecFlag = 0;
                break;
            case tagnum::kMinimast:
                processMiniSpec(0, number, 0, nullptr, language, nullptr, nullptr);
                break;
            case tagnum::kMinispec:
                // Fills the same number and titles in header_ that the kSectcon case reads.
                processMiniSpec(1, number, ++miniSpecs, &header_.number, language, &header_.englishTitle,
                                &header_.frenchTitle);
                lastRootKind = number;
                miniSpecFlag = 1;
                break;
            case tagnum::kSectcon: {
                // A copy: nothing read meanwhile may change what is passed on.
                const SectionHeaderFields header = header_;
                std::string_view title = language == 1 ? header.frenchTitle : header.englishTitle;
                // A title of blanks gives npos, which the min limits to the title's length: three
                // blanks lose 3 and leave an empty title, while two blanks before a word lose 2.
                // The view points into the local copy, which must outlive the call below.
                title.remove_prefix(std::min(title.find_first_not_of(' '), title.size()));
                SectionContentResults results;
                results.approvalDate = &date;
                results.stats = &stats_;
                results.standardsRecords = &standardsRecords_;
                results.englishRecords = &englishRecords_;
                results.frenchRecords = &frenchRecords_;
                results.standardsKeys = standardsKeys;
                results.summaryOwner = summaryOwner;
                // The filter's answer is passed on as an argument; refused content still goes
                // through the driver, which takes its tokens.
                processSectionContent(miniSpecFlag, traceFlag, matchSectionNumber(header.number),
                                      revisionLabelOption, outputOption, lastRootKind, header.number, header.id,
                                      title, results, language, cb);
                break;
            }
            case tagnum::kBackMatter:
                processBackMatter();
                break;
            default:
                break;  // the root and anything unknown: their content comes as further tokens
            }
            if (!pushedBack_) resetStringPools(pools_);
        } else if (isSectionRoot(number)) {
            // Every section level is closed as kSect, so the end of a kSectl3 root is also written
            // as kSect.
            if (cb.queryOption(OutputCallback::kOptionSgml))
                sgmlWriterSink().sgmlEvent(OutputCallback::kEndTag, tagnum::kSect, std::nullopt, std::nullopt);
        }
        clearText();
    }
}
