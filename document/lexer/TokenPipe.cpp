/*
 * Carries tokens and log lines from a producing thread to a consuming one as packed records in
 * chunks. The producer fills its own chunk without the lock; when a record does not fit, the chunk
 * goes to the back of a queue and another is taken from the free list or allocated. next() decodes
 * one record per call from the oldest chunk and gives the chunk back once it is read out. The
 * mutex guards only the queue, the free list and the flags. The produce function must end with
 * finish(), or the last, partly filled chunk is not handed over.
 */
#include "document/lexer/TokenPipe.h"

#include <algorithm>
#include <cstring>
#include <system_error>

// Set only while produce() runs on that thread, so onProducerThread() is false for the producer of
// another pipe too.
thread_local const TokenPipe* TokenPipe::producing = nullptr;

namespace {

// Records, packed without alignment:
//   'L' u32 length, the line
//   'T' u8 result, u8 kind, u8 level, u8 attribute count, u32 name length,
//       u32 text length, the name, the text, slack, then per attribute
//       u32 length and the name, u32 length and the value.
constexpr char kLogRecord = 'L';
constexpr char kTokenRecord = 'T';
constexpr std::size_t kTokenHead = 1 + 4 + 4 + 4;

// Copied bytewise because the packing may put a length at any address.
void putU32(char*& at, std::size_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    std::memcpy(at, &v, 4);
    at += 4;
}

std::size_t getU32(const char*& at) {
    std::uint32_t v = 0;
    std::memcpy(&v, at, 4);
    at += 4;
    return v;
}

void putBytes(char*& at, std::string_view bytes) {
    if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
    at += bytes.size();
}

// The view points into the chunk, so it dies when next() recycles that chunk.
std::string_view getBytes(const char*& at, std::size_t n) {
    const std::string_view bytes(at, n);
    at += n;
    return bytes;
}

}  // namespace

TokenPipe::~TokenPipe() { stop(); }

