// The program as installed: the converters and the data folder found
// beside its own folder, and a Word document written by LibreOffice added
// to a project with Add Word Document, chosen in the file dialog and
// opened as a user does.  Runs from a copy of this test program placed in
// the bin folder of an installed tree (the test installed_program_adds_word,
// tests/workspace/InstalledProgram.cmake), which names the tree and the
// document; elsewhere it is skipped.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "platform/ConverterLibrary.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SectionCriteria.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"

namespace fs = std::filesystem;

namespace {

using gui::projectFrame;
using gui::projectView;

const char* const kConverters[] = {"MSWD6_32.WPC", "MSWRD632.WPC", "MSWRD832.WPC", "WRITE32.WPC"};

std::string shot(const std::string& name) { return name + (g_frenchInterface != 0 ? "-fr" : "-en"); }

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::set<codenum> sectionCodes() {
    SectionCriteria any;
    any.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    std::set<codenum> codes;
    for (codenum c = g_kvtpio->firstSection(projectView()->projectSlot(), false, any); !isNoSection(c);
         c = g_kvtpio->nextSection(c, false, any))
        codes.insert(c);
    return codes;
}

// The toolkit's own file dialog, shown.
GtkFileChooser* fileChooser() {
    GtkFileChooser* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next)
        if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data)))
            found = GTK_FILE_CHOOSER(w->data);
    g_list_free(windows);
    return found;
}

// The dialog's filter whose description names the document's extension
// ("MS-Word Documents (*.doc)"), or null.
GtkFileFilter* filterFor(const std::string& document) {
    const std::string pattern = "*" + fs::path(document).extension().string();
    GtkFileFilter* found = nullptr;
    GSList* filters = fileChooser() ? gtk_file_chooser_list_filters(fileChooser()) : nullptr;
    for (GSList* f = filters; f && !found; f = f->next) {
        const char* name = gtk_file_filter_get_name(GTK_FILE_FILTER(f->data));
        if (name && std::string(name).find("(" + pattern + ")") != std::string::npos) found = GTK_FILE_FILTER(f->data);
    }
    g_slist_free(filters);
    return found;
}

std::string shownFilter() {
    GtkFileFilter* filter = fileChooser() ? gtk_file_chooser_get_filter(fileChooser()) : nullptr;
    const char* name = filter ? gtk_file_filter_get_name(filter) : nullptr;
    return name ? name : "";
}

std::string chosenFile() {
    GtkFileChooser* chooser = fileChooser();
    gchar* name = chooser ? gtk_file_chooser_get_filename(chooser) : nullptr;
    const std::string chosen = name ? name : "";
    g_free(name);
    return chosen;
}

// The words of the document's text (051200-steel.rtf), header and body.
const char* const kDocumentWords =
    "Structural Steel Framing PART 1 GENERAL 1.1 SUMMARY .1 Section includes: anchor bolts, base plates and "
    "bracing. .2 Related requirements: galvanized lintels. PART 2 PRODUCTS 2.1 MATERIALS .1 Wide flange shapes "
    "to ASTM A992.";

// The words of a section's text lines (after each line's format byte; the
// attribute lines left out), one blank between them.
std::string textWords(const std::string& text) {
    std::string words;
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t e = text.find("\r\n", p);
        if (e == std::string::npos) e = text.size();
        const std::string line = text.substr(p, e - p);
        p = e + 2;
        if (line.empty() || static_cast<unsigned char>(line[0]) >= 0x20) continue;
        std::istringstream in(line.substr(1));
        for (std::string w; in >> w;) words += (words.empty() ? "" : " ") + w;
    }
    return words;
}

std::set<codenum> g_before;
long g_rowsBefore = 0;

}  // namespace

