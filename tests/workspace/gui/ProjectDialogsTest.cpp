// The project window's dialogs, opened over the running program as their
// commands open them and driven through their controls.

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>

#include "../AnsweringPrompter.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/WxText.h"
#include "common/RefIDElem.h"
#include "common/SRSummary.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "tests/app/gui/GuiHarness.h"
#include "tests/workspace/gui/ProjectWindows.h"
#include "workspace/dialogs/ExternalSectionDialogs.h"
#include "workspace/dialogs/OutputDialogs.h"
#include "workspace/dialogs/ProjectLinkDialogs.h"

using gui::waitForStart;

namespace {

CMainFrame* frame() { return wxGetApp().mainFrame(); }

// The shown dialog made from the template id, or null.
wxDialog* shownDialog(int templateId) {
    // The match is on the window id, so it works for dialogs that carry their template id as that
    // id. Hidden dialogs are passed over, which lets a step wait for a dialog to close with the
    // same call that waits for it to open.
    for (wxWindow* w : wxTopLevelWindows)
        if (w->IsShown() && w->GetId() == templateId) return dynamic_cast<wxDialog*>(w);
    return nullptr;
}

// Looks the control up afresh on each call, so no step keeps a pointer to a dialog that has since
// closed. Null means that the dialog isn't shown, that it has no such control, or that the control
// isn't a T; isChecked depends on the last case to tell a radio button from a check box.
template <class T>
T* control(int templateId, int id) {
    wxDialog* d = shownDialog(templateId);
    return d ? dynamic_cast<T*>(d->FindWindow(id)) : nullptr;
}

// Changes the control first and then sends its event, because an event made by hand doesn't alter
// the control and the handler may read the new state from it. The handler has finished when this
// returns, so the caller can check the outcome in the next step without waiting. A missing control
// is passed over quietly; the check that follows is what fails.
void click(int templateId, int id) {
    wxWindow* w = control<wxWindow>(templateId, id);
    if (!w) return;
    wxEventType type = wxEVT_BUTTON;
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
        r->SetValue(true);
        type = wxEVT_RADIOBUTTON;
    } else if (auto* c = dynamic_cast<wxCheckBox*>(w)) {
        c->SetValue(!c->GetValue());
        type = wxEVT_CHECKBOX;
    }
    wxCommandEvent event(type, id);
    event.SetEventObject(w);
    event.SetInt(1);
    w->GetEventHandler()->ProcessEvent(event);
}

// The same click, handled later from the event loop: for buttons that open
// a modal dialog of their own.
void clickLater(int templateId, int id) {
    wxWindow* w = control<wxWindow>(templateId, id);
    if (!w) return;
    // QueueEvent takes ownership of the event, so it has to come from the heap and isn't deleted
    // here.
    auto* event = new wxCommandEvent(wxEVT_BUTTON, id);
    event->SetEventObject(w);
    w->GetEventHandler()->QueueEvent(event);
}

// A missing control also reads as unchecked, so a negated check proves something about the control
// only beside a check that needs the same dialog to be shown.
bool isChecked(int templateId, int id) {
    if (auto* r = control<wxRadioButton>(templateId, id)) return r->GetValue();
    if (auto* c = control<wxCheckBox>(templateId, id)) return c->GetValue();
    return false;
}

// False for a missing control too. wxWidgets also reports a control as disabled while one of its
// parents is.
bool isEnabled(int templateId, int id) {
    wxWindow* w = control<wxWindow>(templateId, id);
    return w && w->IsEnabled();
}

std::string fieldText(int templateId, int id) {
    auto* t = control<wxTextCtrl>(templateId, id);
    return t ? toAnsi(t->GetValue()) : std::string("<none>");
}

// SetValue sends a text event, as typing does, so a dialog that reacts to changes in the field
// sees this one.
void setField(int templateId, int id, const char* value) {
    if (auto* t = control<wxTextCtrl>(templateId, id)) t->SetValue(value);
}

// What a modal run left behind, checked after it closed.
struct RunResult {
    // Steps wait for done and then check ok. A cancelled dialog sets done and leaves ok false, so
    // it fails the check at once instead of running into the time limit.
    bool done = false;
    bool ok = false;
};

