#pragma once
// The session templates (".spd" under an English interface, ".spe" under
// a French one): opening an index file through the document manager hands
// it to the edit sessions, which own their documents.  No window, no entry
// in the recent-file list.

#include <functional>
#include <string>

#include <wx/docview.h>

class WxSessionDocTemplate : public wxDocTemplate {
public:
    using Opener = std::function<void(const std::string& path)>;

    WxSessionDocTemplate(wxDocManager* manager, const wxString& filter, const wxString& extension,
                         const wxString& description, Opener opener);

    // Always null: the session document lives with the edit sessions.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

    static void registerTemplates(wxDocManager& manager, const Opener& opener);

private:
    Opener opener_;
};
