#pragma once
// The division-titles window's document: the rows of "DivnTitl.mdb".  Only
// one such window is open at a time.

#include <wx/docview.h>

#include <memory>

#include "workspace/divisiontitles/DivisionTitlesList.h"

class CDAODivisionDoc : public wxDocument {
public:
    CDAODivisionDoc();
    ~CDAODivisionDoc() override;

    // Fails for a second window; titles the window in the interface language.
    bool OnNewDocument() override;
    // Nothing is kept in the document: corrections go to the database at once.
    bool IsModified() const override { return false; }

    DivisionTitlesList& titles() { return *titles_; }
    static int openCount() { return open_; }

private:
    std::unique_ptr<DivisionTitlesList> titles_;
    bool counted_ = false;
    static int open_;
    wxDECLARE_DYNAMIC_CLASS(CDAODivisionDoc);
};
