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
    // The same with each of columns 1 to 6 at least as wide as least[k]
    // (its title and texts in the window's font), so that none is cut.
    static std::array<int, 8> columnWidths(int W, int depth, bool grouped, bool showRetired, bool anyRetired,
                                           int windowsKind, const std::array<int, 8>& least);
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
