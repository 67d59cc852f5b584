/*
 * Lays out the start-up box, with the icon on the left and the program name above two text lines
 * on the right. It has no timer and no key or mouse handling of its own, so its creator must show
 * and close it.
 */
#include "app/shell/Splash.h"

#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/shell/WxText.h"
#include "resources/ResourceLibrary.h"
#include "resources/icons/kvt-edit.xpm"

wxIMPLEMENT_CLASS(Splash, wxDialog);

Splash::Splash(wxWindow* parent, const ResourceLibrary& texts, bool french)
    : wxDialog(parent, 155, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE | wxSTAY_ON_TOP) {
    SetBackgroundColour(*wxWHITE);
    auto* box = new wxBoxSizer(wxHORIZONTAL);
    box->Add(new wxStaticBitmap(this, wxID_ANY, wxBitmap(kvt_edit_xpm)), 0, wxALL | wxALIGN_TOP, 16);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxStaticText(this, wxID_ANY, fromAnsi(french ? "QEL-Edit Professionnel" : "KVT-Edit Professional"));
    wxFont big = title->GetFont();
    // Doubles the default size, so 9 points become 18; the font is set before the final fit, which
    // then allows for the wider title.
    big.SetPointSize(big.GetPointSize() * 2);
    big.MakeBold();
    title->SetFont(big);
    title->SetForegroundColour(wxColour(0x1F, 0x3F, 0x8F));
    lines->Add(title, 0, wxBOTTOM, 8);
    lines->Add(new wxStaticText(this, wxID_ANY, fromAnsi(texts.namedOr("splash.line1", ""))), 0, wxBOTTOM, 4);
    lines->Add(new wxStaticText(this, wxID_ANY, fromAnsi(texts.namedOr("splash.line2", ""))), 0);
    // No left border is needed, as the icon's own 16 pixels already separate the columns.
    box->Add(lines, 1, wxTOP | wxBOTTOM | wxRIGHT, 16);
    SetSizerAndFit(box);
}
