#pragma once
// The prompter that shows real dialogs, parented to the modal dialog the
// user works in, else to the main window.

#include "app/shell/Prompter.h"

class ResourceLibrary;
class wxString;
class wxWindow;

class WxPrompter : public Prompter {
public:
    explicit WxPrompter(const ResourceLibrary& texts) : texts_(texts) {}
    MessageAnswer message(std::string_view text, std::string_view title, MessageIcon icon,
                          MessageButtons buttons) override;
    MessageAnswer messageUnicode(std::string_view utf8Text, std::string_view title, MessageIcon icon,
                                 MessageButtons buttons) override;
    void about() override;
    bool confirmResetPreferences() override;
    std::optional<int> titlesToUppercase(int initialChoice) override;
    std::vector<std::string> openFiles(const FilePromptRequest& request) override;

    // The window a box or dialog of the program belongs in front of.
    static wxWindow* parent();

private:
    MessageAnswer box(const wxString& text, std::string_view title, MessageIcon icon, MessageButtons buttons);

    const ResourceLibrary& texts_;
};
