#pragma once
// Rendering an element or a text apart: formatted on a fresh formatter
// state into a private line of up to 640 cells, whose cells the caller then
// reads (titles, option pieces, reference texts).  The formatter is put
// back as it was.

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Cell.h"

class CObject;
class OutputCallback;
struct LineBuffer;

// `cb` takes the lines flushed meanwhile; plainOptions() drops them, so the
// whole rendering stays in `line`.
void renderApart(CObject& node, LineBuffer& line, int language, OutputCallback& cb);

// The characters of a rendering.
std::string renderedChars(const LineBuffer& line);
// The same without leading and trailing blanks, each run of blanks one.
std::string renderedTitle(const LineBuffer& line);
// Those rules applied to characters already read.
std::string titleText(std::string_view chars);

// The characters rendering one text apart would leave in the private line,
// told without the formatter: the text without the blanks and line-break
// marks a line does not start with, and one filler after them.  False
// where only the formatter can tell: a heading pending (laid out first),
// the definition stack full (the current record would be overwritten), or
// the rest wider than the line's room (wrapped, or a warning logged).
bool renderedTextDirectly(std::string_view text, std::string_view& chars);
// The room a text rendered apart has on the private line as the formatter
// stands now; 0 where only the formatter can tell.
int directTextRoom();
// renderedTextDirectly with that room worked out before, for the texts of
// one element read together.
inline bool renderedTextDirectly(std::string_view text, std::string_view& chars, int room) {
    if (room < 1) return false;
    std::size_t p = 0;
    while (p < text.size() && (isBreakBlank(static_cast<std::uint8_t>(text[p])) ||
                               static_cast<std::uint8_t>(text[p]) == cellchar::kLineBreak))
        ++p;
    if (p < text.size() && static_cast<std::uint8_t>(text[p]) == cellchar::kFiller) ++p;
    text.remove_prefix(p);
    if (text.size() > static_cast<std::size_t>(room)) return false;
    chars = text;
    return true;
}
