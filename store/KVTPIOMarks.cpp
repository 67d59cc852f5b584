/*
 * Keeps three values for each section in the state of its division: a mark, a list index and the
 * slot of a linked project. Access by code goes through SectionRef::resolve; a code that does not
 * resolve reads as 0 or kNoLinkedSlot, and nothing is stored for it. Marking can spread from one
 * section to other versions of it. Marks stay until clearSectionMarks, so collectMarkedSections
 * also returns marks left by earlier calls unless they were cleared first.
 */
#include <algorithm>
#include <bitset>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionCodeList.h"
#include "store/SectionRef.h"

namespace {

// Limits the walk and also sizes the visited set. The set is indexed by 12-bit section numbers, 0
// to 4095, and bitset throws on an index past its size, so a smaller value would break the walk.
constexpr int kMaxChainSteps = 4096;

template <typename Fn>
int forEachState(KVTPIO& pio, int slot, Fn fn) {
    if (pio.checkSlot(slot) != rc::OK || !pio.slotAt(slot)->divisions) return rc::SLOT_UNUSED;
    const DivisionTable& table = *pio.slotAt(slot)->divisions;
    for (int d = 1; d <= table.count; ++d)
        if (DivisionState* state = table.stateOf(d)) fn(*state);
    return rc::OK;
}

// Marks the section when it is not yet marked: true when it was newly marked.
bool markOnce(const SectionRef& ref) {
    std::int32_t& mark = ref.state->mark[ref.index];
    if (mark > 0) return false;
    mark = 1;
    return true;
}

}  // namespace

int KVTPIO::clearSectionMarks(int slot) {
    return forEachState(*this, slot, [](DivisionState& s) { s.mark.fill(0); });
}

std::int32_t KVTPIO::getSectionMark(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? ref.state->mark[ref.index] : 0;
}

// Returns 0 when the section itself may not be marked, otherwise 1 plus the number of other
// versions newly marked. With unmarked versions A, B and C, C being current, mode 2 on B marks B,
// then C (2), passes B again without counting it, and marks A (3).
int KVTPIO::markSection(codenum code, int mode, bool allowMasters) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref || (ref.isMaster() && !allowMasters)) return 0;
    ref.state->mark[ref.index] = 1;
    if (mode == 1) {
        const SectionRef first = SectionRef::resolve(*this, fullCode(getOriginalVersion(code), code));
        if (!first || first.code == code) return 1;
        return markOnce(first) ? 2 : 1;
    }
    if (mode != 2) return 1;

    codenum current = kNoSection;
    if (!getCurrentVersion(code, current)) current = code;
    SectionRef at = SectionRef::resolve(*this, current);
    if (!at || (at.isMaster() && !allowMasters)) return 1;
    int result = markOnce(at) ? 2 : 1;
    // Damaged links may run in a circle: each version is visited once.
    std::bitset<kMaxChainSteps> visited;
    visited.set(code12(at.code));
    for (int step = 0; step < kMaxChainSteps; ++step) {
        std::uint16_t previous = kNoCode12;
        if (!getPreviousVersion(at.code, true, previous) || visited.test(previous)) break;
        visited.set(previous);
        const SectionRef older = SectionRef::resolve(*this, fullCode(previous, code));
        if (!older || (older.isMaster() && !allowMasters)) break;
        if (markOnce(older)) ++result;
        at = older;
    }
    return result;
}

int KVTPIO::collectMarkedSections(int slot, SectionCodeList& list) {
    if (checkSlot(slot) != rc::OK || !slotAt(slot)->divisions) return rc::SLOT_UNUSED;
    const std::size_t room = std::min<std::size_t>(list.capacity, list.items.size());
    const DivisionTable& table = *slotAt(slot)->divisions;
    std::size_t stored = 0;
    for (int d = 1; d <= table.count && stored < room; ++d) {
        const DivisionBlock* block = table.blockOf(d);
        const DivisionState* state = table.stateOf(d);
        if (!block || !state) continue;
        const int used = std::min<int>(block->sectionCount, DivisionBlock::kSections);
        for (int p = 1; p <= used && stored < room; ++p)
            if (state->mark[static_cast<std::size_t>(p - 1)] > 0) list.items[stored++] = makeCode(slot, d, p);
    }
    // The list is filled from index 0, but lastIndex only grows: three stored codes raise 0 to 2
    // and leave 5 as it is.
    if (stored > 0) list.lastIndex = std::max<std::int32_t>(list.lastIndex, static_cast<std::int32_t>(stored - 1));
    return static_cast<int>(stored);
}

std::int16_t KVTPIO::getSectionListIndex(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? ref.state->listIndex[ref.index] : 0;
}

bool KVTPIO::setSectionListIndex(codenum code, std::int16_t value) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return false;
    ref.state->listIndex[ref.index] = value;
    return true;
}

int KVTPIO::clearSectionListIndexes(int slot) {
    return forEachState(*this, slot, [](DivisionState& s) { s.listIndex.fill(0); });
}

int KVTPIO::getLinkedProjectSlot(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? ref.state->linkedSlot[ref.index] : DivisionState::kNoLinkedSlot;
}

// Stores the number only; the linkUseCount of the project in that slot is not changed here.
bool KVTPIO::setLinkedProjectSlot(codenum code, int slot) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return false;
    ref.state->linkedSlot[ref.index] = slot;
    return true;
}
