#pragma once
// The division-titles window's view: the list of one catalog's divisions
// with both titles; a double click corrects a row's titles.

#include <wx/docview.h>

#include <functional>

#include "workspace/divisiontitles/DivisionTitlesList.h"

class CChildDivnFrm;
class CDAODivisionDoc;

class CDAODivisionView : public wxView {
public:
    bool OnCreate(wxDocument* doc, long flags) override;
    void OnDraw(wxDC*) override {}
    bool OnClose(bool deleteWindow) override;

    // Columns, the 2004 catalog with its first row selected, the window shown.
    void initialUpdate();
    // Catalog 1 or 2 into the list, row `select` (from 1) selected.
    void fill(int catalog, int select = 1);
    // The selected row's titles through the title dialog.
    void editSelectedRow();

    CChildDivnFrm* divisionFrame() const { return frame_; }
    // The title dialog; tests answer it.
    static DivisionTitlesList::EditPrompt& editPrompt();

private:
    CDAODivisionDoc* document() const;

    CChildDivnFrm* frame_ = nullptr;
    wxDECLARE_DYNAMIC_CLASS(CDAODivisionView);
};

// Template 133 of the division-titles window.
void registerDivisionTitlesTemplate(wxDocManager& manager);
