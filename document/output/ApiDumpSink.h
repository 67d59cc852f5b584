#pragma once
// The flat record writer used with the API dump file: openApiDump and
// closeApiDump act only for this sink.

#include "document/output/FlatDumpSink.h"

class ApiDumpSink : public FlatDumpSink {
public:
    using FlatDumpSink::FlatDumpSink;
};

ApiDumpSink& apiDumpSink();
