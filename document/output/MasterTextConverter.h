#pragma once
// Converts a master section's structured text into legacy section text for
// the project store, which hands masters out in that form.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The legacy text of every section in `structured`, beginning with its own
// 48-byte ruler line; `privacy` 0 keeps everything, 1 only what is not
// public, 2 only what is not private.  0 (an empty result when nothing
// passed).
int convertMasterText(std::string_view structured, int french, int outputOption, int privacy, std::string& result);

// The same text handed to `piece` in order, a piece of about `pieceBytes`
// at a time as it is made, so that a large output need not be held whole
// (a writer of files passes each piece on).  0.
int convertMasterTextInPieces(std::string_view structured, int french, int outputOption, int privacy,
                              const std::function<void(std::string_view)>& piece,
                              std::size_t pieceBytes = std::size_t{1} << 16);
