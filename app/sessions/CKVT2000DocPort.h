#pragma once
// An edit-session document as the main frame's switchboard reaches it.

#include "app/shell/SwitchboardPorts.h"

class CKVT2000Doc;
class SessionDocuments;

class CKVT2000DocPort : public SessionDocumentPort {
public:
    CKVT2000DocPort(CKVT2000Doc& document, SessionDocuments& documents) : document_(document), documents_(documents) {}

    codenum openedCode() const override;
    codenum currentCode() const override;
    // -1 before the first save: 0xFFFF, which names no section.
    std::uint16_t editorCode() const override;
    bool hasView() const override;
    // The document goes, and this port with it.
    void closeDocument() override;
    void destroyFirstView() override;
    void printNextInSeries(codenum code) override;
    // The project window moves the document to each new version.
    CKVT2000Doc& document() const { return document_; }

private:
    CKVT2000Doc& document_;
    SessionDocuments& documents_;
};
