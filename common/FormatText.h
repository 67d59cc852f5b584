#pragma once
#include <string>

// printf into a string of exactly the needed length (the arguments are
// checked against the format by the compiler).
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
