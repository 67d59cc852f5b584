#include "app/shell/WxPrompter.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>

#include "app/shell/SmallDialogs.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"
#include "resources/ResourceLibrary.h"

wxWindow* WxPrompter::parent() {
    if (!wxTheApp) return nullptr;
    // A box shown while a window closes (an editor leaving, say) must not be
    // its child: the window's deletion would take the box with it while the
    // box still runs.
    const auto going = [](wxWindow* w) { return w->IsBeingDeleted() || wxTheApp->IsScheduledForDestruction(w); };
    // A modal dialog the user works in comes first: the box shows in front
    // of it, and it comes back in front when the box closes.
    for (auto node = wxTopLevelWindows.GetLast(); node; node = node->GetPrevious()) {
        auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
        if (dialog && dialog->IsModal() && dialog->IsShown() && !going(dialog)) return dialog;
    }
    wxWindow* top = wxTheApp->GetTopWindow();
    return top && !going(top) ? top : nullptr;
}

MessageAnswer WxPrompter::message(std::string_view text, std::string_view title, MessageIcon icon,
                                  MessageButtons buttons) {
    return box(fromAnsi(text), title, icon, buttons);
}

MessageAnswer WxPrompter::messageUnicode(std::string_view utf8Text, std::string_view title, MessageIcon icon,
                                         MessageButtons buttons) {
    return box(fromUtf8(utf8Text), title, icon, buttons);
}

MessageAnswer WxPrompter::box(const wxString& text, std::string_view title, MessageIcon icon,
                              MessageButtons buttons) {
    long style = 0;
    switch (buttons) {
    case MessageButtons::Ok: style = wxOK; break;
    case MessageButtons::OkCancel: style = wxOK | wxCANCEL; break;
    case MessageButtons::YesNo: style = wxYES_NO; break;
    case MessageButtons::YesNoCancel: style = wxYES_NO | wxCANCEL; break;
    case MessageButtons::RetryCancel: style = wxOK | wxCANCEL; break;
    // Retry, Ignore and Abort on the three buttons; Escape aborts.
    case MessageButtons::AbortRetryIgnore: style = wxYES_NO | wxCANCEL; break;
    }
    switch (icon) {
    case MessageIcon::Information: style |= wxICON_INFORMATION; break;
    case MessageIcon::Question: style |= wxICON_QUESTION; break;
    case MessageIcon::Warning: style |= wxICON_WARNING; break;
    case MessageIcon::Error: style |= wxICON_ERROR; break;
    case MessageIcon::None: break;
    }
    // The toolkit's own box, so that window tests can find and answer it.
    wxGenericMessageDialog box(parent(), text, fromAnsi(title), style);
    // Our labels on every button, in the interface language.
    const auto label = [this](const char* key, const char* english) { return fromAnsi(texts_.namedOr(key, english)); };
    const wxString ok = fromAnsi(stockLabel(texts_, wxID_OK));
    const wxString cancel = fromAnsi(stockLabel(texts_, wxID_CANCEL));
    const wxString yes = fromAnsi(stockLabel(texts_, wxID_YES));
    const wxString no = fromAnsi(stockLabel(texts_, wxID_NO));
    switch (buttons) {
    case MessageButtons::Ok: box.SetOKLabel(ok); break;
    case MessageButtons::OkCancel: box.SetOKCancelLabels(ok, cancel); break;
    case MessageButtons::YesNo: box.SetYesNoLabels(yes, no); break;
    case MessageButtons::YesNoCancel: box.SetYesNoCancelLabels(yes, no, cancel); break;
    case MessageButtons::RetryCancel: box.SetOKCancelLabels(label("button.retry", "&Retry"), cancel); break;
    case MessageButtons::AbortRetryIgnore:
        box.SetYesNoCancelLabels(label("button.retry", "&Retry"), label("button.ignore", "&Ignore"),
                                 label("button.abort", "&Abort"));
        break;
    }
    const bool abortRetryIgnore = buttons == MessageButtons::AbortRetryIgnore;
    // In front of the program's windows, also of one the desktop shows
    // after it (the main window at start-up, when the box is about the file
    // named on the command line): raised once shown, and again once the
    // loop has taken what came before.
    box.Bind(wxEVT_SHOW, [&box](wxShowEvent& e) {
        e.Skip();
        if (!e.IsShown()) return;
        box.Raise();
        box.CallAfter([&box] {
            if (box.IsShown()) box.Raise();
        });
    });
    const int answer = box.ShowModal();
    switch (answer) {
    case wxID_OK: return buttons == MessageButtons::RetryCancel ? MessageAnswer::Retry : MessageAnswer::Ok;
    case wxID_YES: return abortRetryIgnore ? MessageAnswer::Retry : MessageAnswer::Yes;
    case wxID_NO: return abortRetryIgnore ? MessageAnswer::Ignore : MessageAnswer::No;
    default: return buttons == MessageButtons::AbortRetryIgnore ? MessageAnswer::Abort : MessageAnswer::Cancel;
    }
}

void WxPrompter::about() {
    CAboutDlg dialog(parent(), texts_);
    dialog.ShowModal();
}

bool WxPrompter::confirmResetPreferences() {
    SysPrefsReset dialog(parent(), texts_);
    return dialog.ShowModal() == wxID_OK;
}

std::optional<int> WxPrompter::titlesToUppercase(int initialChoice) {
    Titles2Uppercase dialog(initialChoice, parent(), texts_);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return dialog.choice;
}

std::vector<std::string> WxPrompter::openFiles(const FilePromptRequest& request) {
    long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (request.multiple) style |= wxFD_MULTIPLE;
    wxFileDialog dialog(parent(), fromAnsi(request.title), fromUtf8(request.initialFolder),
                        fromUtf8(request.initialName), fromAnsi(request.filter), style);
    std::vector<std::string> out;
    if (dialog.ShowModal() != wxID_OK) return out;
    wxArrayString paths;
    if (request.multiple) dialog.GetPaths(paths);
    else paths.Add(dialog.GetPath());
    for (const wxString& p : paths) out.push_back(toUtf8(p));
    return out;
}
