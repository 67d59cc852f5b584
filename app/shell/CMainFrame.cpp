/*
 * Builds the main MDI window with its menus, tool bar and status bar, and passes window events on
 * to the edit sessions. Its placement is read from the profile when the frame is first shown and
 * written back on close; in between, the move and size handler keeps the last normal rectangle up
 * to date. The frame is also the current status sink while it lives, and it answers queries about
 * slots, sessions and views by forwarding them to the global services. Those globals can be null,
 * so the forwarding methods test them and give an empty or negative answer.
 */
#include "app/shell/CMainFrame.h"
#include "app/sessions/SectionEditSaver.h"

#include <wx/artprov.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "app/sessions/EditSessionRuntime.h"
#include "app/sessions/SessionDocuments.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ProjectCommandMenu.h"
#include "app/shell/ProjectDocumentSeam.h"
#include "app/shell/WxText.h"
#include "headers/PrinterFontMetrics.h"
#include "platform/AppProfile.h"
#include "platform/ProcessLauncher.h"
#include "platform/ResultCodes.h"
#include "resources/ResourceLibrary.h"
#include "resources/icons/kvt-edit.xpm"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"

namespace {

// Restoring and saving share these profile keys; renaming one loses the placement users have
// stored.
constexpr const char* kSettings = "Settings";
constexpr const char* kWindowPos = "WindowPos";
constexpr const char* kWindowMaximised = "WindowMaximised";

// Command numbers double as string numbers, so a menu item's id is also the key of its label.
wxString menuText(const ResourceLibrary& texts, int id) { return fromAnsi(texts.string(id)); }

}  // namespace

// Called while the base class is being initialised, so it may depend on its argument only and not
// on any member.
const char* CMainFrame::titleFor(bool french) { return french ? "QEL-Edit Professionnel" : "KVT-Edit Professional"; }

CMainFrame::CMainFrame(wxDocManager* manager, const ResourceLibrary& texts, const SlotGenerations& generations)
    : wxDocMDIParentFrame(manager, nullptr, wxID_ANY, fromAnsi(titleFor(g_frenchInterface != 0)), wxDefaultPosition,
                          wxSize(900, 640)),
      texts_(texts),
      switchboard_(*this, generations) {
    SetIcon(wxIcon(kvt_edit_xpm));
    buildMenus();
    buildToolBar();
    buildStatusBar();
    // The starting rectangle, kept as left, top, right, bottom. It is the fallback for
    // restoreWindowPlacement when the profile holds no placement.
    normalRect_ = {GetPosition().x, GetPosition().y, GetPosition().x + GetSize().x, GetPosition().y + GetSize().y};
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::onClose, this);
    Bind(wxEVT_MOVE, &CMainFrame::onMoveOrSize, this);
    Bind(wxEVT_SIZE, &CMainFrame::onMoveOrSize, this);
    Bind(wxEVT_IDLE, &CMainFrame::onIdle, this);
    // The owner is set before the timer's id is read for the Bind below, so that the handler
    // listens for the id the timer really sends.
    reaper_.SetOwner(this);
    // onIdle starts this timer; it stops itself once no launched program is left running.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        ProcessLauncher::current().reapFinished();
        if (ProcessLauncher::current().running() == 0) reaper_.Stop();
    }, reaper_.GetId());
    Bind(wxEVT_ACTIVATE, &CMainFrame::onActivate, this);
    Bind(wxEVT_DROP_FILES, &CMainFrame::onDropFiles, this);
    Bind(wxEVT_MENU, &CMainFrame::onHelp, this, cmd::toWxId(cmd::ID_HELP_FINDER));
    Bind(wxEVT_MENU, &CMainFrame::onHelp, this, cmd::toWxId(cmd::ID_HELP));
    // The former sink is kept so that the destructor can put it back.
    previousSink_ = StatusSink::setCurrent(this);
}

CMainFrame::~CMainFrame() {
    // Restores the former sink only while this frame is still the current one; a sink installed
    // later is left in place.
    if (&StatusSink::current() == this) StatusSink::setCurrent(previousSink_);
}

