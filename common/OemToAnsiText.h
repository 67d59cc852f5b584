#pragma once
#include <string>
#include <string_view>

// Section titles in section records are in the interface's character set
// (Windows-1252), while section texts and their page headers are in code
// page 437.  Bytes without a counterpart (controls) pass unchanged.
std::string oemToAnsiText(std::string_view text);
