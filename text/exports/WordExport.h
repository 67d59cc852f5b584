#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "common/ANSI_OEM_Cnvrt.h"
#include "common/HeaderLayout.h"
#include "common/SectionExportOptions.h"
#include "text/exports/DocExport.h"
#include "text/exports/WordExportRTFSettings.h"

// Writes one section in the legacy line form as an RTF document for Word:
// the header rows become the page header (with tab stops and a PAGE
// field), PART headings and article titles the left cell and paragraphs
// the right cell of a two-column table, one paragraph style per level,
// and optionally Word list numbering in place of the typed numbers.
// Driven by DocExport::exportDocument; one output line per RTF line.
//
// Section text never writes RTF syntax: backslashes and braces are
// escaped, and the header tabs travel through the rows as a control byte
// that only the header-row mapping turns into "\tab ".
class WordExport : public DocExport, public ANSI_OEM_Cnvrt {
public:
    // Stands for a header tab inside a header row until it is mapped.
    static constexpr char kTabMark = '\t';

    // Paragraph format table entries.
    static constexpr int kTitleFormat = 0;
    static constexpr int kPartFormat = 1;
    static constexpr int kNoteFormat = 5;
    static constexpr int kFirstLevelFormat = 6;

    // Without options: numbered lists off, first header row printed, no
    // mirror margins, the default header layout.
    explicit WordExport(const SectionExportOptions* options = nullptr);

    WordExportRTFSettings settings;
    std::int32_t numberedLists = 0;
    std::int32_t firstHeaderRow = 1;

    // The layout the header rows are placed by.
    const HeaderLayout& headerLayout() const;
    const SectionExportOptions& options() const { return options_; }

    void beginDocument() override;
    void endDocument() override;
    void beginPage() override;
    std::string endTitleBlock() override;
    void emitTextLine(std::string& output, std::string text, const std::string& marks, int hasAttribute) override;
    void composeHeaderLine(std::string& row, int hasAttribute) override;
    void appendTab(std::string& s) override;
    void setLayoutMode(int mode) override;
    void beginParagraph(int type, int firstLine) override;
    std::string mapChar(std::uint8_t c) override;
    int switchAttributes(std::string& out, int oldAttributes, int newAttributes, int flush) override;
    void openGroup(std::string& out, std::uint8_t group, int type) override;
    std::uint8_t closeGroups(std::string& out, std::uint8_t group) override;
    void afterNumber(std::string& out) override;
    void resetFormatting(std::string& out, int attributes) override;
    void lineBreak(std::string& out) override;
    void tabAfterNumber(std::string& out, int numberLength) override;
    void endParagraph(std::string& out) override;
    void paragraphBreak(std::string& out) override;
    void partLabel(std::string& out) override;
    void articleLabel(std::string& out) override;
    void blankLine() override;
    void emptyParagraph() override;
    void pageNumber(int page, std::string& out) override;
    int stripNumber(std::string& text) override;

    // Whether the title block was closed (a text without lines never gets
    // that far, and its header group would stay open).
    bool titleBlockClosed() const { return titleBlockClosed_; }

private:
    std::string levelStart(int level) const;
    std::string noteStart() const;
    void placeTab(std::string& row, int item, int shift) const;
    void findSectionWord(const std::string& row);

    SectionExportOptions options_;
    HeaderLayout defaultLayout_;
    std::int32_t shift_ = 0;            // header columns the "Sect" word moves left
    std::int32_t sectPosition_ = 0;     // column of the "Sect" word, 0 none
    std::int32_t pendingSpace_ = 0;     // Word numbering writes the blank after a number
    std::int32_t extraGroups_ = 0;      // groups opened by paragraph breaks
    std::int32_t headerRow_ = 0;        // header rows seen
    std::string pendingPrefix_;         // written in front of the next "\par"
    std::array<std::string, 16> formats_;
    bool mapHeaderTabs_ = false;
    bool titleBlockClosed_ = false;
};
