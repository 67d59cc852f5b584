#include "workspace/projectwindow/SectionListModel.h"

#include <wx/imaglist.h>

#include "app/shell/WxText.h"
#include "workspace/projectwindow/ImageLst.h"
#include "workspace/projectwindow/PFileViewers.h"

SectionListModel::SectionListModel(const PFileViewers& viewers, wxImageList* icons)
    : wxDataViewVirtualListModel(0), viewers_(viewers), icons_(icons) {}

SectionListModel::~SectionListModel() = default;

void SectionListModel::rowsChanged() { Reset(static_cast<unsigned int>(viewers_.rows().size())); }

wxString SectionListModel::GetColumnType(unsigned int col) const {
    return col == 0 ? wxString("wxDataViewIconText") : wxString("string");
}

wxString SectionListModel::cellText(unsigned int row, unsigned int col) const {
    const auto& rows = viewers_.rows();
    if (row >= rows.size() || col >= kColumns) return wxString();
    const ListRow& r = rows[row];
    if (col == 0) return fromAnsi(std::string(static_cast<std::size_t>(2 * r.indent), ' ') + viewers_.rowText(row, 0));
    return fromAnsi(viewers_.rowText(row, static_cast<int>(col)));
}

int SectionListModel::rowIcon(unsigned int row) const {
    const auto& rows = viewers_.rows();
    return row < rows.size() ? ImageLst::listImage(rows[row].icon, rows[row].marked) : -1;
}

void SectionListModel::GetValueByRow(wxVariant& variant, unsigned int row, unsigned int col) const {
    if (col != 0) {
        variant = cellText(row, col);
        return;
    }
    wxBitmapBundle bitmap;
    const int image = rowIcon(row);
    if (icons_ && image >= 0 && image < icons_->GetImageCount()) {
        if (bitmaps_.empty()) bitmaps_.resize(static_cast<std::size_t>(icons_->GetImageCount()));
        wxBitmapBundle& b = bitmaps_[static_cast<std::size_t>(image)];
        if (!b.IsOk()) b = wxBitmapBundle(icons_->GetBitmap(image));
        bitmap = b;
    }
    variant << wxDataViewIconText(cellText(row, 0), bitmap);
}

bool SectionListModel::GetAttrByRow(unsigned int row, unsigned int, wxDataViewItemAttr& attr) const {
    const auto& rows = viewers_.rows();
    if (row >= rows.size()) return false;
    const ListRow& r = rows[row];
    bool set = false;
    // Retired versions are dimmed; division heading rows are bold.
    if (r.dimmed) {
        attr.SetColour(*wxLIGHT_GREY);
        set = true;
    }
    if (r.summary) {
        attr.SetBold(true);
        set = true;
    }
    return set;
}
