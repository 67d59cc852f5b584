#include <cstdio>

#include "store/KVTPIO.h"
#include "store/SectionRef.h"

namespace {

// File names keep letters, digits, '_' and '-'; any other byte of a damaged
// or foreign number would change what the name names.
char fileNameByte(char c) {
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                      c == '-';
    return keep ? c : '_';
}

}  // namespace

std::string KVTPIO::getSectionFileBase(codenum code, bool withSeparators) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return {};
    const SectionRecord& r = *ref.record;
    std::string base;
    for (std::size_t i = 0; i < 5 && r.number[i] != '\0'; ++i) base += fileNameByte(r.number[i]);
    // Only a six-character (2004) number carries levels.
    if (base.size() < 5 || r.number[5] == '\0') return base;
    base += fileNameByte(r.number[5]);
    auto addLevel = [&](std::uint8_t level) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%2.2d", level & 0x7F);
        if (withSeparators) base += '_';
        base += digits;
    };
    if (r.level1 & SectionEntry::kLevelPresent) {
        addLevel(r.level1);
        if (r.level2 & SectionEntry::kLevelPresent) addLevel(r.level2);
    }
    return base;
}
