#pragma once
// The lexer under the SGML parser.  It reads a structured section from a
// file or from memory, together with the entity files it includes, and
// delivers one token per call: a start tag with its attributes, an end tag
// or a comment, each with the character data read before it.  It handles
// entity and document type declarations itself, wraps the designations of
// published standards found in character data in `standref` elements, and
// owns the conversion log.
//
// Input is read line by line in pieces of at most 79 bytes into a fixed
// region per input level; a line is kept whole in the region when it fits,
// so that reads cut neither tags nor designations.  Text is code page 437
// bytes; a carriage return before a line feed is dropped.
//
// Entity files resolve against the folder of the document and may not leave
// a root: the master-library folder that holds the document, else the
// document's own folder; for text in memory the first master-library folder
// (with none configured no entity file is opened for it).

#include <array>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "document/lexer/NameWords.h"
#include "document/output/LogSink.h"

// Whether the token read is put inline into the parser's token loop: in
// builds optimised across files (KVT_INLINE_TOKEN_READ), with GCC.
#if defined(KVT_INLINE_TOKEN_READ) && defined(__GNUC__) && !defined(__clang__)
#define KVT_TOKEN_READ_INLINE 1
#else
#define KVT_TOKEN_READ_INLINE 0
#endif

class ConversionLogSink;

class TagServr : public LogSink {
public:
    // Token kinds of getTag.
    static constexpr int kStartTag = 0;
    static constexpr int kEndTag = 1;
    static constexpr int kComment = 2;

    // Character data of a token grows as needed; this much is kept ready.
    static constexpr std::size_t kInitialText = 24000;
    static constexpr int kMaxAttributes = 10;
    static constexpr std::size_t kMaxAttributeText = 40;
    static constexpr std::size_t kMaxTagName = 41;
    static constexpr int kMaxLevel = 3;
    static constexpr std::size_t kRegionSize = 321;
    static constexpr std::size_t kMiddle = 160;
    static constexpr std::size_t kReadLength = 79;
    static constexpr std::size_t kMaxCarry = 40;
    static constexpr std::size_t kStoreSize = 8192;

    // Marks the lexer puts into character data.
    static constexpr char kLineStartMark = static_cast<char>(0xB7);
    static constexpr char kJoinMark = static_cast<char>(0xB6);

    TagServr();
    ~TagServr() override;
    TagServr(const TagServr&) = delete;
    TagServr& operator=(const TagServr&) = delete;

    // Forgets every input, the entity declarations and the standard
    // reference state; the log stays as it is.
    void resetInput();
    // What the parser selected to read (after resetInput).
    void setDocumentPath(std::string path);
    void setMemoryText(std::string_view text);  // copied
    // The same without a copy: the text must stay valid until the next
    // input is selected.
    void setMemoryTextView(std::string_view text);
    const std::string& documentPath() const { return documentPath_; }

    // Opens the conversion log when a log folder is set ("EViewer.txt" for
    // English, else "FViewer.txt"), then makes `document` input level 1
    // under the document path.  1 when the level was entered.
    int openTraceFile(bool english, std::unique_ptr<std::istream> document);
    // Makes the memory text input level 1; 0 when a level is already open.
    int openBuffer();
    // Releases every level's input; the level stays as it is.
    void closeInputs();

    // Next token: 1 with kind and name (at most 41 characters) set, 0 at
    // the end of the input or after a read error.  text() and the
    // attributes then describe it.
    int getTag(int& kind, std::string& name) {
        const int found = readTag(kind);
        name.assign(name_.view());
        return found;
    }
    // The same with the name left in the lexer (tokenName), not copied.
    int nextToken(int& kind) { return readTag(kind); }
    // The last token's name; valid until the next token.
    std::string_view tokenName() const { return name_.view(); }
    // Its bytes as namewords::ofPadded gives them, for a name of 1 to 16 bytes.
    std::uint64_t tokenNameLow() const { return name_.low(); }
    std::uint64_t tokenNameHigh() const { return name_.high(); }

