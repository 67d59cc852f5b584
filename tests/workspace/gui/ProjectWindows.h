#pragma once
// The project window the scenarios work in: the active project frame and
// its view, and selecting a list row as a click does.

#include <wx/listctrl.h>

#include "app/CKVT2000App.h"
#include "app/CMainFrame.h"
#include "workspace/CChildPFrm.h"
#include "workspace/CKVT2000PView.h"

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

// The row selected and focused, and the list's selection event sent.
inline void selectListRow(CChildPFrm* frame, long row) {
    wxListCtrl* list = frame->list();
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent e(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    e.SetEventObject(list);
    e.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(e);
}

}  // namespace gui