// The view handlers look the bars up when the command arrives, which is why the menus can be built
// before the tool bar and status bar exist.
void CMainFrame::buildMenus() {
    auto item = [&](wxMenu* menu, int id, wxItemKind kind = wxITEM_NORMAL) {
        menu->Append(cmd::toWxId(id), menuText(texts_, id), wxString(), kind);
    };
    auto* file = new wxMenu;
    item(file, cmd::ID_FILE_NEW);
    item(file, cmd::ID_FILE_OPEN);
    item(file, cmd::ID_FILE_CLOSE);
    item(file, cmd::ID_FILE_SAVE);
    item(file, cmd::ID_FILE_SAVE_AS);
    // The project window enables these for its project.
    for (int id : {cmd::ID_FILE_CLOSE, cmd::ID_FILE_SAVE, cmd::ID_FILE_SAVE_AS})
        Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) { e.Enable(GetActiveChild() != nullptr); }, cmd::toWxId(id));
    item(file, cmd::ID_PROJECT_IMPORT_OLD);
    item(file, cmd::ID_MASTER_EDIT);
    item(file, cmd::ID_SAMPLE_PROJECT);
    file->AppendSeparator();
    item(file, cmd::ID_FILE_PRINT_SETUP);
    file->AppendSeparator();
    item(file, cmd::ID_RECENT_FILES_CLEAR);
    file->AppendSeparator();
    item(file, cmd::ID_APP_EXIT);

    auto* tools = new wxMenu;
    item(tools, cmd::ID_SECTIONS_ADD);
    item(tools, cmd::ID_WORD_DOCUMENT_ADD);
    tools->AppendSeparator();
    item(tools, cmd::ID_HEADER_LAYOUT_NEW);
    item(tools, cmd::ID_HEADER_LAYOUT_OPEN);
    item(tools, cmd::ID_DIVISION_TITLES);

    auto* view = new wxMenu;
    item(view, cmd::ID_VIEW_TOOLBAR, wxITEM_CHECK);
    item(view, cmd::ID_VIEW_STATUS_BAR, wxITEM_CHECK);

    auto* options = new wxMenu;
    item(options, cmd::ID_PROJECT_PROPERTIES);
    item(options, cmd::ID_SYSTEM_PROPERTIES);
    options->AppendSeparator();
    item(options, cmd::ID_SYSTEM_PREFERENCES_RESET);

    auto* help = new wxMenu;
    item(help, cmd::ID_HELP_FINDER);
    item(help, cmd::ID_HELP_CONTENTS_ENGLISH);
    item(help, cmd::ID_HELP_CONTENTS_FRENCH);
    help->AppendSeparator();
    item(help, cmd::ID_APP_ABOUT);

    auto* bar = new wxMenuBar;
    bar->Append(file, fromAnsi(texts_.namedOr("menu.file", "&File")));
    bar->Append(tools, fromAnsi(texts_.namedOr("menu.edit", "&Tools")));
    bar->Append(makeProjectCommandMenu(texts_), fromAnsi(texts_.namedOr("menu.project", "&Project")));
    // The project window's view enables these for its project; reaching the
    // main window, they have no project to act on unless one is active.
    for (int id : projectCommandMenuItems()) {
        // A 0 in the list is no command and gets no handler.
        if (id == 0) continue;
        Bind(wxEVT_UPDATE_UI,
             [](wxUpdateUIEvent& e) {
                 e.Enable(wxGetApp().snapshot().activeView == AppStateSnapshot::ActiveView::ProjectList);
             },
             cmd::toWxId(id));
    }
    bar->Append(view, fromAnsi(texts_.namedOr("menu.view", "&View")));
    bar->Append(options, fromAnsi(texts_.namedOr("menu.options", "&Options")));
    bar->Append(help, fromAnsi(texts_.namedOr("menu.help", "&Help")));
    SetMenuBar(bar);

    // The recent files go above Exit.
    if (wxFileHistory* history = GetDocumentManager()->GetFileHistory()) {
        // UseMenu ties the menu to the history so that files opened later show up in it;
        // AddFilesToMenu puts in those already known.
        history->UseMenu(file);
        history->AddFilesToMenu(file);
    }
    // Both bars start visible, so the check marks must start set to match.
    view->Check(cmd::toWxId(cmd::ID_VIEW_TOOLBAR), true);
    view->Check(cmd::toWxId(cmd::ID_VIEW_STATUS_BAR), true);
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (wxToolBar* tb = GetToolBar()) tb->Show(e.IsChecked());
        // Showing or hiding a bar does not lay the frame out again; the posted size event does,
        // and the client area takes or gives up the space.
        PostSizeEvent();
    }, cmd::toWxId(cmd::ID_VIEW_TOOLBAR));
    Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (wxStatusBar* sb = GetStatusBar()) sb->Show(e.IsChecked());
        PostSizeEvent();
    }, cmd::toWxId(cmd::ID_VIEW_STATUS_BAR));
}

