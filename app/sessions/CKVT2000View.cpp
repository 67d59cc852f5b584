/*
 * Runs one edit session from the first update to its end. onInitialUpdate registers the topic,
 * binds the link to it and branches on the document's editor kind and run mode; frame and focus
 * events later become link messages, and onDestroy removes the topic and reports the end to the
 * host. Control can come back into this object while it waits: the link asks editorFailed whether
 * to give up, and a message box can let the view be deleted. Failures found during the link's wait
 * are therefore stored and shown afterwards, as the last step.
 */
#include "app/sessions/CKVT2000View.h"

#include "app/editorlink/EditSessionNames.h"
#include "app/editorlink/TDDEClient.h"
#include "app/sessions/CChildFrame.h"
#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/SessionHost.h"
#include "app/sessions/SessionTextHandles.h"
#include "app/sessions/WordSession.h"
#include "common/FormatText.h"
#include "platform/EditorEndpoint.h"
#include "platform/MessageSink.h"
#include "platform/PathMapper.h"
#include "platform/ShellOpener.h"
#include "store/KVTPIO.h"
#include "store/ProcessHelpers.h"

#include <cstring>
#include <utility>

namespace {

std::string localPath(const std::string& path) {
    return PathMapper::isStoredForm(path) ? PathMapper::current().toLocal(path) : path;
}

}  // namespace

CKVT2000View::CKVT2000View(CKVT2000Doc& document, const SessionServices& services)
    : document_(document), services_(services),
      link_(services.client, services.store, services.settings, services.sleeper) {}

CKVT2000View::~CKVT2000View() = default;

bool CKVT2000View::hasSession() const { return !isNoSection(document_.openedCode); }

bool CKVT2000View::showFailure(const std::string& text) {
    // The box runs a loop of its own, in which the main window or this
    // session's document may close and take the view with it.
    const std::weak_ptr<int> alive = lifetime_;
    MessageSink::current().show("Error: " + text, kProgramTitle, MessageIcon::Warning);
    return !alive.expired();
}

bool CKVT2000View::editorFailed() {
    if (editorFailed_) return true;
    int status = 0;
    if (editorPid_ > 0 && ProcessLauncher::current().finished(editorPid_, status)) {
        // Forgetting the process means its end is handled once. A status of 0 is not a failure and
        // leaves the answer false; any other status is kept as a text to show later.
        editorPid_ = -1;
        if (status != 0) {
            failureToShow_ = shellExitFailure(status, editorNamed_);
            editorFailed_ = true;
        }
    }
    return editorFailed_;
}

void CKVT2000View::onInitialUpdate() {
    if (sessionFrame) sessionFrame->moveEditorWindow(nullptr);
    if (!hasSession() || started_) return;
    started_ = true;

    // The topic is registered before the editor is launched, so an editor that answers at once
    // finds it.
    const int handle = services_.client.addTopic(EDIIntrf::topicOf(document_.openedCode));
    link_.setSession(document_.openedCode, handle, document_.dataPath);
    if (const EditSessionOptions* options = services_.store.getEditSessionOptions(document_.openedCode))
        sessionOptions = std::make_unique<EditSessionOptions>(*options);

    switch (document_.editorKind) {
    case EditSessionNames::kWord:
        wordStarted = WordSession::current().start(document_, SessionTextHandles::find(document_.textHandle)) == 0;
        return;
    case EditSessionNames::kShellPrint:
        printViaShell();
        return;
    case EditSessionNames::kSectionEditor:
        break;
    default:
        return;
    }

    const int mode = document_.runMode;
    if (mode != EditSessionNames::kExecFile && mode != EditSessionNames::kPrintOle) {
        const std::weak_ptr<int> alive = lifetime_;
        launchEditor();
        if (alive.expired()) return;  // closed while its failure box was up
    }
    const std::string_view command = EditSessionNames::runCommand(mode);
    if (command.empty()) return;
    const bool withOptions = EditSessionNames::commandTakesOptions(command);
    // openSession can ask editorFailed while it waits; after a launch that already failed the
    // answer is true from the first question. The callback captures this view, so it is removed as
    // soon as the call returns.
    link_.editorGone = [this] { return editorFailed(); };
    openResult = link_.openSession(command, withOptions ? sessionOptions.get() : nullptr);
    link_.editorGone = nullptr;
    ProcessLauncher::current().reapFinished();
    if (openResult == EDIIntrf::kNoConversation) {
        services_.host.statusString(SessionHost::kNoEditorString);
        startFailed = true;
    }
    // Last: the view may be gone once the box returns.
    if (!failureToShow_.empty()) showFailure(std::exchange(failureToShow_, std::string()));
}

