#pragma once
// Diagnostics of a document import that need no answer (dropped text of
// malformed input).  They go to the installed log, else to stderr.

#include <string_view>

class LogSink;

void importLog(std::string_view line);
// Installs a log (nullptr: stderr); returns the previous.
LogSink* setImportLog(LogSink* log);
