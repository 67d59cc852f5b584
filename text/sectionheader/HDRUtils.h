#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/HdrData.h"
#include "common/HeaderItem.h"
#include "common/HeaderLayout.h"

// Reads the running page header of one section and writes one back. One
// object serves one job: build, resetHeaderInfo, set language and layout
// type, setLayoutItems, load, read the results, discard.
//
// The format of a section is decided by its first bytes. A legacy section's
// header block is read into text rows, the item rectangles are fitted to
// what the rows hold, and the six texts are extracted into HdrData. A
// structured section's texts come from its front matter, read by the
// program's structured-text reader (sgmlParser()).
class HDRUtils {
public:
    // Section formats.
    static constexpr int FormatLegacy = 0;
    static constexpr int FormatStructured = 1;
    static constexpr int FormatRTF = 2;
    static constexpr int FormatCompound = 3;
    static constexpr int FormatWordPerfect = 4;
    static constexpr int FormatUnknown = 8;

    static constexpr int kRows = 10;
    static constexpr int kRowChars = 160;
    static constexpr std::size_t kMinSectionLength = 16;
    static constexpr std::size_t kHeaderReadLimit = 1024;
    static constexpr std::size_t kFileListChars = 255;

    // What the last legacy analysis found of the header block.
    struct HeaderAnalysis {
        std::int32_t controlLine = 0;     // line 1 is the control (ruler) line
        std::int32_t identification = 0;  // an identification line came before the header
        std::int32_t topRule = 0;
        std::int32_t bottomRule = 0;
        std::int32_t firstRowLine = 0;    // line number (from 1) of the first text row
        std::int32_t rows = 0;            // text rows of the block (attribute lines not counted)
    };

    HDRUtils() { markCellMap(); }

    // Set by the caller before loading.
    int language = 0;    // 0 English, 1 French, 2 both
    int layoutType = 0;  // 0 none, 1 or 2 (2 or more counts as 2)

    // Clears the per-section state and marks the default items of the
    // layout type in the item-cell map. Language and layout type stay.
    void resetHeaderInfo();
    // Item rectangles from the layout (nullptr: the type's default layout),
    // as many as the object's layout type has; rebuilds the item-cell map.
    void setLayoutItems(const HeaderLayout* layout);

    // Decides the format of a section text; always 0.
    int chkSectionFormat(std::string_view text, int& format);
    // The same for a section about to be stored: rc::TEXT_TOO_SHORT (format
    // 8) for fewer than 16 bytes.
    int checkSectionBuffer(std::string_view text, int& format);

    // Detects the format when given 8, then reads the header: the legacy
    // analysis for format 0, the front matter for format 1 (from the named
    // file when a name is given, else from the text), nothing for the other
    // formats. 0 when a legacy text yields no header rows, else 1; callers
    // that need a header test loaded().
    int loadSectionHeader(std::string_view fileName, std::string_view text, int format,
                          bool keepBreaks);
    // Reads at most the first 1024 bytes of the file and loads their header;
    // 0 when the file cannot be read or has fewer than 16 bytes.
    int readSectionHeader(const std::string& fileName);

    // Analyses header rows that the caller placed with setTextRow (or that
    // are given here): boundary check, tidy pass, extraction without line
    // breaks; marks the header loaded. Returns 1.
    int analyseHeaderLines(int rowCount);
    int analyseHeaderLines(const std::vector<std::string>& rows);

    // The item's text and its capacity (item 1..6).
    const std::string& getHeaderField(int item, int& capacity) const;
    // The section number of the header last read, without a leading
    // "Section"/"Sect" or other words before the number; empty when none.
    std::string getSectionNumberText() const;

    // Lays the HdrData texts out in the output rows by the item rectangles;
    // rc::HEADER_NOT_LOADED when no header is loaded.
    int setHdrDataIntoLayout(int items, int rows, int columns);
    // Writes a copy of the old text with its header block rebuilt in the
    // layout. The object must hold the header of that same text, loaded with
    // keep-breaks. 0, rc::HEADER_NO_OUTPUT, rc::HEADER_TEXT_BEFORE_BLOCK,
    // rc::HEADER_BLOCK_DAMAGED or rc::HEADER_NOT_LOADED.
    int storeKVT1Header(std::string* newText, std::string_view oldText, const HeaderLayout& layout);

    // File-name list: the object keeps up to 255 characters of it. A cursor
    // starts at 0; nextFileName returns the next name and moves the cursor,
    // which becomes kNoCursor after the last name.
    static constexpr std::size_t kNoCursor = static_cast<std::size_t>(-1);
    const std::string& setFileSpec(std::string_view list);
    std::string nextFileName(std::size_t& cursor) const;

    // Results of the last load.
    bool loaded() const { return loaded_; }
    int format() const { return format_; }
    int rowCount() const { return rowCount_; }
    int headerWidth() const { return headerWidth_; }
    const HeaderAnalysis& analysis() const { return analysis_; }
    HdrData& hdrData() { return hdrData_; }
    const HdrData& hdrData() const { return hdrData_; }

    // Text and attribute rows 1..10 (their text up to the first NUL).
    std::string_view textRow(int row) const;
    std::string_view attributeRow(int row) const;
    bool rowHasAttribute(int row) const;
    std::uint8_t attributeFormat(int row) const;
    // Places a text row (cut to 160 characters).
    void setTextRow(int row, std::string_view text);

    // Item rectangle 1..8 and the item-cell map row 1..10 (160 cells: a blank
    // or 'A' + item - 1).
    const HeaderItem& itemRect(int item) const;
    std::string_view cellMapRow(int row) const;

    // Number of items of the object's layout type (0 for none).
    int itemCount() const;

private:
    using Row = std::array<char, kRowChars + 1>;

    // Legacy analysis pieces.
    int analyseLegacyHeader(std::string_view text, bool keepBreaks);
    int readHeaderBlock(std::string_view text);
    void storeBlockLine(std::uint8_t fmt, std::string_view lineText);
    void locatePageAndDateRows();
    void checkBoundaries(bool& misfit, bool& slack) const;
    bool refitBoundaries();
    void tidyItems();
    void extractFields(bool keepBreaks);
    void loadStructuredHeader(std::string_view fileName, std::string_view text);

    std::vector<int> itemsByColumn() const;
    void markCellMap();
    void clearRows();

    // Characters of a text row (column from 1); NUL past its end.
    int rowLength(int row) const;
    std::uint8_t rowChar(int row, int column) const;
    bool failsLeft(int item, int row) const;
    bool failsRight(int item, int row) const;
    int firstRightNeighbour(int item) const;

    // Display form of a legacy line: indented by level, hard spaces as
    // blanks, no trailing blanks, at most 160 characters.
    std::string displayForm(std::uint8_t fmt, std::string_view lineText) const;

    void placeItem(int item, int rows, int columns, std::string& overflow);

    std::string fileList_;
    bool loaded_ = false;
    int format_ = FormatUnknown;
    int headerWidth_ = 0;
    std::array<HeaderItem, HeaderLayout::kSlots> rects_{};
    std::array<Row, kRows> cellMap_{};
    std::array<Row, kRows> textRows_{};
    std::array<Row, kRows> attrRows_{};
    std::array<bool, kRows> attrFlags_{};
    std::array<std::uint8_t, kRows> attrFormats_{};
    HeaderAnalysis analysis_{};
    int attrLinesInBlock_ = 0;  // attribute lines of the block, for rebuilding it
    int rowCount_ = 0;
    HdrData hdrData_;
};