    // Text of the first element `name` within the first windowLength bytes
    // of the current input (letter case ignored); to the window's end when
    // its end tag is not there.  1 when found.  The view stays valid until
    // the next call.
    int findElementText(std::string_view name, std::string_view& text, int windowLength);

    std::string_view text() const { return text_.view(); }
    // False when text() holds no "&" (it may hold one when true).
    bool textMayHoldAmpersand() const { return text_.mayHoldAmpersand(); }
    int attributeCount() const { return attributeCount_; }
    std::string_view attributeName(int i) const;   // 0-based
    std::string_view attributeValue(int i) const;
    int level() const { return level_; }
    int declaredEntityCount() const { return static_cast<int>(entityMap_.size()); }

    // Configuration.
    void setLogFolder(std::string folder) { logFolder_ = std::move(folder); }
    void setLogSink(ConversionLogSink* sink) { logSink_ = sink; }
    void setMasterLibraryFolders(std::vector<std::string> folders) { libraryFolders_ = std::move(folders); }

    // The conversion log: three blanks per open input level (at least
    // three), then the message.  The formatter and the writers log here
    // through LogSink.
    void logFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void logMessage(std::string_view message) override;
    void logLine(std::string_view message) override;  // without indentation
    bool logging() const override { return logSink_ != nullptr || logStream_ != nullptr; }
    void flushLog();
    bool logOpen() const { return logStream_ != nullptr; }

private:
    enum class Fill { Ok, Nothing, EndOfLevel, Error };
    enum class Mode { Normal, Tag, Comment };

    // The character data of a token.  Its buffer is kept longer than the
    // text, so that pieces from a region are copied in whole sixteen-byte
    // steps; it grows as needed.
    class TokenText {
    public:
        std::string_view view() const { return std::string_view(buffer_.data(), size_); }
        std::size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        char back() const { return buffer_[size_ - 1]; }
        // Noted as the text is copied, so that the parser need not look
        // for references in a text that has none.
        bool mayHoldAmpersand() const { return ampersand_; }
        void clear() {
            size_ = 0;
            ampersand_ = false;
        }
        void reserve(std::size_t n) { ensure(n); }
        void push_back(char c) {
            ensure(size_ + 1);
            buffer_[size_++] = c;
            if (c == '&') ampersand_ = true;
        }
        // `from` is followed by sixteen readable characters past n.
        void appendStepped(const char* from, std::size_t n);

    private:
        void ensure(std::size_t n) {
            if (n + kSlack > buffer_.size()) grow(n);
        }
        void grow(std::size_t n);
        static constexpr std::size_t kSlack = 16;
        std::string buffer_;
        std::size_t size_ = 0;
        bool ampersand_ = false;
    };

    // A token's name, kept in place: names are short, and setting one is
    // a fixed copy with no call (a region is followed by sixteen readable
    // characters).  A longer one goes to the heap.
    class TokenName {
    public:
        std::string_view view() const {
            return std::string_view(long_ ? heap_.data() : inPlace_.data(), size_);
        }
        operator std::string_view() const { return view(); }
        void clear() {
            size_ = 0;
            long_ = false;
        }
        std::uint64_t low() const { return low_; }
        std::uint64_t high() const { return high_; }
        // The name is n (1 to 8) letters whose lower-case first word (as
        // namewords::ofPadded gives it) is `lowerLow`, in any letter case.
        // Decided without a branch on the name: OR-ing 0x20 into a byte
        // makes the lower-case letter of either case and of nothing else.
        bool isLettersNoCase(std::size_t n, std::uint64_t lowerLow) const {
            const std::uint64_t fold = 0x2020202020202020ull & namewords::kByteMask[n];
            return !long_ & (size_ == n) & ((low_ | fold) == lowerLow);
        }
        // n characters at `from`, which is followed by sixteen readable ones.
        [[gnu::always_inline]] void setFromRegion(const char* from, std::size_t n) {
            if (n <= 16) {
                std::memcpy(inPlace_.data(), from, 16);
                size_ = n;
                long_ = false;
                namewords::ofPadded(from, n, low_, high_);
                return;
            }
            assign(std::string_view(from, n));
        }
        TokenName& operator=(std::string_view text) {
            assign(text);
            return *this;
        }

