#pragma once
// Renders one section, compared with an earlier version, as the preview
// pane's page.

#include <string>

#include "common/SectionCode.h"

class KVTPIO;
struct SettingsBlock;

class SectionHtmlPage {
public:
    // Writes path + ".htm".  familyNode compares with the first version of
    // the chain, a version node with the version before it.  0, -21 when
    // the section is marked, or the store's or the writer's result.
    static int build(KVTPIO& pio, const SettingsBlock& settings, codenum code, const std::string& path,
                     bool familyNode, bool showMarkup);
    // The page's fixed font with the generic fallback that every desktop has.
    static void addMonospaceFallback(std::string& page);
};
