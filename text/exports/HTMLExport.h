#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "common/ANSI_OEM_Cnvrt.h"
#include "text/exports/DocExportMetaEmission.h"

// Renders a parsed section as the HTML page of the preview pane: the title
// block as preformatted text, the body in borderless tables (labels of PART
// headings and articles in a 170-pixel left column in the side-heading
// layout, one full cell in the flush layout), indentation as runs of
// non-breaking spaces, attribute marks as <U>/<B>, notes in blue, fill-ins
// in red, and the marks of a version comparison: text only in the earlier
// version struck through in purple, new text in green bold italics.
//
// Every byte of section text goes through mapChar, which escapes; only the
// exporter's own markup is written as markup.  The page declares no
// character set: bytes from 0x80 that need no entity are written as they
// are and read as Windows-1252.
//
// Use: HTMLExport page(list); page.run(usePartners, 0); then take
// page.outputList(), one page line per entry.
class HTMLExport : public DocExportMetaEmission, public ANSI_OEM_Cnvrt {
public:
    static constexpr std::string_view kTableOpen =
        "<table border=\"0\" width=\"100%\" cellspacing=\"0\" cellpadding=\"0\" "
        "style=\"font-family: Courier New; font-size: 8pt\">";

    // Table states of the layout mode.
    enum LayoutState { NoTable = 0, LeftCell = 1, RightCell = 2, FullCell = 3, Closed = -1 };
    // Layout requests.
    enum LayoutRequest {
        CloseRow = 0,
        LabelRow = 1,        // PART heading, article
        ParagraphRow = 2,    // paragraph
        TextRow = 3,         // text block
        FlushBody = 4,       // after the title, flush layout
        EndOfBody = 9,
    };

    // The list is borrowed; its layout picks the page layout.
    explicit HTMLExport(MyMetaList* list);
    ~HTMLExport() override = default;

    // The character table of the page (section bytes in code page 437).
    static std::string_view entityFor(std::uint8_t c);

    void beginDocument() override;
    void endDocument() override;
    std::string endTitleBlock() override;
    void setLayoutMode(int request) override;
    void beginParagraph(int type, int firstLine) override;
    std::string mapChar(std::uint8_t c) override;
    int switchAttributes(std::string& out, int oldAttributes, int newAttributes, int flush) override;
    void openHighlight(std::string& out, int type) override;
    void openGroup(std::string& out, std::uint8_t group, int type) override;
    std::uint8_t closeGroups(std::string& out, std::uint8_t group) override;
    int closeHighlight(std::string& out, int type) override;
    void beginElement() override;
    void endElement() override;
    void resetFormatting(std::string& out, int attributes) override;
    void lineBreak(std::string& out) override;
    void tabAfterNumber(std::string& out, int numberLength) override;
    void endLine(std::string& out) override;
    void endParagraph(std::string& out) override;
    void partLabel(std::string& out) override;
    void pageNumber(int page, std::string& out) override;

    std::string charBuffer = " ";  // a character that needs no entity

private:
    // Page structure is never eaten by a pending line suppression: the
    // suppression waits for the next content line.
    void emitMarkup(std::string_view line);
    void closeTitleBlock();
    void applyLayoutRequest(int request);

    bool titleBlockOpen_ = false;
};
