#pragma once
// The recent-file list as the registry keeps it: "Recent File List",
// values "File1" to "File8".

#include <string>
#include <vector>

class RecentFileRegistry {
public:
    static constexpr int kEntries = 8;
    static constexpr const char* kSection = "Recent File List";

    // The entries present, in order.
    static std::vector<std::string> read();
    // Writes the list (at most 8), removing the entries beyond it.
    static bool write(const std::vector<std::string>& entries);
    // Removes every entry.
    static bool clear();
};
