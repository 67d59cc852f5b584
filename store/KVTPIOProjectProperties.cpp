/*
 * Changes header fields of an open slot in memory only and raises headerChanged, the flag that
 * writeProjectHeader tests before it writes anything.
 */
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

namespace {

long numberValue(std::string_view text) { return std::strtol(std::string(text).c_str(), nullptr, 10); }

}  // namespace

int KVTPIO::clearCustomHeaderLayout(int slot) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    if (s.header->customLayout != 0) {
        s.header->customLayout = 0;
        s.headerChanged = 1;
    }
    return rc::OK;
}

int KVTPIO::setLOCNumberSuffix(int slot, std::string_view text) {
    if (const int r = checkSlot(slot); r != rc::OK) return r;
    ProjectSlot& s = *slotAt(slot);
    auto& field = s.header->contentsNumberSuffix;
    const std::string before(field.data(), strnlen(field.data(), field.size()));
    // The last byte is kept out of the copy, so after the zero fill the field stays terminated
    // however long the text is.
    const std::string_view kept = text.substr(0, field.size() - 1);
    field.fill('\0');
    kept.copy(field.data(), kept.size());
    if (numberValue(before) != numberValue(kept)) s.headerChanged = 1;
    return rc::OK;
}
