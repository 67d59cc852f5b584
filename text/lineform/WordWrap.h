#pragma once
// Word wrap of one paragraph's text into lines, as the Word import and the
// reference update lay paragraphs out, and the single-line wrap that the
// re-emission uses to fill a replacement title into a header rectangle.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileHelpers.h"  // StringList

inline constexpr int kWrapSameWidth = 255;     // next width: as the first
inline constexpr int kMaxWrapWidth = 120;
inline constexpr int kMaxWrappedLines = 160;
inline constexpr std::size_t kMaxWrapText = 4096;

// One wrapped line: where it starts in the text and how many bytes it takes.
struct WrapSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

// The lines of the wrap of `text` (cut to 4096 bytes): each line takes what
// fits its width (first line `firstWidth`, later ones `nextWidth`, 255 for
// the same; widths above 120 count as 120); a line that would end inside a
// word ends after the last blank that fits, the blank staying at its end;
// a word longer than the width is cut at the width.  Blanks at the start
// of a following line are skipped.  After `maxLines` lines the rest is one
// more line.  An empty last line is left out.
std::vector<WrapSpan> wrapTextSpans(std::string_view text, int firstWidth, int nextWidth = kWrapSameWidth,
                                    int maxLines = kMaxWrappedLines);

// Appends the wrapped lines to the list; returns 1.
int wrapTextToList(StringList& list, std::string_view text, int firstWidth, int nextWidth = kWrapSameWidth,
                   int maxLines = kMaxWrappedLines);

// The k-th line (from 1) of the text word-wrapped at `width` through the
// formatter's cell wrap (a word longer than the width is never placed and
// ends the wrap), written to `destination` without its trailing blanks.
// Returns that length, 0 when the text is empty or has fewer than k lines.
int wrapLineAt(std::string& destination, int width, std::string_view text, int k);
