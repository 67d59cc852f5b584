#pragma once
// The General page of the project property sheet: language, title and the
// three buttons on the project's format overrides and new-project defaults.

#include <string>

class KVTPIO;
class SYSIO;

class ProjectPPGeneral {
public:
    static constexpr int kTemplate = 106;
    static constexpr int kHelpContext = 0;  // the page answers help itself, showing nothing

    void load(KVTPIO& pio, int slot);
    // Enables 1177 and 1178 by the stored new-project defaults.
    void onSetActive(SYSIO& sysio);
    // Button 1176 (asks message 172): arms the reset of the overrides.
    void onResetOverrides();
    // Button 1177 (message 199): this project's attributes become the defaults.
    void onMakeDefaults(SYSIO& sysio);
    // Button 1178 (message 200): the factory attributes become the defaults.
    void onFactoryDefaults(SYSIO& sysio);
    void apply();

    int language = -1;  // radio 1173: 0 English, 1 French
    std::string title;  // 1175, ANSI
    bool resetArmed = false;
    bool resetEnabled = true;     // 1176
    bool makeDefaultsEnabled = false;     // 1177
    bool factoryDefaultsEnabled = false;  // 1178

private:
    KVTPIO* pio_ = nullptr;
    int slot_ = 0;
};
