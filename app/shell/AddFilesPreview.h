#pragma once
// The preview of the Add Sections file dialog: what the selected file's
// page header says (number, date, titles), or the folder just opened.

#include <string>

class HeaderLayout;

struct AddFilesPreview {
    // "Folder:" and the folder on the next line, indented.
    static std::string folderText(const std::string& folder);
    // The header of folder/name read with the project's layout: number,
    // tabs, date, then for a structured file "E:" and "F:" lines with its
    // titles (structured is then set), else the title and project lines.
    // Texts in the program's code page.
    static std::string fileText(const std::string& folder, const std::string& name, const HeaderLayout& projectLayout,
                                bool& structured);
    // The section number in a header's number text: after "Section" or
    // "Sect" and blanks, the first word from which a number can start.
    static std::string numberOf(const std::string& numberText);
};
