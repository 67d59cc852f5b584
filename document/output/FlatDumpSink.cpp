/*
 * Passes each flat record to the writers and answers 1, where the base class answers 0.
 */
#include "document/output/FlatDumpSink.h"

int FlatDumpSink::flatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline) {
    writers_.writeFlatRecord(kind, text, newline);
    return 1;
}

FlatDumpSink& flatDumpSink() {
    static FlatDumpSink sink(outputWriters());
    return sink;
}
