#pragma once
// What the property sheets need of the windows around them: the main
// window's private messages, the active project window and the dialogs a
// page opens.  The windows serve it; tests answer it.

#include <optional>
#include <string>

class ProjectSheetHost {
public:
    virtual ~ProjectSheetHost() = default;
    // Characters per line of the slot's default format; negative: unknown.
    virtual int charactersPerLine(int slot) = 0;
    // The header window redraws.
    virtual void projectHeaderChanged(int slot) = 0;
    // The active project window closes and forgets its header document.
    virtual void closeHeaderDocument() = 0;
    // Numbering depth of the active project window's list.
    virtual int numberingDepth() = 0;
    // A text file for the list of contents (local path), nothing on Cancel.
    virtual std::optional<std::string> pickTextFile() = 0;
    // The list and tree options changed: the active project window refreshes.
    virtual void optionsChanged() = 0;
    // Title (ANSI) of the project in the active project window, if any.
    virtual std::optional<std::string> activeProjectTitle() = 0;
};

// Marks a change on the program's TransactionState as the property pages
// do: begun only when tracking is on and none is open, ended only while it
// is still the open kind.
void beginPropertyChange(int kind, int scope);
void endPropertyChange(int kind);
bool propertyChangeOpen();
