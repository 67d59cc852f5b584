#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/exports/DEList.h"
#include "text/exports/DocStrs.h"
#include "text/lineform/KVTParser.h"

class KVTDataLinePair;

// Element type codes shared by every exporter and by the element model:
// the current element type of an exporter, the argument of many emit
// hooks and the type of each parsed element.  Paragraph levels are 1..10.
namespace ElementType {
inline constexpr int NoElement = -26;        // between elements
inline constexpr int LayoutModeFirst = -24;  // -24..-12: layout-table modes
inline constexpr int LayoutModeLast = -12;
inline constexpr int TitleBlock = -11;       // section header rows
inline constexpr int EndOfSection = -9;
inline constexpr int ImportedNote = -8;      // made by the Word import
inline constexpr int Text = -7;              // running text
inline constexpr int Article = -6;
inline constexpr int PartHeading = -5;
inline constexpr int FillIn = -4;            // "[______]" highlight
inline constexpr int Filler = -3;            // blank in a layout mode; filler element
inline constexpr int BlankLine = -2;
inline constexpr int Unnumbered = -1;        // unnumbered paragraph text, note
inline constexpr int FirstLevel = 1;
inline constexpr int LastLevel = 10;
inline constexpr int AnyHighlight = 99;      // closeHighlight: whatever is open
}  // namespace ElementType

// Base of every exporter of a section.  It reads the section's legacy lines
// and drives a set of emit hooks whose overrides decide the output format;
// output lines collect in a DEList.  exportDocument is the driver that
// classifies the lines itself; the element-list driver lives in
// DocExportMetaEmission and calls the same hooks.
//
// Attribute values in the hooks: 1 bold, 2 underline, 3 both.
class DocExport : public KVTParser {
public:
    static constexpr std::size_t kGroupStackSize = 16;
    static constexpr std::uint8_t kNoGroup = 255;  // no attributes / close all
    static constexpr int kMaxLevels = 10;

    // Hard spaces of the legacy form.
    static constexpr std::uint8_t kHardSpace = 0xB0;
    static constexpr std::uint8_t kPadSpace = 0xFF;
    static constexpr char kPageCode = 0x02;

    // Markup that the character walk copies unchanged.
    static constexpr std::string_view kFillIn = "[______]";
    static constexpr std::string_view kLinkOpen = "<A><FONT COLOR=DARKBLUE><B>";
    static constexpr std::string_view kLinkClose = "</B></FONT></A>";
    static constexpr std::string_view kUnderlineOpen = "<U>";
    static constexpr std::string_view kUnderlineClose = "</U>";

    using ElementStack = std::vector<std::unique_ptr<DocStrs>>;

    struct ParagraphGeometry {
        std::int32_t firstLineIndent = 0;
        std::int32_t leftIndent = 0;
        std::int32_t tabPosition = 0;
    };

    // A selector of 1 is the layout without side-heading table.
    explicit DocExport(int layoutSelector = 0);
    ~DocExport() override;
    DocExport(const DocExport&) = delete;
    DocExport& operator=(const DocExport&) = delete;

    void reset(int layoutFlag);
    using KVTParser::setInput;
    void setInput(const char* start, std::size_t length, std::uint8_t textLanguage, std::string name,
                  std::uint8_t flag);

    // The line-driven driver: 1 done, 0 when the first read finds no line.
    // Makes an output list when none was given.
    int exportDocument(int readFirstLine);

    // The character walk shared by both drivers: maps text through mapChar
    // with the attribute switches of its marks, passes recognised markup
    // through, ends the line when asked and hands it to writeLine.
    void emitCharacters(std::string text, std::string marks, std::string& output, int endLineFlag,
                        char pad, KVTDataLinePair* record);

    void pushElement(int type, int value);
    void dropEmptyElement();

    // Output list: created by the caller (or by the drivers), owned here.
    DEList* outputList() const { return output_.get(); }
    void setOutputList(std::unique_ptr<DEList> list) { output_ = std::move(list); }
    std::unique_ptr<DEList> releaseOutputList() { return std::move(output_); }

    // The element-context stack exists only when asked for.
    void createElementStack();
    const ElementStack* elementStack() const { return contexts_.get(); }
    DocStrs* currentContext() const { return currentContext_; }

