#pragma once
// The SGML parser: selects the input (a section file or a text in memory),
// takes tokens from its lexer, turns element names into tag numbers, gathers
// each element's character data with character references decoded, and
// hands out one token at a time through nextTag.  The document tree builds
// itself by pulling tokens until its end tags.
//
// There is one parser (sgmlParser()); all read state lives in it, so reads
// must not overlap or nest.  Selecting an input resets all of it.

#include <array>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/SRSummary.h"
#include "document/lexer/EntityTable.h"
#include "document/lexer/TagNameTable.h"
#include "document/lexer/TagServr.h"
#include "document/output/SgmlTagTable.h"
#include "document/parser/AttributePair.h"
#include "document/parser/ParseOptions.h"
#include "document/parser/PendingText.h"
#include "document/parser/SRSummaryWalk.h"
#include "document/parser/SectionFilterEntry.h"
#include "document/parser/SectionHeaderFields.h"
#include "document/parser/SectionStats.h"
#include "document/parser/StringPools.h"
#include "document/parser/SummaryRecords.h"

class OutputCallback;
class SgmlWriterSink;
class SRSummaryCollection;

class SGMLParser : public SgmlTagTable {
public:
    static constexpr int kMaxFilterEntries = 10;
    // Deeper elements are read without content, so that no input can
    // exhaust the stack.
    static constexpr int kMaxNesting = 200;

    SGMLParser();
    ~SGMLParser() override;
    SGMLParser(const SGMLParser&) = delete;
    SGMLParser& operator=(const SGMLParser&) = delete;

    // Input selection.  Either one forgets the previous input and resets
    // everything a read leaves behind: header, options, filter, pending text
    // and attributes, string pools, token state.  The mode stays on after a
    // read, so the same input can be read again.
    void setInputFile(std::string_view path);
    void setInputBuffer(std::string_view text);
    // The same without a copy of the text, which must stay valid until the
    // next input is selected.
    void setInputBufferView(std::string_view text);
    bool fileInput() const { return fileInput_; }
    bool bufferInput() const { return bufferInput_; }

    // Starts a read of the selected input: resetTables, then the lexer
    // opens it as its first level.  1 when opened.  `language` 1 names the
    // French conversion log.
    int openInput(int language = 0);
    // Ends a read: the lexer releases its inputs.
    void closeInput();

    // Prepares a new read: empty filter, formatter and line writer at their
    // start, tag tables rebuilt, no pending text or attributes, no token
    // pushed back or pending.  String pools and entities are kept.
    void resetTables();

    // The next token: start 1 for a start tag, 0 for an end tag.  0 at the
    // end of the input.  The character data before the token is appended to
    // the pending text, a start tag's attributes to the pending attributes.
    // An empty element comes as its start tag and then an end tag of its
    // own; an end tag that follows it with exactly its name is swallowed.
    int nextTag(int& start, int& tagNumber);
    // The next nextTag delivers the last token again.
    void pushBackTag() { pushedBack_ = true; }
    bool tagPushedBack() const { return pushedBack_; }
    // Empties the pending text and attributes, unless a token is pushed back.
    void clearText() {
        if (!pushedBack_) pending_.clear();
    }

    // Tag number of an element name (0 and a warning when unknown); `empty`
    // tells whether it is an empty element.
    int lookupTagName(std::string_view name, bool& empty);

    // Section filter.
    void clearSectionFilter() { filter_.clear(); }
    // False when the filter is full.
    bool addSectionFilter(SectionFilterEntry entry);
    int filterCount() const { return static_cast<int>(filter_.size()); }
    // 1 when the number passes the filter (none: every number is refused).
    int matchSectionNumber(std::string_view number) const;

    // Element nesting while a tree is read: enterElement is false beyond
    // kMaxNesting (the element then reads no content); every call is
    // matched by leaveElement.
    bool enterElement() { return ++nesting_ <= kMaxNesting; }
    void leaveElement() {
        if (nesting_ > 0) --nesting_;
    }
    int nestingDepth() const { return nesting_; }

    // SgmlTagTable
    std::string_view tagName(int tagNumber) const override { return tags_.name(tagNumber); }
    bool isEmptyElement(std::string_view paddedUpperName) const override {
        return tags_.isEmptyElement(paddedUpperName);
    }

    // ---- Whole documents (SGMLParserDocument.cpp) ----
    // The header of the first section root of the selected file, read from
    // `offset` (its low 16 bits), or of the selected text: number, id,
    // titles and the approval date at the end of its quarter.  Nothing in
    // the other input mode.
    void readHeaderFromFile(std::uint32_t offset);
    void readHeaderFromBuffer();
    // The first section root's header from the open input, into header().
    void readSectionHeader();
    // Converts every section of the selected text into legacy section text
    // in `output` (may be null: the text is read, nothing is written); with
    // `dumpFlag` writes the API dump instead.  `options` are copied in.
    void parseBufferToText(int language, int dumpFlag, int revisionLabelOption, int outputOption,
                           std::string* output, int& written, int inputLength, const ParseOptions& options);
    // Walks the open input and hands each top-level element to its driver.
    // `standardsKeys` collects the standards cited; `summaryOwner` the
    // sections' reference summaries (both may be null).
    void processDocument(int language, int traceFlag, int revisionLabelOption, int outputOption,
                         std::list<std::string>* standardsKeys, SRSummaryCollection* summaryOwner,
                         OutputCallback& cb);

