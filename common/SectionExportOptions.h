#pragma once
#include <cstdint>

class HeaderLayout;

// The caller's choices for writing a section out of a project: which form,
// language, privacy and number format.  The RTF exporter reads the layout,
// mirror margins, numbered lists and first-header-row fields itself.
struct SectionExportOptions {
    const HeaderLayout* headerLayout = nullptr;  // layout to use, or none
    std::int32_t unused2 = 0;
    std::int32_t outputKind = 0;     // 1 master text, 2 Word (RTF), 3 master text under the caller's name
    std::int32_t french = 0;         // output is French
    std::int32_t privacy = 0;        // 1-3 passed to the master conversion, else 0
    std::int32_t mirrorMargins = 1;
    std::int32_t numberFormat = 2;   // 1 plain, 2 expanded, 3 expanded and width-adjusted
    std::int32_t unused8 = 0;
    std::int32_t unused9 = 0;
    std::int32_t numberedLists = 0;
    std::int32_t firstHeaderRow = 1;
    std::int32_t ownFont = 0;        // give the section's font name and size to the RTF exporter
    std::int32_t unused13 = 0;
    std::int32_t unused14 = 0;
    std::int32_t unused15 = 0;

    void init() { *this = SectionExportOptions{}; }
};
