/*
 * Runs a WordExport over one section held in memory and hands back the RTF lines.
 */
#include "text/exports/SectionRtfExport.h"

#include <memory>

#include "common/SectionExportOptions.h"
#include "platform/ResultCodes.h"
#include "text/exports/WordExport.h"

int exportSectionRtf(const std::string& text, int language, const SectionExportOptions* options,
                     const std::string& fontName, int fontSize, std::vector<std::string>& lines) {
    // Cleared before anything can fail, so an error return leaves the caller with an empty list.
    lines.clear();
    WordExport exporter(options);
    // The font has to be set before the export runs, since beginDocument() builds the style
    // strings from it.
    if (!fontName.empty()) exporter.settings.setChosenFont(fontName, fontSize);
    exporter.setInput(text.data(), text.size(), static_cast<std::uint8_t>(language != 0 ? 1 : 0), fontName, 0);
    exporter.setOutputList(std::make_unique<DEList>(100));
    exporter.createElementStack();
    // A text without a line gives no document (its header would stay open).
    if (exporter.exportDocument(1) == 0 || !exporter.titleBlockClosed()) return rc::NO_STORED_TEXT;
    lines = exporter.outputList()->toStringList();
    return rc::OK;
}
