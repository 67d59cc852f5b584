#pragma once
// A numbered element of a section: the base of the PARTs, paragraphs,
// subparagraphs and spec notes (and of tables).  It reads its own children,
// numbering the paragraphs and subparagraphs among it as it keeps them,
// takes its English and French titles from its title elements, keeps the
// privacy statistics of its children and the collections that reference
// placeholders inside it fill: the section references met and the standard
// designations cited (the maps belong to the section content).

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ItemElementList.h"
#include "common/RefIDElem.h"
#include "document/elements/NumberingRecord.h"
#include "document/elements/Tag.h"
#include "document/elements/Text.h"
#include "document/parser/StatsKindRecord.h"

class CMapStringToReferenceID;
class CMapStringToStandSummary;
class RefIDElem;

class Para : public Tag {
public:
    // The section references met inside, in order (not owned).
    using ReferenceList = ItemElementList<RefIDElem>;
    // English, French, and a third that the section content leaves null.
    using ReferenceMaps = std::array<CMapStringToReferenceID*, 3>;

    static constexpr int kNoLanguage = 2;  // language state outside eng and fr
    static constexpr std::size_t kMaxDesignation = 60;
    static constexpr std::size_t kMaxSuffix = 12;
    static constexpr std::size_t kMaxSectionNumber = 14;

    // Reads the element's children.  `numbering` is the parent's record (or
    // the section content's); `index` becomes this element's number at its
    // depth.  The maps are the section content's and are not owned.
    Para(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
         CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps);
    ~Para() override;

    const char* className() const override { return "Para"; }
    int kind() const override { return kKindPara; }
    const StatsKindRecord* statsRecord() const override { return &stats_; }

    // "2.4.1"; "GENERAL" ... for a PART; "SpecNote" for a note directly in
    // the section.
    int numberText(std::string& buffer) const override;

    // Formatted output.  The first-element flag changes nothing here.
    void outputTo(int language, OutputCallback& cb) override;
    virtual void outputTo(int firstElement, int language, OutputCallback& cb);
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    // Start tag with the first attribute, the children and titles in
    // document order, end tag.
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    const NumberingRecord& numbering() const { return numbering_; }
    NumberingRecord& numbering() { return numbering_; }
    int depth() const { return numbering_.depth; }
    // ".5   ": the own number (at most 99) after a period, 5 characters.
    void label(std::string& buffer) const;
    // The same made in `room`, which the view points into.
    using LabelRoom = std::array<char, 16>;
    std::string_view label(LabelRoom& room) const;
    int firstIndent() const;
    int laterIndent() const;
    int nestingLevel() const;
    int outlineLevel() const;
    // Blank lines before the element's text.
    int blankLines() const;

    const Text* englishTitle() const { return englishTitle_.get(); }
    const Text* frenchTitle() const { return frenchTitle_.get(); }
    // The title of an output language: English for 0, French otherwise.
    const Text* titleFor(int language) const { return language == 0 ? englishTitle() : frenchTitle(); }
    int numberingPart() const { return numbering_.at(0); }
    int partNumber() const { return partNumber_; }
    const StatsKindRecord& stats() const { return stats_; }
    TreeVector<std::int32_t>& standardRefEntries() { return standardRefEntries_; }
    CMapStringToStandSummary* standardsMap() const { return standards_; }
    ReferenceList& referenceList() { return references_; }
    // Reference map 0 (English), 1 (French) or 2; null outside.
    CMapStringToReferenceID* referenceMap(int index) const;

    // Records a cited designation ("ASTM C 90 [2004]") in the standards
    // map, under its upper-case text without the bracketed suffix.
    // Nonzero whenever there is a map.
    int addStandardReference(std::string_view designation, std::string_view organisation, int inPartOne);
    // The same with the issuing body's row (standardOrganisationIndex) known.
    int addStandardReference(std::string_view designation, int organisationIndex, int inPartOne);
    // Records an occurrence of a referenced section in the reference map of
    // that index, located by this paragraph's number; the map's element,
    // or null without a map.  The caller appends it to referenceList().
    RefIDElem* addReferenceId(int mapIndex, std::string_view sectionNumber, Text* numberText, Tag* referringElement,
                              int inPartOne);

    // 0 while eng is read, 1 while fr is read, 2 otherwise.
    int language() const { return language_; }
    void setLanguage(int value) { language_ = value; }
    int flag() const { return flags_ & kFlag; }
    void setFlag() { flags_ |= kFlag; }
    void clearFlag() { flags_ &= static_cast<std::uint8_t>(~kFlag); }
    // Set by a section-reference placeholder, cleared by an action: an
    // action or language run then takes the referenced section's title.
    int sectionRefPending() const { return (flags_ & kSectionRefPending) ? 1 : 0; }
    void setSectionRefPending() { flags_ |= kSectionRefPending; }
    void clearSectionRefPending() { flags_ &= static_cast<std::uint8_t>(~kSectionRefPending); }

    // The title and tblttl elements read (not children); null without any.
    const BackList* titleElements() const { return titleElements_.get(); }

protected:
    // Writes the children with the title elements where they stood.
    void writeSgmlContent(OutputCallback& cb);
    void writeStartTag(OutputCallback& cb, bool withAttribute);
    // Left out by the privacy filter (and counted)?
    bool filtered() const;
    // The children of the formatted paragraph, texts and elements in order.
    void outputChildren(int language, OutputCallback& cb);

    bool traceTitles(std::optional<std::string>& english, std::optional<std::string>& french) const override;

    static void textRun(std::string_view text, OutputCallback& cb);

private:
    static constexpr std::uint8_t kFlag = 1;
    static constexpr std::uint8_t kSectionRefPending = 2;

    void readParaChildren();
    int readTitle(int tagNumber);
    int readParagraph(int tagNumber, int& count);

    TreeVector<std::int32_t> standardRefEntries_;
    CMapStringToStandSummary* standards_ = nullptr;
    int language_ = kNoLanguage;
    std::uint8_t flags_ = 0;
    // A plain list: a paragraph has no number or title pair of its own.
    ReferenceList references_;
    ReferenceMaps referenceMaps_{};
    std::unique_ptr<BackList> titleElements_;
    TreeVector<std::size_t> titlePositions_;  // child index each title element stood before
    NumberingRecord numbering_;
    std::unique_ptr<Text> englishTitle_;
    std::unique_ptr<Text> frenchTitle_;
    StatsKindRecord stats_;
    int partNumber_ = 0;
};

// The paragraph an element stands in, null outside one.  Only a Para's
// constructor makes an element its own enclosing paragraph, and others
// inherit it: no run-time type search is needed.
inline Para* enclosingParaOf(const Tag& element) { return static_cast<Para*>(element.enclosingPara()); }
