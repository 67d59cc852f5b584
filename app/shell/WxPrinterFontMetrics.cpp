/*
 * Measures the letter n in a fixed-pitch font on an off-screen bitmap, with font size and
 * resolution both enlarged tenfold so that their ratio is unchanged.
 */
#include "app/shell/WxPrinterFontMetrics.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

#include "app/shell/WxText.h"

bool WxPrinterFontMetrics::measure(const std::string&, std::string_view faceName, int heightTenths, Measure& out) {
    constexpr int kScale = 10;
    if (heightTenths <= 0) return false;
    // A height of 120 tenths asks for a 120-point font instead of 12.
    wxFont font(wxFontInfo(heightTenths * kScale / 10.0).Family(wxFONTFAMILY_TELETYPE).FaceName(fromAnsi(faceName)));
    if (!font.IsOk()) return false;
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    wxCoord width = 0, height = 0;
    dc.GetTextExtent(wxString("n"), &width, &height);
    out.widthOfN = width;
    out.aspectX = dc.GetPPI().x * kScale;
    return width > 0 && out.aspectX > 0;
}
