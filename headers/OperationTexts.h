#pragma once
// The numbered user texts of the project-wide operations (list of
// contents, cross-reference report, renumbering), in the interface language,
// Windows-1252.  Placeholders "%1".."%4" are replaced literally.

#include <string>
#include <string_view>

// The text of message `id`: from the installed language resources, else
// our own wording (French when the program's interface is French; empty for
// an id not listed).
std::string operationText(int id);
std::string operationText(int id, bool french);

// Every occurrence of `placeholder` replaced by `value`.
std::string replacePlaceholder(std::string text, std::string_view placeholder, std::string_view value);

// True when the program's interface language is French.
bool interfaceFrench();

// A reference database in the program's folder (or, when it is not there,
// in the data folder: $KVT_DATA_DIR, else ../share/kvt-edit beside it).
std::string referenceDatabasePath(std::string_view fileName);
