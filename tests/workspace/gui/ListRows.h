#pragma once
// Selecting a list row as a click does: the row selected and focused, and
// the list's selection event sent.

#include <wx/listctrl.h>

#include "workspace/CChildPFrm.h"

namespace gui {

inline void selectListRow(CChildPFrm* frame, long row) {
    wxListCtrl* list = frame->list();
    list->SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    wxListEvent e(wxEVT_LIST_ITEM_SELECTED, list->GetId());
    e.SetEventObject(list);
    e.m_itemIndex = row;
    list->GetEventHandler()->ProcessEvent(e);
}

}  // namespace gui
