#pragma once
// The fixed sizing rules of the project window: list column widths, the
// three pane columns, the capacity text.  Plain arithmetic, no windows.

#include <array>
#include <string>

struct PaneWidths {
    int list = 0;
    int tree = 0;
    int preview = 0;  // what is left; the splitter takes the rest
    bool fitList = false;  // the list columns are refitted to `list`
};

class ProjectPaneRules {
public:
    // Widths of the eight list columns in a total width W.
    static std::array<int, 8> columnWidths(int W, int depth, bool grouped, bool showRetired, bool anyRetired,
                                           int windowsKind = 0);
    // The same with least[k], the width column k's title and texts need in
    // the window's font, titles[k], what its title alone needs, and
    // shortTitles[k], what its header needs to show the title's first
    // letters beside an ellipsis: the others keep their fixed widths, none
    // below its shortTitles, and the title the room they leave; what it has
    // beyond kTitleRoom widens the others, first for their titles, then for
    // their texts.  In a pane narrower than the fixed widths no column is
    // cut below its least (the list scrolls sideways).
    static constexpr int kTitleRoom = 170;
    static std::array<int, 8> columnWidths(int W, int depth, bool grouped, bool showRetired, bool anyRetired,
                                           int windowsKind, const std::array<int, 8>& least,
                                           const std::array<int, 8>& titles = {},
                                           const std::array<int, 8>& shortTitles = {});
    // The width at which no column is cut and the title has its room.
    static int listNeeds(int depth, bool grouped, bool showRetired, bool anyRetired, int windowsKind,
                         const std::array<int, 8>& least);
    // Frame resize: W at most 596 the narrow rule, else the wide rule.
    static PaneWidths resize(int W, int currentList, int listNeeds = 0);
    // The wide rule, also used when the list becomes active; listNeeds is
    // the width the list's columns need uncut (0: the fixed width).
    static PaneWidths wide(int W, int currentList, int listNeeds = 0);
    // When the tree becomes active and the preview is narrower than 588.
    static PaneWidths preview(int W, int currentTree);
    // p = n*100/4096; the text is empty when p is 0 or less.
    static int capacityPercent(int places);
    static std::string capacityText(int places);
};
