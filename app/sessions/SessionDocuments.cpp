/*
 * Owns the open edit sessions and keeps the store's table of session documents in step with them.
 * Opening builds the document, its port and its view, lists it, records it for its section and
 * then starts the session. Closing runs the other way: out of the list, views closed, table entry
 * cleared, document deleted. Starting or ending a session can close documents in turn, so the list
 * is searched again after such calls.
 */
#include "app/sessions/SessionDocuments.h"

#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/CKVT2000DocPort.h"
#include "store/KVTPIO.h"
#include "store/SectionRef.h"

#include <algorithm>

SessionDocuments::SessionDocuments(const SessionServices& services) : services_(services) {}

SessionDocuments::~SessionDocuments() { closeAll(); }

CKVT2000Doc* SessionDocuments::open(const std::string& indexPath) {
    auto document = std::make_unique<CKVT2000Doc>();
    document->openDocument(indexPath);
    // The generation is taken before the session starts; without a source or a section the
    // document keeps its own default.
    if (generationOf_ && !isNoSection(document->openedCode))
        document->projectGeneration = generationOf_(codeSlot(document->openedCode));
    CKVT2000Doc* doc = document.get();
    doc->port = std::make_unique<CKVT2000DocPort>(*doc, *this);
    doc->attachView(std::make_unique<CKVT2000View>(*doc, services_));
    // Listed before the session starts, so that a close during start-up finds the document.
    documents_.push_back(std::move(document));
    // An entry that is already taken stays with the document that holds it.
    if (const SectionRef ref = SectionRef::resolve(services_.store, doc->openedCode);
        ref && !ref.state->editDocument[ref.index])
        ref.state->editDocument[ref.index] = doc;
    doc->view()->onInitialUpdate();
    // The session may have ended and deleted the document, so doc is only compared here, not
    // followed.
    if (!contains(doc)) return nullptr;
    // A session whose editor never came is over: closing it releases the
    // section instead of leaving it marked open with nothing behind it.
    if (doc->view() && doc->view()->startFailed) {
        close(doc);
        return nullptr;
    }
    return doc;
}

// Compares addresses without following them, so a pointer to a deleted document may be asked
// about.
bool SessionDocuments::contains(const CKVT2000Doc* document) const {
    return std::any_of(documents_.begin(), documents_.end(),
                       [&](const std::unique_ptr<CKVT2000Doc>& d) { return d.get() == document; });
}

bool SessionDocuments::closeAsked(CKVT2000Doc* document) {
    if (!contains(document) || !document->saveModified()) return false;
    close(document);
    return true;
}

void SessionDocuments::close(CKVT2000Doc* document) {
    const auto found = std::find_if(documents_.begin(), documents_.end(),
                                    [&](const std::unique_ptr<CKVT2000Doc>& d) { return d.get() == document; });
    if (found == documents_.end()) return;
    // Out of the list first: the session's end may close other documents.
    std::unique_ptr<CKVT2000Doc> owned = std::move(*found);
    // Removes the slot emptied by the move; owned keeps the document alive until the end of this
    // method.
    documents_.erase(found);
    owned->closeViews();
    // A table entry the detach did not clear must not outlive the document.
    for (codenum code : {owned->openedCode, owned->currentCode})
        if (const SectionRef ref = SectionRef::resolve(services_.store, code);
            ref && ref.state->editDocument[ref.index] == owned.get())
            ref.state->editDocument[ref.index] = nullptr;
}

void SessionDocuments::closeAll() {
    while (!documents_.empty()) close(documents_.back().get());
}

void SessionDocuments::closeSlot(int slot) {
    const auto ofSlot = [slot](const std::unique_ptr<CKVT2000Doc>& d) {
        // Either code counts, because a session's current section can differ from the one it
        // opened.
        return (!isNoSection(d->openedCode) && codeSlot(d->openedCode) == slot) ||
               (!isNoSection(d->currentCode) && codeSlot(d->currentCode) == slot);
    };
    // Each close takes its document out of the list first.
    for (auto found = std::find_if(documents_.begin(), documents_.end(), ofSlot); found != documents_.end();
         found = std::find_if(documents_.begin(), documents_.end(), ofSlot))
        close(found->get());
}
