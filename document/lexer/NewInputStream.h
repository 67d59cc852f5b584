#pragma once
// Opens a section or entity file for reading, in binary (the lexer drops a
// carriage return before a line feed itself).  Empty when the path names no
// regular file or it cannot be opened.

#include <istream>
#include <memory>
#include <string>

std::unique_ptr<std::istream> NewInputStream(const std::string& path);
