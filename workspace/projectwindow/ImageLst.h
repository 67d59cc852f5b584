#pragma once
// The icon lists of the project window, drawn from the program's own
// 16 by 16 images (resources/icons/states).  Indexes are the state icon
// numbers the list and tree model gives.

class wxImageList;

class ImageLst {
public:
    static constexpr int kStateIcons = 19;   // 0-18
    static constexpr int kOverlays = 6;      // 19-24: overlays 1-6
    static constexpr int kMarkOverlay = 5;   // a section marked for a multi-section operation
    static constexpr int kFamily = 25;
    static constexpr int kFamilyOpen = 26;
    // A list control on GTK draws no overlays: each state icon also comes
    // with the mark drawn over it, from this index on.
    static constexpr int kMarkedBase = kStateIcons + kOverlays;

    // The list's small icons: 0-18 the states, 19-24 the overlays, then the
    // marked states.  Owned by the caller.
    static wxImageList* loadListIcons();
    // The tree's icons: 0-24 as in the list, 25 a family, 26 an open one.
    static wxImageList* loadTreeIcons();

    static int listImage(int icon, bool marked) {
        return marked && icon > 0 && icon < kStateIcons ? kMarkedBase + icon : icon;
    }
};
