/*
 * Routes frame moves and sizes to one of two places: with a view they go to its editor over the
 * link and are logged, without one they update the remembered rectangle.
 */
#include "app/sessions/CChildFrame.h"

#include "app/editorlink/EDIIntrf.h"
#include "app/editorlink/EditSessionNames.h"
#include "app/sessions/CKVT2000View.h"
#include "common/FormatText.h"

void CChildFrame::moveEditorWindow(CKVT2000View* view) {
    const int left = screen_.left;
    const int top = screen_.top + 1;
    if (view) {
        view->link().retMoveWindow(left, top);
        view->log.push_back(formatText("MoveEditorWindow: left=%d top=%d", left, top));
        return;
    }
    // With the screen at left 10, top 20 and a remembered size of 300 by 200, the rectangle
    // becomes 10, 21, 310, 221.
    rect.left = left;
    rect.top = top;
    rect.right = left + width;
    rect.bottom = top + height;
}

void CChildFrame::onSize(CKVT2000View* active, int kind, int w, int h) {
    w -= 2;
    h -= 2;
    if (active) {
        active->link().retResizeWindow(kind, w, h);
        active->log.push_back(formatText("ReSizeEditorWindow: cx=%d cy=%d", w, h));
        return;
    }
    width = w;
    height = h;
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

bool CChildFrame::showsFrame(int editorKind) { return editorKind == EditSessionNames::kWord; }
