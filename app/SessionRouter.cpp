#include "app/SessionRouter.h"

#include "app/CKVT2000Doc.h"
#include "app/CKVT2000View.h"
#include "app/EditorReport.h"
#include "app/SessionDocuments.h"
#include "app/Sleeper.h"
#include "platform/StatusSink.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

ProjectSessionSink::~ProjectSessionSink() = default;

SessionRouter::SessionRouter(KVTPIO& store, ProjectSessionSink& projects, Sleeper& sleeper)
    : store_(store), projects_(projects), sleeper_(sleeper) {}

template <typename Match>
CKVT2000Doc* SessionRouter::findInSlot(int slot, Match match) {
    if (store_.checkSlot(slot) != 0) return nullptr;
    const ProjectSlot* s = store_.slotAt(slot);
    if (!s->divisions) return nullptr;
    for (int d = 1; d <= s->divisions->count; ++d) {
        const DivisionBlock* block = s->divisions->blockOf(d);
        const DivisionState* state = s->divisions->stateOf(d);
        if (!block || !state) continue;
        for (int i = 1; i <= block->sectionCount; ++i) {
            CKVT2000Doc* doc = state->editDocument[static_cast<std::size_t>(i - 1)];
            // Only documents still open count: the table is not the owner.
            if (doc && (!documents_ || documents_->contains(doc)) && match(*doc, block->record(i)))
                return doc;
        }
    }
    return nullptr;
}

CKVT2000Doc* SessionRouter::findByOpenedOrCurrent(codenum code) {
    return findInSlot(codeSlot(code), [code](const CKVT2000Doc& d, const SectionRecord&) {
        return d.openedCode == code || d.currentCode == code;
    });
}

CKVT2000Doc* SessionRouter::findByEditorCode(codenum code) {
    return findInSlot(codeSlot(code), [code](const CKVT2000Doc& d, const SectionRecord&) {
        return d.editorCode == static_cast<std::int32_t>(code);
    });
}

void SessionRouter::sessionEnd(int how, codenum code, std::uint32_t) { projects_.sessionEnded(how, code); }

void SessionRouter::sessionClose(codenum code) {
    if (isNoSection(code) || !projects_.hasProjectView(codeSlot(code))) return;
    closeEditSession(code);
    projects_.sessionClosed(code);
}

void SessionRouter::sessionDetach(codenum code) {
    if (isNoSection(code) || store_.checkSlot(codeSlot(code)) != 0) return;
    if (const SectionRef ref = SectionRef::resolve(store_, code)) ref.state->editDocument[ref.index] = nullptr;
}

void SessionRouter::statusString(int stringNumber) { StatusSink::current().showString(stringNumber); }

void SessionRouter::sendEditorCommand(std::uint32_t wParam, std::uint32_t lParam) { onEditorCommand(wParam, lParam); }

void SessionRouter::postEditorCommand(std::uint32_t wParam, std::uint32_t lParam) {
    posted_.emplace_back(wParam, lParam);
    if (postWaker_) postWaker_();
}

void SessionRouter::dispatchPosted() {
    while (!posted_.empty()) {
        const auto [w, l] = posted_.front();
        posted_.pop_front();
        onEditorCommand(w, l);
    }
}

int SessionRouter::closeEditSession(codenum code) {
    CKVT2000Doc* doc = findByOpenedOrCurrent(code);
    if (!doc || !documents_) return 0;
    documents_->close(doc);
    return 1;
}

void SessionRouter::onEditorCommand(std::uint32_t wParam, std::uint32_t lParam) {
    const codenum reported = static_cast<codenum>(lParam & 0xFFFF);
    if (isNoSection(reported) || !projects_.hasProjectView(codeSlot(reported))) return;
    const int command = static_cast<int>(wParam >> 24);

    codenum code = reported;
    CKVT2000Doc* doc = findByEditorCode(reported);
    if (doc) code = doc->currentCode;
    if (!doc && command == EditorReport::kReadyToPrint) {
        sleeper_.sleepMs(kReadyToPrintWaitMs);
        doc = findInSlot(codeSlot(reported), [](const CKVT2000Doc&, const SectionRecord& r) {
            return r.kind == kSessionKindForPrint;
        });
    }
    const std::uint32_t word = (wParam & 0x00FFFFFF) | ((lParam >> 16) & 0xFF) << 24;

    switch (command) {
    case EditorReport::kSave:
        projects_.processEditorEvent(EditorReport::kSave, code, doc, word);
        break;
    case EditorReport::kSaveExit:
        projects_.processEditorEvent(EditorReport::kSaveExit, code, nullptr, word);
        break;
    case EditorReport::kDiscard:
        projects_.processEditorEvent(EditorReport::kDiscard, code, nullptr, word);
        break;
    case EditorReport::kReadyToPrint:
        // A report that matches no print session is dropped: discarding
        // would throw away an edit still open.
        if (doc && doc->view()) doc->view()->printNextInSeries(code);
        break;
    default:
        break;
    }
}
