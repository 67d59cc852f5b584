#pragma once
// The installer's numbered messages (155, 167, 217 to 229) and its own
// warnings, from the string tables of the interface language, with "%1", "%2" filled.

#include <initializer_list>
#include <string>
#include <string_view>

namespace installer {

// Numbers of the installer's own texts (not in the original set).
inline constexpr int kMsgNoTarget = 9101;       // %1 the form
inline constexpr int kMsgNoNumber = 9102;       // a master or entry without a number
inline constexpr int kMsgNoFolder = 9103;       // %1 the group, %2 the form
inline constexpr int kMsgWarningsTitle = 9104;

std::string message(int number, std::initializer_list<std::string_view> args = {});

}  // namespace installer
