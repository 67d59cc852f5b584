/*
 * Cuts plain text into items one at a time and gathers them into batches. fillBatch pulls from
 * nextItem, which classes the text at cursor_ by the line-start rules or the narrower inline ones,
 * as atLineStart_ says, then peeks at the next line to see whether the group ends. The classes are
 * 0 PART heading, 1 note, 2 article such as 1.2, 3 article with a bare number, 4 paragraph number
 * such as .3, 5 text, 6 empty. Nesting is carried in depth and levels from call to call, and item
 * texts point into text_.
 */
#include "text/imports/PARParse.h"

#include <cctype>

#include "text/imports/ImportLog.h"

namespace {
bool blank(char c) { return c == ' ' || c == '\t'; }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool startsNoCase(std::string_view s, std::string_view word) {
    if (s.size() < word.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(s[i])) != word[i]) return false;
    return true;
}
constexpr const char* kUncertainText = "Paragraph level is uncertain";
}  // namespace

PARParse::PARParse(std::string_view text, int numbered) : numberedFile(numbered), text_(text) {
    // A zero in the text would end a line early.
    for (auto& c : text_)
        if (c == '\0') c = ' ';
}

std::size_t PARParse::lineEndFrom(std::size_t from, std::size_t* nextStart) const {
    std::size_t n = text_.size(), e = from;
    while (e < n && text_[e] != '\r' && text_[e] != '\n') ++e;
    if (nextStart) {
        if (e >= n) *nextStart = n;
        else if (text_[e] == '\r' && e + 1 < n && text_[e + 1] == '\n') *nextStart = e + 2;
        else *nextStart = e + 1;
    }
    return e;
}

// Tabs are overwritten one for one, so the text keeps its length and item pointers already handed
// out stay valid. With atLineStart_ cleared, the next nextItem call uses the inline classes.
void PARParse::beginLine(std::size_t from, bool tabsToBlanks) {
    lineEnd_ = lineEndFrom(from, &nextLineStart_);
    cursor_ = from;
    while (cursor_ < lineEnd_ && blank(text_[cursor_])) ++cursor_;
    if (tabsToBlanks)
        for (std::size_t i = cursor_; i < lineEnd_; ++i)
            if (text_[i] == '\t') text_[i] = ' ';
    atLineStart_ = false;
}

// Refuses a leading zero and a number that runs into anything but a blank or period: "12) a" gives
// 0. value may have changed even then.
std::size_t PARParse::numberAt(std::size_t p, std::size_t end, int& value) const {
    std::size_t q = p;
    if (q >= end || !digit(text_[q]) || text_[q] == '0') return 0;
    value = 0;
    while (q < end && digit(text_[q])) {
        if (q - p >= 9) return 0;  // no paragraph number is that long
        value = value * 10 + (text_[q] - '0');
        ++q;
    }
    if (q < end && !blank(text_[q]) && text_[q] != '.') return 0;
    return q - p;
}

// Both words are nine characters long, so the colon is sought right after them, up to offset 28.
// textFrom gets the first nonblank after it, or end.
bool PARParse::noteAt(std::size_t at, std::size_t end, std::size_t* textFrom) const {
    std::string_view s(text_.data() + at, end - at);
    if (!startsNoCase(s, "SPEC NOTE") && !startsNoCase(s, "REDACTEUR")) return false;
    auto colon = s.find(':', 9);
    if (colon == std::string_view::npos || colon > 28) return false;
    if (textFrom) {
        std::size_t t = at + colon + 1;
        while (t < end && blank(text_[t])) ++t;
        *textFrom = t;
    }
    return true;
}

int PARParse::classifyInline(std::size_t at, std::size_t end) const {
    if (at >= end) return 6;
    int v;
    if (text_[at] == '.' && numberAt(at + 1, end, v) > 0) return 4;
    if (noteAt(at, end, nullptr)) return 1;
    return 5;
}

