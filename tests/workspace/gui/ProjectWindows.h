#pragma once
// The project window the scenarios work in: the active project frame and
// its view, selecting a list row as a click does, and the first steps of a
// scenario (start-up, the sample project).

#include <wx/dataview.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/CommandIds.h"
#include "tests/app/gui/GuiHarness.h"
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

// The main window up and the splash screen gone.
inline void waitForStart(Scenario& s) {
    s.step("main window shown", [] { return wxGetApp().mainFrame() && wxGetApp().mainFrame()->IsShown(); });
    s.step("splash closed", [] { return !wxGetApp().splash(); }, 8000);
}

// Help > sample project, until its list is filled.
inline void openSample(Scenario& s) {
    s.then("open the sample project", [] { postCommand(cmd::ID_SAMPLE_PROJECT); });
    s.step("list filled", [] { return projectFrame() && projectFrame()->rowCount() > 3; });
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

inline CKVT2000PView* viewOf(CChildPFrm* f) { return wxDynamicCast(f->GetView(), CKVT2000PView); }

// The sample project's window, and the first other one (the untitled
// project File New opened at start-up).
inline CChildPFrm* sampleFrame() {
    for (CChildPFrm* f : projectFrames())
        if (f->GetDocument()->GetFilename().Contains("Demo")) return f;
    return nullptr;
}
inline CChildPFrm* otherFrame() {
    for (CChildPFrm* f : projectFrames())
        if (f != sampleFrame()) return f;
    return nullptr;
}

// A window's row count, -1 without the window.
inline long rows(CChildPFrm* f) { return f ? f->rowCount() : -1; }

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
