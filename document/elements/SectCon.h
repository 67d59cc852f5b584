#pragma once
// The content of a section (sectcon): the approval date, the three PARTs
// and the spec notes.  It reads them whole, keeps the section's privacy
// statistics, and owns the maps into which the paragraphs collect the
// standards cited and the sections referred to (English and French).
//
// Outputs: the formatted section (marker line, page header, then the PARTs
// and notes in 72-column lines), the flat tagged-text section and the SGML
// re-emission.  Section numbers handed to them have no blanks or periods;
// the revision text is the approval date or its revision label.

#include <array>
#include <memory>
#include <string_view>

#include "common/CMapStringToReferenceID.h"
#include "common/CMapStringToStandSummary.h"
#include "document/elements/Tag.h"
#include "document/elements/Text.h"
#include "document/parser/SectionStats.h"

class SectCon : public Tag {
public:
    static constexpr int kLineCells = 72;
    static constexpr int kMaxHeaderLines = 5;
    static constexpr std::string_view kLatestQuarter = "2007-03-31";

    // Reads the whole content.  `rootTagNumber` gives the section level;
    // `language` goes into the standards map for the references read.
    SectCon(int tagNumber, int rootTagNumber, int language);
    ~SectCon() override;

    const char* className() const override { return "SectCon"; }

    virtual int level() const { return level_; }
    virtual const Text* approvalDate() const { return approvalDate_.get(); }
    virtual const SectionStats& stats() const { return stats_; }
    // Sums over the six groups of the totals record.
    virtual int standardRefTotal() const;
    virtual int sectionRefTotal() const;
    virtual CMapStringToStandSummary& standardsMap() { return standards_; }
    // 0 English, 1 French, 2 (always null).
    virtual CMapStringToReferenceID* referenceMap(int index) const;

    // Formatted section: marker line, page header, PARTs and spec notes.
    // `dateMode` nonzero shows dates past the last quarter as that
    // quarter and checks their form; `numberMode` lays the number out in
    // the header (0 and 1 plain, 2 short pairs, 3 full pairs).
    virtual void outputSectionTo(int language, std::string_view number, std::string_view title,
                                 std::string_view revision, int dateMode, int numberMode, OutputCallback& cb);
    // Flat tagged-text section: the top line (first callback only), the
    // header records and the content.
    virtual void flatOutputSectionTo(int language, std::string_view number, std::string_view title,
                                     std::string_view revision, OutputCallback* first, OutputCallback* second);
    // SGML re-emission of the content, every child in order.
    virtual void writeSgmlSectionTo(std::string_view number, std::string_view title, std::string_view revision,
                                    OutputCallback& cb);
    // The two opening lines: the marker line (the section text's first,
    // 48-byte line) and the "A-KVT<number>++" line.
    virtual void markerLine(int language, std::string_view number, OutputCallback& cb);
    // The page-header block: product title, section title, number, page
    // and date, 3 to 5 lines, the last underlined.
    virtual void pageHeader(int language, std::string_view number, std::string_view title,
                            std::string_view revision, int dateMode, int numberMode, OutputCallback& cb);
    // The header records of the flat section.
    virtual void flatHeader(int language, std::string_view number, std::string_view title,
                            std::string_view revision, OutputCallback& cb);

private:
    void readContent();
    void readApprovalDate();
    // Left out of a filtered copy (and counted)?
    static bool leftOut(const Tag& element);

    CMapStringToStandSummary standards_;
    std::array<std::unique_ptr<CMapStringToReferenceID>, 3> referenceMaps_;
    int level_ = 0;
    std::unique_ptr<Text> approvalDate_;
    SectionStats stats_;
};
