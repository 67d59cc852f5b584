/*
 * Walks the window tree below a dialog depth first and puts each editable text field through the
 * storable-text check, which may ask the user. The first refusal ends the walk, so later fields
 * are neither checked nor changed. The OK button's handler runs this walk and lets the click
 * travel on only when it succeeds.
 */
#include "app/shell/StorableFields.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "app/shell/StorableText.h"
#include "app/shell/WxText.h"
#include "common/ANSI_OEM_Cnvrt.h"

namespace {
bool confirmOne(wxWindow* window, CodePage target) {
    if (auto* field = dynamic_cast<wxTextCtrl*>(window);
        field != nullptr && field->IsEditable() && field->IsEnabled()) {
        // Read-only and disabled fields are passed over: the user could not correct them.
        const std::string typed = toUtf8(field->GetValue());
        const std::optional<std::string> stored = StorableText::fromUtf8(typed, target);
        if (!stored) {
            field->SetFocus();
            return false;
        }
        // What will be stored, back in the field, so the substitutes show.
        if (!CodePageText::convert(typed, TextSource::Utf8, target).complete())
            field->ChangeValue(fromAnsi(target == CodePage::Windows1252 ? *stored
                                                                        : ANSI_OEM_Cnvrt::shared().toAnsiText(*stored)));
    }
    // Child windows that are top-level, such as another dialog owned by this one, are left out
    // because their fields are not part of this OK.
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel() && !confirmOne(child, target)) return false;
    return true;
}
}  // namespace

bool confirmStorableFields(wxWindow* root, CodePage target) { return root == nullptr || confirmOne(root, target); }

void guardStorableFields(wxWindow* dialog, CodePage target) {
    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    if (ok == nullptr) return;
    // On the button itself, so the check runs before the dialog's own OK.
    ok->Bind(wxEVT_BUTTON, [dialog, target](wxCommandEvent& event) {
        // Without Skip the event ends here, so the dialog's own handler never runs and the dialog
        // stays open.
        if (confirmStorableFields(dialog, target)) event.Skip();
    });
}
