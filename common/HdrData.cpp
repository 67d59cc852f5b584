/*
 * Keeps six header texts within fixed capacities, with one bit per text for those set through a
 * named setter. Those setters go through assign and then raise their bit, even when the text is
 * empty, while direct calls of assign and append leave the bits alone. Item numbers count from 1
 * and are checked before they index a table.
 */
#include "common/HdrData.h"

namespace {

// Both tables are indexed by item number less one, so their order must follow the item numbers.
constexpr std::array<int, HdrData::kItems> kCapacity = {180, 120, 28, 12, 64, 120};
constexpr std::array<std::uint8_t, HdrData::kItems> kPresence = {
    HdrData::kHasProjectLine, HdrData::kHasSectionTitle, HdrData::kHasSectionNumber,
    HdrData::kHasPageText,    HdrData::kHasDateText,     HdrData::kHasProjectLine2};

bool validItem(int item) { return item >= 1 && item <= HdrData::kItems; }

// Header texts are terminated texts: whatever follows a NUL is not part of them.
std::string_view terminated(std::string_view value) {
    const std::size_t nul = value.find('\0');
    return nul == std::string_view::npos ? value : value.substr(0, nul);
}

}  // namespace

int HdrData::capacity(int item) {
    return validItem(item) ? kCapacity[static_cast<std::size_t>(item - 1)] : 0;
}

std::uint8_t HdrData::presenceBit(int item) {
    return validItem(item) ? kPresence[static_cast<std::size_t>(item - 1)] : 0;
}

const std::string& HdrData::text(int item) const {
    // Static, so that the reference returned for an unknown item stays valid.
    static const std::string empty;
    return validItem(item) ? texts_[static_cast<std::size_t>(item - 1)] : empty;
}

void HdrData::assign(int item, std::string_view value) {
    if (!validItem(item)) return;
    std::string& t = texts_[static_cast<std::size_t>(item - 1)];
    value = terminated(value);
    t.assign(value.substr(0, static_cast<std::size_t>(capacity(item))));
}

void HdrData::append(int item, std::string_view value) {
    if (!validItem(item)) return;
    std::string& t = texts_[static_cast<std::size_t>(item - 1)];
    const std::size_t cap = static_cast<std::size_t>(capacity(item));
    // Leaving here when full also keeps cap - t.size() from wrapping below zero. Item 4 takes 12
    // characters: with 10 present, "abcd" adds "ab".
    if (t.size() >= cap) return;
    value = terminated(value);
    t.append(value.substr(0, cap - t.size()));
}

void HdrData::clear() {
    for (std::string& t : texts_) t.clear();
    presence = 0;
}

void HdrData::setProjectLine(std::string_view text) {
    assign(1, text);
    presence |= kHasProjectLine;
}

void HdrData::setSectionTitle(std::string_view text) {
    assign(2, text);
    presence |= kHasSectionTitle;
}

void HdrData::setSectionNumber(std::string_view text) {
    assign(3, text);
    presence |= kHasSectionNumber;
}

void HdrData::setPageText(std::string_view text) {
    assign(4, text);
    presence |= kHasPageText;
}

void HdrData::setDateText(std::string_view text) {
    assign(5, text);
    presence |= kHasDateText;
}

void HdrData::setProjectLine2(std::string_view text) {
    assign(6, text);
    presence |= kHasProjectLine2;
}
