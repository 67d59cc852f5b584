#pragma once
// Generates a project's list of contents: a section in the legacy line form
// that lists the project's sections division by division with number, title
// and page count under the project's running page header, framed by the
// TOP and BOTTOM text files when the project asks for them.  Stored as a
// section of its own the first time, as a new version of it afterwards.

#include <functional>

#include "common/SectionCode.h"

class DivisionTitleTable;
class KVTPIO;

class ListOfContents {
public:
    // What buildLOC ended with (every outcome has also been shown).
    static constexpr int kStored = 0;
    static constexpr int kUnchanged = 1;    // message 151, nothing stored
    static constexpr int kNothingBuilt = 2; // no section, or no readable header

    // choice: 1 English, 2 French, 3 the project's language with every
    // section whatever its language. numberingDepth: the project window's
    // (1, 3, 4 or 5). refresh: the project window's refresh, called at the
    // end when anything may have changed.
    static int buildLOC(KVTPIO& pio, int slot, int choice, int numberingDepth, DivisionTitleTable& titles,
                        const std::function<void()>& refresh = {});

    // The list-of-contents mark of a section entry's flags byte.
    static constexpr unsigned char kContentsMark = 0x04;
    // Project switches beyond ProjectHeader's contents options.
    static constexpr unsigned char kPrintTopFile = 0x08;
    static constexpr unsigned char kPrintBottomFile = 0x10;
};
