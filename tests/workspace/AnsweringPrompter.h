#pragma once
// A prompter for the dialog models: answers message boxes from a script
// (the declining answer once the script is used up), answers file prompts
// from another, and records what it was asked.

#include <deque>
#include <string>
#include <vector>

#include "app/Prompter.h"

class AnsweringPrompter : public Prompter {
public:
    struct Shown {
        std::string text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    std::vector<Shown> shown;
    std::deque<MessageAnswer> answers;
    std::deque<std::vector<std::string>> fileAnswers;
    std::vector<FilePromptRequest> fileRequests;

    MessageAnswer message(std::string_view text, std::string_view, MessageIcon icon,
                          MessageButtons buttons) override {
        shown.push_back({std::string(text), icon, buttons});
        if (answers.empty()) return MessageSink::decliningAnswer(buttons);
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void about() override {}
    bool confirmResetPreferences() override { return false; }
    std::optional<int> titlesToUppercase(int) override { return std::nullopt; }
    std::vector<std::string> openFiles(const FilePromptRequest& request) override {
        fileRequests.push_back(request);
        if (fileAnswers.empty()) return {};
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const Shown& s : shown) result.push_back(s.text);
        return result;
    }
};
