#include "workspace/projectwindow/SectionDragImage.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/popupwin.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>
#include <utility>

#include "workspace/projectwindow/ImageLst.h"

namespace {

wxPoint cornerFor(const wxPoint& pointer) {
    return pointer - wxPoint(SectionDragImage::kOffset, SectionDragImage::kOffset);
}

// Image 1 of the icons: a section.  It follows the pointer wherever the
// pointer goes (the toolkit reports motion only over its own windows).
class DragImageWindow : public wxPopupWindow {
public:
    DragImageWindow(wxWindow* parent, SectionDragImage::ClickThrough clickThrough)
        : wxPopupWindow(parent, wxBORDER_SIMPLE | wxFRAME_SHAPED), follow_(this), clickThrough_(std::move(clickThrough)) {
        std::unique_ptr<wxImageList> icons(ImageLst::loadListIcons());
        bitmap_ = icons->GetBitmap(1);
        SetBackgroundColour(*wxWHITE);
        SetSize(imageSize());
        // A hole where the pointer's hot spot lies: what is under it takes
        // the click, not the image.
        const int hole = SectionDragImage::kOffset - 3;
        wxRegion shape(0, 0, imageSize().GetWidth(), imageSize().GetHeight());
        shape.Subtract(wxRect(hole, hole, 7, 7));
        SetShape(shape);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.DrawBitmap(bitmap_, 2, 2, true);
        });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { follow(); });
        Bind(wxEVT_MOTION, [this](wxMouseEvent&) { follow(); });
        // The image lagged behind a quick pointer: the click is for what
        // lies under it.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            const wxPoint at = ClientToScreen(e.GetPosition());
            if (clickThrough_) CallAfter([click = clickThrough_, at] { click(at); });
        });
        follow_.Start(40);
    }

    wxSize imageSize() const { return wxSize(bitmap_.GetWidth() + 6, bitmap_.GetHeight() + 6); }

private:
    void follow() {
        const wxPoint at = cornerFor(wxGetMousePosition());
        if (at != GetPosition()) Move(at);
    }

    wxBitmap bitmap_;
    wxTimer follow_;
    SectionDragImage::ClickThrough clickThrough_;
};

}  // namespace

void SectionDragImage::begin(const wxPoint& pointer, ClickThrough clickThrough) {
    end();
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top) return;
    auto* image = new DragImageWindow(top, std::move(clickThrough));
    window_ = image;
    const wxPoint corner = cornerFor(pointer);
    window_->SetSize(corner.x, corner.y, image->imageSize().GetWidth(), image->imageSize().GetHeight());
    window_->Show();
    // Shown, the window takes its size again: the toolkit may have given
    // it a default one.
    window_->SetSize(image->imageSize());
}

void SectionDragImage::moveTo(const wxPoint& pointer) {
    if (window_) window_->Move(cornerFor(pointer));
}

void SectionDragImage::end() {
    if (!window_) return;
    window_->Hide();
    window_->Destroy();
    window_ = nullptr;
}

wxWindow* SectionDragImage::window() const { return window_; }

SectionDragImage& SectionDragImage::current() {
    static SectionDragImage image;
    return image;
}
