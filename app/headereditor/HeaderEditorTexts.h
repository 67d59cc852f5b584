#pragma once
#include <string>
#include <string_view>

// Numbered messages of the header layout editor: 148 and 149 (status text,
// with a column count), 161, 168 and 231 (boxes).
std::string headerEditorMessage(int number, std::string_view argument = {});

inline constexpr std::string_view kSaveHeaderChangesQuestion = "Do you wish to save your header changes?";
