#pragma once
// Result codes of the header reader and writer, beside the shared list of
// platform/ResultCodes.h.
#include "platform/ResultCodes.h"

namespace rc {
inline constexpr int HEADER_NO_OUTPUT = -71;         // an out argument is missing
inline constexpr int HEADER_TEXT_BEFORE_BLOCK = -74; // text ends or a line is too long before the header block
inline constexpr int HEADER_BLOCK_DAMAGED = -75;     // text ends or a line is too long inside the header block
inline constexpr int HEADER_NOT_LOADED = -79;        // no header loaded
inline constexpr int NO_SECTION_HEADER = -65;        // a section's page header cannot be read
inline constexpr int XREF_NUMBER_NOT_FOUND = -52;    // number not in the cross-reference table
inline constexpr int XREF_TABLE_EMPTY = -54;         // the cross-reference table holds no record
inline constexpr int DATABASE_FAILED = -91;          // a reference database is missing, locked or damaged
}  // namespace rc
