#pragma once
// The one-line page-header layout summary shown in status pane 1 whenever
// a section row becomes current.

#include <string>

#include "common/SectionCode.h"

class KVTPIO;
struct SettingsBlock;
struct HeaderLayout;

class HeaderLayoutStatus {
public:
    // Empty for no section.
    static std::string summary(KVTPIO& pio, const SettingsBlock& settings, codenum code);
    static std::string format(const char* prefix, const HeaderLayout* layout, int typeClass);
};
