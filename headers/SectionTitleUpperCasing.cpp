#include "headers/SectionTitleUpperCasing.h"

#include <cstdio>

#include "headers/EditFormRewrite.h"
#include "headers/HDRUtils.h"
#include "headers/OperationTexts.h"
#include "platform/MessageSink.h"
#include "store/KVTPIO.h"
#include "store/ResultCodes.h"
#include "store/SectionFormat.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "text/DocExportMeta.h"

int SectionTitleUpperCasing::upperCaseSectionTitles(KVTPIO& pio, codenum code, int choice,
                                                    const std::function<void()>& refresh) {
    // 1.
    if (const int r = pio.ZopenSection(code, 2, false, 0, false, false); r != rc::OK) return r;
    const SectionRecord& record = *pio.getSectionRecord(code);
    const std::string& sectionText = *pio.getSectionBuffer(code);

    // 2. The page header's title, when the header can be read.
    EditRectangle headerRange;
    if (choice == kBoth || choice == kPageHeader) {
        HDRUtils hdr;
        hdr.resetHeaderInfo();
        hdr.language = 2;
        hdr.layoutType = record.layout.layoutType >= 2 ? 2 : 1;
        hdr.setLayoutItems(&record.layout);
        hdr.loadSectionHeader({}, sectionText, HDRUtils::FormatLegacy, false);
        if (hdr.loaded())
            headerRange = headerItemRange(record.layout.item(HeaderLayout::ItemS), hdr.analysis().firstRowLine);
    }

    // 3., 4.
    const bool french = (record.format.flags & 0x81) == 0x81;
    DocExportMeta parser(0, french ? 1 : 0);
    parser.language = french ? 1 : 0;
    parser.setInput(sectionText);
    parser.newMetaList(0);
    parser.parseSection(false);

    // 5., 6.
    std::string text;
    const int built = parser.metaList()
                          ? rewriteUpperCasedText(*parser.metaList(), headerRange,
                                                  choice == kBoth || choice == kTitleLine, text)
                          : rc::SHORT_READ;
    if (built != rc::OK) {
        pio.resetSection(code);
        return built;
    }

    // 7.-10.
    setBusyKind(TransactionKind::kUpperCaseTitles, TransactionState::kScopeSection);
    codenum newCode = kNoSection;
    // The text belongs to the store from here on, whatever it answers.
    const int result = pio.zcloseSection(code, std::move(text), newCode, false);
    if (result == rc::OK) {
        const bool wasFrench =
            pio.testSectionFlag(code, SectionFormat::kValid) && pio.testSectionFlag(code, SectionFormat::kFrench);
        pio.setFlagVal(newCode, SectionFormat::kFrench, wasFrench ? 1 : 0);
    } else if (pio.getSectionBuffer(code)) {
        pio.resetSection(code);
    }
    TransactionKind::end(TransactionKind::kUpperCaseTitles);

    // 11.
    if (result == rc::NO_ROOM) {
        MessageSink::current().show(operationText(213), kProgramTitle, MessageIcon::Warning);
    } else if (result == rc::OK && pio.slotAt(codeSlot(code))->autoSave) {
        if (const int saved = pio.saveSection(newCode, code); saved != rc::OK) {
            char message[96];
            std::snprintf(message, sizeof message, "PRJFuncs: Error auto-saving UpperCase'd Section Titles, rc=%d.",
                          saved);
            MessageSink::current().show(message, kProgramTitle, MessageIcon::Warning);
        }
    }

    // 12., 13.
    pio.rebuildVersionLinks(codeSlot(code));
    if (refresh) refresh();
    return result;
}