// The steps are separate lambdas without captures, and a modal dialog stays open across several of
// them. What a dialog works on, and what a later step checks, therefore lives here and not in the
// step that opens the dialog.
std::shared_ptr<AnsweringPrompter> g_prompter;
RunResult g_run;
ExternalSectionInfo g_external;
ProjectLinkInfo g_link;
PrintRequest g_request;
EditSessionOptions g_options;
SectionExportOptions g_export;
std::uint8_t g_filter = 0;
std::string g_projectPath;
SRSummary g_references;

// ShowModal doesn't return until its dialog closes, so calling it in a step would hold up the
// steps meant to drive that dialog. CallAfter lets the step return first, and the later steps run
// while the dialog is open. The callable is captured by value because the caller's copy is gone by
// then.
template <class Run>
void openModal(Run run) {
    // Cleared at once and not in the deferred call: otherwise the result of the previous dialog
    // could satisfy a wait for this one.
    g_run = {};
    wxTheApp->CallAfter([run] {
        g_run.ok = run();
        g_run.done = true;
    });
}

}  // namespace

KVT_GUI_SCENARIO(external_and_link_dialogs) {
    waitForStart(s);
    s.then("open the add dialog", [] {
        // A new prompter starts with no recorded messages, which the later check for exactly one
        // message needs.
        g_prompter = std::make_shared<AnsweringPrompter>();
        g_external.reset();
        openModal([] {
            AddExternalSection dialog(g_external, frame(), *g_prompter, *g_kvtpio);
            return dialog.ShowModal() == wxID_OK;
        });
    });
    s.step("add dialog shown", [] { return shownDialog(261) != nullptr; });
    s.expect("kind 1: no file controls", [] { return !isEnabled(261, 1195) && isEnabled(261, 1185); });
    s.then("choose number, title and file", [] { click(261, 1183); });
    // The entries clicked here, 1192 and 1206, are ones the deletion entry later disables, so the
    // check after it shows choices being overridden and not just defaults left alone.
    s.then("type a file and choose the relative path", [] {
        setField(261, 1195, "C:\\docs\\gone.doc");
        click(261, 1192);
        click(261, 1206);
    });
    s.expect("the file controls are on", [] {
        return isEnabled(261, 1195) && isEnabled(261, 1191) && isEnabled(261, 1204) && !isEnabled(261, 1185);
    });
    s.screenshot("add-external-section-file");
    s.then("tick the deletion entry", [] { click(261, 1203); });
    s.expect("the path empties, the file kind is fixed", [] {
        return fieldText(261, 1195).empty() && isChecked(261, 1191) && !isEnabled(261, 1191) &&
               !isEnabled(261, 1192) && isChecked(261, 1205) && !isEnabled(261, 1206) && !isEnabled(261, 1204) &&
               !isChecked(261, 1200);
    });
    s.screenshot("add-external-section-deletion");
    s.then("OK with the start number", [] { click(261, wxID_OK); });
    // Exactly one message shows that the refusal was reported, and reported once. The number field
    // still had its start value at that point.
    s.expect("refused: the dialog stays", [] { return shownDialog(261) && g_prompter->shown.size() == 1; });
    s.then("type a number and OK", [] {
        setField(261, 1188, "12");
        click(261, wxID_OK);
    });
    s.step("the dialog closed with OK", [] { return g_run.done; });
    // The typed "12" comes back padded to six digits as "000012". The file kind and path mode are
    // the values the deletion entry forced, not those clicked before it.
    s.expect("the record", [] {
        return g_run.ok && g_external.number == "000012" && g_external.deletionEntry == 1 && g_external.kind == 1 &&
               g_external.fileKind == 1 && g_external.pathMode == 1;
    });

    s.then("make a project to link", [] {
        g_projectPath = std::string(std::getenv("HOME")) + "/linked.spp";
        int slot = 0;
        // If the project can't be made, the step just ends; the failure then shows up when its
        // title doesn't appear in the link dialog.
        if (g_kvtpio->createProject(3, slot, 0, 1, &g_projectPath, true) != rc::OK) return;
        g_kvtpio->slotAt(slot)->header->setName("Office Tower Phase 2");
        // The word comes to 0x10000B00. The last check of this scenario expects the release text
        // "June 2004" in the link record.
        g_kvtpio->slotAt(slot)->header->releaseWord = 0x10000000u | (11u << 8);
        // The header was edited in place through the slot, so its change flag is raised by hand
        // before the commit.
        g_kvtpio->slotAt(slot)->headerChanged = 1;
        g_kvtpio->commitAndCloseProject(slot);
    });
    s.then("open the link dialog", [] {
        g_prompter = std::make_shared<AnsweringPrompter>();
        // Queued before the dialog opens, so that the browse button gets this path as its answer.
        // No file dialog appears, which is why a plain click is enough there.
        g_prompter->fileAnswers.push_back({g_projectPath});
        g_link = {};
        g_link.linkKind = 1;
        g_link.linkMode = 1;
        openModal([] {
            // Declared before the dialog that uses it, so it is destroyed after the dialog.
            StoreProjectProbe probe(*g_kvtpio);
            AddLinkToProject dialog(g_link, frame(), *g_prompter, probe);
            return dialog.ShowModal() == wxID_OK;
        });
    });
    s.step("link dialog shown", [] { return shownDialog(335) != nullptr; });
    s.expect("the second path starts disabled", [] { return !isEnabled(335, 1304); });
    s.then("browse to the project", [] { click(335, 1298); });
    s.expect("its title appears", [] { return fieldText(335, 1292) == "Office Tower Phase 2"; });
    s.then("choose the relative mode and name the project beside it", [] {
        click(335, 1303);
        setField(335, 1304, "linked.spp");
    });
    s.expect("the second path is on", [] { return isEnabled(335, 1304); });
    s.screenshot("link-to-project-browsed");
    s.then("OK", [] { click(335, wxID_OK); });
    s.step("the link dialog closed", [] { return g_run.done; });
    // The mode started as 1 and is 2 after the click on 1303, while the kind stays as it was set.
    // The bare name "linked.spp" is stored as ".\linked.spp".
    s.expect("the record has path, title and release", [] {
        return g_run.ok && g_link.title == "Office Tower Phase 2" && g_link.releaseText == "June 2004" &&
               g_link.linkKind == 1 && g_link.linkMode == 2 && g_link.secondPath == ".\\linked.spp";
    });
    s.closeMainWindow();
}

