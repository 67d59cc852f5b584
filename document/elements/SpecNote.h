#pragma once
// A note to the specification writer (SpecNote, sndesc, snenv, snsuppor,
// infosht): its underlined title, the kind of note, then its text.

#include "document/elements/Para.h"

class SpecNote : public Para {
public:
    static constexpr int kNote = 0;
    static constexpr int kDescription = 1;
    static constexpr int kEnvironmental = 2;
    static constexpr int kSupport = 3;
    static constexpr int kInformation = 4;

    // The kind follows from the tag number.
    SpecNote(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
             CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps);

    const char* className() const override { return "SpecNote"; }
    virtual int noteKind() const { return noteKind_; }
    // ": ", ": DESCRIPTION: " ... by kind and language.
    std::string kindText(int language) const;

    using Para::outputTo;
    void outputTo(int firstElement, int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

private:
    int noteKind_ = kNote;
};
