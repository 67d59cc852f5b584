#pragma once
// The update rules of the application commands: enabled or grey as a
// function of the program's state.

#include <vector>

#include "app/shell/AppStateSnapshot.h"

class CommandRules {
public:
    // Every command the application object owns, in menu order.
    static const std::vector<int>& applicationCommands();
    // True when the command is one of the application's.
    static bool owns(int id);
    // The rule of the command (commands without a rule are enabled).
    static bool isEnabled(int id, const AppStateSnapshot& state);
    // Commands that act on the project window (Add sections, Add Word
    // document, Edit master file).
    static bool needsProjectWindow(int id);
};
