/*
 * Breaks text into lines of a given width in two ways. wrapTextSpans works on the bytes and
 * returns start and length pairs, which wrapTextToList turns into strings; wrapLineAt packs the
 * text into cells, wraps them with wrapCells and keeps only the k-th line. Both skip the blanks at
 * a break, so a following line does not start with one.
 */
#include "text/lineform/WordWrap.h"

#include <algorithm>

#include "common/Cell.h"

std::vector<WrapSpan> wrapTextSpans(std::string_view text, int firstWidth, int nextWidth, int maxLines) {
    std::vector<WrapSpan> spans;
    text = text.substr(0, std::min(text.size(), kMaxWrapText));
    auto clampWidth = [](int w) { return static_cast<std::size_t>(std::clamp(w, 1, kMaxWrapWidth)); };
    const std::size_t first = clampWidth(firstWidth);
    const std::size_t next = nextWidth == kWrapSameWidth ? first : clampWidth(nextWidth);
    std::size_t p = 0;
    while (p < text.size()) {
        // Once maxLines lines are made, the rest goes unwrapped into one more span, so the result
        // can hold maxLines + 1 entries.
        if (static_cast<int>(spans.size()) >= maxLines) {
            spans.push_back({p, text.size() - p});
            break;
        }
        const std::size_t width = spans.empty() ? first : next;
        std::size_t end;  // one past the line
        if (text.size() - p <= width) {
            end = text.size();
        } else if (text[p + width] == ' ' || text[p + width - 1] == ' ') {
            end = p + width;
        } else {
            end = p + width;  // a word longer than the width is cut
            for (std::size_t i = p + width - 1; i > p; --i) {
                if (text[i] == ' ') {
                    // The blank stays at the end of its line: "ab cdef" at width 5 gives "ab " and
                    // then "cdef".
                    end = i + 1;
                    break;
                }
            }
        }
        spans.push_back({p, end - p});
        p = end;
        while (p < text.size() && text[p] == ' ') ++p;
    }
    while (!spans.empty() && spans.back().length == 0) spans.pop_back();
    return spans;
}

int wrapTextToList(StringList& list, std::string_view text, int firstWidth, int nextWidth, int maxLines) {
    // The spans index the text passed in, since wrapTextSpans shortens it only at its end.
    for (const WrapSpan& s : wrapTextSpans(text, firstWidth, nextWidth, maxLines))
        list.emplace_back(text.substr(s.start, s.length));
    return 1;
}

int wrapLineAt(std::string& destination, int width, std::string_view text, int k) {
    destination.clear();
    if (text.empty() || width <= 0 || k < 1) return 0;
    std::vector<Cell> cells(text.size() + 1, Cell{cellchar::kBlank, 0});
    packCells(cells.data(), text, 0, static_cast<int>(text.size()));
    const int last = static_cast<int>(text.size()) - 1;
    std::string line(static_cast<std::size_t>(width), ' ');
    int p = 0;
    // Lines before the k-th must be wrapped as well, because each one's start depends on where the
    // previous one broke.
    for (int n = 1; p <= last; ++n) {
        int limit = width - 1;
        const int before = p;
        wrapCells(cells.data(), p, last, line.data(), limit, false);
        if (limit < 0 || p == before) return 0;  // a word wider than the line
        if (n == k) {
            destination.assign(line.data(), static_cast<std::size_t>(limit + 1));
            while (!destination.empty() && destination.back() == ' ') destination.pop_back();
            return static_cast<int>(destination.size());
        }
        while (p <= last && cells[static_cast<std::size_t>(p)].ch == cellchar::kBlank) ++p;
    }
    return 0;
}
