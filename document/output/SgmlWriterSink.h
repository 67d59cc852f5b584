#pragma once
// Re-emits the document tree as SGML from start, end and text events,
// written to the output target.  Block elements start on a line of their
// own; inline elements stay in the running text; empty elements get no
// end tag.

#include <string>

#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/output/SgmlTagTable.h"

class SgmlWriterSink : public OutputCallback {
public:
    SgmlWriterSink(OutputWriters& writers, const SgmlTagTable& tags) : writers_(writers), tags_(tags) {}

    int sgmlEvent(int event, int tagNumber, std::optional<std::string_view> name,
                  std::optional<std::string_view> value) override;

    // The element name written for a tag number.
    std::string elementName(int tagNumber) const;
    static bool isInline(int tagNumber);

private:
    OutputWriters& writers_;
    const SgmlTagTable& tags_;
    bool textLast_ = false;
};