PARParse::LineStart PARParse::classifyLineStart(std::size_t at, std::size_t end) const {
    LineStart r;
    r.afterNumber = at;
    if (at >= end) return r;  // 6: empty
    std::string_view s(text_.data() + at, end - at);
    if (startsNoCase(s, "PART ") || startsNoCase(s, "PARTIE ")) {
        std::size_t p = at + (startsNoCase(s, "PART ") ? 5 : 7);
        while (p < end && blank(text_[p])) ++p;
        int v;
        r.cls = 0;
        r.first = numberAt(p, end, v) > 0 ? v : -1;
        return r;
    }
    if (noteAt(at, end, nullptr)) {
        r.cls = 1;
        return r;
    }
    int n, m;
    std::size_t len = numberAt(at, end, n);
    if (len > 0 && len <= 2 && at + len < end && text_[at + len] == '.') {
        char d = text_[at];
        std::size_t mlen = numberAt(at + len + 1, end, m);
        // 31.4 passes with first 31 and second 4; 4.1 or 45.2 begins an article only while
        // numberedFile is set, because the test looks at the first digit alone.
        if (mlen > 0 && (d <= '3' || numberedFile)) {
            r.cls = 2;
            r.first = n;
            r.second = m;
            r.afterNumber = at + len + 1 + mlen;
            return r;
        }
    }
    if (numberedFile && len > 0 && len <= 2 && at + len < end && text_[at + len] == ' ') {
        r.cls = 3;
        r.first = n;
        r.afterNumber = at + len;
        return r;
    }
    if (text_[at] == '.' && numberAt(at + 1, end, n) > 0) {
        r.cls = 4;
        r.second = n;
        return r;
    }
    r.cls = 5;
    return r;
}

// The start of the next paragraph number or note after the word at from
// (never before notBefore), or the end of the line.
std::size_t PARParse::nextInline(std::size_t from, std::size_t end, std::size_t notBefore) const {
    std::size_t p = from;
    for (;;) {
        while (p < end && !blank(text_[p])) ++p;
        while (p < end && blank(text_[p])) ++p;
        if (p >= end) return end;
        if (p >= notBefore) {
            int c = classifyInline(p, end);
            if (c == 4 || c == 1) return p;
        }
    }
}

std::size_t PARParse::noteEnd(std::size_t from, std::size_t end) const {
    std::size_t p = from;
    if (p < end) --p;  // let the first word of the note's text be looked at too
    for (;;) {
        std::size_t q = nextInline(p, end, from);
        if (q >= end) return end;
        if (classifyInline(q, end) == 1) return q;
        std::size_t b = q;
        while (b > from && blank(text_[b - 1])) --b;
        if (b > from && (text_[b - 1] == '.' || text_[b - 1] == ':')) return q;
        p = q;
    }
}

// Finds the level from the sequence alone. A 1 opens a deeper level, the next number in turn
// stays, and another goes back to the nearest outer level it continues, or stays when none fits.
// In an article, after .1 .2 .3 and a nested .1 .2, a .4 is not 2 + 1 but is 3 + 1 at depth 2, so
// it returns there.
void PARParse::applyParagraphNumber(int n, bool& uncertain) {
    int d = depth;
    if (n == 1) {
        // Depth 13 is refused because levels[13] holds the article's minor number, which a
        // paragraph would overwrite.
        if (d + 1 > kMaxDepth) {
            if (!deepLogged_) {
                deepLogged_ = true;
                importLog("PARParse: paragraphs nested deeper than 12 levels are kept at the deepest level.");
            }
            depth = kMaxDepth;
        } else {
            depth = d + 1;
        }
    } else if (d < 2) {
        depth = d + 1;
    } else if (n != levels[static_cast<std::size_t>(d)] + 1) {
        for (int x = d - 1; x >= 2; --x) {
            if (levels[static_cast<std::size_t>(x)] + 1 == n) {
                depth = x;
                break;
            }
        }
    }
    levels[static_cast<std::size_t>(depth)] = n;
    // When a nested number equals its parent's, the one after it would fit both levels: with .2
    // nested under .2, a following .3 is taken at the deeper one.
    uncertain = depth >= 3 && n == levels[static_cast<std::size_t>(depth - 1)];
}

