#pragma once
// The property sheets' host in the running program: the main frame's
// switchboard and the active project window.

#include "workspace/propertysheets/ProjectSheetHost.h"

class CChildPFrm;

class WxProjectSheetHost : public ProjectSheetHost {
public:
    int charactersPerLine(int slot) override;
    void projectHeaderChanged(int slot) override;
    void closeHeaderDocument() override;
    int numberingDepth() override;
    std::optional<std::string> pickTextFile() override;
    void optionsChanged() override;
    std::optional<std::string> activeProjectTitle() override;

    // The active project window, or null.
    static CChildPFrm* activeProjectFrame();
    // The slot of the project in the active project window; 0 for none.
    static int activeProjectSlot();
};

// Installs the openers of commands 32779 and 32810.
void installPropertySheets();
