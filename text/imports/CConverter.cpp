/*
 * Turns a callback-driven converter into a stream that its caller reads from or writes to. Open
 * claims currentConverter and starts runConversion on the worker thread. When reading, Read asks
 * for a block with continueEvent and deliverChunk answers with dataReadyEvent; when writing,
 * fetchChunk asks with dataReadyEvent and Write answers with continueEvent. bytesAvailable carries
 * the size of what lies in transferBlock. Close does nothing, so a conversion still running is
 * ended by the destructor through finishWorker.
 */
#include "text/imports/CConverter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

// The static callbacks receive only two numbers and find their object here. The same pointer is
// the process-wide claim: Open succeeds only if it can swap null for itself.
std::atomic<CConverter*> CConverter::currentConverter{nullptr};

CConverter::CConverter(std::string_view library, StatusSink* f) : CTrackFile(f) {
    library_ = std::make_unique<ConverterLibrary>(library);
    if (!library_->loaded()) {
        library_.reset();
        return;
    }
    if (library_->initConverter) library_->initConverter(nullptr, "KVT-EDIT PROFESSIONAL");
}

CConverter::~CConverter() { finishWorker(); }

void CConverter::finishWorker() {
    if (worker.joinable()) {
        if (finished_ == 0 && !forward) {
            // End of the RTF written: one empty hand-over lets the converter finish.
            dataReadyEvent.waitAndReset();
            bytesAvailable = 0;
            continueEvent.set();
            dataReadyEvent.waitAndReset();
        }
        if (finished_ == 0) {
            // Given up before the end: every further hand-over returns at
            // once and the converter is told to stop.
            cancelled = true;
            bytesAvailable = 0;
            continueEvent.abandon();
            dataReadyEvent.abandon();
        }
        worker.join();
    }
    // The exchange clears the claim only if it is still this object's, so a conversion started
    // meanwhile by another object keeps its own.
    CConverter* self = this;
    currentConverter.compare_exchange_strong(self, nullptr);
}

bool CConverter::isFormatCorrect(const std::string& path) {
    if (!hasLibrary() || !library_->isFormatCorrect) return false;
    MemoryBlock name = MemoryBlock::fromString(path);
    MemoryBlock description(256);
    return library_->isFormatCorrect(name.handle(), description.handle()) == 1;
}

int CConverter::Open(const std::string& path, bool forRead, int* errnoOut) {
    path_ = path;
    if (!hasLibrary()) return -48;
    if (running()) return kConversionBusy;
    // Access check only; the converter opens the file itself.
    struct stat st{};
    if (forRead) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) {
            if (errnoOut) *errnoOut = errno;
            return -48;
        }
        std::fclose(f);
        // No worker starts and finished_ stays 1, so on a new object the first Read returns 0 at
        // once.
        if (::stat(path.c_str(), &st) == 0 && st.st_size == 0) return 0;  // nothing to convert
    }
    forward = forRead;
    if ((forward && !library_->foreignToRtf) || (!forward && !library_->rtfToForeign)) return -48;
    CConverter* none = nullptr;
    // The claim comes after the checks that can fail; a failed return past this point would keep
    // other objects busy until this one is destroyed.
    if (!currentConverter.compare_exchange_strong(none, this)) return kConversionBusy;
    // Assigning to a std::thread that is still joinable would terminate the program.
    if (worker.joinable()) worker.join();  // an earlier, finished run
    // An earlier run signals dataReadyEvent as it ends; left set, it would wake Read or Write
    // before the new worker has done anything.
    dataReadyEvent.reset();
    continueEvent.reset();
    fileNameBlock = std::make_unique<MemoryBlock>(MemoryBlock::fromString(path));
    transferBlock = std::make_unique<MemoryBlock>(kTransferSize);
    conversionFailed = 0;
    lastPercent = -1;
    percentDone = 0;
    bytesAvailable = 0;
    readCursor = nullptr;
    finished_ = 0;
    worker = std::thread([this] { runConversion(); });
    return 0;
}

