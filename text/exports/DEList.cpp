/*
 * Keeps output lines in a linked list and remembers the last one written; joined() adds up the
 * sizes first to reserve once.
 */
#include "text/exports/DEList.h"

DEList::Position DEList::addLine(std::string line) {
    lines_.push_back(std::move(line));
    last_ = std::prev(lines_.end());
    return *last_;
}

std::string DEList::joined() const {
    std::size_t n = 0;
    for (const auto& l : lines_) n += l.size() + 1;
    std::string out;
    out.reserve(n);
    for (const auto& l : lines_) {
        out += l;
        out += '\n';
    }
    return out;
}
