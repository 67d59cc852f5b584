#pragma once
// Where conversion diagnostics go (the conversion log).  Nothing is kept
// when no log is open.

#include <string_view>

class LogSink {
public:
    virtual ~LogSink() = default;

    // Indented by three blanks per open input level (at least three).
    virtual void logMessage(std::string_view message) = 0;
    // Written as it is.
    virtual void logLine(std::string_view message) = 0;
    // Whether lines logged go anywhere (false: lines made only for the log
    // need not be made).
    virtual bool logging() const { return true; }
};
