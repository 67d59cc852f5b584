/*
 * Ties the session documents to one editor link and to the main frame. The host, the client and
 * the documents are set up in that order, because the documents' services refer to the other two.
 * openIndexFile creates sessions; frame events first update the shared frame_ and then go to the
 * views of the open documents. sessions finds documents through the store's section table, which
 * holds plain pointers, and the caller drives delivery with pollDescriptor and dispatchPending.
 */
#include "app/sessions/EditSessionRuntime.h"

#include "app/editorlink/EditorNotifications.h"
#include "app/editorlink/TDDEClient.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/CKVT2000DocPort.h"
#include "app/sessions/CKVT2000View.h"
#include "app/sessions/SessionHost.h"
#include "platform/EditorEndpoint.h"
#include "platform/UnixEditorTransport.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

EditSessionRuntime::EditSessionRuntime(KVTPIO& store, const SettingsBlock& settings, std::unique_ptr<SessionHost> host,
                                       std::unique_ptr<EditorTransport> transport, Sleeper& sleeper)
    : store_(store), host_(std::move(host)) {
    // The host parameter is empty by now, having been moved into host_, so the member is used from
    // here on.
    client_ = EditorNotifications::makeClient(*host_, std::move(transport));
    documents_ = std::make_unique<SessionDocuments>(SessionServices{*client_, store, settings, sleeper, *host_});
}

EditSessionRuntime::~EditSessionRuntime() {
    // Documents close while client_ and host_ still exist, because a started view's onDestroy
    // calls both.
    documents_->closeAll();
}

std::unique_ptr<EditorTransport> EditSessionRuntime::systemTransport() {
    std::string folder;
    if (EditorEndpoint::prepareFolder(folder) != 0) return nullptr;
    return std::make_unique<UnixEditorTransport>(folder);
}

CKVT2000Doc* EditSessionRuntime::openIndexFile(const std::string& path) {
    CKVT2000Doc* doc = documents_->open(path);
    if (doc && frameActive_ && doc->view()) doc->view()->onActivateFrame(frame_);
    return doc;
}

void EditSessionRuntime::frameMoved(const CChildFrame::Rect& screen) {
    frame_.setScreenRect(screen);
    frame_.moveEditorWindow(nullptr);
    for (const auto& doc : documents_->documents())
        if (doc->view()) doc->view()->onUpdate();
}

void EditSessionRuntime::frameSized(int kind, int width, int height) {
    frame_.onSize(nullptr, kind, width, height);
    // Each view gets the full size again: onSize takes its 2 off a copy, so a width of 302 gives
    // 300 for the frame and for each view alike.
    for (const auto& doc : documents_->documents())
        if (CKVT2000View* view = doc->view(); view && view->sessionFrame) frame_.onSize(view, kind, width, height);
}

void EditSessionRuntime::frameActivated(bool active) {
    frameActive_ = active;
    for (const auto& doc : documents_->documents()) {
        CKVT2000View* view = doc->view();
        if (!view) continue;
        if (active) {
            view->onActivateFrame(frame_);
            view->onSetFocus();
        } else {
            view->onKillFocus();
        }
    }
}

std::vector<SessionEntry> EditSessionRuntime::sessions(int slot) {
    std::vector<SessionEntry> out;
    if (store_.checkSlot(slot) != 0) return out;
    const ProjectSlot* s = store_.slotAt(slot);
    if (!s->divisions) return out;
    for (int d = 1; d <= s->divisions->count; ++d) {
        const DivisionBlock* block = s->divisions->blockOf(d);
        const DivisionState* state = s->divisions->stateOf(d);
        if (!block || !state) continue;
        for (int i = 1; i <= block->sectionCount; ++i) {
            // Sections count from 1 and the array from 0, so section 1 sits at index 0. The
            // pointer may outlive its document, so contains is asked before anything is read
            // through it.
            CKVT2000Doc* doc = state->editDocument[static_cast<std::size_t>(i - 1)];
            // Only documents still open count: the table does not own them.
            if (!doc || !documents_->contains(doc) || !doc->port) continue;
            // The entry borrows the port, which the document owns, so it must not be used after
            // that document closes.
            out.push_back(SessionEntry{makeCode(slot, d, i), block->record(i).kind, doc->port.get()});
        }
    }
    return out;
}

void EditSessionRuntime::clearSessionRecord(codenum code) {
    // A code that does not resolve to a section is ignored.
    if (const SectionRef ref = SectionRef::resolve(store_, code)) ref.state->editDocument[ref.index] = nullptr;
}

int EditSessionRuntime::pollDescriptor() const { return client_->pollDescriptor(); }

void EditSessionRuntime::dispatchPending() { client_->dispatchPending(); }
