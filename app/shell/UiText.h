#pragma once
// Window texts of the interface language: the named texts of the string
// tables (with the English wording when a table lacks a name), and our own
// labels on the toolkit's stock buttons, which would otherwise speak the
// toolkit's language rather than the program's.

#include <wx/string.h>

#include <string>
#include <string_view>

class MessageTexts;
class wxWindow;

// The named text of the installed table in Windows-1252; english when there
// is no table or name.
std::string uiText(std::string_view key, std::string_view english);
wxString uiLabel(std::string_view key, std::string_view english);

// The label of a stock button id (wxID_OK, wxID_CANCEL, wxID_YES, ...), or
// "" for an id that has none of ours.
std::string stockLabel(const MessageTexts& texts, int id);
// Relabels the stock buttons below root (root included) from the tables.
void applyStockLabels(wxWindow* root, const MessageTexts& texts);
// The same with the installed table (the English labels without one).
void applyStockLabels(wxWindow* root);
