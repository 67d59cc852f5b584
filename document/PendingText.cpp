#include "document/PendingText.h"

#include <algorithm>

PendingText::PendingText() {
    text_.reserve(kMaxText);
    attributes_.reserve(kMaxAttributes);
}

std::size_t PendingText::appendText(std::string_view text) {
    const std::size_t room = kMaxText - text_.size();
    const std::size_t n = std::min(room, text.size());
    text_.append(text.substr(0, n));
    return text.size() - n;
}

bool PendingText::addAttribute(AttributePair pair) {
    if (attributes_.size() >= kMaxAttributes) return false;
    attributes_.push_back(pair);
    return true;
}
