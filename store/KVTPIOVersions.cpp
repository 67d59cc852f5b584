#include <optional>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

namespace {

// Walks along version links never take more steps than a project has
// sections, so a circle of links cannot hold them.
constexpr int kMaxChainSteps = 4096;

// The version a section was derived from. A link that names a missing
// section, or the section itself, is no link.
SectionRef previousOf(KVTPIO& pio, const SectionRef& ref) {
    const std::uint16_t link = ref.record->previousVersion;
    if (link == 0) return {};
    const codenum code = fullCode(link & 0xFFF, ref.code);
    if (code == ref.code) return {};
    return SectionRef::resolve(pio, code);
}

std::uint16_t baseOf(const SectionRef& ref) { return ref.state->baseCode[ref.index]; }

// The base restriction of a section whose base was contested in a rebuild:
// only versions of the same base belong to its chain.
std::optional<std::uint16_t> baseRestriction(const SectionRef& ref) {
    if (ref.state->conflictParent[ref.index] == kNoCode12) return std::nullopt;
    return baseOf(ref);
}

bool isCurrentNonMaster(const SectionRef& ref) { return !ref.isRetired() && !ref.isMaster(); }

}  // namespace

std::uint16_t KVTPIO::getMasterCode(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? ref.state->masterCode[ref.index] : kNoCode12;
}

std::uint16_t KVTPIO::getBaseCode(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? baseOf(ref) : kNoCode12;
}

bool KVTPIO::getPreviousVersion(codenum code, bool skipSuperseded, std::uint16_t& previous, bool skipExcluded) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return false;
    const std::optional<std::uint16_t> base = baseRestriction(ref);
    SectionRef at = previousOf(*this, ref);
    if (!at) return false;
    if (base && baseOf(at) != *base) return false;
    if (skipSuperseded) {
        for (int step = 0; step < kMaxChainSteps; ++step) {
            const bool passOver = at.record->state == SectionEntry::kStateSuperseded ||
                                  (skipExcluded && at.state->listIndex[at.index] < 0);
            if (!passOver) break;
            const SectionRef older = previousOf(*this, at);
            if (!older || (base && baseOf(older) != *base)) break;
            at = older;
        }
    }
    previous = code12(at.code);
    return true;
}

std::uint16_t KVTPIO::getOriginalVersion(codenum code) {
    SectionRef at = SectionRef::resolve(*this, code);
    if (!at) return kNoCode12;
    const std::optional<std::uint16_t> base = baseRestriction(at);
    for (int step = 0; step < kMaxChainSteps; ++step) {
        if (at.record->state == SectionEntry::kStateFirstVersion) break;
        const SectionRef older = previousOf(*this, at);
        if (!older || (base && baseOf(older) != *base)) break;
        at = older;
    }
    return code12(at.code);
}

bool KVTPIO::getCurrentVersion(codenum code, codenum& current) {
    current = kNoSection;
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref || ref.isMaster()) return false;
    const std::uint16_t base = baseOf(ref);
    const SectionRef newest = base == kNoCode12 ? SectionRef{} : SectionRef::resolve(*this, fullCode(base, code));
    if (!newest) {
        if (ref.isRetired()) return false;
        current = code;
        return true;
    }
    if (!newest.isRetired()) {
        current = newest.code;
        return true;
    }
    SectionRef at = newest;
    for (int step = 0; step < kMaxChainSteps; ++step) {
        at = previousOf(*this, at);
        if (!at) return false;
        if (isCurrentNonMaster(at)) {
            current = at.code;
            return true;
        }
    }
    return false;
}

int KVTPIO::linkSectionVersion(codenum newCode, codenum oldCode) {
    const SectionRef made = SectionRef::resolve(*this, newCode);
    const SectionRef old = SectionRef::resolve(*this, oldCode);
    if (!made || !old || newCode == oldCode || codeSlot(newCode) != codeSlot(oldCode)) return rc::BAD_ARGUMENT;

    if (old.state->firstDerived[old.index] == 0)
        old.state->firstDerived[old.index] = code12(newCode);
    else
        old.state->secondDerived[old.index] = code12(newCode);
    if (old.state->baseCode[old.index] == kNoCode12) old.state->baseCode[old.index] = code12(newCode);
    made.record->previousVersion = static_cast<std::uint16_t>(SectionRecord::kPreviousLinkFlag | code12(oldCode));
    made.state->baseCode[made.index] = old.state->baseCode[old.index];
    made.state->masterCode[made.index] = old.state->masterCode[old.index];
    made.markChanged();

    // The steps above only reach the two versions; the rest of the chain
    // (older versions, a base set by an earlier edit) would keep a stale
    // base until the project is saved. Derive every link again from the
    // records, as loading the project would.
    return rebuildVersionLinks(codeSlot(newCode));
}