// Goes round the loop again only to pass an empty line. Before returning an item it places the
// cursor for the next call: further along the line, or on the next line as a fresh start or a
// continuation.
bool PARParse::nextItem(Item& item) {
    item = Item{};
    std::size_t n = text_.size();
    std::size_t itemStart = 0, itemEnd = 0;
    bool levelSet = false;
    for (;;) {
        if (atLineStart_) {
            if (cursor_ >= n || text_.empty()) return false;
            beginLine(cursor_, true);
            LineStart ls = classifyLineStart(cursor_, lineEnd_);
            itemStart = cursor_;
            switch (ls.cls) {
            case 0: {
                if (lineEnd_ - cursor_ <= 28) itemEnd = lineEnd_;
                else itemEnd = nextInline(cursor_, lineEnd_, cursor_ + 4);
                depth = 0;
                levels[0] = ls.first;
                // One below the PART number, so that its first article counts as the next in turn:
                // after PART 2 this is 1, and 2.1 matches major 1 + 1 with minor 1.
                levels[1] = ls.first - 1;
                break;
            }
            case 2:
            case 3: {
                itemEnd = nextInline(ls.afterNumber, lineEnd_, ls.afterNumber);
                for (std::size_t i = ls.afterNumber; i < itemEnd; ++i)
                    if (static_cast<unsigned char>(text_[i]) == 0xA0) {
                        text_[i] = ' ';
                        break;
                    }
                depth = 1;
                levels[1] = ls.first;
                levels[13] = ls.second;
                if (ls.cls == 2) numberedFile = 0;
                break;
            }
            case 4: {
                int v = 0;
                numberAt(cursor_ + 1, lineEnd_, v);
                applyParagraphNumber(v, item.uncertain);
                itemEnd = nextInline(cursor_, lineEnd_, cursor_ + 1);
                break;
            }
            case 1: {
                std::size_t from = cursor_;
                noteAt(cursor_, lineEnd_, &from);
                itemEnd = noteEnd(from, lineEnd_);
                // A note takes the level of the paragraph it follows, but 1 directly under a PART
                // or article: depth 3 gives 2, depth 0 gives 1.
                item.level = static_cast<std::uint8_t>(depth <= 1 ? 1 : levelByDepth());
                levelSet = true;
                break;
            }
            default:  // text or empty: the rest of the line
                itemEnd = lineEnd_;
                break;
            }
        } else {
            int c = classifyInline(cursor_, lineEnd_);
            // Reached on a blank continuation line: it gives no item, and the line after it is
            // judged by the line-start rules again.
            if (c == 6) {  // nothing more on this line
                atLineStart_ = true;
                cursor_ = nextLineStart_;
                continue;
            }
            itemStart = cursor_;
            if (c == 4) {
                int v = 0;
                numberAt(cursor_ + 1, lineEnd_, v);
                applyParagraphNumber(v, item.uncertain);
                itemEnd = nextInline(cursor_, lineEnd_, cursor_ + 1);
            } else if (c == 1) {
                std::size_t from = cursor_;
                noteAt(cursor_, lineEnd_, &from);
                itemEnd = noteEnd(from, lineEnd_);
                item.level = static_cast<std::uint8_t>(depth <= 1 ? 1 : levelByDepth());
                levelSet = true;
            } else {
                itemEnd = lineEnd_;
            }
        }
        break;
    }
    if (!levelSet) item.level = levelByDepth();
    std::size_t e = itemEnd;
    while (e > itemStart && blank(text_[e - 1])) --e;
    item.text = text_.data() + itemStart;
    item.length = static_cast<int>(e - itemStart);

    if (itemEnd < lineEnd_) {  // more items on this line
        cursor_ = itemEnd;
        return true;
    }
    if (nextLineStart_ >= n) {
        item.lastOfGroup = true;
        atLineStart_ = true;
        cursor_ = nextLineStart_;
        return true;
    }
    std::size_t p = nextLineStart_;
    std::size_t end = lineEndFrom(p, nullptr);
    while (p < end && blank(text_[p])) ++p;
    LineStart next = classifyLineStart(p, end);
    int a = next.first, b = next.second;
    // Looking like a heading is not enough; the number must carry the sequence on. After article
    // 1.2, a line with 1.3 or 2.1 ends the group, while 3.4 is read on as text.
    bool marked = (next.cls == 0 && a == levels[0] + 1) ||
                  (next.cls == 2 && b == 1 && a == levels[1] + 1) ||
                  (a == levels[1] && b == levels[13] + 1) ||
                  (next.cls == 3 && a == levels[1] + 1) || (next.cls == 1 && depth == 0);
    if (marked) {
        item.lastOfGroup = true;
        atLineStart_ = true;
        cursor_ = nextLineStart_;
    } else {
        // read on with the inline classes only; its tabs part words as a
        // line start's do
        beginLine(nextLineStart_, true);
    }
    return true;
}

