#pragma once
#include <cstdint>
#include <string>

// Fonts, sizes and tab stops of the RTF export.  The sizes and the header
// and body fonts are chosen at document start (chooseFonts): a font chosen
// for the section gets its own font-table entry and its size everywhere;
// otherwise the fixed font with 12-point headings and a 10-point body.
class WordExportRTFSettings {
public:
    std::string font1Selector = "\\f11";  // the fixed font
    std::string font2Selector = "\\f12";  // the chosen font
    std::string headerFont;               // header rows and page numbers
    std::string bodyFont;
    std::string font1Name = "Courier New";
    std::string chosenFontName;  // empty: none
    std::string headerSize;
    std::string partSize;
    std::string articleSize;  // article titles and line breaks
    std::string normalSize;   // Normal and FontBase styles
    std::string levelSize;    // numbered paragraphs
    std::string unnumberedSize;  // text without number, SpecNote style
    std::uint8_t defaultSize = 12;
    std::uint8_t chosenFontSize = 0;  // points
    std::int32_t tabbedHeadings = 1;  // header rows and article labels use tab stops
    std::string headerTab1 = "\\tx3744";
    std::string headerTab2 = "\\tx7920";
    std::string headerTab3 = "\\tx10080";
    std::string articleTab = "\\tx2592";

    // Second header tab from the width in columns of the section-title item.
    void setNumberTabStop(int width);

    // A name that would end its font-table entry early or open a group is
    // cut down to what the table can hold: "{", "}", "\" and ";" go.  A size
    // outside 1..255 points takes the default size.
    void setChosenFont(const std::string& name, int points);

    bool hasChosenFont() const { return !chosenFontName.empty(); }
    void chooseFonts();
};
