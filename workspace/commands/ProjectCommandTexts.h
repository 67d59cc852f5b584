#pragma once
// The message boxes of the project commands: numbered texts of the language
// resources (with our wording when a number is missing) and the program's
// own English diagnostics.

#include <initializer_list>
#include <string>
#include <string_view>

#include "common/FormatText.h"
#include "platform/MessageSink.h"

namespace project_texts {

// The numbered text with its arguments, in a box.
MessageAnswer show(int number, std::initializer_list<std::string_view> args, MessageIcon icon,
                   MessageButtons buttons = MessageButtons::Ok);
// The numbered text with its arguments.
std::string text(int number, std::initializer_list<std::string_view> args = {});
// A program text in a warning box with an OK button.
void warnText(const std::string& text);
// printf into a string (the shared helper).
using ::formatText;

}  // namespace project_texts
