#include "headers/SectionTitleUpperCasing.h"


#include "headers/EditFormRewrite.h"
#include "headers/SectionRewriteSupport.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionFormat.h"
#include "store/TransactionKind.h"
#include "text/exports/DocExportMeta.h"
#include "text/sectionheader/HDRUtils.h"

int SectionTitleUpperCasing::upperCaseSectionTitles(KVTPIO& pio, codenum code, int choice,
                                                    const std::function<void()>& refresh) {
    // The section open as it is stored, for reading.
    if (const int r = pio.ZopenSection(code, 2, false, 0, false, false); r != rc::OK) return r;
    const SectionRecord& record = *pio.getSectionRecord(code);
    const std::string& sectionText = *pio.getSectionBuffer(code);

    // The page header's title, when the header can be read.
    TitleEditRange headerRange;
    if (choice == kBoth || choice == kPageHeader) {
        HDRUtils hdr;
        if (loadLegacyHeader(hdr, record.layout, sectionText)) {
            headerRange = headerItemRange(record.layout.item(HeaderLayout::ItemS), hdr.analysis().firstRowLine);
            headerRange.upperCase = 1;
        }
    }

    // 3., 4. The section text parsed into its element list, in its language.
    const bool french = isFrenchSection(record);
    const std::unique_ptr<DocExportMeta> parser = parseLegacySection(sectionText, french);

    // 5., 6. The text rewritten with the chosen titles in capitals.
    std::string text;
    const int built = parser->metaList()
                          ? rewriteUpperCasedText(*parser->metaList(), french, headerRange,
                                                  choice == kBoth || choice == kTitleLine, text)
                          : rc::SHORT_READ;
    if (built != rc::OK) {
        pio.resetSection(code);
        return built;
    }

    // 7.-11. The rewritten text stored as the section's new version, and saved.
    codenum newCode = kNoSection;
    int saved = rc::OK;
    const int result = storeRewrittenSection(pio, code, std::move(text), TransactionKind::kUpperCaseTitles, french,
                                             "PRJFuncs: Error auto-saving UpperCase'd Section Titles, rc=%d.", newCode,
                                             saved);

    // 12., 13. The windows show the new version.
    if (refresh) refresh();
    return result;
}
