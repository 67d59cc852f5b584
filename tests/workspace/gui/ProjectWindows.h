#pragma once
// The project window the scenarios work in: the active project frame and
// its view, and selecting a list row as a click does.

#include <wx/dataview.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "platform/MessageSink.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"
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

// Every open project window, in the order of their documents.
inline std::vector<CChildPFrm*> projectFrames() {
    std::vector<CChildPFrm*> frames;
    CMainFrame* main = wxGetApp().mainFrame();
    if (!main) return frames;
    for (wxDocument* d : main->GetDocumentManager()->GetDocumentsVector())
        if (auto* v = wxDynamicCast(d->GetFirstView(), CKVT2000PView); v && v->projectFrame())
            frames.push_back(v->projectFrame());
    return frames;
}

// The active list's first row of a current legacy section that no session
// has open, or -1.
inline long firstLegacyRow() {
    const auto& rows = projectFrame()->viewers().rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].summary) continue;
        const SectionRef ref = SectionRef::resolve(*g_kvtpio, rows[i].code);
        if (ref && !ref.isRetired() && ref.record->entryType == 0 && ref.record->kind == 0 && ref.record->state == 4 &&
            !ref.isOpen())
            return static_cast<long>(i);
    }
    return -1;
}

// Answers every box as a writer who keeps nothing would, and keeps the texts.
class KeepNothingAnswers : public MessageSink {
public:
    MessageAnswer show(std::string_view text, std::string_view, MessageIcon, MessageButtons buttons) override {
        texts.emplace_back(text);
        switch (buttons) {
        case MessageButtons::YesNo:
        case MessageButtons::YesNoCancel: return MessageAnswer::No;
        case MessageButtons::AbortRetryIgnore: return MessageAnswer::Ignore;
        default: return MessageAnswer::Ok;
        }
    }
    std::vector<std::string> texts;
};

}  // namespace gui
