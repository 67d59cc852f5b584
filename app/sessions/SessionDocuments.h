#pragma once
// The open edit-session documents of the program, each with its session
// view: opening an index file makes the document, decodes the line and
// starts the session; closing ends the session and deletes the document
// (and with it the index file).  A document for a section is recorded in
// the project store's table of session documents while it is open.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/sessions/CKVT2000View.h"
#include "common/SectionCode.h"

class CKVT2000Doc;

class SessionDocuments {
public:
    explicit SessionDocuments(const SessionServices& services);
    ~SessionDocuments();
    SessionDocuments(const SessionDocuments&) = delete;
    SessionDocuments& operator=(const SessionDocuments&) = delete;

    // The new document, its session started (a document whose file was
    // refused stays open without a session, as the user sees it); null
    // when the session ended at once, its editor not started or silent.
    CKVT2000Doc* open(const std::string& indexPath);
    // Where a new session learns its project slot's generation (see
    // SessionHost::sessionEnd); without one it is 0.
    void setGenerationSource(std::function<std::uint32_t(int slot)> source) { generationOf_ = std::move(source); }
    // Runs the close prompt first: false when the user kept it open.
    bool closeAsked(CKVT2000Doc* document);
    // Ends the session and deletes the document; unknown ones are ignored.
    void close(CKVT2000Doc* document);
    void closeAll();
    // Closes every session of a project's sections, as closeAll does.
    void closeSlot(int slot);

    bool contains(const CKVT2000Doc* document) const;
    std::size_t size() const { return documents_.size(); }
    const std::vector<std::unique_ptr<CKVT2000Doc>>& documents() const { return documents_; }

private:
    SessionServices services_;
    std::function<std::uint32_t(int)> generationOf_;
    std::vector<std::unique_ptr<CKVT2000Doc>> documents_;
};