int PARParse::fillBatch(ImportItemBatch& batch) {
    int filled = 0;
    // The marks are indices into this batch, so they must not outlive it; markDepth_ does carry
    // over.
    uncertainMarks_.fill(-1);
    auto store = [&](const char* text, int length, std::uint32_t level) {
        auto& e = batch.items[static_cast<std::size_t>(filled++)];
        e.text = text;
        e.length = length;
        e.level = level;
    };
    while (filled < ImportItemBatch::kCapacity) {
        Item item;
        if (havePending_) {
            item = pending_;
            havePending_ = false;
        } else if (!nextItem(item)) {
            break;
        }
        // An uncertain item needs two slots, for itself and its warning: with 118 filled both fit,
        // with 119 it waits.
        if (item.uncertain && filled + 2 > ImportItemBatch::kCapacity) {
            // no room for its warning line: the next batch begins with it
            pending_ = item;
            havePending_ = true;
            break;
        }
        // depth grows by at most one per item, so a single step keeps pace. A new level inherits
        // its parent's mark; marks of levels left behind are overwritten on the next step down.
        if (depth > markDepth_ && markDepth_ < kMaxDepth) {
            ++markDepth_;
            uncertainMarks_[static_cast<std::size_t>(markDepth_)] =
                uncertainMarks_[static_cast<std::size_t>(markDepth_ - 1)];
        } else if (depth < markDepth_) {
            markDepth_ = depth;
        }
        store(item.text, item.length, item.level);
        if (item.uncertain) {
            uncertainMarks_[static_cast<std::size_t>(markDepth_)] = filled - 1;
            store(kUncertainText, static_cast<int>(std::char_traits<char>::length(kUncertainText)),
                  kUncertainLevel);
        }
        if (item.lastOfGroup) break;
    }
    batch.count = filled;
    batch.remaining = 0;
    if (filled == 0) return 0;
    // A mark still in force at the batch's last depth lifts the items after it by one level. For
    // 1.1, .1, .1, .2 the second .1 is uncertain at index 2, its warning is at 3, and .2 at index
    // 4 goes from level 2 to 1. The marked item keeps its own level.
    int mark = uncertainMarks_[static_cast<std::size_t>(markDepth_)];
    if (mark >= 0)
        for (int i = mark + 1; i < filled; ++i) {
            auto& e = batch.items[static_cast<std::size_t>(i)];
            if (e.level != kUncertainLevel && e.level > 0) --e.level;
        }
    return 1;
}