    // Formatting groups.  The stack holds 16 bytes; a push onto a full
    // stack is only counted, and the pops that match it give 255 without
    // popping.  An empty stack pops 255.
    void pushGroup(std::uint8_t group);
    std::uint8_t popGroup();

    bool headerMode() const { return numberedParagraphMode != 0 && paragraphGroupingMode != 0; }

    // ---- emit hooks ----
    virtual int writeLine(const std::string& line, const std::string& marks, KVTDataLinePair* record);
    // 1 accepted, 0 dropped by the suppress flag.
    virtual int emitLine(const std::string& line);
    virtual void beginDocument() {}
    virtual void endDocument() {}
    virtual void beginPage() {}
    virtual std::string endTitleBlock() { return {}; }
    virtual void emitTextLine(std::string& output, std::string text, const std::string& marks, int hasAttribute);
    virtual void composeHeaderLine(std::string& /*text*/, int /*hasAttribute*/) {}
    virtual void appendTab(std::string& /*s*/) {}
    virtual void beginTrailer() {}
    virtual void endTrailer() {}
    virtual void setLayoutMode(int /*mode*/) {}
    virtual void beginParagraph(int /*type*/, int /*firstLine*/) {}
    virtual std::string mapChar(std::uint8_t /*c*/) { return {}; }
    virtual int switchAttributes(std::string& /*out*/, int /*oldAttributes*/, int /*newAttributes*/,
                                 int /*flush*/) {
        return 0;
    }
    virtual void openHighlight(std::string& /*out*/, int /*type*/) {}
    virtual void openGroup(std::string& /*out*/, std::uint8_t /*group*/, int /*type*/) {}
    virtual std::uint8_t closeGroups(std::string& /*out*/, std::uint8_t /*group*/) { return kNoGroup; }
    virtual int closeHighlight(std::string& /*out*/, int /*type*/) { return 0; }
    virtual void beginElement() {}
    virtual void endElement() {}
    virtual void afterNumber(std::string& /*out*/) {}
    virtual void resetFormatting(std::string& /*out*/, int /*attributes*/) {}
    virtual void lineBreak(std::string& /*out*/) {}
    virtual void tabAfterNumber(std::string& /*out*/, int /*numberLength*/) {}
    virtual void endLine(std::string& /*out*/) {}
    virtual void endParagraph(std::string& /*out*/) {}
    virtual void paragraphBreak(std::string& out) { endParagraph(out); }
    virtual void partLabel(std::string& /*out*/) {}
    virtual void articleLabel(std::string& /*out*/) {}
    virtual void blankLine() {}
    virtual void emptyParagraph() {}
    virtual void pageNumber(int /*page*/, std::string& /*out*/) {}
    virtual int stripNumber(std::string& /*text*/) { return 0; }

    // Attribute value of one mark: '*' bold, '_' underline, '%' both.
    static int markAttributes(char mark);

    // ---- state ----
    std::int32_t layoutFlag = 0;  // 1: no side-heading table
    std::uint8_t language = 0;
    std::string inputName;
    std::uint8_t inputFlag = 0;
    std::int32_t suppressNextLine = 0;
    std::int32_t blankLinesToSwallow = 0;
    std::int32_t numberedParagraphMode = 1;
    std::int32_t paragraphGroupingMode = 1;
    std::int32_t groupDepth = 0;
    std::array<std::uint8_t, kGroupStackSize> groupStack{};
    std::int32_t groupOverflow = 0;  // pushes that found the stack full
    std::array<ParagraphGeometry, kMaxLevels> geometry{};
    std::int32_t outputLineCount = 0;
    std::string inTableSuffix;
    std::int32_t layoutMode = 0;
    std::int32_t currentType = ElementType::NoElement;
    // Whether the link and underline markup in texts is taken as markup.
    // Only texts the reference passes have marked up carry it; anything
    // else that looks like it is section text and is mapped like the rest.
    std::int32_t passTextMarkup = 0;

protected:
    // Line-driven driver parts.
    void titleBlock();
    void body();
    void partHeading();
    void article();
    void numberedParagraphs();
    void textElement(int type);
    void closeElement(int highlightType);
    bool isArticleLine() const;
    bool isParagraphLine() const;
    int plainParagraphType() const;

    std::unique_ptr<DEList> output_;
    std::unique_ptr<ElementStack> contexts_;
    DocStrs* currentContext_ = nullptr;
};
