/*
 * Keeps one process-wide sink pointer and loads it once per line, so the null test and the call
 * see the same sink.
 */
#include "text/imports/ImportLog.h"

#include <atomic>
#include <cstdio>

#include "document/output/LogSink.h"

namespace {
std::atomic<LogSink*> installed{nullptr};
}

void importLog(std::string_view line) {
    if (LogSink* log = installed.load()) {
        log->logLine(line);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

LogSink* setImportLog(LogSink* log) { return installed.exchange(log); }
