#pragma once
// The installer's dialog window: the controls of the form model
// (AutostartInstaller), which takes every event and sets every state.

#include <wx/dialog.h>

#include <map>

#include "app/installer/InstallerPorts.h"

class AutostartInstaller;
class Prompter;
class wxNotebook;

class AutostartInstallerDialog : public wxDialog, public InstallerView {
public:
    AutostartInstallerDialog(wxWindow* parent, AutostartInstaller& model);

    // InstallerView: texts set here raise no change events.
    void setFolderText(int editId, const std::string& text) override;
    void setControlText(int id, const std::string& text) override;
    void enableControl(int id, bool enabled) override;
    void setChecked(int id, bool checked) override;
    void selectTab(int index) override;

private:
    void onOk(wxCommandEvent& event);

    AutostartInstaller& model_;
    wxNotebook* tabs_ = nullptr;

    wxDECLARE_CLASS(AutostartInstallerDialog);
};

// The installer's boxes and folder browser through the application's
// prompter (so that window tests answer the same boxes as elsewhere).
class WxInstallerPrompter : public InstallerPrompter {
public:
    explicit WxInstallerPrompter(Prompter& prompter) : prompter_(prompter) {}
    MessageAnswer message(std::string_view text, MessageIcon icon) override;
    std::optional<std::string> browseFolder(std::string_view title, const std::string& start) override;
    void showFormatInfo() override;

private:
    Prompter& prompter_;
};

// Start-up's installation of a master distribution open in `slot`: the
// dialog, modal, until the user closes it.
void runAutostartInstaller(wxWindow* parent, int slot, Prompter& prompter);
