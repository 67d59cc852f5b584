/*
 * Connects the menu commands of the project list view to ProjectCommands and answers that class's
 * questions about the window. The constructor binds one pair of handlers to a table of command
 * ids: onUpdate decides enabling and wording, onCommand carries the choice out. Both ask the view
 * for its frame and slot at every event and stop when either is unusable. The update of the Word
 * export entry caches the project's language, and the Same and Other commands take their meaning
 * from that cache. The host methods supply dialogs, selection, row images, refresh, wait cursor
 * and sessions.
 */
#include "workspace/commands/ProjectCommandBinding.h"

#include <wx/utils.h>

#include "app/editorlink/EditSessionIndex.h"
#include "app/editorlink/EditSessionIndexFile.h"
#include "app/headereditor/CChildHeaderFrm.h"
#include "app/headereditor/KVTHeaderControls.h"
#include "app/sessions/EditSessionRuntime.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CommandIds.h"
#include "app/shell/WxText.h"
#include "common/FileHelpers.h"
#include "common/SectionExportOptions.h"
#include "headers/CrossReferenceReport.h"
#include "headers/DivisionTitleTable.h"
#include "headers/ListOfContents.h"
#include "platform/ResultCodes.h"
#include "platform/StatusSink.h"
#include "store/DivisionTable.h"
#include "store/EditSessionOptions.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "workspace/commands/ProjectCommandTexts.h"
#include "workspace/dialogs/ExternalSectionEntry.h"
#include "workspace/dialogs/ProjectCommandDialogs.h"
#include "workspace/projectwindow/CChildPFrm.h"
#include "workspace/projectwindow/CKVT2000PView.h"
#include "workspace/projectwindow/CKVT2000Prj.h"

namespace {

enum Command {
    kAddExternal = 32775,
    kLinkProject = 32877,
    kContents = 32780,
    kContentsSame = 32895,
    kContentsOther = 32896,
    kXref = 32781,
    kXrefSame = 32897,
    kXrefOther = 32898,
    kPrintRange = 32785,
    kPrintRangeToo = 32894,
    kPrintSame = 32890,
    kPrintOther = 32891,
    kExportEditor = 32837,
    kExportWord = 32838,
    kRetire = 32776,
    kRestore = 32822,
    kHeaderChange = 32777,
    kHeaderResize = 32842,
    kHeaderToggle = 32850,
};

// The ids that bindCommands walks through. A command added to the enum but not here gets neither
// handler.
constexpr int kCommands[] = {kAddExternal,  kLinkProject, kContents,    kContentsSame, kContentsOther,
                             kXref,         kXrefSame,    kXrefOther,   kPrintRange,   kPrintRangeToo,
                             kPrintSame,    kPrintOther,  kExportEditor, kExportWord,  kRetire,
                             kRestore,      kHeaderChange, kHeaderResize, kHeaderToggle};

}  // namespace

ProjectCommandBinding::ProjectCommandBinding(CKVT2000PView& view) : view_(view) {
    // g_kvtpio and g_sysio are dereferenced here, so both must be set before a view builds its
    // binding. The commands object gets this binding as its host.
    commands_ = std::make_unique<ProjectCommands>(*g_kvtpio, g_sysio->settings, *this);
    bindCommands();
}

ProjectCommandBinding::~ProjectCommandBinding() = default;

int ProjectCommandBinding::slot() const { return view_.projectSlot(); }

// An installed set of dialogs wins at every call, even when the window's own set has been made
// already. The own set is built on first need, with the frame of that moment, and then kept.
ProjectCommandDialogs& ProjectCommandBinding::dialogs() {
    if (ProjectCommandDialogs* installed = ProjectCommandDialogs::installed()) return *installed;
    if (!ownDialogs_) ownDialogs_ = std::make_unique<WxProjectCommandDialogs>(view_.projectFrame());
    return *ownDialogs_;
}

void ProjectCommandBinding::bindCommands() {
    for (int id : kCommands) {
        // The wx id differs from the program's command number, so both handlers turn it back with
        // fromWxId before they switch on it.
        view_.Bind(wxEVT_MENU, &ProjectCommandBinding::onCommand, this, cmd::toWxId(id));
        view_.Bind(wxEVT_UPDATE_UI, &ProjectCommandBinding::onUpdate, this, cmd::toWxId(id));
    }
}

