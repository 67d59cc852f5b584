#pragma once
// Looking a caller's section code up, for the store's output, spawn and copy
// operations.

#include <cstdint>

#include "platform/ResultCodes.h"
#include "store/SectionRef.h"

// 0 with the section in `ref`; rc::SLOT_UNUSED for a code of an unused
// slot, rc::BAD_ARGUMENT for any other code that names no section.
inline int lookUpSection(KVTPIO& pio, codenum code, SectionRef& ref) {
    ref = SectionRef::resolve(pio, code);
    if (ref) return rc::OK;
    if (!isNoSection(code) && pio.checkSlot(codeSlot(code)) != rc::OK) return rc::SLOT_UNUSED;
    return rc::BAD_ARGUMENT;
}

// The file offset of the section's data record (the record must have one).
inline std::uint32_t sectionDataOffset(const SectionRef& ref) {
    return ref.slot->divisions->offset[static_cast<std::size_t>(codeDivision(ref.code) - 1)] + ref.record->dataOffset;
}
