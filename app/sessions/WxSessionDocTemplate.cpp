/*
 * Turns the opening of an index file into a call to the opener and gives the document manager no
 * document of its own.
 */
#include "app/sessions/WxSessionDocTemplate.h"

WxSessionDocTemplate::WxSessionDocTemplate(wxDocManager* manager, const wxString& filter, const wxString& extension,
                                           const wxString& description, Opener opener)
    : wxDocTemplate(manager, description, filter, wxString(), extension, "KVT Session", wxString(), nullptr, nullptr,
                    wxTEMPLATE_INVISIBLE),
      opener_(std::move(opener)) {}

wxDocument* WxSessionDocTemplate::CreateDocument(const wxString& path, long flags) {
    // An empty session document is never made.
    if ((flags & wxDOC_NEW) || path.empty() || !opener_) return nullptr;
    opener_(path.utf8_string());
    // Null even after a successful hand-over, so a caller cannot tell success from failure here.
    return nullptr;
}

void WxSessionDocTemplate::registerTemplates(wxDocManager& manager, const Opener& opener) {
    // Not leaked: the base constructor registers the template with the manager, which deletes it.
    new WxSessionDocTemplate(&manager, "*.spd", "spd", "KVT Edit Session", opener);
    new WxSessionDocTemplate(&manager, "*.spe", "spe", "QEL Edit Session", opener);
}
