/*
 * Feeds the project list control from the rows that PFileViewers holds; the model keeps no texts
 * of its own. After the viewers' rows change, rowsChanged compares their identities with those of
 * the last call and tells the control either of single deletions and insertions or of a full
 * reset. The remaining methods answer the control's questions about a row by reading the viewers
 * at that moment, so their row checks guard against stale numbers.
 */
#include "workspace/projectwindow/SectionListModel.h"

#include <wx/imaglist.h>

#include "app/shell/WxText.h"
#include "common/SectionCode.h"
#include "workspace/projectwindow/ImageLst.h"
#include "workspace/projectwindow/PFileViewers.h"

SectionListModel::SectionListModel(const PFileViewers& viewers, wxImageList* icons)
    : wxDataViewVirtualListModel(0), viewers_(viewers), icons_(icons) {}

SectionListModel::~SectionListModel() = default;

namespace {

// Identities are codes (12 bits) or 0x10000 and a bucket.
constexpr std::size_t kIdentities = 0x10000 + 64;

// More rows went or came than this, and one reset is the cheaper way.
constexpr std::size_t kRowChangesOneByOne = 64;

}  // namespace

// The mask keeps summary identities within the 64 places above 0x10000: bucket 3 gives 65539, and
// bucket 67 would give the same.
int SectionListModel::rowIdentity(const ListRow& row) {
    return row.summary ? 0x10000 + (row.bucket & 63) : static_cast<int>(code12(row.code));
}

// Old rows A B C and new rows A C D: A and C stay, B went and D came, which makes two changes,
// sent as deletion of row 1 and insertion at row 2. From A B to B A, A is found at place 0 after B
// at place 1, so the list is reset.
SectionListModel::Fill SectionListModel::rowsChanged(bool keepPlace) {
    const auto& rows = viewers_.rows();
    std::vector<int> next(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) next[i] = rowIdentity(rows[i]);
    if (placeOf_.size() != kIdentities) placeOf_.assign(kIdentities, -1);
    // Clears just the entries in use instead of the whole table, and therefore has to run while
    // known_ still holds the old rows.
    const auto forget = [&] {
        for (const int id : known_) placeOf_[static_cast<std::size_t>(id)] = -1;
    };
    // Moves next away, so nothing may read next afterwards.
    const auto remember = [&] {
        known_ = std::move(next);
        for (std::size_t i = 0; i < known_.size(); ++i) placeOf_[static_cast<std::size_t>(known_[i])] = static_cast<int>(i);
    };
    // Rows still there in their old order; the rest went or came.
    bool reset = !keepPlace || known_.empty() || next.empty();
    std::vector<char> stays(known_.size(), 0);
    std::vector<char> came(next.size(), 0);
    std::size_t changes = 0;
    int last = -1;
    for (std::size_t i = 0; i < next.size() && !reset; ++i) {
        const int was = placeOf_[static_cast<std::size_t>(next[i])];
        // An identity that occurs twice in the new rows can claim its old place once; the second
        // one counts as new.
        if (was < 0 || stays[static_cast<std::size_t>(was)]) {
            came[i] = 1;
            ++changes;
        } else if (was < last) {
            reset = true;  // the order changed
        } else {
            stays[static_cast<std::size_t>(was)] = 1;
            last = was;
        }
    }
    if (!reset) {
        for (const char s : stays) changes += s ? 0 : 1;
        reset = changes > kRowChangesOneByOne;
    }
    if (reset) {
        forget();
        remember();
        Reset(static_cast<unsigned int>(known_.size()));
        return Fill::Reset;
    }
    // Same speaks of identities and order only: a changed text or icon is not reported to the
    // control from here.
    if (changes == 0) return Fill::Same;
    forget();
    // Rows that went, from the bottom up; then those that came, top down.
    for (std::size_t i = stays.size(); i-- > 0;)
        if (!stays[i]) RowDeleted(static_cast<unsigned int>(i));
    // Going down, every row above is already in place, so the index in the new list is the right
    // one to insert at.
    for (std::size_t i = 0; i < came.size(); ++i)
        if (came[i]) RowInserted(static_cast<unsigned int>(i));
    remember();
    return Fill::Changed;
}

// Column 0 has to name the type that GetValueByRow puts into the variant.
wxString SectionListModel::GetColumnType(unsigned int col) const {
    return col == 0 ? wxString("wxDataViewIconText") : wxString("string");
}

wxString SectionListModel::cellText(unsigned int row, unsigned int col) const {
    const auto& rows = viewers_.rows();
    if (row >= rows.size() || col >= kColumns) return wxString();
    const ListRow& r = rows[row];
    // Depth is shown by leading blanks, two for each step: indent 3 gives six.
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
        // Each image is converted at its first use and kept for later calls; without an icon list
        // or a valid image number the text goes out with an empty bitmap.
        if (bitmaps_.empty()) bitmaps_.resize(static_cast<std::size_t>(icons_->GetImageCount()));
        wxBitmapBundle& b = bitmaps_[static_cast<std::size_t>(image)];
        if (!b.IsOk()) b = wxBitmapBundle(icons_->GetBitmap(image));
        bitmap = b;
    }
    variant << wxDataViewIconText(cellText(row, 0), bitmap);
}

// The column is ignored, so the look applies to the whole row; a row can be both dimmed and bold,
// and false leaves the control's default look.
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
