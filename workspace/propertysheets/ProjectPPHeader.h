#pragma once
// The Header page of the project property sheet: which layout type the
// project uses, and the reset of a type's stored layout.

#include <array>

class KVTPIO;
class ProjectSheetHost;

class ProjectPPHeader {
public:
    static constexpr int kTemplate = 225;
    static constexpr int kHelpContext = 154;

    void load(KVTPIO& pio, int slot);
    bool resetEnabled() const;  // button 1093
    void chooseType(int type);  // radio 1165 (1) / 1166 (2)
    // Button 1093: asks message 171 and requests the reset of the chosen type.
    void onResetLayout(bool frenchInterface);
    // 1 when the header layout must be refitted.
    int apply(ProjectSheetHost& host);

    // The short name of a layout type as message 171 shows it.
    static const char* typeName(int type, bool french);

    int chosenType = 1;
    std::array<bool, 2> storedLayout{};
    std::array<bool, 2> resetRequest{};
    int customType = 0;

private:
    KVTPIO* pio_ = nullptr;
    int slot_ = 0;
};
