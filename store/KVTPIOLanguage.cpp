/*
 * Decides whether a section passes a language filter of 1 (English), 2 (French) or 3 (any section
 * that resolves), by its kind, its explicit language bit or its format flags.
 */
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

bool KVTPIO::isFrenchVersion(const SectionRecord& r) {
    if (r.languageMask & 0x01) return (r.languageValue & 0x01) != 0;
    return (r.format.flags & SectionFormat::kValid) && (r.format.flags & SectionFormat::kFrench);
}

bool KVTPIO::sectionMatchesLanguage(codenum code, int language) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return false;
    if (language == 3) return true;
    enum { English = 1, French = 2, Both = 3 } own;
    const SectionRecord& r = *ref.record;
    // The order matters: an outside file with mask bit 1 and value 0 is English, so filter 2
    // rejects it.
    if (r.kind == SectionEntry::kKindMaster)
        own = Both;
    else if (r.languageMask & 0x01)
        own = (r.languageValue & 0x01) ? French : English;
    else if (r.kind == SectionEntry::kKindOutsideFile || r.kind == SectionEntry::kKindBothLanguages)
        own = Both;
    else
        own = isFrenchVersion(r) ? French : English;
    return own == Both || own == language;
}
