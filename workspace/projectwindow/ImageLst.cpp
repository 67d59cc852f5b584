/*
 * Turns the XPM images compiled into the program into image lists for the project window. The
 * place of an image in kIcons is its icon number, and both lists are cut from that one table by
 * listOf. The list control's version then gets 19 more images, the state icons with the mark
 * painted over them by withOverlay.
 */
#include "workspace/projectwindow/ImageLst.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/imaglist.h>

#include <iterator>

#include "resources/icons/states/00-project.xpm"
#include "resources/icons/states/01-section.xpm"
#include "resources/icons/states/02-open.xpm"
#include "resources/icons/states/03-saved.xpm"
#include "resources/icons/states/04-invalid.xpm"
#include "resources/icons/states/05-spare.xpm"
#include "resources/icons/states/06-master.xpm"
#include "resources/icons/states/07-structured.xpm"
#include "resources/icons/states/08-filtered.xpm"
#include "resources/icons/states/09-flag1.xpm"
#include "resources/icons/states/10-flag2.xpm"
#include "resources/icons/states/11-flag4.xpm"
#include "resources/icons/states/12-external.xpm"
#include "resources/icons/states/13-deletion.xpm"
#include "resources/icons/states/14-external-file.xpm"
#include "resources/icons/states/15-external-unnumbered.xpm"
#include "resources/icons/states/16-division.xpm"
#include "resources/icons/states/17-project-open.xpm"
#include "resources/icons/states/18-project-closed.xpm"
#include "resources/icons/states/19-overlay1.xpm"
#include "resources/icons/states/20-overlay2.xpm"
#include "resources/icons/states/21-overlay3.xpm"
#include "resources/icons/states/22-overlay4.xpm"
#include "resources/icons/states/23-overlay5-marked.xpm"
#include "resources/icons/states/24-overlay6.xpm"
#include "resources/icons/states/25-family.xpm"
#include "resources/icons/states/26-family-open.xpm"

namespace {

// The order is the numbering: moving an entry changes the picture of each state number that points
// at it.
const char* const* const kIcons[] = {
    icon_project_xpm,     icon_section_xpm,      icon_open_xpm,       icon_saved_xpm,
    icon_invalid_xpm,     icon_spare_xpm,        icon_master_xpm,     icon_structured_xpm,
    icon_filtered_xpm,    icon_flag1_xpm,        icon_flag2_xpm,      icon_flag4_xpm,
    icon_external_xpm,    icon_deletion_xpm,     icon_external_file_xpm, icon_external_unnumbered_xpm,
    icon_division_xpm,    icon_project_open_xpm, icon_project_closed_xpm, icon_overlay1_xpm,
    icon_overlay2_xpm,    icon_overlay3_xpm,     icon_overlay4_xpm,   icon_overlay5_marked_xpm,
    icon_overlay6_xpm,    icon_family_xpm,       icon_family_open_xpm,
};
static_assert(std::size(kIcons) == 27);

wxImage imageOf(int index) { return wxBitmap(kIcons[index]).ConvertToImage(); }

// The overlay's drawn pixels over the icon; the icon keeps its
// transparent background elsewhere.
wxBitmap withOverlay(int icon, int overlay) {
    wxImage base = imageOf(icon);
    // Overlays count from 1, so overlay 5 is image 19 + 5 - 1 = 23.
    const wxImage top = imageOf(ImageLst::kStateIcons + overlay - 1);
    // SetAlpha below needs an alpha channel. InitAlpha makes one and turns a mask colour into
    // transparent pixels, which keeps the icon's background clear.
    if (!base.HasAlpha()) base.InitAlpha();
    for (int y = 0; y < top.GetHeight(); ++y)
        for (int x = 0; x < top.GetWidth(); ++x) {
            // An image with neither alpha nor mask has no clear pixels and would cover the icon
            // wholly.
            const bool clear = top.HasAlpha() ? top.GetAlpha(x, y) == 0
                                              : top.HasMask() && top.GetRed(x, y) == top.GetMaskRed() &&
                                                    top.GetGreen(x, y) == top.GetMaskGreen() &&
                                                    top.GetBlue(x, y) == top.GetMaskBlue();
            if (clear) continue;
            base.SetRGB(x, y, top.GetRed(x, y), top.GetGreen(x, y), top.GetBlue(x, y));
            base.SetAlpha(x, y, 255);
        }
    return wxBitmap(base);
}

// The count is the initial capacity, so loadListIcons can append beyond it. The caller owns the
// list.
wxImageList* listOf(int first, int count) {
    auto* list = new wxImageList(16, 16, true, count);
    for (int i = first; i < first + count; ++i) list->Add(wxBitmap(kIcons[i]));
    return list;
}

}  // namespace

wxImageList* ImageLst::loadListIcons() {
    wxImageList* list = listOf(0, kStateIcons + kOverlays);
    // Icon 0 gets a marked copy too, though listImage does not ask for it: this keeps the offset
    // plain, so icon 3 marked is 25 + 3 = 28.
    for (int icon = 0; icon < kStateIcons; ++icon) list->Add(withOverlay(icon, kMarkOverlay));
    return list;
}

wxImageList* ImageLst::loadTreeIcons() { return listOf(0, 27); }
