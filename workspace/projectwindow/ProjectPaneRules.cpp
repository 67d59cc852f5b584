#include "workspace/projectwindow/ProjectPaneRules.h"

#include "platform/MessageTexts.h"

#include <algorithm>

std::array<int, 8> ProjectPaneRules::columnWidths(int W, int depth, bool grouped, bool showRetired, bool anyRetired,
                                                  int windowsKind) {
    return columnWidths(W, depth, grouped, showRetired, anyRetired, windowsKind, {});
}

std::array<int, 8> ProjectPaneRules::columnWidths(int W, int depth, bool grouped, bool showRetired, bool anyRetired,
                                                  int windowsKind, const std::array<int, 8>& least,
                                                  const std::array<int, 8>& titles,
                                                  const std::array<int, 8>& shortTitles) {
    const int e = windowsKind == 4 ? 2 : 0;
    int first = 0;
    if (depth < 3) {
        first = grouped ? 68 : 52;
        if (showRetired) first += 16;
    } else {
        first = depth == 3 ? 64 : depth == 4 ? 80 : 96;
        if (grouped) first += 16;
        if (showRetired && anyRetired) first += 16;
    }
    const std::array<int, 7> limits{first, 21, 61 + e, 42, 118, 42, 66 + e};
    std::array<int, 8> widths{};
    int left = std::max(W, 0);
    widths[0] = W > 0 ? std::min(first, W) : 0;
    left -= widths[0];
    for (std::size_t k = 1; k < 7; ++k) {
        widths[k] = left >= limits[k] ? limits[k] : std::max(left, 0);
        left -= widths[k];
    }
    int full = 0;
    for (int limit : limits) full += limit;
    if (W < full) {
        // A pane narrower than the fixed widths leaves the title no room:
        // the list scrolls sideways, and no column is cut below its title
        // and texts ("Derni\xE8re modification" is wider than its width).
        for (std::size_t k = 1; k < 8; ++k)
            if (least[k] > 0) widths[k] = std::max(widths[k], least[k]);
        return widths;
    }
    // The others keep their fixed widths, but for a header that could not
    // show its title's first letters beside the ellipsis, and the title
    // takes the room they leave.  Only what it has beyond kTitleRoom widens
    // them: first so that their own titles show whole (a narrower header
    // shortens its title and shows it whole when pointed at), then for
    // their texts.
    for (std::size_t k = 1; k < 7; ++k) widths[k] = std::max(widths[k], shortTitles[k]);
    int fixed = 0;
    for (std::size_t k = 0; k < 7; ++k) fixed += widths[k];
    int surplus = std::max(W - fixed - kTitleRoom, 0);
    for (const std::array<int, 8>* needs : {&titles, &least})
        for (std::size_t k = 1; k < 7 && surplus > 0; ++k) {
            const int more = std::min(surplus, std::max((*needs)[k] - widths[k], 0));
            widths[k] += more;
            surplus -= more;
        }
    int used = 0;
    for (std::size_t k = 0; k < 7; ++k) used += widths[k];
    widths[7] = std::max(W - used, least[7]);
    return widths;
}

int ProjectPaneRules::listNeeds(int depth, bool grouped, bool showRetired, bool anyRetired, int windowsKind,
                                const std::array<int, 8>& least) {
    // Every column as wide as its texts, and the title its room.
    const std::array<int, 8> widths = columnWidths(1 << 20, depth, grouped, showRetired, anyRetired, windowsKind, least);
    int needs = std::max(least[7], kTitleRoom);
    for (std::size_t k = 0; k < 7; ++k) needs += widths[k];
    return needs;
}

PaneWidths ProjectPaneRules::wide(int W, int currentList, int listNeeds) {
    PaneWidths p;
    // The list's fixed 581 pixels, or what its columns need in the window's
    // font when that is more and the frame leaves the tree and the preview
    // their room beside it.
    constexpr int kOtherPanes = 270;
    p.list = std::max(std::min(W - 5, std::max(581, std::min(listNeeds, W - 5 - kOtherPanes))), 5);
    p.fitList = p.list != currentList;
    p.tree = std::max((W - p.list) / 5, 5);
    p.preview = std::max(W - p.list - p.tree, 5);
    return p;
}

PaneWidths ProjectPaneRules::resize(int W, int currentList, int listNeeds) {
    if (W > 596) return wide(W, currentList, listNeeds);
    PaneWidths p;
    p.list = std::max(2 * W / 5, 5);
    p.fitList = true;
    p.tree = std::max(W / 5, 5);
    p.preview = std::max(W - p.list - p.tree, 5);
    return p;
}

PaneWidths ProjectPaneRules::preview(int W, int currentTree) {
    PaneWidths p;
    if (W >= 778) {
        p.preview = 588;
        p.tree = std::max(currentTree, 190);
        p.list = std::max(W - p.tree - 588, 5);
        p.fitList = true;
    } else if (W >= 588) {
        p.preview = 588;
        p.tree = std::max(W - 588, 5);
        p.list = 5;
    } else {
        p.tree = std::max(2 * W / 5, 5);
        p.list = 5;
        p.preview = std::max(W - p.tree - p.list, 5);
    }
    return p;
}

int ProjectPaneRules::capacityPercent(int places) { return places * 100 / 4096; }

std::string ProjectPaneRules::capacityText(int places) {
    const int p = capacityPercent(places);
    if (p <= 0) return {};
    return fillArguments(namedText("view.capacity", "%1% capacity"), {std::to_string(p)});
}