void CMainFrame::buildToolBar() {
    wxToolBar* tb = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
    // Tips are looked up by name, "tip." followed by the command number; a button without such a
    // text gets an empty tip.
    auto tool = [&](int id, const wxArtID& art) {
        tb->AddTool(cmd::toWxId(id), wxString(), wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(16, 16)),
                    fromAnsi(texts_.namedOr("tip." + std::to_string(id), "")));
    };
    tool(cmd::ID_FILE_NEW, wxART_NEW);
    tool(cmd::ID_FILE_OPEN, wxART_FILE_OPEN);
    tb->AddSeparator();
    tool(cmd::ID_HELP_FINDER, wxART_HELP);
    tool(cmd::ID_APP_ABOUT, wxART_INFORMATION);
    // The tools added above take effect only after Realize, so a new tool belongs before this
    // line.
    tb->Realize();
}

void CMainFrame::buildStatusBar() {
    // The message pane, 59142, 59145, caps lock, num lock, scroll lock.
    wxStatusBar* sb = CreateStatusBar(6);
    // The width array needs one entry for each of the six panes; showPaneText later changes single
    // entries and applies the whole array again.
    sb->SetStatusWidths(static_cast<int>(paneWidths_.size()), paneWidths_.data());
    const int styles[] = {wxSB_NORMAL, wxSB_NORMAL, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN, wxSB_SUNKEN};
    sb->SetStatusStyles(6, styles);
    sb->SetStatusText(fromAnsi(texts_.string(cmd::AFX_IDS_IDLEMESSAGE)), 0);
}

// Called with hidden true, it still sets the size and normal rectangle but neither maximises nor
// shows the frame.
void CMainFrame::restoreWindowPlacement(bool hidden) {
    const AppProfile& profile = AppProfile::instance();
    const bool maximised = profile.getProfileInt(kSettings, kWindowMaximised, 0) == 1;
    const std::string pos = profile.getProfileString(kSettings, kWindowPos, "");
    const PlacementRect current = normalRect_;
    // The current rectangle serves as the fallback, so a result equal to it means there is nothing
    // to restore.
    const PlacementRect stored = WindowPlacement::parse(pos, current);
    std::vector<PlacementRect> displays;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect r = wxDisplay(i).GetGeometry();
        // wxRect holds a position and a size, PlacementRect holds edges: a display at x 1920 with
        // width 1280 becomes left 1920, right 3200.
        displays.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    // A placement on no display, or without a size, is not restored.
    if (!(stored == current) && WindowPlacement::usable(stored, displays)) {
        SetSize(stored.left, stored.top, stored.width(), stored.height());
        // Set by hand, because onMoveOrSize ignores a frame that is not yet shown.
        normalRect_ = stored;
    }
    if (hidden) return;
    // Maximised after the stored size is applied, so that un-maximising returns to that size.
    if (maximised) Maximize(true);
    Show(true);
}

void CMainFrame::savePlacement() {
    AppProfile& profile = AppProfile::instance();
    profile.writeProfileInt(kSettings, kWindowMaximised, IsMaximized() ? 1 : 0);
    // Writes the normal rectangle, not the present one: a frame closed while maximised keeps its
    // un-maximised size for the next run.
    profile.writeProfileString(kSettings, kWindowPos, WindowPlacement::format(normalRect_));
}