// Gathers the facts that canRetire and canRestore judge. Each early return leaves hasSection
// false, so both rules refuse when there is no frame, no current section or no record.
project_rules::RowFacts ProjectCommandBinding::currentRow() const {
    project_rules::RowFacts row;
    CChildPFrm* frame = view_.projectFrame();
    if (!frame) return row;
    const codenum code = frame->viewers().currentCode;
    row.oneRow = frame->selectedSectionCount() <= 1;
    const SectionRecord* record = isNoSection(code) ? nullptr : g_kvtpio->getSectionRecord(code);
    if (!record) return row;
    row.hasSection = true;
    const DivisionState* state = g_kvtpio->slotAt(codeSlot(code))->divisions->stateOf(codeDivision(code));
    // Sections are numbered from 1 within a division and the state arrays from 0: section 5 is
    // found at index 4.
    const std::size_t i = static_cast<std::size_t>(codeSection(code) - 1);
    // Without a division state the section does not count as closed, so neither retiring nor
    // restoring is offered.
    row.isNotOpen = state && !state->openBuffer[i].has_value() && record->state != 6;
    row.isCurrentVersion = !record->retired.isSet();
    // Each filled slot adds one: with firstDerived set and secondDerived 0 the count is 1, which
    // canRetire turns down.
    row.derivedCount = state ? (state->firstDerived[i] != 0) + (state->secondDerived[i] != 0) : 0;
    codenum current = kNoSection;
    // Only the answer whether a current version exists is kept; the code found is not used.
    row.chainHasCurrent = g_kvtpio->getCurrentVersion(code, current);
    return row;
}

void ProjectCommandBinding::onUpdate(wxUpdateUIEvent& event) {
    using namespace project_rules;
    const int id = cmd::fromWxId(event.GetId());
    CChildPFrm* frame = view_.projectFrame();
    // The slot must pass this check before its header is dereferenced below; until then the entry
    // stays grey.
    if (!frame || g_kvtpio->checkSlot(slot()) != rc::OK) {
        event.Enable(false);
        return;
    }
    const SectionTotals& totals = frame->viewers().totals();
    const ProjectHeader& header = *g_kvtpio->slotAt(slot())->header;
    switch (id) {
    // Besides enabling its own entry, this case stores the language the Same and Other commands go
    // by. Before its first run they use the initial 0, which is English.
    case kExportWord:
        cachedLanguage = header.language;
        filterChoice = g_sysio->settings.DefaultFiltertoPrivatePublic;
        event.Enable(true);
        break;
    // With a cached language of 1, sameLanguageChoice gives 2 and the entry reads French Sections.
    // Printing is enabled by rule B, which also counts flagged sections; contents and cross
    // references need rule A.
    case kContentsSame:
    case kXrefSame:
    case kPrintSame:
        event.SetText(fromAnsi(languageMenuText(sameLanguageChoice(cachedLanguage))));
        event.Enable(id == kPrintSame ? languageRuleB(totals) : languageRuleA(totals));
        break;
    case kContentsOther:
    case kXrefOther:
    case kPrintOther:
        event.SetText(fromAnsi(languageMenuText(otherLanguageChoice(cachedLanguage))));
        event.Enable(id == kPrintOther ? languageRuleB(totals) : languageRuleA(totals));
        break;
    case kRetire:
        event.Enable(canRetire(currentRow()));
        break;
    case kRestore:
        event.Enable(canRestore(currentRow()));
        break;
    case kHeaderChange:
    case kHeaderResize:
        event.Enable(headerButtonsEnabled(ProjectCommands::sumSectionCounts(*g_kvtpio, slot()),
                                          view_.headerFrame() != nullptr,
                                          g_sysio->settings.ViewHeaderSectionLayout != 0));
        break;
    case kHeaderToggle: {
        event.Enable(headerToggleEnabled(header.projectType));
        const int string = headerToggleString(view_.headerFrame() != nullptr);
        const std::string text = wxGetApp().texts().string(string);
        // When the resource has no such string the entry keeps the text it has.
        if (!text.empty()) event.SetText(fromAnsi(text));
        break;
    }
    // Commands without a rule of their own, such as kAddExternal, are enabled whenever the frame
    // and slot check has passed.
    default:
        event.Enable(true);
        break;
    }
}

