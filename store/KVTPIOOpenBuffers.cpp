/*
 * Gives access to what a section holds while it is open: its text buffer, a pending layout and
 * format, and the options of its edit session. The getters lend pointers that the division state
 * still owns, and return null when the code does not resolve or nothing is held. Such a pointer
 * must not be used after the matching free or set call. Session options have their own calls and
 * outlive freeSectionBuffers.
 */
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

HeaderLayout* KVTPIO::getOpenSectionHeaderLayout(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? ref.state->pendingLayout[ref.index].get() : nullptr;
}

SectionFormat* KVTPIO::getOpenSectionFormat(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? ref.state->pendingFormat[ref.index].get() : nullptr;
}

const std::string* KVTPIO::getSectionBuffer(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref || !ref.isOpen()) return nullptr;
    return &*ref.state->openBuffer[ref.index];
}

// Pending layout and format are handed over only when both taken and keep are given; otherwise
// they are discarded with the rest.
int KVTPIO::freeSectionBuffers(codenum code, bool keep, OpenSectionParts* taken) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return rc::BAD_ARGUMENT;
    DivisionState& s = *ref.state;
    const std::size_t i = ref.index;
    if (taken) {
        taken->buffer = std::move(s.openBuffer[i]);
        taken->length = s.openLength[i];
        if (keep) {
            taken->pendingLayout = std::move(s.pendingLayout[i]);
            taken->pendingFormat = std::move(s.pendingFormat[i]);
        }
    }
    s.openBuffer[i].reset();
    s.openLength[i] = 0;
    s.openLeadingString[i].reset();
    s.pendingLayout[i].reset();
    s.pendingFormat[i].reset();
    return rc::OK;
}

EditSessionOptions* KVTPIO::getEditSessionOptions(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? ref.state->sessionOptions[ref.index].get() : nullptr;
}

// Takes ownership in either case: earlier options are destroyed, and if the code does not resolve,
// the new ones are.
bool KVTPIO::setEditSessionOptions(codenum code, std::unique_ptr<EditSessionOptions> options) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return false;
    ref.state->sessionOptions[ref.index] = std::move(options);
    return true;
}

int KVTPIO::freeEditSessionOptions(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return rc::BAD_ARGUMENT;
    ref.state->sessionOptions[ref.index].reset();
    return rc::OK;
}
