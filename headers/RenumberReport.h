#pragma once
// What a project-wide renumbering collects: the per-section records (owned
// here from the moment a section hands its record over) and the report
// lines shown at the end of the run.

#include <memory>
#include <string>
#include <vector>

#include "headers/ReportLines.h"
#include "text/references/CListRefIDElement.h"

class RenumberReport {
public:
    explicit RenumberReport(std::string projectTitle = {}) : projectTitle(std::move(projectTitle)) {}

    // Takes the record; it lives as long as the report.
    CListRefIDElement& keep(std::unique_ptr<CListRefIDElement> record);
    std::size_t recordCount() const { return records_.size(); }

    std::string projectTitle;
    ReportLines report;

private:
    std::vector<std::unique_ptr<CListRefIDElement>> records_;
};
