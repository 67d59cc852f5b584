#pragma once
#include <functional>
#include <string>
#include <string_view>

// Section titles in section records are in the interface's character set
// (Windows-1252), while section texts and their page headers are in code
// page 437. The text layer owns the tables and installs its converter at
// start-up; until then texts pass unchanged.
using OemToAnsiConverter = std::function<std::string(std::string_view)>;

void setOemToAnsiConverter(OemToAnsiConverter converter);
std::string oemToAnsiText(std::string_view text);
