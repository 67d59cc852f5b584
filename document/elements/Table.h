#pragma once
// A CALS table: a paragraph-family element whose titles come from its
// tblttl children and whose table groups lay its rows out.

#include "document/elements/Para.h"

class Table : public Para {
public:
    Table(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
          CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps);

    const char* className() const override { return "Table"; }

    void outputTo(int language, OutputCallback& cb) override;
    void outputTo(int firstElement, int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    // Start tag with every attribute, the titles and children, end tag.
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    // 1 when the first attribute is TBLWIDTH=FULL: equal widths then span
    // the whole line.
    virtual int fullWidth() const { return fullWidth_; }

private:
    // The number of the level above the table.
    std::string numberAbove();

    int fullWidth_ = 0;
};
