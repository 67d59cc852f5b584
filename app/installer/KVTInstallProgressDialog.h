#pragma once
// The installer's progress window: a bar and a Cancel button, shown
// modelessly while the installation runs.

#include <wx/dialog.h>

#include "app/installer/InstallerPorts.h"

class KVTInstallProgress;
class wxGauge;

class KVTInstallProgressDialog : public InstallProgressWindow {
public:
    KVTInstallProgressDialog(wxWindow* parent, KVTInstallProgress& progress);
    ~KVTInstallProgressDialog() override;

    bool create() override;
    void setRange(int low, int high) override;
    void setStep(int step) override;
    void setPos(int pos) override;
    void dispatchPending() override;
    void close() override;
    void destroy() override;

    wxDialog* window() const { return dialog_; }

private:
    wxWindow* parent_;
    KVTInstallProgress& progress_;
    wxDialog* dialog_ = nullptr;
    wxGauge* bar_ = nullptr;
    int low_ = 0;
};
