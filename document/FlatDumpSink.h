#pragma once
// Writes flat records to the output target (the flat tagged-text dump).

#include "document/OutputCallback.h"
#include "document/OutputWriters.h"

class FlatDumpSink : public OutputCallback {
public:
    explicit FlatDumpSink(OutputWriters& writers) : writers_(writers) {}

    int flatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline) override;

protected:
    OutputWriters& writers_;
};

FlatDumpSink& flatDumpSink();
