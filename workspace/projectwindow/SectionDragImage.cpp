#include "workspace/projectwindow/SectionDragImage.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <memory>

#include "workspace/projectwindow/ImageLst.h"

namespace {

// Image 1 of the icons: a section.  It follows the pointer wherever the
// pointer goes (the toolkit reports motion only over its own windows).
class DragImageWindow : public wxPopupWindow {
public:
    explicit DragImageWindow(wxWindow* parent) : wxPopupWindow(parent, wxBORDER_SIMPLE), follow_(this) {
        std::unique_ptr<wxImageList> icons(ImageLst::loadListIcons());
        bitmap_ = icons->GetBitmap(1);
        SetBackgroundColour(*wxWHITE);
        SetSize(imageSize());
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.DrawBitmap(bitmap_, 2, 2, true);
        });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const wxPoint at = wxGetMousePosition() - wxPoint(8, 8);
            if (at != GetPosition()) Move(at);
        });
        follow_.Start(40);
    }

    wxSize imageSize() const { return wxSize(bitmap_.GetWidth() + 6, bitmap_.GetHeight() + 6); }

private:
    wxBitmap bitmap_;
    wxTimer follow_;
};

}  // namespace

void SectionDragImage::begin(const wxPoint& screenPoint) {
    end();
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!top) return;
    auto* image = new DragImageWindow(top);
    window_ = image;
    window_->SetSize(screenPoint.x, screenPoint.y, image->imageSize().GetWidth(), image->imageSize().GetHeight());
    window_->Show();
    // Shown, the window takes its size again: the toolkit may have given
    // it a default one.
    window_->SetSize(image->imageSize());
}

void SectionDragImage::moveTo(const wxPoint& screenPoint) {
    if (window_) window_->Move(screenPoint - wxPoint(8, 8));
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
