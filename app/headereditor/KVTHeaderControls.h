#pragma once
#include <wx/panel.h>

#include "app/headereditor/HeaderControlsState.h"

class wxButton;
class wxTextCtrl;

// The controls pane of the header editor: the Resize and Change buttons and
// the row ruler.
class KVTHeaderControls : public wxPanel {
public:
    KVTHeaderControls(wxWindow* parent, const wxFont& font);

    HeaderControlsState& state() { return state_; }
    // The ruler for n rows, one header column wide.
    void showRowRuler(int rows, int charWidth);
    // Also the project window's commands (the buttons' own presses).
    // The buttons' captions in the interface language, from the start.
    void refreshCaptions();
    void changeOrCommit();
    void resizeOrCancel();

    wxButton* resizeButton() const { return resize_; }
    wxButton* changeButton() const { return change_; }

private:
    void updateCaptions();

    HeaderControlsState state_;
    wxButton* resize_ = nullptr;
    wxButton* change_ = nullptr;
    wxTextCtrl* ruler_ = nullptr;
};