KVT_GUI_SCENARIO(installed_program_adds_word) {
    const std::string tree = env("KVT_INSTALLED_TREE");
    const std::string document = env("KVT_WORD_DOCUMENT");
    gui::waitForStart(s);
    s.expect("the program runs from the installed tree", [tree] {
        return fs::equivalent(fs::read_symlink("/proc/self/exe").parent_path(), fs::path(tree) / "bin");
    });
    s.expect("every converter is in the folder beside the program", [tree] {
        if (!fs::equivalent(ConverterLibrary::folder(), fs::path(tree) / "bin" / "converters")) return false;
        for (const char* name : kConverters) {
            ConverterLibrary library(name);
            if (!library.loaded() || !library.isFormatCorrect || !library.foreignToRtf) {
                std::fprintf(stderr, "[gui] %s: %s\n", name, library.error().c_str());
                return false;
            }
        }
        return true;
    });
    // The sample project comes from the data folder beside the program.
    gui::openSample(s);
    s.then("Add Word Document", [] {
        g_before = sectionCodes();
        g_rowsBefore = gui::rows(projectFrame());
        gui::postCommand(cmd::ID_WORD_DOCUMENT_ADD);
    });
    s.step("the file dialog is shown", [] { return fileChooser() != nullptr; });
    s.expect("the filter box shows the first filter", [] {
        const std::string filter = wxGetApp().texts().namedOr("filter.wordfiles", "");
        const std::string first(fromAnsi(filter.substr(0, filter.find('|'))).utf8_str());
        if (!first.empty() && shownFilter() == first) return true;
        std::fprintf(stderr, "[gui] the filter box shows \"%s\", not \"%s\"\n", shownFilter().c_str(), first.c_str());
        return false;
    });
    // As a user does: the filter that shows the document first.  Choosing a
    // file the shown filter hides would take the filter away, leaving the
    // box empty.
    s.step("the filter of the document's kind chosen", [document] {
        GtkFileFilter* filter = filterFor(document);
        if (filter) gtk_file_chooser_set_filter(fileChooser(), filter);
        return filter != nullptr;
    });
    s.step(
        "the document chosen in it",
        [document] {
            if (chosenFile() == document) return true;
            gtk_file_chooser_select_filename(fileChooser(), document.c_str());
            return false;
        },
        20000);
    s.expect("the filter box still shows the document's kind", [document] {
        if (filterFor(document) && shownFilter() == gtk_file_filter_get_name(filterFor(document))) return true;
        std::fprintf(stderr, "[gui] the filter box shows \"%s\"\n", shownFilter().c_str());
        return false;
    });
    s.then("photograph the choice", [] { gui::saveScreenshot(shot("installed-add-word-chosen")); });
    s.then("Open", [] {
        if (GtkFileChooser* chooser = fileChooser()) gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
    });
    // LibreOffice converts the document: the first start makes its profile.
    s.step(
        "one section added",
        [] {
            if (gui::findShownDialog("wxDialog") && !fileChooser()) return true;  // a box: checked below
            return sectionCodes().size() == g_before.size() + 1;
        },
        240000);
    s.expect("no box was shown", [] { return gui::findShownDialog("wxDialog") == nullptr; });
    s.step("the list shows the new row", [] {
        if (fileChooser() || gui::rows(projectFrame()) != static_cast<long>(g_rowsBefore) + 1) return false;
        wxGetApp().mainFrame()->Refresh();
        wxGetApp().mainFrame()->Update();
        return true;
    });
    s.then("photograph the project", [] { gui::saveScreenshot(shot("installed-add-word-added")); });
    s.expect("the section holds every word of the document, in order", [] {
        std::string text;
        for (codenum c : sectionCodes()) {
            if (g_before.count(c)) continue;
            std::size_t length = 0;
            if (g_kvtpio->copySectionText(c, text, length, 65536) != rc::OK) return false;
            text.resize(length);
        }
        const std::string words = textWords(text);
        if (words.find(kDocumentWords) != std::string::npos) return true;
        std::fprintf(stderr, "[gui] the added section holds: %s\n", words.c_str());
        return false;
    });
    s.closeMainWindow();
}

TEST(InstalledProgram, AddsAWordDocumentWrittenByLibreOffice) {
    if (std::getenv("KVT_INSTALLED_TREE") == nullptr || std::getenv("KVT_WORD_DOCUMENT") == nullptr)
        GTEST_SKIP() << "run by the test installed_program_adds_word from an installed tree";
    for (const char* language : {"en", "fr"}) {
        gui::RunEnvironment run = gui::freshEnvironment(std::string("installed-word-") + language);
        run.dataFolderBesideProgram = true;
        const std::vector<std::string> args =
            std::string(language) == "fr" ? std::vector<std::string>{"/f"} : std::vector<std::string>{};
        EXPECT_EQ(gui::runScenario("installed_program_adds_word", args, run, 420), 0) << language;
    }
}
