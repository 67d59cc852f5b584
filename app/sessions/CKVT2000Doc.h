#pragma once
// An edit or print session of one section, opened from its index file.  It
// owns its session view (the controller that drives the editor) and
// deletes the index file when it goes.
//
// Only index files this run wrote, unchanged, become sessions: any other
// file, a line that does not decode, a slot, division or section out of
// range, or a Word text handle that is not known leaves the document
// without a session (codes 0x8000, editor kind 3, run mode 16) after the
// warning.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/SectionCode.h"

class CKVT2000View;
class SessionDocumentPort;

class CKVT2000Doc {
public:
    static constexpr std::string_view kDecodeWarning = "KVTDoc: Unable to decode temporary index file name.";

    CKVT2000Doc();
    ~CKVT2000Doc();
    CKVT2000Doc(const CKVT2000Doc&) = delete;
    CKVT2000Doc& operator=(const CKVT2000Doc&) = delete;

    // Opens the index file and decodes its line: 0, or a negative code when
    // the document stays without a session (after the warning, unless the
    // file could not be read at all or was empty).
    int openDocument(const std::string& indexPath);
    // Loading: decodes one line against the document's path.
    int decodeIndexLine(std::string_view line);
    // Storing writes nothing: the user chose to save when closing.
    void storeOnClose() { saveOnClose = 1; }

    // Index files never enter the recent-file list.
    void setPathName(const std::string& path) { pathName_ = path; }
    const std::string& pathName() const { return pathName_; }

    // The close prompt: true to go on closing.  Shown only when the
    // embedded item changed; the prompt names the document after the first
    // words of its title, and no file is made for it.
    bool saveModified();
    // The name the prompt shows: the title's first 17 characters, cut at the
    // first blank from the fifth character on.
    static std::string promptName(std::string_view title);

    // The session view; the document owns it.
    void attachView(std::unique_ptr<CKVT2000View> view);
    CKVT2000View* view() const { return view_.get(); }
    // Ends the session: the view is destroyed.
    void closeViews();

    // The line the decoding put at the top of the view's log.
    const std::string& decodeLogLine() const { return decodeLog_; }

    int editorKind = 3;
    int runMode = 16;
    codenum openedCode = kNoSection;
    codenum currentCode = kNoSection;
    std::int32_t editorCode = -1;
    std::string dataPath;
    int frenchSession = 0;
    std::uint32_t textHandle = 0;  // Word sessions: the text's handle
    std::int32_t textLength = 0;
    int saveOnClose = 0;
    std::uint32_t projectGeneration = 0;  // of the section's project slot at the start
    std::string title;     // "%s of Project %s"
    bool modified = false; // the embedded item changed
    // How the main frame's switchboard reaches the document.
    std::unique_ptr<SessionDocumentPort> port;

private:
    int refuse();

    std::string pathName_;
    std::string decodeLog_;
    std::unique_ptr<CKVT2000View> view_;
};