    private:
        void assign(std::string_view text) {
            if (text.size() <= inPlace_.size()) {
                std::memcpy(inPlace_.data(), text.data(), text.size());
                size_ = text.size();
                long_ = false;
                if (size_ <= 16) namewords::ofBytes(text.data(), size_, low_, high_);
            } else {
                heap_.assign(text);
                size_ = text.size();
                long_ = true;
            }
        }
        std::array<char, 64> inPlace_{};
        std::size_t size_ = 0;
        bool long_ = false;
        std::uint64_t low_ = 0;
        std::uint64_t high_ = 0;
        std::string heap_;
    };

    // An attribute kept in place: both texts are short (kMaxAttributeText
    // at most), with room for copies in whole sixteen-byte steps.
    struct Attribute {
        static constexpr std::size_t kRoom = (kMaxAttributeText + 15) / 16 * 16;
        std::array<char, kRoom> name{};
        std::array<char, kRoom> value{};
        std::size_t nameSize = 0;
        std::size_t valueSize = 0;
        std::string_view nameView() const { return std::string_view(name.data(), nameSize); }
        std::string_view valueView() const { return std::string_view(value.data(), valueSize); }
    };

    struct Level {
        std::unique_ptr<std::istream> stream;
        bool memory = false;
        std::size_t memoryPos = 0;
        // Memory input: when known, no control character lies in
        // [memoryPos, memoryStop) and one (or the end) stands at memoryStop.
        std::size_t memoryStop = 0;
        bool memoryStopKnown = false;
        std::string folder;  // drive and folder of the level's file
        // The region is a window into a larger store that slides on as
        // pieces are read, so that the unread rest is seldom moved.
        // Sixteen more characters may be read past a region's last one.
        std::array<char, kStoreSize + 16> store{};
        std::size_t base = 0;
        char* region() { return store.data() + base; }
        const char* region() const { return store.data() + base; }
        std::size_t pos = 0;
        std::size_t end = 0;
        // The first line end at or after breakFrom is at breakAt (the end
        // when none); breakFrom is npos when the region changed since.
        mutable std::size_t breakFrom = std::string::npos;
        mutable std::size_t breakAt = 0;
        // No line end lies in the store from openFrom to the region's end;
        // npos when not known.  A store position, so that it stands while
        // the window slides; kept through every change of the region.
        mutable std::size_t openFrom = std::string::npos;
        // The markup start last found by a scan and where its name ends,
        // so that the token read there does not look at it again.
        mutable std::size_t markupAt = std::string::npos;
        mutable std::size_t markupNameStop = 0;
        // Where in the store a closing tag was last inserted (npos: none).
        std::size_t closeAt = std::string::npos;
        // Whatever was found in the region no longer holds.
        void regionChanged() {
            breakFrom = std::string::npos;
            markupAt = std::string::npos;
        }
        // The first line end at or after the read position as an offset
        // from it (the unread length when none), npos when not known.
        std::size_t knownLineEnd() const {
            return breakFrom <= pos && pos <= breakAt ? breakAt - pos : std::string::npos;
        }
        // The same made known again after the region changed.
        void setKnownLineEnd(std::size_t offset) {
            if (offset == std::string::npos) return;
            breakFrom = pos;
            breakAt = pos + offset;
        }
    };

