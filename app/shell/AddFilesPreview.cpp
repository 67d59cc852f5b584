/*
 * Composes the preview texts of the file dialog. A file's page header is read by HDRUtils under
 * the project's layout, and the number, titles and date are taken from the result. A header that
 * could not be loaded leaves these fields empty, but the lines and tabs are still produced.
 */
#include "app/shell/AddFilesPreview.h"

#include <cctype>
#include <strings.h>

#include "common/HeaderLayout.h"
#include "common/OemToAnsiText.h"
#include "common/SectionNumberText.h"
#include "platform/MessageTexts.h"
#include "text/sectionheader/HDRUtils.h"

namespace {

bool startsWithNoCase(const std::string& text, const char* prefix, std::size_t n) {
    return text.size() >= n && strncasecmp(text.c_str(), prefix, n) == 0;
}

// A number starts with a digit, or with A to G or Z followed by a digit, and has at least five
// characters left: "03300" and "A1010" pass, "B-101" and "0330" do not.
bool numberStart(const std::string& rest) {
    if (rest.size() < 5) return false;
    const unsigned char c = static_cast<unsigned char>(rest[0]);
    if (std::isdigit(c)) return true;
    const bool letter = (c >= 'A' && c <= 'G') || c == 'Z';
    return letter && std::isdigit(static_cast<unsigned char>(rest[1]));
}

std::string trimLeft(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first);
}

}  // namespace

std::string AddFilesPreview::folderText(const std::string& folder) {
    return namedText("add.folder", "Folder:") + "\r\n\t" + folder.substr(0, 256);
}

// "Section No. 03300" loses "Section", then "No." since N cannot start a number, and gives
// "03300".
std::string AddFilesPreview::numberOf(const std::string& numberText) {
    std::string rest = numberText;
    if (startsWithNoCase(rest, "Section", 7))
        rest.erase(0, 7);
    else if (startsWithNoCase(rest, "Sect", 4))
        rest.erase(0, 4);
    rest = trimLeft(rest);
    // Stops as soon as fewer than five characters are left, so "Section 123" gives "123". A long
    // word with no blank after it gives an empty text.
    while (rest.size() >= 5 && !numberStart(rest)) {
        const std::size_t blank = rest.find(' ');
        rest = blank == std::string::npos ? std::string() : trimLeft(rest.substr(blank));
    }
    return rest;
}

std::string AddFilesPreview::fileText(const std::string& folder, const std::string& name,
                                      const HeaderLayout& projectLayout, bool& structured) {
    HDRUtils reader;
    reader.language = 2;
    // Layout types above 1 are read as 2, all others as 1.
    reader.layoutType = projectLayout.layoutType > 1 ? 2 : 1;
    reader.resetHeaderInfo();
    // The layout must be set before the read, which finds the header items by it.
    reader.setLayoutItems(&projectLayout);
    reader.readSectionHeader(folder + "/" + name);
    const HdrData& data = reader.hdrData();
    const bool loaded = reader.loaded();
    const std::string numberText = loaded ? data.text(HeaderLayout::ItemSNum) : std::string();
    const std::string title = loaded ? oemToAnsiText(data.text(HeaderLayout::ItemS)) : std::string();
    const std::string project = loaded ? oemToAnsiText(data.text(HeaderLayout::ItemP)) : std::string();
    const std::string date = loaded ? data.text(HeaderLayout::ItemDt) : std::string();
    std::string text = formatSectionNumberText(numberOf(numberText)) + "\t\t\t\t\t" + "\t" + date;
    if (loaded && reader.format() == HDRUtils::FormatStructured) {
        // Only ever set to true here, so the caller has to start it at false.
        structured = true;
        text += "\r\nE:" + title + "\r\nF:" + project;
    } else {
        text += "\r\n" + title + "\r\n" + project;
    }
    return text;
}
