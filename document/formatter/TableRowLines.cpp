#include "document/formatter/TableRowLines.h"

#include <algorithm>

std::string* TableRowLines::line(int i) {
    if (i < 0) return nullptr;
    while (count_ <= i) {
        const std::size_t next = static_cast<std::size_t>(count_);
        if (next < lines_.size()) {
            // Blanked as far as anything was written; the rest is blank still.
            std::fill_n(lines_[next].begin(), extent_, ' ');
        } else {
            lines_.emplace_back(static_cast<std::size_t>(kLineChars), ' ');
        }
        ++count_;
    }
    return &lines_[static_cast<std::size_t>(i)];
}

void TableRowLines::reset() {
    for (std::string& l : lines_) std::fill_n(l.begin(), extent_, ' ');
    count_ = 0;
    extent_ = 0;
}

bool TableRowLines::write(int i, int from, int to, std::string_view chars) {
    std::string* l = line(i);
    if (!l) return false;
    from = std::max(from, 0);
    to = std::min(to, kLineChars - 1);
    wrote(std::min(to + 1, from + static_cast<int>(chars.size())));
    for (int k = 0; from + k <= to && k < static_cast<int>(chars.size()); ++k)
        (*l)[static_cast<std::size_t>(from + k)] = chars[static_cast<std::size_t>(k)];
    return true;
}
