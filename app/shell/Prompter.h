#pragma once
// Message boxes and modal dialogs of the application shell go through a
// prompter: the windows show real dialogs, tests answer from a script.
// Texts are bytes in the program's code page (Windows-1252); file names are
// local paths (UTF-8).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/MessageSink.h"

struct FilePromptRequest {
    std::string title;
    std::string filter;         // "Name (*.x)|*.x|..." pairs
    std::string initialFolder;  // local folder, may be empty
    std::string initialName;    // "*.spp" and the like
    bool multiple = false;
};

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual MessageAnswer message(std::string_view text, std::string_view title, MessageIcon icon,
                                  MessageButtons buttons) = 0;
    // A message whose text is UTF-8 (it names characters the code page
    // cannot show); a prompter that shows nothing takes it as it is.
    virtual MessageAnswer messageUnicode(std::string_view utf8Text, std::string_view title, MessageIcon icon,
                                         MessageButtons buttons) {
        return message(utf8Text, title, icon, buttons);
    }
    // The About box.
    virtual void about() = 0;
    // The reset confirmation: true for OK.
    virtual bool confirmResetPreferences() = 0;
    // The title upper-casing choice: 0, 1 or 2, or nothing on Cancel.
    virtual std::optional<int> titlesToUppercase(int initialChoice) = 0;
    // Chosen files (empty on Cancel).
    virtual std::vector<std::string> openFiles(const FilePromptRequest& request) = 0;
};

// A MessageSink that shows its boxes through a prompter.
class PrompterMessageSink : public MessageSink {
public:
    explicit PrompterMessageSink(Prompter& prompter) : prompter_(prompter) {}
    MessageAnswer show(std::string_view text, std::string_view title, MessageIcon icon,
                       MessageButtons buttons) override {
        return prompter_.message(text, title, icon, buttons);
    }
    MessageAnswer showUnicode(std::string_view utf8Text, std::string_view title, MessageIcon icon,
                              MessageButtons buttons) override {
        return prompter_.messageUnicode(utf8Text, title, icon, buttons);
    }

private:
    Prompter& prompter_;
};
