#pragma once
#include <string>

#include <wx/textctrl.h>

class HeaderItemText;

// One header item's pane: a multi-line monospace text showing what its
// model (kept by the controller) says, in the model's colours.
class KVTHeaderItem : public wxTextCtrl {
public:
    KVTHeaderItem(wxWindow* parent, HeaderItemText& model, const wxFont& font);

    // Text, colours and read-only state from the model.
    void showModel();
    // What the pane holds now, in the program's code page.
    std::string currentText() const;
    HeaderItemText& model() { return model_; }

private:
    HeaderItemText& model_;
};
