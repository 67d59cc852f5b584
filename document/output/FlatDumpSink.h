#pragma once
// Writes flat records to the output target (the flat tagged-text dump).

#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"

class FlatDumpSink : public OutputCallback {
public:
    explicit FlatDumpSink(OutputWriters& writers) : writers_(writers) {}

    int flatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline) override;

protected:
    OutputWriters& writers_;
};

FlatDumpSink& flatDumpSink();
