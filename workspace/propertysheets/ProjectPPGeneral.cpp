/*
 * Moves a project's language and title between its slot header and the page, and runs the page's
 * three buttons. load fills the fields and apply writes back what differs. The button for the
 * overrides only arms their reset, which apply then carries out section by section, while the two
 * defaults buttons write through SYSIO at once, whether or not apply follows.
 */
#include "workspace/propertysheets/ProjectPPGeneral.h"

#include <cstring>

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionCriteria.h"
#include "store/SectionRef.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

namespace {

bool confirmed(int number, const char* fallback) {
    // Any answer but Cancel counts as consent.
    return MessageSink::current().show(MessageTexts::current().format(number, fallback), programTitle(),
                                       MessageIcon::Question, MessageButtons::OkCancel) != MessageAnswer::Cancel;
}

}  // namespace

void ProjectPPGeneral::load(KVTPIO& pio, int slot) {
    pio_ = &pio;
    slot_ = slot;
    if (pio.checkSlot(slot) != 0) return;
    const ProjectHeader& h = *pio.slotAt(slot)->header;
    language = h.language;
    title = h.nameText();
}

void ProjectPPGeneral::onSetActive(SYSIO& sysio) {
    // Each button is offered only while the stored defaults differ from what it would write.
    makeDefaultsEnabled = !sysio.projectMatchesDefaults(slot_);
    factoryDefaultsEnabled = !sysio.projectMatchesDefaults(SYSIO::kFactoryProject);
}

void ProjectPPGeneral::onResetOverrides() {
    if (!confirmed(172, "Every section will follow the project's format again. Continue?")) return;
    resetArmed = true;
    resetEnabled = false;
}

void ProjectPPGeneral::onMakeDefaults(SYSIO& sysio) {
    if (!confirmed(199, "Make this project's attributes the defaults of new projects?")) return;
    sysio.writeProjectDefaults(slot_);
    sysio.saveProjectAsDefaults(slot_);
    makeDefaultsEnabled = false;
    // Asked again because the defaults have just been rewritten, which can change whether they
    // match the factory project.
    factoryDefaultsEnabled = !sysio.projectMatchesDefaults(SYSIO::kFactoryProject);
}

void ProjectPPGeneral::onFactoryDefaults(SYSIO& sysio) {
    if (!confirmed(200, "Make the factory attributes the defaults of new projects?")) return;
    sysio.writeProjectDefaults(SYSIO::kFactoryProject);
    factoryDefaultsEnabled = false;
    makeDefaultsEnabled = !sysio.projectMatchesDefaults(slot_);
}

void ProjectPPGeneral::apply() {
    if (!pio_ || pio_->checkSlot(slot_) != 0) return;
    ProjectSlot& s = *pio_->slotAt(slot_);
    ProjectHeader& h = *s.header;
    // Both sides are reduced to 0 or 1 before comparing, so a stored 2 and a chosen 1 are no
    // change.
    const std::uint8_t wanted = language != 0 ? 1 : 0;
    const bool languageDiffers = wanted != (h.language != 0 ? 1 : 0);
    const std::string kept = title.substr(0, h.name.size() - 1);
    const bool titleDiffers = title != h.nameText();
    if (languageDiffers || titleDiffers) beginPropertyChange(TransactionKind::kProjectGeneral, TransactionState::kScopeProject);
    if (languageDiffers) {
        h.language = wanted;
        s.headerChanged = 1;
    }
    if (titleDiffers) {
        h.setName(kept);
        s.headerChanged = 1;
    }
    endPropertyChange(TransactionKind::kProjectGeneral);

    if (!resetArmed) return;
    beginPropertyChange(TransactionKind::kProjectGeneral, TransactionState::kScopeSection);
    SectionCriteria criteria;
    criteria.reset();
    criteria.add(0, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    for (codenum code = pio_->firstSection(slot_, true, criteria); !isNoSection(code);
         code = pio_->findNextSection(code, true, 0, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags)) {
        const SectionRef ref = SectionRef::resolve(*pio_, code);
        if (!ref) continue;
        std::uint8_t& flags = ref.record->format.flags;
        // A section already in the wanted state, 0x80 set and the 0x7C bits clear, is not marked
        // changed. Otherwise the two lowest bits survive: 0x15 becomes 0x81, which a second pass
        // would leave alone.
        if (!(flags & 0x80) || (flags & 0x7C)) {
            flags = static_cast<std::uint8_t>((flags & 0x83) | 0x80);
            ref.markChanged();
        }
        pio_->setAuxFlagVal(code, 0x04, 0);
    }
    TransactionKind::end(TransactionKind::kProjectGeneral);
}
