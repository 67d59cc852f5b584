/*
 * Builds the installer's modal dialog and connects it both ways to the form model: control events
 * call the model's on... and set... methods, and the model answers through the InstallerView
 * setters, which find their controls by id. The constructor creates and binds all controls before
 * handing itself to the model, because the model's initialisation may call those setters. OK
 * closes the dialog only when the model accepts. runAutostartInstaller creates the model,
 * prompter, dialog and progress window on the stack, in an order that lets each one outlive those
 * that refer to it.
 */
#include "app/installer/AutostartInstallerDialog.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/headereditor/InfoHeaderSectionFormat.h"
#include "app/installer/AutostartInstaller.h"
#include "app/installer/KVTInstallProgressDialog.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/DirSelectDialog.h"
#include "app/shell/Prompter.h"
#include "app/shell/UiText.h"
#include "app/shell/WxPrompter.h"
#include "app/shell/WxText.h"
#include "platform/MessageTexts.h"
#include "store/SYSIO.h"

wxIMPLEMENT_CLASS(AutostartInstallerDialog, wxDialog);

using namespace installer_id;

AutostartInstallerDialog::AutostartInstallerDialog(wxWindow* parent, AutostartInstaller& model)
    : wxDialog(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      model_(model) {
    SetName("AutostartInstaller");
    SetTitle(fromAnsi(model.titleWith(uiText("inst.title", "Install the Master Library"))));
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* forms = new wxStaticBoxSizer(wxVERTICAL, this, uiLabel("inst.forms", "Install in these forms"));
    const struct {
        int id;
        int form;
    } boxes[] = {{kStructured, 0}, {kWord, 1}, {kWordPerfect, 2}, {kPlus, 3}};
    for (const auto& b : boxes) {
        std::string label = model.tabText(b.form);
        // A single leading blank in the tab text is dropped, so " Word" becomes "Word"; the empty
        // test keeps label[0] off an empty string.
        if (!label.empty() && label[0] == ' ') label.erase(0, 1);
        auto* box = new wxCheckBox(forms->GetStaticBox(), b.id, fromAnsi(label));
        forms->Add(box, 0, wxALL, 3);
        // The model learns only which form's box was clicked, not its new tick. It can set a tick
        // itself through setChecked, which raises no event, so the two don't call each other in a
        // loop.
        box->Bind(wxEVT_CHECKBOX, [this, form = b.form](wxCommandEvent&) {
            switch (form) {
            case 0: model_.onStructuredCheck(); break;
            case 1: model_.onWordCheck(); break;
            case 2: model_.onWordPerfectCheck(); break;
            default: model_.onPlusCheck(); break;
            }
        });
    }
    top->Add(forms, 0, wxALL | wxEXPAND, 8);

    tabs_ = new wxNotebook(this, kTabs);
    for (int f = 0; f < AutostartInstaller::kForms; ++f) {
        std::string label = model.tabText(f);
        if (!label.empty() && label[0] == ' ') label.erase(0, 1);
        auto* page = new wxPanel(tabs_);
        // The pages hold no controls, so a height of 4 pixels reduces the notebook to little more
        // than its row of tabs. The folder fields below belong to the dialog and are shared by all
        // tabs.
        page->SetMinSize(wxSize(-1, 4));
        tabs_->AddPage(page, fromAnsi(label));
    }
    // Bound after the pages are added, so nothing the notebook sends while being filled reaches
    // the model. Page events travel up the parent chain, hence the check of the sender.
    tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& e) {
        if (e.GetEventObject() == tabs_) model_.onTabChange(e.GetSelection());
    });
    top->Add(tabs_, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* folders = new wxFlexGridSizer(3, 4, 6);
    folders->AddGrowableCol(1);
    // Capturing by reference is fine for folderRow itself, which runs only inside this
    // constructor. The event handlers it binds live on after it, so they copy the edit pointer and
    // the language flag.
    auto folderRow = [&](const wxString& label, int editId, int buttonId, const wxString& button, bool english) {
        folders->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        auto* edit = new wxTextCtrl(this, editId, wxString(), wxDefaultPosition, wxSize(360, -1));
        folders->Add(edit, 1, wxEXPAND);
        auto* browse = new wxButton(this, buttonId, button);
        folders->Add(browse, 0);
        // Fires for the user's edits, but not for text written by setFolderText, so the model can
        // correct a folder without being notified of its own change.
        edit->Bind(wxEVT_TEXT, [this, edit, english](wxCommandEvent&) {
            if (english)
                model_.onEnglishFolderChange(toAnsi(edit->GetValue()));
            else
                model_.onFrenchFolderChange(toAnsi(edit->GetValue()));
        });
        edit->Bind(wxEVT_KILL_FOCUS, [this, english](wxFocusEvent& e) {
            if (english)
                model_.onEnglishFolderKillFocus();
            else
                model_.onFrenchFolderKillFocus();
            // The native control needs the focus event too; without Skip its own handling of
            // losing the focus would not run.
            e.Skip();
        });
        browse->Bind(wxEVT_BUTTON, [this, english](wxCommandEvent&) {
            if (english)
                model_.onBrowseEnglish();
            else
                model_.onBrowseFrench();
        });
    };
    folderRow(uiLabel("inst.englishfolder", "English folder:"), kEnglishFolder, kBrowseEnglish,
              uiLabel("inst.browse", "Browse"), true);
    folderRow(uiLabel("inst.frenchfolder", "French folder:"), kFrenchFolder, kBrowseFrench,
              uiLabel("inst.browsefrench", "Browse French"), false);
    top->Add(folders, 0, wxALL | wxEXPAND, 8);

    auto* options = new wxBoxSizer(wxHORIZONTAL);
    auto* format = new wxStaticBoxSizer(wxVERTICAL, this, uiLabel("inst.numberformat", "Header section number"));
    const int formatIds[3] = {kFormat1, kFormat2, kFormat3};
    for (int k = 0; k < 3; ++k) {
        // The label counts from 1 while the model counts from 0: k = 0 shows "Format 1" and
        // reports 0.
        const std::string label = fillArguments(uiText("inst.format", "Format %1"), {std::string(1, char('1' + k))});
        auto* radio = new wxRadioButton(format->GetStaticBox(), formatIds[k], fromAnsi(label), wxDefaultPosition,
                                        wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        // Preselects the second format. SetValue raises no event, so the model isn't told, and
        // setChecked reaches check boxes only; the model's own default must therefore match this
        // choice. The same holds for the margins and paragraph number presets below.
        radio->SetValue(k == 1);
        radio->Bind(wxEVT_RADIOBUTTON, [this, k](wxCommandEvent&) { model_.setNumberFormat(k); });
        format->Add(radio, 0, wxALL, 2);
    }
    auto* info = new wxButton(format->GetStaticBox(), kFormatInfo, uiLabel("inst.formatinfo", "About the formats..."));
    info->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { model_.onFormatInfo(); });
    format->Add(info, 0, wxALL, 2);
    options->Add(format, 1, wxRIGHT | wxEXPAND, 8);

    auto* word = new wxStaticBoxSizer(wxVERTICAL, this, fromAnsi("Microsoft Word"));
    auto* margins = new wxCheckBox(word->GetStaticBox(), kDoubleSided, uiLabel("inst.doublesided", "Double-sided margins"));
    margins->SetValue(true);
    margins->Bind(wxEVT_CHECKBOX, [this, margins](wxCommandEvent&) { model_.setDoubleSidedMargins(margins->GetValue()); });
    word->Add(margins, 0, wxALL, 2);
    // wxRB_GROUP starts a new group here, which the next button joins, so the two exclude each
    // other.
    auto* off = new wxRadioButton(word->GetStaticBox(), kAutoNumberOff, uiLabel("inst.numbersastext", "Paragraph numbers as text"),
                                  wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    auto* on = new wxRadioButton(word->GetStaticBox(), kAutoNumberOn, uiLabel("inst.autonumber", "Automatic paragraph numbering"));
    off->SetValue(true);
    off->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { model_.setAutoNumberParagraphs(0); });
    on->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { model_.setAutoNumberParagraphs(1); });
    word->Add(off, 0, wxALL, 2);
    word->Add(on, 0, wxALL, 2);
    options->Add(word, 1, wxEXPAND);
    top->Add(options, 0, wxLEFT | wxRIGHT | wxEXPAND, 8);

    auto* buttons = new wxStdDialogButtonSizer();
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxALL | wxEXPAND, 8);
    // Runs before the sizer is fitted, so that labels changed here are measured at their final
    // width.
    applyStockLabels(this);
    SetSizerAndFit(top);
    // onOk doesn't skip the event, so wxDialog's own OK handling, which would close the dialog at
    // once, is not reached. Cancel keeps the standard behaviour.
    Bind(wxEVT_BUTTON, &AutostartInstallerDialog::onOk, this, wxID_OK);

    // The view must be set before OnInitDialog for the model to fill the controls. Centring comes
    // last because a longer label set by the model may have widened the dialog.
    model_.setView(this);
    model_.OnInitDialog();
    CentreOnScreen();
}

