#pragma once
// The "XREF Related Sections Report" of a project: which sections the
// project's sections refer to, which of those are missing from the
// project, which references are one-way, and section by section what each
// refers to and how often.  Nothing in the project changes.

#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/SectionCode.h"
#include "headers/ReportLines.h"
#include "text/references/CListRefIDElement.h"

class KVTPIO;
class CMapStringToReferenceID;

class CrossReferenceReport {
public:
    // The report of the project (choice: 1 English, 2 French, 3 every
    // language) shown in the text viewer. 0 when shown, 1 when there was
    // nothing to report (message 192), else the viewer's failure.
    static int buildXREFReport(KVTPIO& pio, int slot, int choice);

    // Builds the report lines without showing them: false (message 192
    // shown) when there is nothing to report.
    bool compose(KVTPIO& pio, int slot, int choice, ReportLines& report);

    // Reads one section: its number and title from its page header into
    // `references`, its references into `references` (which owns them) and
    // its part of the report into `text`. 0, rc::NO_SECTION_HEADER, or the
    // store's code when it cannot be opened. The section is left closed.
    static int collectSectionReferences(KVTPIO& pio, codenum code, std::string& text, CListRefIDElement& references);

    // The section's part of the report: heading line and one line per
    // referenced number in the order of `keys`.
    static std::string addReferenceReportLines(const std::list<std::string>& keys, const std::string& number,
                                               const std::string& title, const CMapStringToReferenceID& references);

    int sectionsRead() const { return sectionsRead_; }

private:
    struct Referenced {
        std::string number;
        std::string title;
        std::vector<const CListRefIDElement*> referring;  // not owned
    };

    // The sections read, in reading order; they own their references.
    std::vector<std::unique_ptr<CListRefIDElement>> sections_;
    // Header number -> the sections of that number (more than one when a
    // project holds a section in both languages).
    std::multimap<std::string, const CListRefIDElement*> byNumber_;
    // Referenced number -> its entry.
    std::map<std::string, Referenced> referenced_;
    // Full number -> the section's report text; equal numbers keep all texts.
    std::multimap<std::string, std::string> texts_;
    int sectionsRead_ = 0;
};
