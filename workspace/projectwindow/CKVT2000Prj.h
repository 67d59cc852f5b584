#pragma once
// The project document of template 129: a thin object over one slot of the
// project store; the store work is done by ProjectDocumentLogic.

#include <functional>
#include <memory>
#include <string>

#include "app/shell/ProjectDocumentSeam.h"
#include "workspace/projectwindow/ProjectDocumentLogic.h"

struct FilePromptRequest;

class CKVT2000Prj : public ShellProjectDocument {
public:
    CKVT2000Prj();

    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    bool OnSaveModified() override;
    bool Save() override;
    bool SaveAs() override;
    bool IsModified() const override;
    void Modify(bool modified) override;

    ProjectDocumentLogic& logic() { return *logic_; }
    // Keeps the shell's slot field in step with the logic's.
    void syncSlot();
    void updateTitle();
    // Ends the edit sessions of the project's sections.
    void closeOpenEditors();

    // The save file dialog; tests answer it.  Empty on Cancel.
    static std::function<std::string(const FilePromptRequest&)>& saveFilePrompt();

protected:
    // Without a name yet (or a ".PRJ" one): asks for one.
    bool saveToNewFile();
    std::unique_ptr<ProjectDocumentLogic> logic_;

private:
    wxDECLARE_DYNAMIC_CLASS(CKVT2000Prj);
};
