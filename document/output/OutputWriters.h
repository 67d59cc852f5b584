#pragma once
// The state the output writers share for one conversion: the output target,
// the trace file, the flat writer's open record, the trace-folder setting
// and the conversion log; with the legacy line writer, the flat record
// writer and the API dump.  outputWriters() is the program's.
//
// Line ends are CR LF, written as such.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <string>
#include <string_view>

#include "document/output/FlatKindRecord.h"
#include "document/output/LogSink.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputTarget.h"
#include "document/output/WriterFile.h"

class OutputWriters : public LogSink {
public:
    static constexpr std::string_view kLineEnd = "\r\n";
    static constexpr const char* kApiDumpName = "APIWord.txt";

    OutputTarget& target() { return target_; }

    // Closes every file, drops the output buffer, clears the flat record;
    // the trace folder and the conversion log stay.
    void reset();

    // Trace and dump files are written into this folder; empty (the
    // default): none are written.
    void setTraceFolder(std::string folder) { traceFolder_ = std::move(folder); }
    const std::string& traceFolder() const { return traceFolder_; }
    // The path of a file in the trace folder; empty when the folder is not
    // set or the name is not a plain file name.
    std::string tracePath(std::string_view fileName) const;

    // Opens a trace file (replaced, or appended to); 0 also when tracing is
    // off, else rc::OPEN_FAILED or rc::BAD_ARGUMENT.  The trace sink writes
    // only while one is open.
    int openTraceFile(std::string_view fileName, bool append);
    void closeTraceFile() { trace_.close(); }
    bool traceFileOpen() const { return trace_.isOpen(); }
    void writeTraceLine(std::string_view chars);

    // One formatted line (its cells) in the legacy line form: a level
    // byte, the text, and an attribute line of '_' marks for underlined
    // cells.  The characters end at the first NUL; trailing blanks are
    // kept.  Neither the line code nor the end flag changes what is written.
    void writeLegacyLine(std::span<const Cell> cells, int lineCode, int endFlag) {
        writeLegacyLine(0, cells, lineCode, endFlag);
    }
    // The same for the line of `blanks` blank cells (0x20, 0x70) followed
    // by `cells`.
    void writeLegacyLine(std::size_t blanks, std::span<const Cell> cells, int lineCode, int endFlag);
    // The empty line: its level byte 0 and the line end.  Inline: blank
    // lines between paragraphs come at every other line.
    void writeEmptyLine() { target_.write(std::string_view("\0\r\n", 3)); }
    // The same for the line of `blanks` blank cells followed by the
    // characters of `text`, every one with the attribute `attr`.
    void writeLegacyChars(std::size_t blanks, std::string_view text, std::uint8_t attr);

    // One flat record: "[" kind name "]", a 12-character label or table
    // position, the text, the line end.
    void writeFlatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline);

    // For the API dump sink only: the dump file in the trace folder becomes
    // the output file; 0, or rc::OPEN_FAILED.
    int openApiDump(OutputCallback& cb);
    // Closes it and shows it in the text viewer, waiting until the viewer
    // is closed.
    int closeApiDump(OutputCallback& cb);

    // At the start of each document; the line writer keeps nothing between lines.
    void resetLineWriter() {}

    // The conversion log the log writers write to (none: dropped).
    void setConversionLog(LogSink* log) { log_ = log; }
    // Whether log lines go anywhere: lines made only for the log need not be made.
    bool logging() const override { return log_ != nullptr && log_->logging(); }
    void logMessage(std::string_view message) override;
    void logLine(std::string_view message) override;

private:
    // The scratch for a line of n characters, its first `blanks` blank;
    // returns where the characters go (the level byte goes before them).
    char* lineScratch(std::size_t blanks, std::size_t n);
    // Writes the line of n characters in the scratch, and its mark line
    // when `underlined` (underlinedAt(i) tells for i >= blanks).
    template <class UnderlinedAt>
    void finishLegacyLine(std::size_t blanks, std::size_t n, bool underlined, UnderlinedAt underlinedAt);

    OutputTarget target_;
    WriterFile trace_;
    std::string traceFolder_;
    std::string apiDumpPath_;  // set while a dump file written this time awaits its viewer
    std::string line_;  // the legacy line being written, kept from line to line
    bool recordOpen_ = false;
    LogSink* log_ = nullptr;
};

// The class name in a decorated type name: the characters after its first
// four up to the first '@', at most 24.
std::string rttiClassName(std::string_view decoratedName);

OutputWriters& outputWriters();
