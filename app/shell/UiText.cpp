/*
 * Looks up interface texts by name, with English wording as the fallback, and turns them from
 * Windows-1252 into toolkit strings at the point where a widget needs them. Stock buttons are
 * found by walking a window tree and matching their ids.
 */
#include "app/shell/UiText.h"

#include <wx/button.h>
#include <wx/window.h>

#include "app/shell/CKVT2000App.h"
#include "app/shell/WxText.h"
#include "platform/MessageTexts.h"
#include "resources/ResourceLibrary.h"

std::string uiText(std::string_view key, std::string_view english) { return namedText(key, english); }

wxString uiLabel(std::string_view key, std::string_view english) { return fromAnsi(uiText(key, english)); }

std::string stockLabel(const MessageTexts& texts, int id) {
    const char* key = nullptr;
    const char* english = nullptr;
    switch (id) {
    case wxID_OK: key = "button.ok"; english = "OK"; break;
    case wxID_CANCEL: key = "button.cancel"; english = "Cancel"; break;
    case wxID_YES: key = "button.yes"; english = "&Yes"; break;
    case wxID_NO: key = "button.no"; english = "&No"; break;
    case wxID_APPLY: key = "button.apply"; english = "&Apply"; break;
    case wxID_HELP: key = "button.help"; english = "Help"; break;
    case wxID_CLOSE: key = "button.close"; english = "&Close"; break;
    // The empty result tells the caller that the id is not ours; past the switch, key and english
    // are therefore both set.
    default: return {};
    }
    return texts.namedOr(key, english);
}

void applyStockLabels(wxWindow* root, const MessageTexts& texts) {
    if (!root) return;
    if (auto* button = dynamic_cast<wxButton*>(root)) {
        const std::string label = stockLabel(texts, button->GetId());
        // A button with any other id keeps the label its dialog gave it.
        if (!label.empty()) button->SetLabel(fromAnsi(label));
    }
    // Runs for buttons and plain windows alike, so stock buttons nested in panels are reached at
    // any depth.
    for (wxWindow* child : root->GetChildren()) applyStockLabels(child, texts);
}

void applyStockLabels(wxWindow* root) {
    applyStockLabels(root, MessageTexts::current());
}
