/*
 * Shows a fixed explanation of the section number formats with a single OK button, its texts
 * looked up by key with English as the fallback.
 */
#include "app/headereditor/InfoHeaderSectionFormat.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/CKVT2000App.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "resources/ResourceLibrary.h"

// Pairs with wxDECLARE_CLASS in the class and gives the dialog its wxWidgets run-time type
// information.
wxIMPLEMENT_CLASS(InfoHeaderSectionFormat, wxDialog);

namespace {

wxString label(const char* key, const char* english) { return fromAnsi(wxGetApp().texts().namedOr(key, english)); }

}  // namespace

InfoHeaderSectionFormat::InfoHeaderSectionFormat(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, label("sp.info.title", "Section Numbers in Headers")) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY,
                                label("sp.info.text",
                                      "Plain: the number as it is stored (\"011100\").\n"
                                      "Expanded: the number in pairs of digits (\"01 11 00\").\n"
                                      "Expanded, width adjusted: pairs of digits, and the header's "
                                      "number item widened to fit the longer numbers.")),
               0, wxALL, 10);
    sizer->Add(CreateButtonSizer(wxOK), 0, wxEXPAND | wxALL, 10);
    // Called once the OK button exists as a child of the dialog, and before the fit, so that the
    // size is worked out with the final labels.
    applyStockLabels(this);
    SetSizerAndFit(sizer);
}