void CMainFrame::onClose(wxCloseEvent& event) {
    // A box or dialog still running over the frame lives on its caller's
    // stack: the frame's destruction must not delete it.  It is answered
    // (Cancel) first, and the close comes again once it has returned.
    for (wxWindow* w : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(w);
        if (!dialog || !dialog->IsModal()) continue;
        // EndModal only asks the dialog's loop to end; ShowModal returns later, once control is
        // back in that loop. The close is therefore vetoed and queued again instead of going on
        // here. One dialog is ended per pass, and the repeated close finds any other.
        dialog->EndModal(wxID_CANCEL);
        if (event.CanVeto()) {
            event.Veto();
            CallAfter([this] { Close(); });
            return;
        }
        // A close that cannot wait: the dialog must not go with the frame.
        dialog->Reparent(nullptr);
    }
    // A frame that was never shown leaves the stored placement untouched.
    if (IsShown()) savePlacement();
    // The edit sessions end while the frame can still hear how.
    if (g_editSessions) g_editSessions->documents().closeAll();
    event.Skip();  // the document manager closes every document, then the frame goes
}

void CMainFrame::onMoveOrSize(wxEvent& event) {
    // Skipped first so that wxWidgets still does its own layout for the event, whichever way this
    // handler returns.
    event.Skip();
    // Sessions are told of every move or size while the frame is shown, including maximised and
    // iconised states, which the next test keeps out of the normal rectangle.
    if (IsShown()) followedBySessions(event.GetEventType() == wxEVT_SIZE);
    if (!IsShown() || IsMaximized() || IsIconized() || IsFullScreen()) return;
    const wxPoint p = GetPosition();
    const wxSize s = GetSize();
    if (s.x > 0 && s.y > 0) normalRect_ = {p.x, p.y, p.x + s.x, p.y + s.y};
}

void CMainFrame::followedBySessions(bool sized) {
    // Sessions have no window of their own: their editors follow the frame's
    // client area.
    if (!g_editSessions) return;
    const wxPoint screen = ClientToScreen(wxPoint(0, 0));
    const wxSize client = GetClientSize();
    if (sized) {
        // The state passed on is 2 for maximised, 1 for iconised and 0 otherwise; maximised is
        // tested first.
        const int kind = IsMaximized() ? 2 : IsIconized() ? 1 : 0;
        g_editSessions->frameSized(kind, client.x, client.y);
    }
    // The client area in screen coordinates, as edges: an origin at 100,80 with a client size of
    // 800 by 500 gives 100, 80, 900, 580. A size event sends this too, after frameSized.
    g_editSessions->frameMoved({screen.x, screen.y, screen.x + client.x, screen.y + client.y});
}

void CMainFrame::onActivate(wxActivateEvent& event) {
    event.Skip();
    if (g_editSessions) g_editSessions->frameActivated(event.GetActive());
}

void CMainFrame::onIdle(wxIdleEvent& event) {
    event.Skip();
    // Programs started without waiting (the desktop's opener, say) are
    // reaped once they end, not left defunct until something else happens:
    // a short timer looks for their end while any runs.
    ProcessLauncher::current().reapFinished();
    // Started only when it is not already running, since idle events come often and each restart
    // would put the 250 ms tick off again.
    if (ProcessLauncher::current().running() > 0 && !reaper_.IsRunning()) reaper_.Start(250);
    wxStatusBar* sb = GetStatusBar();
    if (!sb) return;
    const struct { int pane; wxKeyCode key; const char* text; } locks[] = {
        {3, WXK_CAPITAL, "CAP"}, {4, WXK_NUMLOCK, "NUM"}, {5, WXK_SCROLL, "SCRL"}};
    for (const auto& l : locks) {
        const wxString text = wxGetKeyState(l.key) ? wxString(l.text) : wxString();
        // Compared first, so that an unchanged pane is not redrawn on every idle event.
        if (sb->GetStatusText(l.pane) != text) sb->SetStatusText(text, l.pane);
    }
}

