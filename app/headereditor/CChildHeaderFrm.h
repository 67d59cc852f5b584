#pragma once
#include <wx/frame.h>

#include "app/headereditor/StdHeadSplit.h"

class HeaderEditorHost;
class KVTHeaderControls;
class KVTSplit;
class KVTPIO;
class wxFont;
class wxTextCtrl;
struct SettingsBlock;

// The header layout editor's window: a frame of its own belonging to the
// project window it was opened for, with the header area above a filler.
class CChildHeaderFrm : public wxFrame {
public:
    // Opens the editor for the active project view; null, and nothing
    // shown, when there is none.
    static CChildHeaderFrm* open(wxWindow* parent, KVTPIO& pio, const SettingsBlock& settings);
    ~CChildHeaderFrm() override;

    // The project view is going away: the frame forgets it and closes
    // without asking.
    void detachHost();

    // The project's header settings changed: font, cell, rows and sizes
    // again from the project's layout.
    void refresh();

    StdHeadSplit& controller() { return controller_; }
    KVTSplit* headerArea() const { return area_; }
    KVTHeaderControls* controls() const;

private:
    CChildHeaderFrm(wxWindow* parent, HeaderEditorHost& host, KVTPIO& pio, const SettingsBlock& settings);
    void measure(const wxFont& font);
    void fitToHeader();
    void onClose(wxCloseEvent& event);

    HeaderEditorHost* host_;
    KVTPIO& pio_;
    StdHeadSplit controller_;
    KVTSplit* area_ = nullptr;
    wxTextCtrl* filler_ = nullptr;
};
