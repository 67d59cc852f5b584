/*
 * Builds the captioned controls of a page and records each one with a pointer to the model member
 * it shows. Texts and check boxes are copied in bulk, by toControls before the user edits and by
 * fromControls afterwards, while a radio group writes its member at the click. The members must
 * therefore stay at the same address for as long as the page is in use.
 */
#include "workspace/propertysheets/SheetControls.h"

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

#include "app/shell/CKVT2000App.h"
#include "app/shell/UiText.h"
#include "app/shell/WxText.h"

SheetPage::SheetPage(wxWindow* parent) : wxPanel(parent, wxID_ANY) {}

wxString SheetPage::label(const char* key, const char* english) {
    return fromAnsi(wxGetApp().texts().namedOr(key, english));
}

// A null key gives a field without a caption, and a maxLength of 0 sets no limit.
wxTextCtrl* SheetPage::addText(wxSizer* sizer, int id, const char* key, const char* english, std::string& member,
                               long maxLength) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    if (key) row->Add(new wxStaticText(this, wxID_ANY, label(key, english)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* text = new wxTextCtrl(this, id);
    if (maxLength > 0) text->SetMaxLength(maxLength);
    row->Add(text, 1, wxEXPAND);
    sizer->Add(row, 0, wxEXPAND | wxALL, 3);
    texts_.push_back({text, &member});
    return text;
}

wxCheckBox* SheetPage::addCheck(wxSizer* sizer, int id, const char* key, const char* english, bool& member) {
    auto* box = new wxCheckBox(this, id, label(key, english));
    sizer->Add(box, 0, wxALL, 3);
    bools_.push_back({box, &member});
    return box;
}

wxCheckBox* SheetPage::addCheck(wxSizer* sizer, int id, const char* key, const char* english, int& member) {
    auto* box = new wxCheckBox(this, id, label(key, english));
    sizer->Add(box, 0, wxALL, 3);
    ints_.push_back({box, &member});
    return box;
}

// labels is read with the index of ids, so it needs at least as many entries.
std::vector<wxRadioButton*> SheetPage::addRadios(wxSizer* sizer, const char* titleKey, const char* titleEnglish,
                                                 const std::vector<int>& ids,
                                                 const std::vector<std::pair<const char*, const char*>>& labels,
                                                 int& member) {
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, label(titleKey, titleEnglish));
    std::vector<wxRadioButton*> buttons;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // wxRB_GROUP on the first button starts a new group; the later ones, the hidden one
        // included, join it.
        auto* b = new wxRadioButton(box->GetStaticBox(), ids[i], label(labels[i].first, labels[i].second),
                                    wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        const int index = static_cast<int>(i);
        // The index is captured by value because it changes with each turn of the loop, the member
        // by reference because the click must reach the model.
        b->Bind(wxEVT_RADIOBUTTON, [&member, index](wxCommandEvent& e) {
            member = index;
            e.Skip();
        });
        box->Add(b, 0, wxALL, 2);
        buttons.push_back(b);
    }
    // The toolkit always shows one button of a group chosen: a hidden one
    // stands for "no choice".
    auto* none = new wxRadioButton(box->GetStaticBox(), wxID_ANY, wxString());
    none->Hide();
    sizer->Add(box, 0, wxEXPAND | wxALL, 3);
    radios_.push_back({buttons, &member, none});
    return buttons;
}

wxButton* SheetPage::addButton(wxSizer* sizer, int id, const char* key, const char* english) {
    auto* b = new wxButton(this, id, label(key, english));
    sizer->Add(b, 0, wxALL, 3);
    return b;
}

void SheetPage::toControls() {
    // ChangeValue, unlike SetValue, sends no text event, so filling the page does not look like
    // typing.
    for (const auto& t : texts_) t.control->ChangeValue(fromAnsi(*t.member));
    for (const auto& b : bools_) b.control->SetValue(*b.member);
    for (const auto& b : ints_) b.control->SetValue(*b.member != 0);
    for (const auto& r : radios_) {
        // The sign is tested before the cast, since -1 would become a huge index. With three
        // buttons, 0 to 2 pick a button, while -1 or 3 pick the hidden one.
        const bool chosen = *r.member >= 0 && static_cast<std::size_t>(*r.member) < r.buttons.size();
        (chosen ? r.buttons[static_cast<std::size_t>(*r.member)] : r.none)->SetValue(true);
    }
}

// Radio groups are left out because their members are already up to date.
void SheetPage::fromControls() {
    for (const auto& t : texts_) *t.member = toAnsi(t.control->GetValue());
    for (const auto& b : bools_) *b.member = b.control->GetValue();
    // Any nonzero value shows as checked and comes back as 1, so a member holding 2 is normalised
    // here.
    for (const auto& b : ints_) *b.member = b.control->GetValue() ? 1 : 0;
}

// Without a running application there are no tables to read, and the captions stay as they are.
void setSheetButtonCaptions(wxWindow* sheet, bool french) {
    if (wxTheApp) applyStockLabels(sheet, wxGetApp().texts(french));
}

const MessageTexts& sheetTexts(bool french) {
    if (wxTheApp) return wxGetApp().texts(french);
    return MessageTexts::current();
}

// The result is an estimate in pixels: three tabs with texts 50, 60 and 70 wide give 40 + 180 + 3
// * 40 = 340.
int allTabsWidth(wxBookCtrlBase* book) {
    // A tab draws its text between padding and borders; the notebook has a
    // frame of its own.
    constexpr int kTabPadding = 40;
    constexpr int kFrame = 40;
    int width = kFrame;
    for (std::size_t i = 0; i < book->GetPageCount(); ++i)
        width += book->GetTextExtent(book->GetPageText(i)).x + kTabPadding;
    return width;
}
