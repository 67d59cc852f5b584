#pragma once
// An element of a structured section.  It is built straight from the
// parser's token stream: the constructor takes over the attributes of the
// start tag just read, then pulls tokens and turns them into children until
// the parser delivers an end tag (whatever its name).  Character data
// becomes `Text` children; start tags become elements through makeChild.
//
// An element owns its attributes and its children; a non-null children list
// is the test for an element that is not empty.  Elements keep no pointer
// to their parent, only to their enclosing paragraph.
//
// Privacy: 0 unmarked, 1 private, 2 public, 3 not counted.  An element's
// counts hold the privacy marks of its whole subtree, itself excluded.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "document/parser/AttributePair.h"
#include "document/parser/BackList.h"
#include "document/parser/CObject.h"
#include "document/parser/ElementCounts.h"
#include "document/parser/SGMLParser.h"

class OutputCallback;
class Text;
struct StatsKindRecord;

class Tag : public CObject {
public:
    static constexpr int kUnmarked = 0;
    static constexpr int kPrivate = 1;
    static constexpr int kPublic = 2;
    static constexpr int kNotCounted = 3;

    // kind(): what the element is for the outputs.
    static constexpr int kKindElement = 1;
    static constexpr int kKindMajor = 4;
    static constexpr int kKindPara = 5;
    // Elements the table and list layouts look for among many children:
    // told by kind rather than by a run-time type search.
    static constexpr int kKindLanguageRun = 6;
    static constexpr int kKindTableGroup = 7;
    static constexpr int kKindTablePart = 8;
    static constexpr int kKindTableRow = 9;
    static constexpr int kKindTableEntry = 10;

    // Reads the element's children from the parser.  `parent` (may be null)
    // gives the enclosing paragraph; countedByDefault gives privacy 0
    // instead of 3.
    Tag(int tagNumber, Tag* parent, bool countedByDefault);
    ~Tag() override;
    Tag(const Tag&) = delete;
    Tag& operator=(const Tag&) = delete;

    const char* className() const override { return "Tag"; }
    virtual int kind() const { return kKindElement; }

    // Trace dump: a header line, detail and attribute lines, then the
    // children one level deeper.
    virtual void dumpTo(OutputCallback& cb, int depth);
    // Formatted output: texts as text runs, elements through their own
    // output; a paragraph ends after each text element.
    virtual void outputTo(int language, OutputCallback& cb);
    // Flat output: texts to the first callback when given, else the second.
    virtual void flatOutputTo(int language, OutputCallback* first, OutputCallback* second);
    // SGML events: start (unless suppressed), the children of `children`
    // (or the element's own), end (unless suppressed).
    virtual void writeSgmlBody(OutputCallback& cb, bool suppressTags, const BackList* children);
    virtual void writeSgmlTo(OutputCallback& cb, bool suppressTags) { writeSgmlBody(cb, suppressTags, nullptr); }
    virtual void writeEmptyTo(OutputCallback& cb);

    int tagNumber() const { return tagNumber_; }

    // Takes the first qualifying text of the subtree out and discards it.
    virtual void childText(int, int);
    // Reads a header element: number from `no`, titles from `title`.
    virtual void getHeader(std::string& number, std::string& englishTitle, std::string& frenchTitle);
    // Reads a revision-status element: its last direct text.
    virtual void getRevision(std::string& revision);
    // The paragraph number; 0 and nothing written for other elements.
    virtual int numberText(std::string& buffer) const;
    static int sectionLevel(int tagNumber);

    int standardRefCount() const { return standardRefCount_; }
    int refBalance() const { return refBalance_; }
    Tag* enclosingPara() const { return enclosingPara_; }
    int sectionRefCount() const { return sectionRefCount_; }
    int privacy() const { return privacy_; }
    void setPrivacy(int value) { privacy_ = value; }
    ElementCounts* counts() { return &counts_; }
    const ElementCounts* counts() const { return &counts_; }
    int markedCount() const { return counts_.privateCount + counts_.publicCount + counts_.unmarkedCount; }
    int balanceTotal() const { return balanceTotal_; }

