/*
 * Passes the switchboard's calls on to one session document, with closing routed through the
 * document list rather than done here.
 */
#include "app/sessions/CKVT2000DocPort.h"

#include "app/sessions/CKVT2000Doc.h"
#include "app/sessions/CKVT2000View.h"
#include "app/sessions/SessionDocuments.h"

codenum CKVT2000DocPort::openedCode() const { return document_.openedCode; }

codenum CKVT2000DocPort::currentCode() const { return document_.currentCode; }

std::uint16_t CKVT2000DocPort::editorCode() const { return static_cast<std::uint16_t>(document_.editorCode & 0xFFFF); }

bool CKVT2000DocPort::hasView() const { return document_.view() != nullptr; }

// This port goes with the document, so no statement that touches a member may follow the call.
void CKVT2000DocPort::closeDocument() { documents_.close(&document_); }

void CKVT2000DocPort::destroyFirstView() { document_.closeViews(); }

void CKVT2000DocPort::printNextInSeries(codenum code) {
    // After destroyFirstView there is no view, and the call does nothing.
    if (CKVT2000View* view = document_.view()) view->printNextInSeries(code);
}
