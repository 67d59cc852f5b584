/*
 * Shows one HeaderItemText in a text control. The model decides text, colours and whether typing
 * is allowed; typed text stays in the pane until someone reads it with currentText.
 */
#include "app/headereditor/KVTHeaderItem.h"

#include "app/shell/WxText.h"
#include "common/HeaderItem.h"
#include "headers/HeaderItemText.h"

namespace {
wxColour colourOf(PaneColour c) { return wxColour(c.r, c.g, c.b); }
}  // namespace

// The alignment is read once, as a window style, so showModel does not follow a later change of
// it. The model is held by reference and must outlive the pane.
KVTHeaderItem::KVTHeaderItem(wxWindow* parent, HeaderItemText& model, const wxFont& font)
    : wxTextCtrl(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                 wxTE_MULTILINE | wxTE_READONLY | wxTE_DONTWRAP | wxTE_NO_VSCROLL | wxBORDER_NONE |
                     (model.alignment == HeaderItem::kAlignRight ? wxTE_RIGHT : 0)),
      model_(model) {
    SetFont(font);
    SetName(wxString::Format("HeaderItem%d", model.itemNumber));
    showModel();
}

void KVTHeaderItem::showModel() {
    const wxColour background = colourOf(model_.background());
    const wxColour foreground = colourOf(model_.textColour());
    SetBackgroundColour(background);
    SetForegroundColour(foreground);
    SetEditable(!model_.readOnly());
    // Set again even when unchanged, so that all of the text takes the new colours.
    ChangeValue(fromAnsi(model_.displayText()));
    // Comes after the text is set, because the styled range ends at the new text's last position.
    SetStyle(0, GetLastPosition(), wxTextAttr(foreground, background));
    Refresh();
}

std::string KVTHeaderItem::currentText() const { return toAnsi(GetValue()); }
