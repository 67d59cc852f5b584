#pragma once
// Renumbering one section from MasterFormat 1995 to 2004: its 1995 number
// is looked up in the cross-reference table, the 2004 number (and, when
// the table marks it changed, the 2004 title) goes into its page header,
// every reference in its paragraphs is rewritten to its 2004 number, and
// the result is stored as a new version.  What was done is reported in a
// message box, or appended to a project run's report.

#include <list>
#include <string>

#include "common/SectionCode.h"
#include "text/references/CListRefIDElement.h"

class KVTPIO;
class RenumberReport;
class CMapStringToReferenceID;

class SectionRenumbering {
public:
    explicit SectionRenumbering(KVTPIO& pio, std::string xrefPath = {});

    // 0, or: the store's code when the section cannot be opened;
    // rc::NO_SECTION_HEADER; rc::XREF_TABLE_EMPTY; rc::XREF_NUMBER_NOT_FOUND
    // (message "Section number N not found."); rc::DATABASE_FAILED (warning
    // shown); the code of a text that cannot be built or stored; an
    // auto-save code. Every failure before the store leaves the section as
    // it was.
    int renumberSection(codenum code, RenumberReport* report);

    // The report text of one section (see the report's layout); `notFound`
    // only counts for being empty.
    static std::string addRenumberReportLines(const std::list<std::string>& keys, const CListRefIDElement& pair,
                                              bool withReport, const CMapStringToReferenceID& references,
                                              const std::string& notFound);

private:
    KVTPIO& pio_;
    std::string xrefPath_;
};