    // What the last read left: statistics of the last section content and
    // the references gathered.
    SectionStats& stats() { return stats_; }
    // The summaries' elements are made on the first look after a read.
    SRSummary& standardsSummary() { return standardsRecords_.summary(); }
    SRSummary& englishRefSummary() { return englishRecords_.summary(); }
    SRSummary& frenchRefSummary() { return frenchRecords_.summary(); }
    // Rewrites the references of a section to itself, when the caller
    // collects section summaries.
    SRSummaryWalk& summaryWalk() { return summaryWalk_; }

    const TagNameTable& tags() const { return tags_; }
    const EntityTable& entities() const { return entities_; }
    PendingText& pending() { return pending_; }
    StringPools& pools() { return pools_; }
    TagServr& lexer() { return *lexer_; }
    SectionHeaderFields& header() { return header_; }
    ParseOptions& options() { return options_; }

    // To the conversion log.
    void log(std::string_view message) { lexer_->logMessage(message); }

private:
    enum class EmptyState { Normal, SyntheticEndPending, AfterSyntheticEnd };

    void selectInput();
    // Statistics and summaries back to empty.
    void clearResults();
    // The next token that is not a comment; the text before comments is
    // kept.  0 at the end of the input.
    int readToken(int& kind);
    // `raw`: the lexer's text.
    void appendText(std::string_view raw, bool borrow = false);
    void selectBuffer();

    std::unique_ptr<TagServr> lexer_;
    StringPools pools_;
    TagNameTable tags_;
    std::vector<std::uint8_t> emptyByNumber_;  // by tag number: an empty element?
    // Names found, by their bytes (up to 16), in slots chosen by a hash.
    struct NameSlot {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t size = 0;  // 0: free
        int number = 0;
        bool empty = false;
    };
    static constexpr int kNameSlotShift = 56;  // 256 slots
    std::array<NameSlot, std::size_t{1} << (64 - kNameSlotShift)> nameSlots_{};
    // lookupTagName, inline in nextTag: a name in its slot is found there.
    // `low` and `high`: the name's words (namewords::ofPadded) when it has 1 to
    // 16 bytes.
    [[gnu::always_inline]] inline int findTagName(std::string_view name, std::uint64_t low, std::uint64_t high,
                                                  bool& empty);
    // The lookup of a name not in its slot, kept there when found.
    [[gnu::noinline]] int lookupTagNameSlow(std::string_view name, bool& empty, NameSlot* slot, std::uint64_t low,
                                            std::uint64_t high);
    EntityTable entities_;
    PendingText pending_;

    SectionHeaderFields header_;
    SectionStats stats_;
    SRSummary standardsSummary_;
    SRSummary englishRefSummary_;
    SRSummary frenchRefSummary_;
    // What a whole read gathers for the three, until it is looked at.
    SummaryRecords standardsRecords_{standardsSummary_};
    SummaryRecords englishRecords_{englishRefSummary_};
    SummaryRecords frenchRecords_{frenchRefSummary_};
    SRSummaryWalk summaryWalk_;
    ParseOptions options_;
    std::vector<SectionFilterEntry> filter_;

    bool pushedBack_ = false;
    bool fileInput_ = false;
    bool bufferInput_ = false;
    std::string inputPath_;

    int lastStart_ = 0;
    int lastTag_ = 0;
    EmptyState emptyState_ = EmptyState::Normal;
    int emptyTag_ = 0;
    std::string emptyName_;
    int nesting_ = 0;
};

namespace sgmlparser_detail {
// Set once the program's parser exists: asked for on every token and node,
// it is then found without a check of a function's static.
extern std::atomic<SGMLParser*> instance;
SGMLParser& makeParser();
}  // namespace sgmlparser_detail

// The program's parser.
inline SGMLParser& sgmlParser() {
    SGMLParser* parser = sgmlparser_detail::instance.load(std::memory_order_acquire);
    if (parser == nullptr) [[unlikely]]
        return sgmlparser_detail::makeParser();
    return *parser;
}

// The SGML writer over the program's parser tables and output writers.
SgmlWriterSink& sgmlWriterSink();

// Tag number of an element name: its first 8 characters without regard to
// case, compared with whole table slots; 0 with a warning when unknown.
int lookupTagName(std::string_view name, bool& emptyFlag);

// Replaces character references by characters.  A "&" opens a reference
// only when a blank does not follow it, a "." is not its second character
// after, and a ";" stands 3 to 9 characters after it; the first "&" that
// opens none leaves the rest of the text as it is.  Undefined names give
// "?".  A hard space at the very start of the output gets the marker 0xB6
// in front.
void decodeEntities(std::string& out, std::string_view in);

// Writes characters at or above 0x80 as references, drops box-drawing and
// other graphic codes; returns the output length.
int encodeEntities(std::string& out, std::string_view in);

// Attribute i (from 1) of an attribute index: its name and value from the
// string pools.  getAttributeText's value points into the pool; both give
// the value length (0 for none).
int getAttributeText(int i, std::span<const AttributePair> index, std::string& name, std::string_view& value);
int getAttribute(int i, std::span<const AttributePair> index, std::string& name, std::string& value);
// Looks a name up among attributes 1..count without regard to case; 1 when
// the first match has a value (copied), else 0 with the value emptied.
int findAttribute(int count, std::span<const AttributePair> index, std::string_view name, std::string& value);
// The same without a copy: the value found points into the pool (empty
// when the result is 0).
int findAttributeText(int count, std::span<const AttributePair> index, std::string_view name,
                      std::string_view& value);

// The approval date moved to the end of its quarter (at most 10
// characters); with a level of 0 or more also logs the revision label,
// indented by 2 + 4 x level blanks.  No date: empty.
void revisionLabel(std::string& date, std::optional<std::string_view> approvalDate, int level);
