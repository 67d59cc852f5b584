#pragma once
// The project property sheet: six pages over one project slot, no Apply
// button; OK checks the values, closes and applies the pages in order.

#include <wx/propdlg.h>

#include <memory>
#include <vector>

#include "workspace/propertysheets/ProjectPropertySheetModel.h"

class SheetPage;
class wxButton;
class wxStaticText;
class wxBookCtrlEvent;
class KVTPIO;
class ProjectSheetHost;

class ProjectPropertySheet : public wxPropertySheetDialog {
public:
    ProjectPropertySheet(wxWindow* parent, KVTPIO& pio, int slot, ProjectSheetHost& host);
    ~ProjectPropertySheet() override;

    // Runs the sheet; on OK the pages are applied: wxID_OK or wxID_CANCEL.
    int DoModal();
    ProjectPropertySheetModel& model() { return *model_; }
    // The page that shows the model, in the sheet's order.
    SheetPage* page(std::size_t index) const { return pages_[index]; }

private:
    void buildGeneral();
    void buildParaFormat();
    void buildPageFormat();
    void buildFont();
    void buildHeader();
    void buildContents();
    void readPages();
    void showStates();
    void onOk(wxCommandEvent& event);
    void onHelp(wxCommandEvent& event);
    void onPageChanged(wxBookCtrlEvent& event);

    std::unique_ptr<ProjectPropertySheetModel> model_;
    ProjectSheetHost& host_;
    bool french_ = false;
    int headerTypeIndex_ = 0;
    std::vector<SheetPage*> pages_;
    std::vector<int> helpContexts_;
    wxButton* resetOverrides_ = nullptr;
    wxButton* makeDefaults_ = nullptr;
    wxButton* factoryDefaults_ = nullptr;
    wxButton* kvtFormat_ = nullptr;
    wxButton* cscFormat_ = nullptr;
    wxButton* resetLayout_ = nullptr;
    wxStaticText* faceText_ = nullptr;
    wxStaticText* sizeText_ = nullptr;
    wxStaticText* topPath_ = nullptr;
    wxStaticText* bottomPath_ = nullptr;
};
