/*
 * Reads and exports sections for the installer by forwarding to the project store, whose result
 * codes it passes back.
 */
#include "app/installer/InstallerPorts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"

int StoreInstallExporter::structuredText(KVTPIO& store, codenum code, std::string& text) {
    text.clear();
    if (const int r = store.ZopenSection(code, 2, false, 0, false, true); r != rc::OK) return r;
    // Copied out before the reset below; without a buffer the text stays empty and the reset's
    // code is still the result.
    if (const std::string* open = store.getSectionBuffer(code)) text = *open;
    return store.resetSection(code);
}

int StoreInstallExporter::exportSection(KVTPIO& store, codenum code, std::string& fileName,
                                        const std::string& folder, const SectionExportOptions* options) {
    return store.exportSectionToFile(code, fileName, folder, options, true, 0, false, nullptr);
}
