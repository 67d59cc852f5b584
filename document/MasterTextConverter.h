#pragma once
// Converts a master section's structured text into legacy section text for
// the project store, which hands masters out in that form.

#include <string>
#include <string_view>

// The legacy text of every section in `structured`, beginning with its own
// 48-byte ruler line; `privacy` 0 keeps everything, 1 only what is not
// public, 2 only what is not private.  0 (an empty result when nothing
// passed).
int convertMasterText(std::string_view structured, int french, int outputOption, int privacy, std::string& result);

// Makes convertMasterText the store's master converter.  Called once at
// start-up (and by tests that hand masters out).
void installMasterTextConverter();