void AutostartInstallerDialog::onOk(wxCommandEvent&) {
    // When the model refuses, the dialog stays open with the user's entries intact.
    if (model_.OnOK()) EndModal(wxID_OK);
}

void AutostartInstallerDialog::setFolderText(int editId, const std::string& text) {
    // ChangeValue, unlike SetValue, sends no wxEVT_TEXT, which keeps the InstallerView promise of
    // silent updates. An id that isn't a text field is ignored.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(editId))) edit->ChangeValue(fromAnsi(text));
}

void AutostartInstallerDialog::setControlText(int id, const std::string& text) {
    wxWindow* w = FindWindow(id);
    if (!w) return;
    const wxString label = fromAnsi(text);
    // An unchanged label returns early and saves the measuring and layout below.
    if (w->GetLabel() == label) return;
    w->SetLabel(label);
    // A longer text ("Parcourir anglais") widens its control and, when need
    // be, the dialog: nothing is cut.
    if (dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w)) {
        // Clearing the old minimum lets SetInitialSize measure the control afresh for its new
        // label.
        w->SetMinSize(wxDefaultSize);
        w->SetInitialSize();
        if (wxSizer* sizer = GetSizer()) {
            const wxSize needs = sizer->GetMinSize();
            // The dialog only grows: with 520 needed, a client width of 480 becomes 520, while 560
            // stays. The height is kept.
            if (GetClientSize().x < needs.x) SetClientSize(needs.x, GetClientSize().y);
            Layout();
        }
    }
}

