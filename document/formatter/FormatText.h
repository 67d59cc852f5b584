#pragma once
#include <algorithm>
#include <cstdio>
#include <string>

// printf-style formatting into a string of exactly the needed length.
template <typename... Args>
std::string formatText(const char* fmt, Args... args) {
    const int n = std::snprintf(nullptr, 0, fmt, args...);
    std::string s(static_cast<std::size_t>(std::max(n, 0)) + 1, '\0');
    std::snprintf(s.data(), s.size(), fmt, args...);
    s.pop_back();
    return s;
}
