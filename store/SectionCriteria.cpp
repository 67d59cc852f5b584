/*
 * Tests section records against a caller's selection. Within a term the tests are joined by "and",
 * while the terms are joined by "or", and the first match ends the search. Filling starts with
 * reset, because add sets four fields and leaves entry type, language test and descend as the slot
 * held them.
 */
#include "store/SectionCriteria.h"

bool SectionCriteria::Term::matches(const SectionEntry& e) const {
    if (e.entryType != entryType) return false;
    if (kind != kAnyKind && e.kind != kind) return false;
    if (state != kAnyState && e.state != state) return false;
    // 255 skips the test, so flags of 0 pass; a mask of 0 shares no bit with any record and
    // rejects them all.
    if (flagMask != kAnyFlags && (e.flags & flagMask) == 0) return false;
    // Some bit both masks select must hold the term's value.
    if (languageMask != 0 && (languageMask & e.languageMask & ~(e.languageValue ^ languageValue)) == 0)
        return false;
    if (needsMark && e.mark == 0) return false;
    return true;
}

void SectionCriteria::reset() {
    count = 0;
    terms.fill(Term{});
}

void SectionCriteria::add(std::int32_t kind, std::int32_t state, std::uint8_t flagMask, int needsMark) {
    if (count < 0 || count >= kMaxTerms) return;
    Term& t = terms[static_cast<std::size_t>(count)];
    t.kind = kind;
    t.state = state;
    t.flagMask = flagMask;
    t.needsMark = needsMark ? 1 : 0;
    ++count;
}

bool SectionCriteria::matches(const SectionEntry& entry) const {
    for (int i = 0; i < count && i < kMaxTerms; ++i)
        if (terms[static_cast<std::size_t>(i)].matches(entry)) return true;
    return false;
}

bool SectionCriteria::descends() const {
    for (const Term& t : terms)
        if (t.descend) return true;
    return false;
}