    // Input of a level.
    int peekByte(Level& level);
    int getByte(Level& level);
    bool inputExhausted(Level& level);
    bool inputFailed(const Level& level) const;
    std::size_t readPiece(Level& level, char* out, std::size_t max);
    Fill refill(Level& level);

    void enterLevel(std::unique_ptr<std::istream> stream, bool memory, std::string folder);
    void leaveLevel();
    void enterEntity(const std::string& declaredPath);
    std::string resolveEntityPath(const std::string& declaredPath) const;
    std::string entityBaseFolderForMessage() const;

    // Region scanning.
    std::size_t lineEnd(const Level& level, std::size_t from) const;
    [[gnu::noinline]] std::size_t findLineEnd(const Level& level, std::size_t from) const;
    // Where the name of the markup starting at p ends (its first blank,
    // ">" or line end, else the region end); npos when p starts none.
    std::size_t markupNameEnd(const Level& level, std::size_t p) const;
    std::size_t pieceEnd(const Level& level, std::size_t from) const;
    // The same with the end of the line that holds `from` already known.
    std::size_t pieceEnd(const Level& level, std::size_t from, std::size_t lineStop) const;
    std::size_t nextMarkupStart(const Level& level, std::size_t from, std::size_t to) const;

    std::size_t parseAttributes(const Level& level, std::size_t from, std::size_t to, bool midLine);
    void addAttribute(std::string_view name, std::string_view value);
    // The same for texts in the region (followed by sixteen readable characters).
    void addRegionAttribute(std::string_view name, std::string_view value);
    // The next free attribute slot, sized for the name and value (each cut
    // to what a slot keeps); null when every slot is taken.
    Attribute* takeAttributeSlot(std::string_view name, std::string_view value);
    void readEntityDeclaration(const Level& level, std::size_t from, std::size_t to);
    // A piece of the region at the read level (followed by sixteen
    // readable characters).
    void appendText(const char* piece, std::size_t n) { text_.appendStepped(piece, n); }

    bool makeRoom(Level& level, std::size_t extra, std::size_t& anchor);
    void insertInRegion(Level& level, std::size_t at, std::string_view text, std::size_t known);
    // pieceStop: where the piece at the read position ends, npos when the
    // region was changed; lineStop: the end of the line at the read position.
    int insertStandardRefOpen(std::size_t& pieceStop, std::size_t lineStop);
    // The same once a designation may start at `first` (its separator
    // before it), the piece ending at `limit`: most pieces hold none.
    [[gnu::noinline]] int insertStandardRefOpenAt(std::size_t& pieceStop, std::size_t limit, std::size_t first,
                                                  int firstSeparator);
    int insertStandardRefClose(std::size_t restLength, std::string_view idref);

    // Where the program is optimised across files (KVT_INLINE_TOKEN_READ),
    // the read is put into the parser's token loop, its one hot caller: a
    // token then costs no call and no second save of the registers.
#if KVT_TOKEN_READ_INLINE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"  // its body is in another file until the link
    [[gnu::always_inline]] int readTag(int& kind);
#pragma GCC diagnostic pop
#else
    int readTag(int& kind);
#endif

    void vlog(const char* format, va_list args);
    void writeLog(std::string line);

    TokenText text_;
    TokenName name_;
    int attributeCount_ = 0;
    std::array<Attribute, kMaxAttributes> attributes_;
    bool attributesEnded_ = false;
    std::unordered_map<std::string, std::string> entityMap_;

    std::string documentPath_;
    std::string memoryCopy_;
    std::string_view memoryText_;
    bool haveMemoryText_ = false;
    std::string logFolder_;
    std::unique_ptr<std::ofstream> logStream_;
    ConversionLogSink* logSink_ = nullptr;
    std::string elementText_;
    std::vector<std::string> libraryFolders_;

    bool manualStandref_ = false;
    int pendingAutoStandrefs_ = 0;
    std::string carry_;

    int level_ = 0;
    std::array<Level, kMaxLevel + 1> levels_;  // [0] unused
};
