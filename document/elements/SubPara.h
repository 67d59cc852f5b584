#pragma once
// A subparagraph: a label (".1") and the text of its text elements,
// indented by its depth.

#include "document/elements/Para.h"

class SubPara : public Para {
public:
    SubPara(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
            CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps)
        : Para(tagNumber, parent, numbering, index, standards, referenceMaps) {}

    const char* className() const override { return "SubPara"; }

    void outputTo(int language, OutputCallback& cb) override;
    void outputTo(int, int language, OutputCallback& cb) override { outputTo(language, cb); }
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;
};
