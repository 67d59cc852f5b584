#pragma once
// Result codes of the header reader and writer, beside the shared list of
// store/ResultCodes.h.
#include "store/ResultCodes.h"

namespace rc {
inline constexpr int HEADER_NO_OUTPUT = -71;         // an out argument is missing
inline constexpr int HEADER_TEXT_BEFORE_BLOCK = -74; // text ends or a line is too long before the header block
inline constexpr int HEADER_BLOCK_DAMAGED = -75;     // text ends or a line is too long inside the header block
inline constexpr int HEADER_NOT_LOADED = -79;        // no header loaded
}  // namespace rc