bool TokenPipe::start(std::function<void()> produce) {
    writing_ = newChunk(kChunkSize);
    try {
        thread_ = std::thread([this, produce = std::move(produce)] {
            producing = this;
            produce();
            producing = nullptr;
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void TokenPipe::stop() {
    if (!thread_.joinable()) return;
    {
        // Taken although the flag is atomic: without it the producer could test the flag, miss the
        // notice and then sleep for ever.
        std::lock_guard lock(mutex_);
        stopping_.store(true, std::memory_order_relaxed);
    }
    freed_.notify_all();
    thread_.join();
    full_.clear();
    reading_.reset();
    ended_ = true;
}

std::unique_ptr<TokenPipe::Chunk> TokenPipe::newChunk(std::size_t capacity) {
    auto chunk = std::make_unique<Chunk>();
    // Slack past the last record: texts are read in sixteen-byte steps.
    chunk->bytes = std::make_unique<char[]>(capacity + kSlack);
    chunk->capacity = capacity;
    return chunk;
}

// ---------------------------------------------------------------- producer

bool TokenPipe::nextChunk(std::size_t n) {
    if (stopping_.load(std::memory_order_relaxed)) return false;
    // Before the lock is taken, since publish() locks the same mutex.
    publish();
    std::unique_lock lock(mutex_);
    if (n > kChunkSize) {
        // A record larger than a chunk gets one of its own size.
        if (stopping_) return false;
        lock.unlock();
        // Not counted in chunkCount_ and not held back by the limit; recycle() frees it instead of
        // keeping it.
        writing_ = newChunk(n);
        return true;
    }
    if (free_.empty() && chunkCount_ >= kMaxChunks) {
        // Woken only once several chunks are back: waking a thread costs
        // more than filling a chunk.
        producerWaiting_ = true;
        // With 8 chunks counted and none free, it sleeps until 4 are back or stop() is called.
        freed_.wait(lock, [&] { return stopping_ || free_.size() >= kWakeProducer; });
        producerWaiting_ = false;
    }
    if (stopping_) return false;
    if (!free_.empty()) {
        writing_ = std::move(free_.back());
        free_.pop_back();
        // The consumer leaves the old fill count in place.
        writing_->used = 0;
        return true;
    }
    // Counted under the lock but allocated outside it, so that the consumer is not held up.
    ++chunkCount_;
    lock.unlock();
    writing_ = newChunk(kChunkSize);
    return true;
}

void TokenPipe::publish() {
    if (writing_ == nullptr || writing_->used == 0) return;
    {
        std::lock_guard lock(mutex_);
        full_.push_back(std::move(writing_));
    }
    filled_.notify_one();
}

void TokenPipe::putLogLine(std::string_view line) {
    if (!reserve(1 + 4 + line.size())) return;
    char* at = writing_->bytes.get() + writing_->used;
    *at++ = kLogRecord;
    putU32(at, line.size());
    putBytes(at, line);
    writing_->used = static_cast<std::size_t>(at - writing_->bytes.get());
}

// The bytes are copied, so the caller may reuse its buffers at once. Result, kind and level must
// lie in 0 to 255, as each is stored in one byte.
bool TokenPipe::putToken(int result, int kind, int level, std::string_view name, std::string_view text,
                         int attributeCount, const std::string_view* names, const std::string_view* values) {
    attributeCount = std::clamp(attributeCount, 0, kMaxAttributes);
    // A 4-byte name and a 10-byte text without attributes take 13 + 4 + 10 + 16 = 43 bytes.
    std::size_t size = kTokenHead + name.size() + text.size() + kSlack;
    for (int i = 0; i < attributeCount; ++i) size += 8 + names[i].size() + values[i].size();
    if (!reserve(size)) return false;
    char* at = writing_->bytes.get() + writing_->used;
    *at++ = kTokenRecord;
    *at++ = static_cast<char>(result);
    *at++ = static_cast<char>(kind);
    *at++ = static_cast<char>(level);
    *at++ = static_cast<char>(attributeCount);
    putU32(at, name.size());
    putU32(at, text.size());
    putBytes(at, name);
    putBytes(at, text);
    at += kSlack;
    for (int i = 0; i < attributeCount; ++i) {
        putU32(at, names[i].size());
        putBytes(at, names[i]);
        putU32(at, values[i].size());
        putBytes(at, values[i]);
    }
    writing_->used = static_cast<std::size_t>(at - writing_->bytes.get());
    return true;
}

void TokenPipe::finish() {
    publish();
    {
        // Set after the last chunk is queued: next() gives up only when the queue is empty and
        // this flag is set, so no record is lost.
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    filled_.notify_one();
}

// ---------------------------------------------------------------- consumer

void TokenPipe::recycle(std::unique_ptr<Chunk> chunk) {
    if (chunk == nullptr) return;
    bool wake = false;
    {
        std::lock_guard lock(mutex_);
        if (chunk->capacity == kChunkSize) free_.push_back(std::move(chunk));
        wake = producerWaiting_ && free_.size() >= kWakeProducer;
    }
    if (wake) freed_.notify_one();
}

TokenPipe::Item TokenPipe::next() {
    for (;;) {
        if (ended_) {
            token_ = Token{};  // the end again: nothing left, level 0
            return Item::Token;
        }
        if (reading_ != nullptr && readAt_ < reading_->used) break;
        // Done before waiting, because the producer may itself be waiting for this chunk. On the
        // first call there is none.
        recycle(std::move(reading_));
        std::unique_lock lock(mutex_);
        filled_.wait(lock, [&] { return !full_.empty() || finished_; });
        if (full_.empty()) {
            ended_ = true;  // the producer stopped without an end token
            continue;
        }
        reading_ = std::move(full_.front());
        full_.pop_front();
        readAt_ = 0;
    }
    const char* at = reading_->bytes.get() + readAt_;
    const bool logRecord = *at++ == kLogRecord;
    if (logRecord) {
        const std::size_t n = getU32(at);
        logLine_ = getBytes(at, n);
    } else {
        token_.result = static_cast<unsigned char>(*at++);
        token_.kind = static_cast<unsigned char>(*at++);
        token_.level = static_cast<unsigned char>(*at++);
        token_.attributeCount = static_cast<unsigned char>(*at++);
        const std::size_t nameLength = getU32(at);
        const std::size_t textLength = getU32(at);
        token_.name = getBytes(at, nameLength);
        token_.text = getBytes(at, textLength);
        at += kSlack;
        for (int i = 0; i < token_.attributeCount; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const std::size_t nameSize = getU32(at);
            token_.attributeNames[k] = getBytes(at, nameSize);
            const std::size_t valueSize = getU32(at);
            token_.attributeValues[k] = getBytes(at, valueSize);
        }
        // The end token itself is still returned; from the next call on an empty token is
        // repeated.
        if (token_.result != 1) ended_ = true;
    }
    readAt_ = static_cast<std::size_t>(at - reading_->bytes.get());
    return logRecord ? Item::LogLine : Item::Token;
}