int KVTPIO::retireSection(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return 0;
    if (ref.isRetired()) return 1;
    ref.record->retired.setNow();
    const std::uint16_t base = baseOf(ref);
    const bool ownBase = base == kNoCode12 || base == code12(code);
    if (ref.record->state == SectionEntry::kStateFirstVersion && ownBase) {
        ref.record->state = SectionEntry::kStateSuperseded;
        ref.record->previousVersion = 0;
        rebuildVersionLinks(codeSlot(code));
    }
    ref.markChanged();
    return 1;
}

int KVTPIO::restoreSection(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return 0;
    if (!ref.isRetired() || ref.record->state == SectionEntry::kStateSuperseded) return 1;
    // Whether the chain has a current version other than this one decides
    // below; once the stamp is gone this version would count as one.
    codenum current = kNoSection;
    const bool chainHasCurrent = getCurrentVersion(code, current);
    ref.record->retired.clear();
    ref.markChanged();
    const std::uint16_t derived = ref.state->firstDerived[ref.index];
    if (chainHasCurrent && derived != 0) {
        const SectionRef next = SectionRef::resolve(*this, fullCode(derived, code));
        if (next && next.code != code) {
            // The derived version starts a chain of its own; the restored
            // version stands beside it.
            next.record->previousVersion = 0;
            next.markChanged();
            rebuildVersionLinks(codeSlot(code));
        }
    }
    return 1;
}

const DateTimeStamp* KVTPIO::getRetiredStamp(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    return ref ? &ref.record->retired : nullptr;
}

int KVTPIO::rebuildVersionLinks(int slot) { return checkBaseCodes(slot); }

int KVTPIO::checkBaseCodes(int slot) {
    if (checkSlot(slot) != rc::OK || !slotAt(slot)->divisions) return rc::SLOT_UNUSED;
    const DivisionTable& table = *slotAt(slot)->divisions;

    for (int d = 1; d <= table.count; ++d) {
        DivisionState* state = table.stateOf(d);
        if (!state) continue;
        state->masterCode.fill(kNoCode12);
        state->baseCode.fill(kNoCode12);
        state->conflictParent.fill(kNoCode12);
        state->firstDerived.fill(0);
        state->secondDerived.fill(0);
    }

    // Newest records first, so that each chain's base is its newest version.
    for (int d = table.count; d >= 1; --d) {
        const DivisionBlock* block = table.blockOf(d);
        if (!block) continue;
        for (int p = std::min<int>(block->sectionCount, DivisionBlock::kSections); p >= 1; --p) {
            const SectionRef ref = SectionRef::resolve(*this, makeCode(slot, d, p));
            const SectionRef parent = ref ? previousOf(*this, ref) : SectionRef{};
            if (!parent) continue;
            const std::uint16_t own = code12(ref.code);
            std::uint16_t& first = parent.state->firstDerived[parent.index];
            if (first == 0)
                first = own;
            else if (parent.isMaster() || first != own)
                parent.state->secondDerived[parent.index] = own;

            std::uint16_t& base = ref.state->baseCode[ref.index];
            if (base == kNoCode12) base = own;

            std::uint16_t& parentBase = parent.state->baseCode[parent.index];
            if (parentBase != kNoCode12 && !parent.isMaster()) {
                const SectionRef contested = SectionRef::resolve(*this, fullCode(parentBase, ref.code));
                if (contested) contested.state->conflictParent[contested.index] = code12(parent.code);
            }
            parentBase = base;
        }
    }

    // Oldest first, so that each master code runs down its chain.
    for (int d = 1; d <= table.count; ++d) {
        const DivisionBlock* block = table.blockOf(d);
        if (!block) continue;
        const int used = std::min<int>(block->sectionCount, DivisionBlock::kSections);
        for (int p = 1; p <= used; ++p) {
            const SectionRef ref = SectionRef::resolve(*this, makeCode(slot, d, p));
            const SectionRef parent = ref ? previousOf(*this, ref) : SectionRef{};
            if (!parent) continue;
            std::uint16_t& parentMaster = parent.state->masterCode[parent.index];
            if (parent.isMaster()) parentMaster = code12(parent.code);
            ref.state->masterCode[ref.index] = parentMaster;
        }
    }
    return rc::OK;
}
