#pragma once
// The document of template 132: an old ".prj" project imported into a new
// current-format project, which is only ever saved as a new ".spp" file.

#include "workspace/projectwindow/CKVT2000Prj.h"

class CKVT2000Pjo : public CKVT2000Prj {
public:
    CKVT2000Pjo();
    bool OnOpenDocument(const wxString& path) override;
    bool Save() override;
    bool SaveAs() override;

    // Empties the path and points the document at the ".spp" template.
    void useCurrentFormatTemplate();

private:
    wxDECLARE_DYNAMIC_CLASS(CKVT2000Pjo);
};
