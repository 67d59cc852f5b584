#pragma once
// Helpers on the cell run of one header item (its text as cells, so that it
// can be cut and wrapped cell by cell). The line-break character 0x0E in a
// run separates what goes on different header rows. Also used by the header
// preview for its own drawing.

#include "common/Cell.h"

inline constexpr std::uint8_t kHeaderLineBreak = 0x0E;
inline constexpr std::uint8_t kHeaderHardSpace = 0xB0;
inline constexpr std::uint8_t kHeaderRunAttr = 0x20;  // filler attribute of a run

// 1 when the run holds line breaks and each of its first `rows` parts before
// the last fits `width` characters (the last part is never measured).
// Otherwise 0; when a part is too wide every line break of the run has first
// been turned into a blank, so that the whole text wraps.
int checkFieldWidths(Cell* run, int length, int rows, int width);

// Copies the characters from `position` up to the next line break into
// dest (at most `room` of them, no terminator); `end` becomes the index of
// the last character written (-1: none) and `position` moves past the line
// break. 1 when another line break follows further on, else 0. When no line
// break follows the position at all, nothing is copied and 0 is returned.
int extractNextField(int& end, int& position, int last, char* dest, const Cell* run, int room);
