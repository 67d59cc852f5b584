#pragma once
// Tokens read ahead on a second thread.  The lexer's thread writes each
// token, and the log lines written while reading it, into chunks of 128 KB;
// the parser's thread takes them in the same order.
// Reading a large text then overlaps building and formatting its elements,
// and what the parser sees is exactly what it would have read itself.
//
// One producer, one consumer.  A token taken stays valid until the next
// call of next() or stop().

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class TokenPipe {
public:
    static constexpr int kMaxAttributes = 10;

    struct Token {
        int result = 0;  // getTag's result: 1 a token, 0 the end
        int kind = 0;
        int level = 0;   // the lexer's input level once the token was read
        std::string_view name;
        std::string_view text;
        int attributeCount = 0;
        std::array<std::string_view, kMaxAttributes> attributeNames;
        std::array<std::string_view, kMaxAttributes> attributeValues;
    };

    enum class Item { LogLine, Token };

    // `level`: the input level before the first token.
    explicit TokenPipe(int level) { token_.level = level; }
    ~TokenPipe();
    TokenPipe(const TokenPipe&) = delete;
    TokenPipe& operator=(const TokenPipe&) = delete;

    // Runs `produce` on a thread of its own; false when no thread could be
    // started (the caller then reads the tokens itself).
    bool start(std::function<void()> produce);
    // Asks the producer to stop, waits for it and drops what it wrote.
    void stop();

    // ---- the producer's side
    bool onProducerThread() const { return producing == this; }
    void putLogLine(std::string_view line);
    // False once the consumer has stopped taking tokens (noticed when the
    // producer needs another chunk).
    bool putToken(int result, int kind, int level, std::string_view name, std::string_view text,
                  int attributeCount, const std::string_view* names, const std::string_view* values);
    // Hands the last chunk over: nothing follows.
    void finish();

    // ---- the consumer's side
    // The next item in the order written; waits for the producer.  After
    // the last token the end (result 0) is repeated.
    Item next();
    std::string_view logLine() const { return logLine_; }
    const Token& token() const { return token_; }

private:
    // A line of its own: one chunk's size is written while another's is read.
    struct alignas(64) Chunk {
        std::unique_ptr<char[]> bytes;
        std::size_t capacity = 0;
        std::size_t used = 0;
    };

    // Large enough for hundreds of tokens, small enough to stay in cache.
    static constexpr std::size_t kChunkSize = std::size_t{128} << 10;
    static constexpr std::size_t kMaxChunks = 8;
    static constexpr std::size_t kWakeProducer = kMaxChunks / 2;
    // Readable bytes after every text, as after the lexer's own.
    static constexpr std::size_t kSlack = 16;

    // Room for `n` more bytes in the producer's chunk; false when stopped
    // (the producer then has no chunk, and every later record is dropped).
    bool reserve(std::size_t n) {
        return (writing_ != nullptr && writing_->capacity - writing_->used >= n) || nextChunk(n);
    }
    bool nextChunk(std::size_t n);
    void publish();
    std::unique_ptr<Chunk> newChunk(std::size_t capacity);
    void recycle(std::unique_ptr<Chunk> chunk);

    // The pipe whose producer runs on this thread, if any.
    static thread_local const TokenPipe* producing;

    std::thread thread_;

    // What both threads use, under the lock.
    std::mutex mutex_;
    std::condition_variable filled_;
    std::condition_variable freed_;
    std::deque<std::unique_ptr<Chunk>> full_;  // in the order written
    std::vector<std::unique_ptr<Chunk>> free_;
    std::size_t chunkCount_ = 0;  // standard chunks in existence
    bool finished_ = false;
    bool producerWaiting_ = false;
    // Read by the producer when it needs a chunk; set under the lock.
    std::atomic<bool> stopping_{false};

    // Each thread's own fields on cache lines of their own: a field one
    // thread writes for every token must not share a line the other reads.
    alignas(64) std::unique_ptr<Chunk> writing_;  // the producer's

    alignas(64) std::unique_ptr<Chunk> reading_;  // the consumer's
    std::size_t readAt_ = 0;
    Token token_;
    std::string_view logLine_;
    bool ended_ = false;
};

