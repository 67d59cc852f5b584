#pragma once
// The section editor's reports (advise items) and their data.

#include <string_view>

struct EditorReport {
    // Commands by item.
    static constexpr int kNone = 0;
    static constexpr int kSave = 1;         // "/DOSAVE"
    static constexpr int kSaveExit = 2;     // "/DOSAVEEXIT"
    static constexpr int kDiscard = 3;      // "/DODISCARD"
    static constexpr int kSaveAs = 4;       // "/DOSAVEAS"
    static constexpr int kReadyToPrint = 6; // "/READYTOPRINT"

    int pageCount = 0;
    int pageWidth = 0;
    int charSize = 0;

    bool operator==(const EditorReport&) const = default;

    // Exact, case-sensitive; any other item is kNone.
    static int commandOfItem(std::string_view item);
    // Exactly 4 characters: the page count.  Otherwise characters 1-4 the
    // page count, 5-7 the page width, 8-10 the character size, decimal.
    // Only the characters present count: a missing field is 0 and a
    // non-digit ends its field.
    static EditorReport decode(std::string_view data);
};
