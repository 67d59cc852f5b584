/*
 * Stores the recent-file list as numbered profile values counted from 1, through AppProfile.
 */
#include "app/shell/RecentFileRegistry.h"

#include "platform/AppProfile.h"

namespace {
std::string entryName(int n) { return "File" + std::to_string(n); }
}  // namespace

std::vector<std::string> RecentFileRegistry::read() {
    std::vector<std::string> out;
    // Missing or empty values are skipped: with only File1 and File3 set, the result has two
    // entries.
    for (int n = 1; n <= kEntries; ++n) {
        std::string entry = AppProfile::instance().getProfileString(kSection, entryName(n), "");
        if (!entry.empty()) out.push_back(std::move(entry));
    }
    return out;
}

bool RecentFileRegistry::write(const std::vector<std::string>& entries) {
    bool ok = true;
    for (int n = 1; n <= kEntries; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        // The profile call stands before "&& ok", so one failure does not stop the remaining
        // values from being written or deleted.
        if (i < entries.size()) ok = AppProfile::instance().writeProfileString(kSection, entryName(n), entries[i]) && ok;
        else ok = AppProfile::instance().deleteProfileValue(kSection, entryName(n)) && ok;
    }
    return ok;
}

bool RecentFileRegistry::clear() { return write({}); }