void ProjectCommandBinding::onCommand(wxCommandEvent& event) {
    using namespace project_rules;
    const int id = cmd::fromWxId(event.GetId());
    CChildPFrm* frame = view_.projectFrame();
    // Tested again because the enabled state only reflects the last update event; the project may
    // have gone since.
    if (!frame || g_kvtpio->checkSlot(slot()) != rc::OK) return;
    // ProjectCommands works on the slot it was last given, so the slot is set before any command
    // runs.
    commands_->setSlot(slot());
    const codenum current = frame->viewers().currentCode;
    // The plain command passes 3 as the choice, the language commands 1 or 2. buildLOC receives
    // refresh as a callback.
    auto contents = [&](int choice) {
        ListOfContents::buildLOC(*g_kvtpio, slot(), choice, frame->viewers().numberingDepth(),
                                 DivisionTitleTable::instance(), [this] { refresh(); });
    };
    switch (id) {
    case kAddExternal:
        commands_->addExternalSections();
        break;
    case kLinkProject:
        commands_->linkToProject();
        break;
    case kContents:
        contents(3);
        break;
    case kContentsSame:
        contents(sameLanguageChoice(cachedLanguage));
        break;
    case kContentsOther:
        contents(otherLanguageChoice(cachedLanguage));
        break;
    case kXref:
        CrossReferenceReport::buildXREFReport(*g_kvtpio, slot(), 3);
        break;
    case kXrefSame:
        CrossReferenceReport::buildXREFReport(*g_kvtpio, slot(), sameLanguageChoice(cachedLanguage));
        break;
    case kXrefOther:
        CrossReferenceReport::buildXREFReport(*g_kvtpio, slot(), otherLanguageChoice(cachedLanguage));
        break;
    case kPrintRange:
    case kPrintRangeToo:
        commands_->printSectionRange(3);
        break;
    case kPrintSame:
        commands_->printSectionRange(sameLanguageChoice(cachedLanguage));
        break;
    case kPrintOther:
        commands_->printSectionRange(otherLanguageChoice(cachedLanguage));
        break;
    // The two exports differ only in the first argument, which is true for kExportWord.
    case kExportEditor:
        commands_->exportSectionsToFolder(false, false, 3);
        break;
    case kExportWord:
        commands_->exportSectionsToFolder(true, false, 3);
        break;
    case kRetire:
        // The rule is asked again on the row as it is now, so a row that changed after the last
        // menu update is not retired. The count passed on is 0 or 2, as canRetire admits nothing
        // else.
        if (canRetire(currentRow())) commands_->retireSection(current, currentRow().derivedCount);
        break;
    case kRestore:
        if (canRestore(currentRow())) commands_->restoreSection(current);
        break;
    case kHeaderChange:
    case kHeaderResize: {
        // Only a header window that is open and belongs to this view.
        CChildHeaderFrm* header = view_.headerFrame();
        // A closed header window and a window without controls both end in the null test below,
        // and the command then does nothing.
        KVTHeaderControls* controls = header ? header->controls() : nullptr;
        if (!controls) break;
        if (id == kHeaderChange)
            controls->changeOrCommit();
        else
            controls->resizeOrCancel();
        break;
    }
    case kHeaderToggle:
        view_.toggleHeaderDocument();
        break;
    default:
        break;
    }
}

// --- Host ---------------------------------------------------------------------------

int ProjectCommandBinding::rowImage(codenum code) {
    // A missing frame or a code without a row gives 0, so callers that look for 2 or 3 treat the
    // section as not open.
    CChildPFrm* frame = view_.projectFrame();
    if (!frame) return 0;
    const int row = frame->viewers().rowOf(code);
    return row < 0 ? 0 : frame->viewers().rows()[static_cast<std::size_t>(row)].icon;
}

// Keeps the order of the frame's selection and drops codes that have no record. Each flag narrows
// the result further, and with both set a section must pass both tests.
std::vector<codenum> ProjectCommandBinding::selectedSections(bool openExcluded, bool editedOnly) {
    std::vector<codenum> out;
    CChildPFrm* frame = view_.projectFrame();
    if (!frame) return out;
    for (codenum code : frame->selectedCodes()) {
        const SectionRecord* record = g_kvtpio->getSectionRecord(code);
        if (!record) continue;
        if (openExcluded) {
            const int image = rowImage(code);
            if (image == 2 || image == 3) continue;
        }
        if (editedOnly && record->state != SectionEntry::kStateNormal) continue;
        out.push_back(code);
    }
    return out;
}

void ProjectCommandBinding::refresh() {
    // The list's present sort column is handed back so that refilling does not change the order.
    if (CChildPFrm* frame = view_.projectFrame()) frame->refresh(frame->listSortColumn());
}

void ProjectCommandBinding::busy(bool on) {
    if (on) {
        // Calls may nest, and only the outermost pair touches the cursor: on, on, off, off takes
        // the depth through 1, 2, 1, 0. An off at depth 0 is ignored.
        if (busyDepth_++ == 0) wxBeginBusyCursor();
    } else if (busyDepth_ > 0 && --busyDepth_ == 0) {
        wxEndBusyCursor();
    }
}

int ProjectCommandBinding::editSection(codenum code, int runMode, int language) {
    const EditSessionOptions* options = g_kvtpio->getEditSessionOptions(code);
    // Noted before the view is asked, so the list also holds a start that the view then refuses.
    // Without session options the delay is 0.
    starts_.push_back({code, runMode, options ? options->printDelaySeconds : 0});
    return view_.editSection(code, runMode, language);
}

