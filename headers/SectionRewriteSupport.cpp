/*
 * Carries a stored section through the steps of a rewrite: its header is read, its text parsed,
 * replacement text brought into the section's code page, and the result stored as a new version.
 * The caller opens the section first and hands it over to storeRewrittenSection, which closes it
 * whether or not storing works. A failure to save is kept apart from a failure to store.
 */
#include "headers/SectionRewriteSupport.h"

#include <cstdio>

#include "common/ANSI_OEM_Cnvrt.h"
#include "headers/OperationTexts.h"
#include "platform/MessageSink.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionFormat.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "text/exports/DocExportMeta.h"
#include "text/lineform/CodePageText.h"
#include "text/sectionheader/HDRUtils.h"

bool loadLegacyHeader(HDRUtils& hdr, const HeaderLayout& layout, std::string_view text, bool keepBreaks) {
    hdr.resetHeaderInfo();
    hdr.language = 2;
    // Layout types below 2 load as 1 and those from 2 up as 2, so 0 gives 1 and 3 gives 2.
    hdr.layoutType = layout.layoutType >= 2 ? 2 : 1;
    hdr.setLayoutItems(&layout);
    hdr.loadSectionHeader({}, text, HDRUtils::FormatLegacy, keepBreaks);
    return hdr.loaded();
}

bool isFrenchSection(const SectionRecord& record) { return KVTPIO::isFrenchVersion(record); }

std::unique_ptr<DocExportMeta> parseLegacySection(const std::string& text, bool french) {
    auto parser = std::make_unique<DocExportMeta>(0, french ? 1 : 0);
    parser->language = french ? 1 : 0;
    parser->setInput(text);
    parser->newMetaList(0);
    parser->parseSection(false);
    return parser;
}

std::string ansiToOemText(std::string_view ansi) {
    const ANSI_OEM_Cnvrt& cnv = ANSI_OEM_Cnvrt::shared();
    std::string out(ansi);
    for (char& c : out) {
        // Control bytes (line ends, tabs) are outside the tables and pass.
        if (static_cast<std::uint8_t>(c) < 0x20) continue;
        // A Windows character that 437 cannot hold (the euro sign, S caron)
        // has no pair in the tables: it becomes the visible substitute, never
        // a NUL inside the section's text.
        const std::uint8_t o = cnv.toOem(static_cast<std::uint8_t>(c));
        c = o != 0 ? static_cast<char>(o) : CodePageText::kSubstitute;
    }
    return out;
}

int storeRewrittenSection(KVTPIO& pio, codenum code, std::string text, std::uint16_t kind, bool wasFrench,
                          const char* autoSaveMessage, codenum& newCode, int& saved) {
    saved = rc::OK;
    TransactionState& changes = TransactionState::current();
    // setBusyKind is tried only when changes are tracked and none is open, so a change begun
    // earlier stays in charge and is not ended here.
    const bool marked = changes.tracking && !changes.isOpen() &&
                        changes.setBusyKind(kind, TransactionState::kScopeSection);
    // The text belongs to the store from here on, whatever it answers.
    const int result = pio.zcloseSection(code, std::move(text), newCode, false);
    // On failure, a buffer that is still there means the section is still open, so it is reset;
    // otherwise there is nothing left to close.
    if (result == rc::OK)
        pio.setFlagVal(newCode, SectionFormat::kFrench, wasFrench ? 1 : 0);
    else if (pio.getSectionBuffer(code))
        pio.resetSection(code);
    if (marked && changes.kind == kind) TransactionKind::end(kind);

    if (result == rc::NO_ROOM) {
        MessageSink::current().show(operationText(213), programTitle(), MessageIcon::Warning);
    } else if (result == rc::OK && pio.slotAt(codeSlot(code))->autoSave) {
        // A failed save is told through saved alone; result stays OK because the new version is
        // already stored.
        saved = pio.saveSection(newCode, code);
        if (saved != rc::OK) {
            char message[128];
            // The message is cut at 127 characters; autoSaveMessage needs exactly one %d.
            std::snprintf(message, sizeof message, autoSaveMessage, saved);
            MessageSink::current().show(message, programTitle(), MessageIcon::Warning);
        }
    }
    pio.rebuildVersionLinks(codeSlot(code));
    return result;
}
