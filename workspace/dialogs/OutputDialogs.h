#pragma once
// The export, print-range and section-check dialogs: thin windows over
// OutputDialogModels.
//
// Entry points for the commands (modal over `parent`; true on OK):
//   bool runProjectExport(wxWindow* parent, SectionExportOptions& options, int& versionChoice);
//       options filled by the command first (format, summaries, language
//       choice...); on OK exportChoice etc. are written and versionChoice
//       is 0 current versions, 1 also the original, 2 the whole chain
//   bool runPrintRange(wxWindow* parent, bool seriesAllowed, EditSessionOptions* options,
//                      PrintRequest& request);
//       seriesAllowed false: the single-section form; options may be null
//   bool runSectFilter(wxWindow* parent, std::uint8_t& filter);
//       after the section was checked by the structured-text reader; the
//       filter byte gets the default at once and the choice on OK
// Interface language and settings come from the running application.

#include <wx/dialog.h>

#include "workspace/dialogs/OutputDialogModels.h"

class wxListCtrl;

bool runProjectExport(wxWindow* parent, SectionExportOptions& options, int& versionChoice);
bool runPrintRange(wxWindow* parent, bool seriesAllowed, EditSessionOptions* options, PrintRequest& request);
bool runSectFilter(wxWindow* parent, std::uint8_t& filter);

class ProjectExport : public wxDialog {
public:
    ProjectExport(SectionExportOptions& options, wxWindow* parent);
    ProjectExportModel& model() { return model_; }

private:
    void toControls();
    void fromControls();
    ProjectExportModel model_;
};

class PrintRange : public wxDialog {
public:
    PrintRange(bool seriesAllowed, EditSessionOptions* options, PrintRequest& request, wxWindow* parent,
               Prompter& prompter, bool french, bool floatingFooter, bool separatorPages);
    PrintRangeModel& model() { return model_; }

private:
    void toControls();
    void fromControls();
    PrintRangeModel model_;
    Prompter& prompter_;
};

class SectFilter : public wxDialog {
public:
    // The summaries are the reader's (standards, and references of the
    // interface language); they are shown by buttons 3 and 4.
    SectFilter(std::uint8_t& filter, int defaultFilter, SectionCheckFacts facts, const SRSummary* standards,
               const SRSummary* references, wxWindow* parent, bool french);
    SectFilterModel& model() { return model_; }

private:
    SectFilterModel model_;
    std::string number_;
    const SRSummary* standards_;
    const SRSummary* references_;
};

// The lists of standards and of section references of a checked section.
class SectReferences : public wxDialog {
public:
    SectReferences(const SRSummary& summary, const std::string& number, wxWindow* parent);
};

class SectStandards : public wxDialog {
public:
    SectStandards(const SRSummary& summary, const std::string& number, wxWindow* parent);
};

// Fills a report list with columns and rows of model texts.
void fillReportList(wxListCtrl* list, const std::vector<ListColumn>& columns,
                    const std::vector<std::vector<std::string>>& rows);
