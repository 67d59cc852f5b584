#pragma once
#include <string>
#include <string_view>

// Word-wraps `text` at `width` columns and gives its n-th line (from 1) in
// `destination`: each line is cut after the last blank that fits, and the
// blanks at the start of the next line are skipped.  A word longer than the
// width is never placed: wrapping ends before it.  Returns the length of
// that line without trailing blanks (destination holds that much), or 0
// when the text has fewer than n lines or is empty.
int wrapLineAt(std::string& destination, int width, std::string_view text, int n);
