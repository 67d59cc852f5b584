#pragma once
// Splits a document's plain text into levelled items: PART headings,
// article headings, numbered paragraphs nested by their sequence, notes
// and text lines, handed out in batches that end with a group.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct ImportItem {
    std::uint32_t level = 0;   // 0..11, or 15 for a warning line
    int length = 0;
    const char* text = nullptr;  // into the parser's text, not terminated
};

struct ImportItemBatch {
    static constexpr int kCapacity = 120;
    int count = 0;
    int remaining = 0;
    std::array<ImportItem, kCapacity> items{};
};

class PARParse {
public:
    static constexpr int kMaxDepth = 12;
    static constexpr std::uint8_t kUncertainLevel = 15;

    PARParse(std::string_view text, int numberedFile);

    // 1 when items were produced, 0 at the end.
    int fillBatch(ImportItemBatch& batch);

    struct Item {
        const char* text = nullptr;
        int length = 0;
        std::uint8_t level = 0;
        bool lastOfGroup = false;
        bool uncertain = false;
    };
    // false at the end.
    bool nextItem(Item& item);

    int depth = 0;
    std::array<int, 14> levels{};  // [0] PART, [1] article major, [2..12] paragraphs, [13] article minor
    int numberedFile = 0;

private:
    struct LineStart {
        int cls = 6;
        int first = 0;
        int second = 0;
        std::size_t afterNumber = 0;  // where the title or text begins
    };
    void beginLine(std::size_t from, bool tabsToBlanks);
    LineStart classifyLineStart(std::size_t at, std::size_t end) const;
    int classifyInline(std::size_t at, std::size_t end) const;
    bool noteAt(std::size_t at, std::size_t end, std::size_t* textFrom) const;
    // Length of a number at p (0: none); its value in value.
    std::size_t numberAt(std::size_t p, std::size_t end, int& value) const;
    std::size_t nextInline(std::size_t from, std::size_t end, std::size_t notBefore) const;
    std::size_t noteEnd(std::size_t from, std::size_t end) const;
    void applyParagraphNumber(int n, bool& uncertain);
    std::size_t lineEndFrom(std::size_t from, std::size_t* nextStart) const;
    std::uint8_t levelByDepth() const { return static_cast<std::uint8_t>(depth < 2 ? 0 : depth - 1); }

    std::string text_;
    bool atLineStart_ = true;
    std::size_t cursor_ = 0;
    std::size_t lineEnd_ = 0;
    std::size_t nextLineStart_ = 0;
    std::array<int, 13> uncertainMarks_{};
    int markDepth_ = 0;
    bool havePending_ = false;
    Item pending_{};
    bool deepLogged_ = false;
};