// The four dialogs run strictly one after another, because they share g_run: each must report done
// before the next one resets it.
KVT_GUI_SCENARIO(output_dialogs) {
    waitForStart(s);
    s.then("open Print Range for a series", [] {
        g_request = {};
        g_request.combined = 0;
        g_request.languageChoice = 3;
        g_options = {};
        openModal([] { return runPrintRange(frame(), true, &g_options, g_request); });
    });
    s.step("print range shown", [] { return shownDialog(221) != nullptr; });
    s.expect("one by one: external files and delay on", [] {
        return isChecked(221, 1159) && isEnabled(221, 1155) && isEnabled(221, 1179);
    });
    // External files are ticked first so that choosing structured has a tick to remove; otherwise
    // the unchecked state would prove nothing.
    s.then("tick external files, then choose structured", [] {
        click(221, 1155);
        click(221, 1153);
    });
    s.expect("combined is checked, external and delay off", [] {
        return isChecked(221, 1157) && !isChecked(221, 1155) && !isEnabled(221, 1155) && !isEnabled(221, 1179) &&
               !isEnabled(221, 1159);
    });
    s.screenshot("print-range-structured");
    s.then("OK", [] { click(221, wxID_OK); });
    s.step("print range closed", [] { return g_run.done; });
    // Combined went in as 0 and comes out as 1 without being clicked, forced by the structured
    // choice. No step touches the page range, so 1 to 999 is what the dialog supplies itself.
    s.expect("the request", [] {
        return g_run.ok && g_request.combined == 1 && g_request.printChoice == 3 && g_options.firstPage == 1 &&
               g_options.lastPage == 999;
    });

    s.then("open the export dialog", [] {
        g_export = {};
        g_export.outputKind = 2;
        g_export.unused14 = 1;  // French project
        openModal([] {
            // Starts at -1 so that the 0 tested below must have been written by the export run.
            int versions = -1;
            const bool ok = runProjectExport(frame(), g_export, versions);
            return ok && versions == 0;
        });
    });
    s.step("export shown", [] { return shownDialog(224) != nullptr; });
    s.then("choose all sections", [] { click(224, 1158); });
    s.expect("Word options on", [] { return isEnabled(224, 1016) && isEnabled(224, 1246); });
    s.screenshot("project-export");
    s.then("OK", [] { click(224, wxID_OK); });
    s.step("export closed", [] { return g_run.done; });
    // The section choice comes back in unused8, which is 2 after the click on 1158.
    s.expect("all sections chosen", [] { return g_run.ok && g_export.unused8 == 2; });

    s.then("open the section check", [] {
        SectionCheckFacts facts;
        facts.number = "092900";
        facts.stats[SectionStats::kPart1][StatsKindRecord::kParagraphs] = {3, 1, 12, 0, 0};
        facts.stats[SectionStats::kPart2][StatsKindRecord::kSubParagraphs] = {0, 2, 30, 0, 0};
        // These totals go with the button states checked below: with 0 the standards button, 3, is
        // off, and with 2 the references button, 4, is on.
        facts.stats.standardRefTotal = 0;
        facts.stats.sectionRefTotal = 2;
        g_references.clear();
        for (const char* number : {"01 33 00", "09 29 00"}) {
            auto ref = std::make_unique<RefIDElem>();
            ref->number.set(number);
            ref->title.set("Referenced Section");
            ref->count = 2;
            // True for "01 33 00" and false for "09 29 00", so the first row of the references
            // list must read YES in column 1.
            ref->inPartOne = number[0] == '0' && number[1] == '1';
            g_references.elements.push_back(std::move(ref));
        }
        // The facts are a local of this step and are copied into the lambda, which runs after the
        // step has ended. The references are passed by address and so have to be the global ones.
        openModal([facts] {
            SectFilter dialog(g_filter, 2, facts, nullptr, &g_references, frame(), false);
            return dialog.ShowModal() == wxID_OK;
        });
    });
    s.step("section check shown", [] { return shownDialog(172) != nullptr; });
    // The filter is already 2 while the dialog is still open, so the start value reaches g_filter
    // before OK is pressed.
    s.expect("sixteen rows; standards button off", [] {
        auto* list = control<wxListCtrl>(172, 1023);
        return list && list->GetItemCount() == 16 && !isEnabled(172, 3) && isEnabled(172, 4) &&
               isChecked(172, 1163) && g_filter == 2;
    });
    s.screenshot("section-check");
    s.then("open the references", [] { clickLater(172, 4); });
    s.step("references shown", [] { return shownDialog(174) != nullptr; });
    s.expect("one row per reference", [] {
        auto* list = control<wxListCtrl>(174, 1076);
        return list && list->GetItemCount() == 2 && list->GetItemText(0, 1) == "YES" &&
               list->GetItemText(1, 2) == "2";
    });
    s.screenshot("section-references");
    s.then("close the references", [] { click(174, wxID_OK); });
    s.step("back in the section check", [] { return !shownDialog(174) && shownDialog(172); });
    s.then("choose private, OK", [] {
        click(172, 1162);
        click(172, wxID_OK);
    });
    s.step("section check closed", [] { return g_run.done; });
    s.expect("private chosen", [] { return g_run.ok && g_filter == 1; });

    s.then("open copy options", [] {
        openModal([] {
            // The choices live only as long as this call, so they are tested here and the verdict
            // is passed on through g_run.ok.
            Copy2ProjectChoices choices;
            const bool ok = runCopy2Project(frame(), choices);
            return ok && !choices.newProject && choices.options() == 0 && choices.versionMode == 1;
        });
    });
    s.step("copy options shown", [] { return shownDialog(219) != nullptr; });
    s.expect("new project: markings fixed", [] { return !isEnabled(219, 1177) && isChecked(219, 1179); });
    s.then("another open project", [] { click(219, 1180); });
    s.expect("markings free and off", [] { return isEnabled(219, 1177) && isChecked(219, 1146); });
    s.screenshot("copy-to-project");
    s.then("OK", [] { click(219, wxID_OK); });
    s.step("copy options closed", [] { return g_run.done; });
    s.expect("the choices", [] { return g_run.ok; });
    s.closeMainWindow();
}

// The scenario is found by its name as a string, which must match the one given to
// KVT_GUI_SCENARIO; the compiler can't catch a difference.
TEST(ProjectDialogs, ExternalSectionAndLink) {
    EXPECT_EQ(gui::runScenario("external_and_link_dialogs", {}, gui::freshEnvironment("dlg-external"), 120), 0);
}

TEST(ProjectDialogs, PrintExportCheckAndCopy) {
    EXPECT_EQ(gui::runScenario("output_dialogs", {}, gui::freshEnvironment("dlg-output"), 120), 0);
}