    // Asked of every element: the common case (no attributes) inline.
    void initPrivacy(bool countedByDefault) {
        standardRefCount_ = 0;
        refBalance_ = 0;
        sectionRefCount_ = 0;
        privacy_ = countedByDefault ? kUnmarked : kNotCounted;
        if (!attributes_.empty()) privacyFromAttributes();
    }
    int clearCounts();
    void halveCounts();
    [[gnu::always_inline]] Tag* addChildCounts(Tag* child) {
        if (child) countChild(counts_, counts_, *child);
        return child;
    }
    // The counting step: the child's counts into `sums`, its privacy mark
    // into `bucket`.  Inline: once per element built.
    [[gnu::always_inline]] void countChild(ElementCounts& sums, ElementCounts& bucket, const Tag& child) {
        // Worked out in a copy and stored once: sums and bucket may be one
        // object, so each field written through them would be read back.
        const ElementCounts& c = child.counts_;
        ElementCounts s = sums;
        s.privateCount += c.privateCount;
        s.publicCount += c.publicCount;
        s.unmarkedCount += c.unmarkedCount;
        s.standardRefCount += c.standardRefCount + child.standardRefCount_;
        s.sectionRefCount += c.sectionRefCount + child.sectionRefCount_;
        sums = s;
        // The balance total is a 16-bit field: it wraps.
        balanceTotal_ = static_cast<std::uint16_t>(balanceTotal_ + child.balanceTotal_ +
                                                   static_cast<std::uint16_t>(child.refBalance_));
        switch (child.privacy_) {
        case kPrivate: ++bucket.privateCount; break;
        case kPublic: ++bucket.publicCount; break;
        case kUnmarked: ++bucket.unmarkedCount; break;
        default: break;
        }
    }
    // Section statistics (StatsKindRecord.cpp): the child's own record
    // into `record`, then its privacy mark into the group of its kind.
    void addChildStats(StatsKindRecord& record, const Tag& child);
    // Adds one record to another; the privacy marks of tables are left out.
    static void addStats(StatsKindRecord& target, const StatsKindRecord& source);
    // The statistics over the element's children; paragraphs keep one.
    virtual const StatsKindRecord* statsRecord() const { return nullptr; }

    BackList* children() const { return children_.get(); }
    std::span<const AttributePair> attributes() const { return attributes_; }
    int attributeCount() const { return static_cast<int>(attributes_.size()); }
    // Replaces the first attribute (the reference of a section reference
    // that is rewritten); nothing for an element without attributes.
    void setFirstAttribute(AttributePair pair) {
        if (!attributes_.empty()) attributes_.front() = pair;
    }
    // The value of the named attribute (any letter case); empty when absent.
    std::string attribute(std::string_view name) const;
    // The same as a view into the string pool (valid while the document is).
    std::string_view attributeText(std::string_view name) const;

    // The first text in the subtree of `element` (depth levels down) that
    // stands in an element of tag `wanted` (0: any); taken out of the tree
    // with `remove`.  Always a Text, empty when none was found.
    static std::unique_ptr<Text> findText(Tag& element, int wanted, int depthLimit, bool remove);

protected:
    struct BaseOnly {};
    // Only the Tag part: attributes, privacy, enclosing paragraph, zero
    // counts; no children read.  For classes that read their own children.
    Tag(int tagNumber, Tag* parent, bool countedByDefault, BaseOnly);
    void initBase(Tag* parent, bool countedByDefault);

    // Reads children until an end tag, making each start tag's child with
    // `make` (which returns 1 when it added one).
    template <class MakeChild>
    void readChildrenWith(MakeChild&& make);
    void readChildren();
    // The pending text as a new Text child; 1 when there was any.
    int addTextChild();
    // Makes and adds the child of a start tag just read; 1 when added.
    int makeChild(int tagNumber);
    // Inline: once per node built, where a call would pass the owner through memory.
    [[gnu::always_inline]] void appendChild(std::unique_ptr<CObject> child) {
        children_.make().append(std::move(child));
    }
    // The generic element of a tag number (the element classes plug in here).
    std::unique_ptr<Tag> newChild(int tagNumber);

    // Trace dump hooks.  Details: number, titles and text lengths by
    // default; a table group writes its specifications instead.
    virtual void writeTraceDetails(OutputCallback& cb, int depth);
    virtual bool traceTitles(std::optional<std::string>& english, std::optional<std::string>& french) const;
    virtual bool traceTextLengths(int& english, int& french) const;
    static void traceLine(OutputCallback& cb, std::string_view line);

    ChildList children_;
    std::vector<AttributePair, TreeAllocator<AttributePair>> attributes_;
    int tagNumber_ = 0;
    int standardRefCount_ = 0;
    int refBalance_ = 0;
    Tag* enclosingPara_ = nullptr;
    std::uint16_t sectionRefCount_ = 0;
    std::uint16_t balanceTotal_ = 0;
    int privacy_ = kNotCounted;
    ElementCounts counts_;

private:
    void copyAttributes();
    // A PRIVPUB attribute of "private" or "public" (any letter case).
    void privacyFromAttributes();
    void logTooDeep() const;
};

// The node as an element; null for anything else.
inline const Tag* asTag(const CObject* node) {
    return node != nullptr && node->nodeKind() == CObject::NodeKind::Tag ? static_cast<const Tag*>(node) : nullptr;
}
inline Tag* asTag(CObject* node) {
    return node != nullptr && node->nodeKind() == CObject::NodeKind::Tag ? static_cast<Tag*>(node) : nullptr;
}

template <class MakeChild>
void Tag::readChildrenWith(MakeChild&& make) {
    SGMLParser& parser = sgmlParser();
    if (!parser.enterElement()) {
        parser.leaveElement();
        logTooDeep();
        return;
    }
    int added = 0;
    int start = 0;
    int number = 0;
    while (parser.nextTag(start, number)) {
        // Asked after every token; most come without text before them.
        if (parser.pending().length() != 0) added |= addTextChild();
        if (start) added |= make(number);
        parser.clearText();
        if (!start) break;
    }
    parser.leaveElement();
    if (!added) children_.reset();
}