int CKVT2000View::launchEditor() {
    if (document_.editorKind != EditSessionNames::kSectionEditor) return 0;
    const std::string program = EditorEndpoint::editorProgram();
    LaunchResult result;
    editorNamed_ = !program.empty();
    if (program.empty()) {
        result = ShellOpener::current().openDocument(document_.pathName());
    } else {
        std::vector<std::string> argv = ShellOpener::splitCommand(program);
        // The index file path is added as an argument of its own after the split, so blanks in it
        // do not break it up.
        argv.push_back(document_.pathName());
        result = ProcessLauncher::current().launch(argv, false);
    }
    editorPid_ = result.pid;
    const int error = result.error;
    if (error) {
        // Set before the box, because the view may be gone after it; the code returned below is a
        // local for the same reason.
        editorFailed_ = true;
        showFailure(shellStartFailure(error, editorNamed_));
    }
    return error;
}

int CKVT2000View::printViaShell() {
    if (document_.editorKind != EditSessionNames::kShellPrint) return 0;
    const LaunchResult result = ShellOpener::current().printDocument(localPath(document_.dataPath));
    if (result.error) showFailure(shellStartFailure(result.error, false));
    return result.error;
}

void CKVT2000View::printNextInSeries(codenum) {
    if (!sessionOptions || seriesIndex < 0 ||
        static_cast<std::size_t>(seriesIndex) >= sessionOptions->seriesCodes.size())
        return;
    // seriesIndex alone picks the section: at 0 the first code of the series is sent, the index
    // becomes 1 and the print job is released with 1. Past the last code the method returns above
    // without sending.
    link_.sendSectionLayout(sessionOptions->seriesCodes[static_cast<std::size_t>(seriesIndex)]);
    ++seriesIndex;
    link_.releasePrintJob(seriesIndex);
}

void CKVT2000View::onActivateFrame(CChildFrame& frame) {
    // Once placed, the editor is left alone on later activations. Run modes other than kEditor
    // only record the frame and send no size or position.
    if (placed || document_.editorKind != EditSessionNames::kSectionEditor) return;
    sessionFrame = &frame;
    if (document_.runMode == EditSessionNames::kEditor) {
        const int w = frame.rect.right - frame.rect.left;
        const int h = frame.rect.bottom - frame.rect.top;
        link_.retResizeWindow(0, w, h);
        log.push_back(formatText("ReSizeEditorWindow: cx=%d cy=%d", w, h));
        link_.retMoveWindow(frame.rect.left + 4, frame.rect.top + 23);
        log.push_back(formatText("MoveEditorWindow: left=%d top=%d", frame.rect.left + 4, frame.rect.top + 23));
    }
    placed = 1;
}

void CKVT2000View::onUpdate() {
    // sessionFrame stays null until onActivateFrame has accepted a frame for a section editor, so
    // earlier moves send nothing.
    if (sessionFrame) sessionFrame->moveEditorWindow(this);
}

void CKVT2000View::onSetFocus() {
    if (document_.editorKind != EditSessionNames::kSectionEditor) return;
    log.push_back("ACTIVE Editor");
    if (document_.runMode == EditSessionNames::kEditor) link_.retActiveWindow(true);
}

void CKVT2000View::onKillFocus() {
    if (document_.editorKind != EditSessionNames::kSectionEditor) return;
    log.push_back("INACTIVE Editor");
    link_.retActiveWindow(false);
}

void CKVT2000View::onDestroy() {
    if (destroyed_) return;
    // Set first, so a call that comes back here through the host or the link returns at once.
    destroyed_ = true;
    // A view that never started has registered no topic and told the host nothing, so there is
    // nothing to undo.
    if (!started_) return;
    const bool sectionEditor = document_.editorKind == EditSessionNames::kSectionEditor;
    services_.host.sessionDetach(document_.openedCode);
    if (sectionEditor) link_.closeSession();
    services_.client.removeTopic(link_.topicHandle);
    link_.connected = 0;
    link_.suppressReformatSent = 0;
    if (sectionEditor)
        services_.host.sessionEnd(document_.saveOnClose ? SessionHost::kSaveAndClose : SessionHost::kDiscardIfOpen,
                                  document_.currentCode, document_.projectGeneration);
}
