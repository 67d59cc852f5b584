#pragma once
// A stream over a converter plug-in.  The plug-in runs on a worker thread
// and hands its RTF over in a 4096-byte transfer block; exactly one side
// works at a time (the worker fills the block, the reader empties it).
// Only one conversion runs in the process at a time.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "platform/ConverterLibrary.h"
#include "platform/ManualResetEvent.h"
#include "platform/MemoryBlock.h"
#include "text/imports/CTrackFile.h"

class CConverter : public CTrackFile {
public:
    static constexpr int kTransferSize = 4096;

    CConverter(std::string_view library, StatusSink* frame);
    // Abandoning a running conversion asks the converter to stop and waits
    // for its thread.
    ~CConverter() override;

    bool hasLibrary() const { return library_ && library_->loaded(); }
    bool isFormatCorrect(const std::string& path);

    // kConversionBusy while another conversion runs.
    int Open(const std::string& path, bool forRead, int* errnoOut = nullptr) override;
    // Bytes delivered; kConversionFailed when the converter failed.
    int Read(char* area, int n) override;
    int Write(const char* data, int n) override;
    // Only a zero move succeeds (0); anything else kNotSupported.
    int Seek(long offset, int from);
    long GetPosition() const { return 0; }
    long GetLength() override { return 1; }
    void Close() override {}

    bool running() const { return finished_ == 0; }
    // The converter running now, if any.
    static CConverter* current() { return currentConverter.load(); }

private:
    void runConversion();
    static std::int32_t deliverChunk(std::int32_t count, std::int32_t percent);
    static std::int32_t fetchChunk(std::int32_t, std::int32_t);
    void finishWorker();

    std::atomic<int> percentDone{0};
    int bytesWritten = 0;
    std::atomic<int> conversionFailed{0};
    std::atomic<int> bytesAvailable{0};
    std::atomic<int> finished_{1};
    const char* readCursor = nullptr;
    ManualResetEvent dataReadyEvent;
    ManualResetEvent continueEvent;
    bool forward = true;
    std::unique_ptr<MemoryBlock> transferBlock;
    std::unique_ptr<MemoryBlock> fileNameBlock;
    std::unique_ptr<ConverterLibrary> library_;
    std::thread worker;
    std::atomic<bool> cancelled{false};

    static std::atomic<CConverter*> currentConverter;
};
