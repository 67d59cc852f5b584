#include <algorithm>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

namespace {

// Enough for every descent into and return from a linked project of the
// largest set of open projects; only a damaged state could need more.
constexpr int kMaxTransitions = KVTPIO::kSlots * 4096 * 2;

bool usableSlot(KVTPIO& pio, int slot) {
    return pio.checkSlot(slot) == rc::OK && pio.slotAt(slot)->divisions != nullptr;
}

// True when `target` is `from` or a project the walk passed through to reach
// `from`: entering it again would walk in a circle.
bool onWalk(KVTPIO& pio, int from, int target) {
    int s = from;
    for (int step = 0; step <= KVTPIO::kSlots; ++step) {
        if (s == target) return true;
        const ProjectSlot* ps = pio.slotAt(s);
        if (!ps || !ps->inUse || isNoSection(ps->linkReturnCode)) return false;
        s = codeSlot(ps->linkReturnCode);
    }
    return true;  // a chain longer than the table is itself a circle
}

int linkedSlotOf(const DivisionState& state, int section) {
    return state.linkedSlot[static_cast<std::size_t>(section - 1)];
}

// The matches at or after (division, section) of the slot, entering linked
// projects and returning from them as the criteria ask, until `found`
// returns true for one: its code, or kNoSection when none did.
template <class Found>
codenum walkFrom(KVTPIO& pio, int slot, int division, int section, bool skipRetired,
                 const SectionCriteria& criteria, Found&& found) {
    const bool descend = criteria.descends();
    for (int transition = 0; transition < kMaxTransitions; ++transition) {
        if (!usableSlot(pio, slot)) return kNoSection;
        ProjectSlot& s = *pio.slotAt(slot);
        const DivisionTable& table = *s.divisions;
        bool entered = false;
        for (int d = std::max(division, 1); d <= table.count && !entered; ++d, section = 1) {
            DivisionBlock* block = table.blockOf(d);
            DivisionState* state = table.stateOf(d);
            if (!block || !state) continue;
            const int used = std::min<int>(block->sectionCount, DivisionBlock::kSections);
            for (int p = std::max(section, 1); p <= used; ++p) {
                SectionRecord& record = block->record(p);
                if (skipRetired && record.retired.isSet()) continue;
                const codenum code = makeCode(slot, d, p);
                if (descend && record.entryType == SectionEntry::kEntryLinkedProject) {
                    const int linked = linkedSlotOf(*state, p);
                    if (linked != DivisionState::kNoLinkedSlot && usableSlot(pio, linked) &&
                        !onWalk(pio, slot, linked)) {
                        pio.slotAt(linked)->linkReturnCode = code;
                        slot = linked;
                        division = 1;
                        section = 1;
                        entered = true;
                        break;
                    }
                }
                if (criteria.matches(record)) {
                    SectionRef ref;
                    ref.code = code;
                    ref.slot = &s;
                    ref.block = block;
                    ref.state = state;
                    ref.record = &record;
                    ref.index = static_cast<std::size_t>(p - 1);
                    if (found(ref)) return code;
                }
            }
        }
        if (entered) continue;

        // This project is done: back to the entry that led into it, if any.
        const codenum back = s.linkReturnCode;
        if (isNoSection(back)) return kNoSection;
        s.linkReturnCode = kNoSection;
        if (!SectionRef::resolve(pio, back)) return kNoSection;
        slot = codeSlot(back);
        division = codeDivision(back);
        section = codeSection(back) + 1;
    }
    return kNoSection;
}

// The first match: what a walk from a code gives.
codenum walkFrom(KVTPIO& pio, int slot, int division, int section, bool skipRetired,
                 const SectionCriteria& criteria) {
    return walkFrom(pio, slot, division, section, skipRetired, criteria, [](const SectionRef&) { return true; });
}

}  // namespace

codenum KVTPIO::firstSection(int slot, bool skipRetired, const SectionCriteria& criteria) {
    if (!usableSlot(*this, slot)) return kNoSection;
    // A walk begun here is a walk of this project, not the rest of one that
    // an earlier walk left inside it.
    slotAt(slot)->linkReturnCode = kNoSection;
    return walkFrom(*this, slot, 1, 1, skipRetired, criteria);
}

codenum KVTPIO::nextSection(codenum code, bool skipRetired, const SectionCriteria& criteria) {
    if (!SectionRef::resolve(*this, code)) return kNoSection;
    return walkFrom(*this, codeSlot(code), codeDivision(code), codeSection(code) + 1, skipRetired, criteria);
}

void KVTPIO::visitSections(int slot, bool skipRetired, const SectionCriteria& criteria,
                           const std::function<bool(const SectionRef&)>& visit) {
    if (!usableSlot(*this, slot)) return;
    slotAt(slot)->linkReturnCode = kNoSection;
    walkFrom(*this, slot, 1, 1, skipRetired, criteria, [&](const SectionRef& ref) { return !visit(ref); });
}

codenum KVTPIO::firstSectionInLanguage(int slot, bool skipRetired, const SectionCriteria& criteria,
                                       int language) {
    codenum code = firstSection(slot, skipRetired, criteria);
    while (!isNoSection(code) && !sectionMatchesLanguage(code, language))
        code = nextSection(code, skipRetired, criteria);
    return code;
}

codenum KVTPIO::nextSectionInLanguage(codenum code, bool skipRetired, const SectionCriteria& criteria,
                                      int language) {
    code = nextSection(code, skipRetired, criteria);
    while (!isNoSection(code) && !sectionMatchesLanguage(code, language))
        code = nextSection(code, skipRetired, criteria);
    return code;
}

codenum KVTPIO::lastSectionInLanguage(int slot, bool skipRetired, const SectionCriteria& criteria,
                                      int language) {
    codenum last = kNoSection;
    for (codenum code = firstSectionInLanguage(slot, skipRetired, criteria, language); !isNoSection(code);
         code = nextSectionInLanguage(code, skipRetired, criteria, language))
        last = code;
    return last;
}

codenum KVTPIO::findSectionByType(int slot, std::int32_t entryType) {
    if (!usableSlot(*this, slot)) return kNoSection;
    const DivisionTable& table = *slotAt(slot)->divisions;
    for (int d = 1; d <= table.count; ++d) {
        const DivisionBlock* block = table.blockOf(d);
        if (!block) continue;
        const int used = std::min<int>(block->sectionCount, DivisionBlock::kSections);
        for (int p = 1; p <= used; ++p) {
            const SectionRecord& record = block->record(p);
            if (!record.retired.isSet() && record.entryType == entryType) return makeCode(slot, d, p);
        }
    }
    return kNoSection;
}

codenum KVTPIO::findNextSection(codenum code, bool currentOnly, std::int32_t kind, std::int32_t state,
                                std::uint8_t flagMask) {
    SectionCriteria criteria;
    criteria.reset();
    criteria.add(kind, state, flagMask, 0);
    return nextSection(code, currentOnly, criteria);
}
