#pragma once
// A file read or written for a conversion that shows its progress in the
// status bar of the frame that owns it (none: no progress shown).
// Read and Write return bytes or a negative result code.

#include <cstdio>
#include <string>

class StatusSink;

inline constexpr int kConversionFailed = -90;  // the converter reported an error
inline constexpr int kNotSupported = -91;      // operation a converter stream lacks
inline constexpr int kConversionBusy = -92;    // another conversion is running

class CTrackFile {
public:
    explicit CTrackFile(StatusSink* frame);
    virtual ~CTrackFile();
    CTrackFile(const CTrackFile&) = delete;
    CTrackFile& operator=(const CTrackFile&) = delete;

    // 0, or a negative result code; errnoOut gets the system cause.
    virtual int Open(const std::string& path, bool forRead, int* errnoOut = nullptr);
    virtual int Read(char* area, int n);
    virtual int Write(const char* data, int n);
    virtual long GetLength();
    virtual void Close();
    void SetFilePath(const std::string& path) { path_ = path; }

    int expectedLength = 0;

protected:
    void showPercent(int percent);
    void showWriteStatus();

    int lastPercent = -1;
    StatusSink* frame;
    std::string progressFormat = "Converting... %d%% done";
    std::string completeFormat = "Conversion %d%% complete";
    std::string writeStatus = "Writing converted file...";
    std::string path_;
    std::FILE* file_ = nullptr;
};

// Text in the OEM code page, seen by the reader as ANSI.
class COEMFile : public CTrackFile {
public:
    using CTrackFile::CTrackFile;
    int Read(char* area, int n) override;
    int Write(const char* data, int n) override;
};
