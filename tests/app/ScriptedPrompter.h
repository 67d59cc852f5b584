/*
 * Stands in for the user in shell tests: message texts and file requests are recorded, while
 * confirmations and file choices come from queues that the test fills beforehand. An empty queue
 * counts as a refusal, so an unscripted prompt does not stall the test.
 */
#pragma once
// A prompter that answers from a script and records what it was asked.

#include <deque>
#include <string>
#include <vector>

#include "app/shell/Prompter.h"

class ScriptedPrompter : public Prompter {
public:
    std::vector<std::string> messages;
    std::deque<bool> confirmations;
    std::deque<std::vector<std::string>> fileAnswers;
    std::vector<FilePromptRequest> fileRequests;
    int abouts = 0;

    MessageAnswer message(std::string_view text, std::string_view, MessageIcon, MessageButtons buttons) override {
        messages.emplace_back(text);
        // Messages are not scripted: each gets the declining answer for its buttons.
        return MessageSink::decliningAnswer(buttons);
    }
    void about() override { ++abouts; }
    bool confirmResetPreferences() override {
        if (confirmations.empty()) return false;
        const bool answer = confirmations.front();
        confirmations.pop_front();
        return answer;
    }
    std::optional<int> titlesToUppercase(int) override { return std::nullopt; }
    std::vector<std::string> openFiles(const FilePromptRequest& request) override {
        fileRequests.push_back(request);
        if (fileAnswers.empty()) return {};
        auto answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
};
