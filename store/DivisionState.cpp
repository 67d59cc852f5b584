/*
 * Gives the link arrays their "none" values, which are not zero, and on destruction deletes the
 * files that editorDataFile still names.
 */
#include "store/DivisionState.h"

#include "common/FileHelpers.h"

DivisionState::DivisionState() {
    masterCode.fill(kNoCode12);
    baseCode.fill(kNoCode12);
    conflictParent.fill(kNoCode12);
    linkedSlot.fill(kNoLinkedSlot);
}

DivisionState::~DivisionState() {
    for (int section = 1; section <= kSections; ++section)
        if (const std::string* path = editorDataFile(section)) deleteFile(*path);
}

const std::string* DivisionState::editorDataFile(int section) const {
    const std::size_t i = static_cast<std::size_t>(section - 1);
    // A nonzero length means the buffer holds text, which must not be taken for a path.
    if (!openBuffer[i] || openLength[i] != 0 || openBuffer[i]->empty()) return nullptr;
    return &*openBuffer[i];
}
