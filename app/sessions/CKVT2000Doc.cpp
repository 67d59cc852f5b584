/*
 * Turns an index file into session state and keeps that state until the document closes.
 * openDocument reads the line, decodeIndexLine checks it in full before it sets the public fields,
 * and the view reads those fields to run the session. Decoding may come before or after
 * attachView, since either one puts the log line into the view. The destructor ends the view first
 * and then removes the index file.
 */
#include "app/sessions/CKVT2000Doc.h"

#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/editorlink/EditSessionNames.h"
#include "app/sessions/CKVT2000View.h"
#include "app/sessions/SessionTextHandles.h"
#include "app/shell/SwitchboardPorts.h"
#include "common/FormatText.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"

#include <charconv>

CKVT2000Doc::CKVT2000Doc() = default;

CKVT2000Doc::~CKVT2000Doc() {
    closeViews();
    if (!pathName_.empty()) EditSessionIndexFile::remove(pathName_);
}

void CKVT2000Doc::attachView(std::unique_ptr<CKVT2000View> view) {
    view_ = std::move(view);
    if (view_ && !decodeLog_.empty()) view_->log.push_front(decodeLog_);
}

void CKVT2000Doc::closeViews() {
    if (!view_) return;
    // onDestroy reads the document's codes and saveOnClose, so the view goes while the document is
    // still whole. A second call finds no view and does nothing.
    view_->onDestroy();
    view_.reset();
}

int CKVT2000Doc::refuse() {
    MessageSink::current().show(kDecodeWarning, programTitle(), MessageIcon::Warning);
    return rc::BAD_ARGUMENT;
}

int CKVT2000Doc::openDocument(const std::string& indexPath) {
    setPathName(indexPath);
    std::string line;
    // Only a file this run wrote, unchanged in any byte, becomes a session.
    const int read = EditSessionIndexFile::readWritten(indexPath, line);
    if (read == rc::SHORT_READ || read == rc::OPEN_FAILED) return read;  // no line: nothing happens
    if (read != rc::OK) return refuse();
    return decodeIndexLine(line);
}

int CKVT2000Doc::decodeIndexLine(std::string_view line) {
    EditSessionIndex index;
    if (EditSessionIndex::parse(line, index) != rc::OK) return refuse();
    const int kind = EditSessionNames::editorKind(index.editor);
    std::uint32_t handle = 0;
    const std::string* text = nullptr;
    if (kind != EditSessionNames::kSectionEditor && kind != EditSessionNames::kShellPrint) {
        // Only Word sessions carry a text; a handle must be one still issued.
        if (kind == EditSessionNames::kWord) {
            const auto [end, error] =
                std::from_chars(index.data.data(), index.data.data() + index.data.size(), handle);
            // The whole field must be one decimal number that fits 32 bits: 12x stops short of the
            // end, 4294967296 is out of range and an empty field has no digits, so each is
            // refused.
            if (error != std::errc{} || end != index.data.data() + index.data.size()) return refuse();
            text = SessionTextHandles::find(handle);
            if (!text) return refuse();
        }
    }

    // No member has been set up to here, so a refused line leaves the document's earlier values as
    // they were.
    openedCode = currentCode = index.sectionCode();
    runMode = EditSessionNames::runMode(index.runMode);
    editorKind = kind;
    if (kind == EditSessionNames::kSectionEditor || kind == EditSessionNames::kShellPrint) {
        dataPath = index.data;
    } else {
        textHandle = handle;
    }
    textLength = index.length;
    // Any language other than ENG counts as French, an empty one included.
    frenchSession = index.language != "ENG";

    if (kind == EditSessionNames::kSectionEditor || kind == EditSessionNames::kShellPrint) {
        decodeLog_ = formatText("KVTDoc: codenum=%8.8d editor='%s' runmode='%s' lang='%s' path='%s' (from '%s')",
                                static_cast<int>(openedCode), index.editor.c_str(), index.runMode.c_str(),
                                index.language.c_str(), dataPath.c_str(), pathName_.c_str());
    } else {
        const std::string start = text ? text->substr(0, 18) : std::string();
        decodeLog_ = formatText(
            "KVTDoc: codenum=%8.8d editor='%s' runmode='%s' lang='%s' buffer='%8.8x' (%18.18s) (from '%s') buflen=%d",
            static_cast<int>(openedCode), index.editor.c_str(), index.runMode.c_str(), index.language.c_str(),
            static_cast<unsigned>(textHandle), start.c_str(), pathName_.c_str(), static_cast<int>(textLength));
    }
    if (view_) view_->log.push_front(decodeLog_);
    return rc::OK;
}

std::string CKVT2000Doc::promptName(std::string_view title) {
    std::string name(title.substr(0, 17));
    // The search starts at index 4, so a blank among the first four characters does not cut: "Map
    // 12 of Project 3" becomes "Map 12".
    const std::size_t blank = name.find(' ', 4);
    if (blank != std::string::npos) name.resize(blank);
    return name;
}

bool CKVT2000Doc::saveModified() {
    if (!modified) return true;
    const std::string text = MessageTexts::current().format(kAskToSave, "Save changes to %1?", {promptName(title)});
    switch (MessageSink::current().show(text, programTitle(), MessageIcon::Warning, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        storeOnClose();
        modified = false;
        return true;
    case MessageAnswer::No:
        // saveOnClose keeps its value, so onDestroy ends the session without a save unless one was
        // already chosen.
        return true;
    default:
        return false;
    }
}
