#pragma once
// Receives every line of the conversion log as it is formatted, whether or
// not the log file is open (the log file needs a log folder).  Lines come
// with their indentation and without a line end.

#include <string_view>

class ConversionLogSink {
public:
    virtual ~ConversionLogSink() = default;
    virtual void writeLogLine(std::string_view line) = 0;
};
