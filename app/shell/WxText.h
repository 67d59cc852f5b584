#pragma once
// Texts cross into the windows here, each built from its code page: the
// program's Windows-1252 bytes, or UTF-8 for local file names.  Never from a
// bare char*: under the C locale an accented text would come out empty.

#include <wx/string.h>

#include <string>
#include <string_view>

wxString fromAnsi(std::string_view bytes);
std::string toAnsi(const wxString& text);
wxString fromUtf8(std::string_view text);
std::string toUtf8(const wxString& text);
