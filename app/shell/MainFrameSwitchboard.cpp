/*
 * Routes messages from edit sessions, editors and option changes to the project view, session
 * document or project frame they concern, all reached through the host. A section code yields its
 * slot, and the slot yields the view and the sessions to search. Little is remembered between
 * calls: only the end of the last print pause, which keeps waits from piling up.
 */
#include "app/shell/MainFrameSwitchboard.h"

#include <string>

// The matcher is a plain function pointer and cannot capture, so the code to compare travels
// beside it. Entries without a document are skipped, and the first match wins.
SessionDocumentPort* MainFrameSwitchboard::findSession(int slot, bool (*match)(const SessionDocumentPort&, codenum),
                                                      codenum code) {
    for (const SessionEntry& entry : host_.sessions(slot))
        if (entry.document && match(*entry.document, code)) return entry.document;
    return nullptr;
}

void MainFrameSwitchboard::sessionEnd(int event, codenum code, std::uint32_t openedGeneration) {
    const int slot = codeSlot(code);
    // A slot can be reused by another project, so the slot number alone does not identify the one
    // the session was opened for. The generation must match before anything is saved.
    if (generations_.current(slot) != openedGeneration) {
        host_.log("CMainFrame: session end for a project no longer open dropped.");
        return;
    }
    if (ProjectViewPort* view = host_.findProjectView(slot)) {
        view->processEditorEvent(event, code, nullptr, 0);
        // A project that is not ordinary is written back only after its view has handled the
        // event.
        if (!view->ordinaryProject()) view->saveBackMasterFile(code);
        return;
    }
    host_.saveSectionEdit(event, code);
}

void MainFrameSwitchboard::sessionClose(codenum code) {
    ProjectViewPort* view = host_.findProjectView(codeSlot(code));
    if (!view) return;
    // The edit session goes first, while its project document is still open.
    closeEditSession(code);
    if (!view->ordinaryProject()) view->closeProjectDocument();
}

void MainFrameSwitchboard::sessionDetach(codenum code) {
    if (code == kNoSection || !host_.slotInUse(codeSlot(code))) return;
    host_.clearSessionRecord(code);
}

void MainFrameSwitchboard::sessionDestroyView(codenum code) {
    for (const SessionEntry& entry : host_.sessions(codeSlot(code))) {
        if (entry.section != code || !entry.document) continue;
        if (entry.document->hasView()) entry.document->destroyFirstView();
        return;
    }
}

int MainFrameSwitchboard::closeEditSession(codenum code) {
    // Either code finds the session, because the current section can differ from the one it was
    // opened with.
    SessionDocumentPort* doc = findSession(
        codeSlot(code),
        [](const SessionDocumentPort& d, codenum c) { return d.openedCode() == c || d.currentCode() == c; }, code);
    if (!doc) return 0;
    doc->closeDocument();
    return 1;
}

void MainFrameSwitchboard::editorCommand(std::uint32_t wParam, std::uint32_t lParam) {
    // The low 16 bits of lParam hold the editor's code, the next 8 the character size. With wParam
    // 0x02000005 and lParam 0x000C0101 the code is 0x0101, the command 2 and the info word
    // 0x0C000005.
    const auto editor = static_cast<codenum>(lParam & 0xFFFF);
    const int slot = codeSlot(editor);
    ProjectViewPort* view = host_.findProjectView(slot);
    if (!view) return;

    codenum code = editor;
    SessionDocumentPort* doc = findSession(
        slot, [](const SessionDocumentPort& d, codenum c) { return d.editorCode() == c; }, editor);
    if (doc) code = doc->currentCode();

    const int command = static_cast<int>(wParam >> 24);
    if (!doc && command == kReadyToPrint) {
        // The pause blocks the window: one at a time, not one per report.
        const auto now = std::chrono::steady_clock::now();
        // The interval counts from the end of the last pause, so reports that queued up behind it
        // are dropped instead of each blocking in turn.
        if (readyToPrintWaited_ && now < readyToPrintWaitEnded_ + std::chrono::milliseconds(kReadyToPrintWaitMs)) {
            host_.log("CMainFrame::OnEditorCommand - /READYTOPRINT without a session dropped: another has just waited.");
            return;
        }
        host_.waitMilliseconds(kReadyToPrintWaitMs);
        readyToPrintWaited_ = true;
        readyToPrintWaitEnded_ = std::chrono::steady_clock::now();
        // The sessions are fetched afresh after the pause; the first print session of the slot
        // with a document takes the report.
        for (const SessionEntry& entry : host_.sessions(slot)) {
            if (entry.kind == kPrintSessionKind && entry.document) {
                doc = entry.document;
                break;
            }
        }
        if (!doc) {
            // Discarding here could throw away an edit of the same section
            // open in another session: nothing is done.
            host_.log("CMainFrame::OnEditorCommand - /READYTOPRINT without a session ignored.");
            return;
        }
    }

    // The character size travels in the top byte, replacing the command.
    const std::uint32_t info = (wParam & 0x00FFFFFFu) | (((lParam >> 16) & 0xFFu) << 24);
    switch (command) {
    // Only this event passes the document along; the save-and-exit and discard events pass null.
    case kDoSave: view->processEditorEvent(1, code, doc, info); break;
    case kDoSaveExit: view->processEditorEvent(2, code, nullptr, info); break;
    case kDoDiscard: view->processEditorEvent(3, code, nullptr, info); break;
    case kReadyToPrint:
        // A document is certain by now, so the discard event is sent only when that document has
        // no view.
        if (doc && doc->hasView()) doc->printNextInSeries(code);
        else view->processEditorEvent(3, code, nullptr, info);
        break;
    default: break;  // /DOSAVEAS, 5 and the rest change nothing
    }
}

void MainFrameSwitchboard::optionsChanged(int option, std::int32_t value) {
    ProjectFramePort* frame = host_.activeProjectFrame();
    if (!frame) return;
    if (option >= 1 && option <= 4) {
        // The old value has to be compared before setOption() replaces it.
        if ((option == 1 || option == 4) && frame->option(option) != value) frame->rebuildRows();
        frame->setOption(option, value);
        if (option == 3) frame->showHiddenCount(hiddenCountText(value));
    }
    // Reached for option numbers outside 1 to 4 as well, which store nothing but still refresh.
    frame->refreshListAndTree();
}

void MainFrameSwitchboard::projectHeaderChanged(int slot) {
    if (ProjectFramePort* frame = host_.activeProjectFrame()) frame->refreshHeaderWindow(slot);
}

int MainFrameSwitchboard::charactersPerLine(int slot) { return host_.charactersPerLine(slot); }

// 999 is shown as "999"; from 1000 on the text is four asterisks.
std::string MainFrameSwitchboard::hiddenCountText(std::int32_t value) {
    return value >= 1000 ? std::string("****") : std::to_string(value);
}