void AutostartInstallerDialog::enableControl(int id, bool enabled) {
    if (wxWindow* w = FindWindow(id)) w->Enable(enabled);
}

void AutostartInstallerDialog::setChecked(int id, bool checked) {
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(id))) box->SetValue(checked);
}

void AutostartInstallerDialog::selectTab(int index) {
    // ChangeSelection sends no page event, so onTabChange isn't called back. The negative test
    // must come before the cast, which would turn -1 into a huge index.
    if (tabs_ && index >= 0 && static_cast<size_t>(index) < tabs_->GetPageCount()) tabs_->ChangeSelection(index);
}

MessageAnswer WxInstallerPrompter::message(std::string_view text, MessageIcon icon) {
    return prompter_.message(text, programTitle(), icon, MessageButtons::Ok);
}

std::optional<std::string> WxInstallerPrompter::browseFolder(std::string_view title, const std::string& start) {
    DirSelectDialog dialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr, std::string(title));
    std::string folder = start;
    // browse works on the copy in place; a cancel returns no value, which the caller can tell
    // apart from an empty folder.
    if (!dialog.browse(folder)) return std::nullopt;
    return folder;
}

void WxInstallerPrompter::showFormatInfo() {
    // The same explanation the system preferences give, over the installer.
    InfoHeaderSectionFormat info(WxPrompter::parent());
    info.ShowModal();
}

void runAutostartInstaller(wxWindow* parent, int slot, Prompter& prompter) {
    const bool french = g_frenchInterface != 0;
    // g_kvtpio must be set before this call, since it is dereferenced here; without g_sysio the
    // two program folders are passed as empty texts. The model is declared first so that it is
    // destroyed last: the dialog and the progress window both hold references into it.
    AutostartInstaller model(*g_kvtpio, slot, french, g_sysio ? g_sysio->settings.ProgramFilesFolder : std::string(),
                             g_sysio ? g_sysio->settings.ProgramFolder : std::string());
    WxInstallerPrompter installerPrompter(prompter);
    model.setPrompter(&installerPrompter);
    AutostartInstallerDialog dialog(parent, model);
    // A child of the dialog, declared after it so that its destructor takes the progress window
    // down while the parent still exists.
    KVTInstallProgressDialog progress(&dialog, model.progress);
    model.setProgressWindow(&progress);
    // The installer is what the user came for: it opens in front of the
    // main window (its boxes are its own children, so it stays there).
    dialog.Bind(wxEVT_SHOW, [&dialog](wxShowEvent& e) {
        e.Skip();
        // CallAfter puts off the raise until the event loop has finished with showing the window.
        // The same event also reports hiding, hence the IsShown test.
        if (e.IsShown()) dialog.CallAfter([&dialog] { dialog.Raise(); });
    });
    dialog.ShowModal();
    // Detaches the view while the dialog is still alive, so the model keeps no pointer to it
    // during the teardown.
    model.setView(nullptr);
}
