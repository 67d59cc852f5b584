#pragma once
// The title dialog of the division-titles window: the division code and its
// English and French titles.

#include <wx/dialog.h>

#include "workspace/divisiontitles/DivisionTitlesList.h"

class wxTextCtrl;

class daoEditTitle : public wxDialog {
public:
    daoEditTitle(wxWindow* parent, const DivisionTitleEdit& edit, bool french);
    // The texts as the user left them.
    DivisionTitleEdit result() const;

    // Shows the dialog modally; true on OK with `edit` updated.
    static bool run(wxWindow* parent, DivisionTitleEdit& edit, bool french);

private:
    wxTextCtrl* division_ = nullptr;
    wxTextCtrl* english_ = nullptr;
    wxTextCtrl* french_ = nullptr;
};