// Each dropped file is opened by its path through the document manager; wxDOC_SILENT keeps it from
// asking for a file name.
void CMainFrame::onDropFiles(wxDropFilesEvent& event) {
    for (int i = 0; i < event.GetNumberOfFiles(); ++i)
        GetDocumentManager()->CreateDocument(event.GetFiles()[i], wxDOC_SILENT);
}

void CMainFrame::onHelp(wxCommandEvent&) { wxGetApp().showHelp(101); }

void CMainFrame::showText(std::string_view text) {
    if (wxStatusBar* sb = GetStatusBar()) sb->SetStatusText(fromAnsi(text), 0);
}

void CMainFrame::showString(int stringNumber) { showText(texts_.string(stringNumber)); }

// Pane 0 belongs to showText, so it is refused here along with numbers above 3.
void CMainFrame::showPaneText(int pane, std::string_view text) {
    wxStatusBar* sb = GetStatusBar();
    if (!sb || pane < 1 || pane > 3) return;
    // Pane 1 is the normal pane after the message pane; 2 and 3 follow.
    const wxString shown = fromAnsi(text);
    // Sized to its text (never below its first width), so that nothing of
    // it is cut; the message pane takes what is left.
    constexpr int kFirstWidth = 90;
    constexpr int kBorders = 16;
    // Text 60 pixels wide needs 76 with borders and gets the minimum of 90; text 100 wide gets
    // 116. The pane shrinks again when a shorter text follows.
    const int wanted = std::max(kFirstWidth, sb->GetTextExtent(shown).GetWidth() + kBorders);
    if (paneWidths_[static_cast<std::size_t>(pane)] != wanted) {
        paneWidths_[static_cast<std::size_t>(pane)] = wanted;
        sb->SetStatusWidths(static_cast<int>(paneWidths_.size()), paneWidths_.data());
    }
    sb->SetStatusText(shown, pane);
    // Paints at once, so the text is visible even if the caller goes on working without returning
    // to the event loop.
    sb->Update();
}

ProjectViewPort* CMainFrame::findProjectView(int slot) { return wxGetApp().findProjectView(slot); }

std::vector<SessionEntry> CMainFrame::sessions(int slot) {
    return g_editSessions ? g_editSessions->sessions(slot) : std::vector<SessionEntry>{};
}

// False as well while the project store does not exist yet, so callers may go on to use g_kvtpio
// after a true result.
bool CMainFrame::slotInUse(int slot) { return g_kvtpio && g_kvtpio->checkSlot(slot) == rc::OK; }

void CMainFrame::clearSessionRecord(codenum code) {
    if (g_editSessions) g_editSessions->clearSessionRecord(code);
}

void CMainFrame::saveSectionEdit(int event, codenum code) {
    // The saver is a replaceable callable; with none set, the request is dropped.
    if (sectionEditSaver()) sectionEditSaver()(event, code);
}

// Null also when no child is active, because casting a null pointer gives null.
ProjectFramePort* CMainFrame::activeProjectFrame() {
    // The project window implements the port; other children do not.
    return dynamic_cast<ProjectFramePort*>(GetActiveChild());
}

int CMainFrame::charactersPerLine(int slot) {
    // -1 tells the caller that there is no project to measure; the header below may be read only
    // after this check.
    if (!slotInUse(slot)) return -1;
    const SectionFormat& format = g_kvtpio->slotAt(slot)->header->defaultFormat;
    // The font name is a fixed-size array that may fill its space without a terminator, so the
    // length search is bounded by the array size.
    const std::string face(format.fontName.data(), strnlen(format.fontName.data(), format.fontName.size()));
    // The width field is masked with kWidthMask first, so that its other bits do not enter the
    // calculation.
    return charsPerLineForFont(format.width & SectionFormat::kWidthMask, format.fontSize, face);
}

// Blocks the calling thread: called on the main thread, it lets no events through until the time
// is up.
void CMainFrame::waitMilliseconds(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// A string_view need not end in a null character, so its length is given to the format as the
// precision.
void CMainFrame::log(std::string_view text) { std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data()); }
