#include "tests/app/gui/WindowFit.h"

#include <dlfcn.h>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dataview.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/WxText.h"

namespace gui {

namespace {

bool french() { return g_frenchInterface != 0; }

std::string describe(wxWindow* w) {
    return toUtf8(wxString(w->GetClassInfo()->GetClassName())) + " \"" + toUtf8(w->GetLabel()) + "\"";
}

// The tab of page i is drawn: the toolkit's notebook hides the tabs that
// do not fit behind its scroll arrows.
bool tabDrawn(wxBookCtrlBase* book, std::size_t i) {
    using TabLabel = void* (*)(void*, void*);
    using Flag = int (*)(void*);
    static const auto tabLabel = reinterpret_cast<TabLabel>(dlsym(RTLD_DEFAULT, "gtk_notebook_get_tab_label"));
    static const auto childVisible = reinterpret_cast<Flag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_child_visible"));
    static const auto mapped = reinterpret_cast<Flag>(dlsym(RTLD_DEFAULT, "gtk_widget_get_mapped"));
    wxWindow* page = book->GetPage(i);
    if (!tabLabel || !childVisible || !mapped) {
        std::fprintf(stderr, "the toolkit's notebook functions were not found\n");
        return false;
    }
    if (!page) return true;
    void* label = tabLabel(book->GetHandle(), page->GetHandle());
    return label && childVisible(label) && mapped(label);
}

// A header narrower than its title ends the title in an ellipsis and shows
// it whole when the pointer rests on it; it still shows the title's first
// kShownLetters characters beside the ellipsis (a shorter title whole), or
// the writer cannot tell the columns apart.
constexpr std::size_t kShownLetters = 3;

bool headerShortened(const wxDataViewColumn* column) {
#ifdef __WXGTK__
    auto* native = static_cast<GtkTreeViewColumn*>(static_cast<void*>(column->GetGtkHandle()));
    GtkWidget* button = native ? gtk_tree_view_column_get_button(native) : nullptr;
    GtkWidget* box = native ? gtk_tree_view_column_get_widget(native) : nullptr;
    if (!button || !box || !GTK_IS_CONTAINER(box)) return false;
    gchar* tip = gtk_widget_get_tooltip_text(button);
    const bool told = tip && column->GetTitle() == wxString::FromUTF8(tip);
    g_free(tip);
    GtkWidget* label = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(box));
    for (GList* child = children; child; child = child->next)
        if (GTK_IS_LABEL(child->data)) label = GTK_WIDGET(child->data);
    g_list_free(children);
    if (!told || !label || gtk_label_get_ellipsize(GTK_LABEL(label)) == PANGO_ELLIPSIZE_NONE) return false;
    // The room the header gives its label, in the label's own font.
    const wxString title = column->GetTitle();
    const wxString least = title.length() <= kShownLetters ? title : title.Left(kShownLetters) + wxString(L"\u2026");
    PangoLayout* layout = gtk_widget_create_pango_layout(label, least.utf8_str());
    int needs = 0;
    pango_layout_get_pixel_size(layout, &needs, nullptr);
    g_object_unref(layout);
    return gtk_widget_get_allocated_width(label) >= needs;
#else
    (void)column;
    return false;
#endif
}

// What is cut below root (root included): texts wider than their control,
// controls past the window's edge, list headers, hidden tabs, English stock
// buttons under a French interface.
void findCuts(wxWindow* root, wxWindow* top, std::vector<std::string>& cuts) {
    if (!root->IsShownOnScreen()) return;
    const std::string label = toUtf8(root->GetLabel());
    const bool text = dynamic_cast<wxStaticText*>(root) || dynamic_cast<wxButton*>(root) ||
                      dynamic_cast<wxCheckBox*>(root) || dynamic_cast<wxRadioButton*>(root) ||
                      dynamic_cast<wxStaticBox*>(root);
    if (text && !label.empty()) {
        const wxSize has = root->GetSize();
        const wxSize needs = root->GetBestSize();
        if (has.x + 1 < needs.x) cuts.push_back(describe(root) + " " + std::to_string(has.x) + " px of " +
                                                std::to_string(needs.x));
        if (root != top && top) {
            const wxRect r = root->GetScreenRect();
            const wxPoint origin = top->ClientToScreen(wxPoint(0, 0));
            if (r.GetRight() > origin.x + top->GetClientSize().x)
                cuts.push_back(describe(root) + " runs past the window's edge");
        }
        if (french() && dynamic_cast<wxButton*>(root)) {
            static const std::set<std::string> english = {"Cancel", "&Cancel", "Yes", "&Yes", "No", "&No", "Help",
                                                          "&Help", "&Retry", "&Abort", "&Ignore", "&Apply", "Close"};
            if (english.count(label)) cuts.push_back(describe(root) + " speaks English");
        }
    }
    if (auto* list = dynamic_cast<wxListCtrl*>(root); list && list->InReportView()) {
        int start = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c) {
            wxListItem column;
            column.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(c, column);
            const int width = list->GetColumnWidth(c);
            const int needs = list->GetTextExtent(column.GetText()).x + 12;
            if (width > 0 && width < needs)
                cuts.push_back("list header \"" + toUtf8(column.GetText()) + "\" " + std::to_string(width) + " px of " +
                               std::to_string(needs));
            // A report's cells are whole too, and no column runs past the
            // list's right edge.
            for (long row = 0; row < list->GetItemCount(); ++row) {
                const wxString cell = list->GetItemText(row, c);
                if (width > 0 && width < list->GetTextExtent(cell).x + 8)
                    cuts.push_back("list cell \"" + toUtf8(cell) + "\" " + std::to_string(width) + " px");
            }
            if (width > 0 && start + std::min(width, needs) > list->GetClientSize().GetWidth())
                cuts.push_back("list column \"" + toUtf8(column.GetText()) + "\" runs past the list's edge");
            start += width;
        }
    }
    if (auto* view = dynamic_cast<wxDataViewCtrl*>(root)) {
        for (unsigned c = 0; c < view->GetColumnCount(); ++c) {
            const wxDataViewColumn* column = view->GetColumn(c);
            const int width = column->GetWidth();
            const int needs = view->GetTextExtent(column->GetTitle()).x + 12;
            if (width > 1 && width < needs && !headerShortened(column))
                cuts.push_back("list header \"" + toUtf8(column->GetTitle()) + "\" " + std::to_string(width) +
                               " px of " + std::to_string(needs));
        }
    }
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(root)) {
        for (std::size_t i = 0; i < book->GetPageCount(); ++i)
            if (!tabDrawn(book, i)) cuts.push_back("tab \"" + toUtf8(book->GetPageText(i)) + "\" is hidden");
    }
    for (wxWindow* child : root->GetChildren())
        if (!child->IsTopLevel()) findCuts(child, top, cuts);
}

}  // namespace

std::vector<std::string> cuts(wxWindow* top) {
    std::vector<std::string> found;
    if (top) findCuts(top, top, found);
    return found;
}

bool fits(wxWindow* top, const std::string& what) {
    if (!top) {
        std::fprintf(stderr, "%s: no window\n", what.c_str());
        return false;
    }
    const std::vector<std::string> found = cuts(top);
    // A failing check is tried again until its time is up: each cut is told once.
    static std::set<std::string> told;
    for (const std::string& cut : found)
        if (told.insert(what + cut).second) std::fprintf(stderr, "%s: %s\n", what.c_str(), cut.c_str());
    return found.empty();
}


}  // namespace gui
