// The application commands that add files to the active project window:
// Add Sections (with its header preview) and Add Word Document.

#include <wx/docview.h>

#include <string>
#include <vector>

#include "app/shell/AddFilesDialog.h"
#include "app/shell/AppGlobals.h"
#include "app/shell/CKVT2000App.h"
#include "app/shell/CMainFrame.h"
#include "app/shell/SectionAddPort.h"
#include "app/shell/WordDocumentImport.h"
#include "common/FileHelpers.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"

namespace {

// The project list view of the active project window, or null.
SectionAddPort* activeProjectView(CMainFrame* frame) {
    // Gives null when the frame is missing, no child window is active, or the current view is of
    // another kind. Callers only have to test the result.
    if (!frame || !frame->GetActiveChild()) return nullptr;
    wxDocManager* manager = frame->GetDocumentManager();
    return manager ? dynamic_cast<SectionAddPort*>(manager->GetCurrentView()) : nullptr;
}

// Keeps the trailing slash: "/work/a.rtf" gives "/work/", and a bare "a.rtf" gives an empty
// string.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The folder a dialog opens in. If localPath yields nothing for the stored setting, the setting is
// used as it stands; an empty setting stays empty.
std::string startFolder(const std::string& stored) {
    const std::string local = stored.empty() ? std::string() : localPath(stored);
    return local.empty() ? stored : local;
}

}  // namespace

void CKVT2000App::OnAddFiles(wxCommandEvent&) {
    SectionAddPort* view = activeProjectView(mainFrame_);
    // The slot is checked here because its header is dereferenced below to give the dialog its
    // layout.
    if (!view || !g_kvtpio || g_kvtpio->checkSlot(view->addSectionsSlot()) != rc::OK) return;
    const bool french = g_frenchInterface != 0;
    const std::string filter = texts_.namedOr("filter.addfiles",
                                              "KVT Structured Files (*.sgm)|*.sgm|Master/Section Files (*.mas, *.doc)|"
                                              "*.mas;*.doc|All Files (*.*)|*.*");
    AddFilesDialog dialog(mainFrame_, texts_.string(57348), filter, lastAddFilterIndex_,
                          startFolder(g_sysio->settings.AddFilePath),
                          g_kvtpio->slotAt(view->addSectionsSlot())->header->layout, french);
    if (dialog.ShowModal() != wxID_OK) return;
    // Folder and filter are remembered as soon as the dialog is accepted, even if every file is
    // then refused.
    g_sysio->settings.AddFilePath = dialog.folder() + "/";
    lastAddFilterIndex_ = dialog.filterIndex();
    // A refused file does not stop the rest: three picked and one refused reports 2.
    int added = 0;
    for (const std::string& file : dialog.files())
        if (view->addMasterSection(file, 8, nullptr) == rc::OK) ++added;
    // Called once after the whole batch, also when nothing was added; the flag needs at least one
    // success as well as the dialog's structured setting.
    view->sectionsAdded(added > 0 && dialog.structuredShown());
    showStatus(MessageTexts::current().format(154, "%1 section(s) added to the project.", {std::to_string(added)}));
}

void CKVT2000App::OnAddWordFile(wxCommandEvent&) {
    SectionAddPort* view = activeProjectView(mainFrame_);
    if (!view || !g_kvtpio) return;
    std::string ruler;
    // Read before the prompt, so a project without a readable ruler ends the command before any
    // file is asked for.
    if (g_kvtpio->getProjectRuler(view->addSectionsSlot(), ruler) != rc::OK) return;
    FilePromptRequest request;
    request.title = texts_.string(57349);
    request.filter = texts_.namedOr("filter.wordfiles",
                                    "RTF Files (*.rtf)|*.rtf|MS-Word Documents (*.doc)|*.doc|All Files (*.*)|*.*");
    request.initialFolder = startFolder(g_sysio->settings.AddMSWordFilePath);
    request.multiple = true;
    const std::vector<std::string> files = prompter_->openFiles(request);
    // A cancelled prompt returns no files and leaves the remembered folder alone.
    if (files.empty()) return;
    g_sysio->settings.AddMSWordFilePath = folderOf(files.front());
    // addFiles hands each path and its text buffer to the lambda, which passes them to the view
    // and returns the view's result code. The buffer is lent by address for that call.
    WordDocumentImport::addFiles(files, ruler, WordDocumentImport::standard(),
                                 [view](const std::string& path, const std::string& buffer) {
                                     return view->addMasterSection(path, 2, &buffer);
                                 });
    view->sectionsAdded(false);
}
