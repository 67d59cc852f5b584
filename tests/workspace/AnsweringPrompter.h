#pragma once
// A scripted prompter for the dialog models that also answers message boxes
// from a script (the declining answer once the script is used up) and keeps
// each box's icon and buttons.

#include <deque>
#include <string>
#include <vector>

#include "tests/app/ScriptedPrompter.h"

class AnsweringPrompter : public ScriptedPrompter {
public:
    struct Shown {
        std::string text;
        MessageIcon icon;
        MessageButtons buttons;
    };
    std::vector<Shown> shown;
    std::deque<MessageAnswer> answers;

    MessageAnswer message(std::string_view text, std::string_view, MessageIcon icon,
                          MessageButtons buttons) override {
        shown.push_back({std::string(text), icon, buttons});
        if (answers.empty()) return MessageSink::decliningAnswer(buttons);
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<std::string> texts() const {
        std::vector<std::string> result;
        for (const Shown& s : shown) result.push_back(s.text);
        return result;
    }
};
