#pragma once
// One of the three PARTs of a section (general, products, execution): a
// heading line, then its paragraphs and spec notes.

#include "document/elements/Para.h"

class Part : public Para {
public:
    Part(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
         CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps)
        : Para(tagNumber, parent, numbering, index, standards, referenceMaps) {}

    const char* className() const override { return "Part"; }

    using Para::outputTo;
    void outputTo(int firstElement, int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    // "PART 2 - PRODUCTS", "PARTIE 2 - PRODUITS"; empty for another number.
    std::string heading(int language) const;
};
