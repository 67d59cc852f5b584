#pragma once
// The project window the scenarios work in: the active project frame and
// its view, and selecting a list row as a click does.

#include <wx/dataview.h>

#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/SectionListModel.h"

namespace gui {

// The main window's active child when it is a project window.
inline CChildPFrm* projectFrame() {
    CMainFrame* main = wxGetApp().mainFrame();
    return main ? dynamic_cast<CChildPFrm*>(main->GetActiveChild()) : nullptr;
}

inline CKVT2000PView* projectView() {
    CChildPFrm* f = projectFrame();
    return f ? dynamic_cast<CKVT2000PView*>(f->GetView()) : nullptr;
}

// The row selected and made current, as a click does.
inline void selectListRow(CChildPFrm* frame, long row) { frame->clickRow(row); }

}  // namespace gui