void CConverter::runConversion() {
    MemoryBlock classBlock(1), subsetBlock(1);
    std::int32_t result;
    if (forward) {
        result = library_->foreignToRtf(fileNameBlock->handle(), nullptr, transferBlock->handle(),
                                        classBlock.handle(), subsetBlock.handle(), &deliverChunk);
        // If no chunk was delivered, this waits for the first Read. After a last chunk it passes
        // at once, because deliverChunk leaves the event set.
        if (!cancelled) continueEvent.waitAndReset();
    } else {
        result = library_->rtfToForeign(fileNameBlock->handle(), nullptr, transferBlock->handle(),
                                        classBlock.handle(), &fetchChunk);
    }
    // The outcome and finished_ are stored before dataReadyEvent is set, since Read and Write
    // check both as soon as they wake.
    if (result != 0 && !cancelled) conversionFailed = 1;
    percentDone = 100;
    finished_ = 1;
    CConverter* self = this;
    currentConverter.compare_exchange_strong(self, nullptr);
    dataReadyEvent.set();
}

// Runs on the worker thread. A negative result tells the converter to stop; a count of 0 only
// updates the percentage.
std::int32_t CConverter::deliverChunk(std::int32_t count, std::int32_t percent) {
    CConverter* c = currentConverter.load();
    if (!c) return -9;
    c->percentDone = percent;
    if (c->cancelled) return -1;
    if (!c->transferBlock) return -9;
    if (count <= 0) return 0;
    c->continueEvent.waitAndReset();
    if (c->cancelled) return -1;
    // A converter may have grown the block; never read past it.
    c->bytesAvailable = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(count),
                                                               c->transferBlock->size()));
    c->dataReadyEvent.set();
    // Waits without resetting, until Read has emptied the block and asks for more. The same signal
    // then lets the next deliverChunk pass its first wait; a reset here would leave worker and
    // reader waiting for each other.
    c->continueEvent.wait();
    return c->cancelled ? -1 : 0;
}

// Returns the length of the next block for the converter to take; 0 marks the end of the RTF,
// after the empty hand-over in finishWorker as well as after a cancel.
std::int32_t CConverter::fetchChunk(std::int32_t, std::int32_t) {
    CConverter* c = currentConverter.load();
    if (!c || !c->transferBlock) return -8;
    if (c->cancelled) return 0;
    c->dataReadyEvent.set();
    c->continueEvent.waitAndReset();
    return c->cancelled ? 0 : c->bytesAvailable.load();
}

int CConverter::Read(char* area, int n) {
    if (finished_) return conversionFailed ? kConversionFailed : 0;
    int delivered = 0;
    while (delivered < n) {
        // Chunks need not match the request: with n = 6000 and chunks of 4096 bytes, Read copies
        // 4096, fetches another chunk, copies 1904 and leaves 2192 for the next call.
        if (bytesAvailable == 0) {
            readCursor = nullptr;
            continueEvent.set();
            dataReadyEvent.waitAndReset();
            if (conversionFailed) return kConversionFailed;
            if (finished_) break;
            readCursor = transferBlock->data();
        }
        int take = std::min(n - delivered, bytesAvailable.load());
        std::memcpy(area + delivered, readCursor, static_cast<std::size_t>(take));
        readCursor += take;
        bytesAvailable -= take;
        delivered += take;
        showPercent(percentDone);
    }
    if (finished_ && worker.joinable()) worker.join();
    return delivered;
}

int CConverter::Write(const char* data, int n) {
    bytesWritten += n;
    int done = 0;
    while (done < n) {
        dataReadyEvent.waitAndReset();
        if (conversionFailed || finished_) return kConversionFailed;
        // 10000 bytes go over as 4096, 4096 and 1808, each part only after fetchChunk has asked
        // for it.
        int take = std::min(n - done, kTransferSize);
        if (transferBlock->size() < static_cast<std::size_t>(take)) return kConversionFailed;
        std::memcpy(transferBlock->data(), data + done, static_cast<std::size_t>(take));
        bytesAvailable = take;
        done += take;
        continueEvent.set();
    }
    showWriteStatus();
    return n;
}

int CConverter::Seek(long offset, int from) {
    if (offset == 0 || from == SEEK_CUR) return 0;
    return kNotSupported;
}
