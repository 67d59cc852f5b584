#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "common/ANSI_OEM_Cnvrt.h"
#include "text/exports/DocExportMetaEmission.h"
#include "text/lineform/KVTDataLinePair.h"
#include "text/lineform/TitleEditRange.h"

// Writes a parsed section back in the editor's legacy line form, applying
// the title edits on the way: title, PART and article lines as plain lines
// with their indentation as blanks; numbered paragraphs with their level's
// format byte and their mark padded to five characters; text block lines
// re-levelled by their indentation; in the side-heading layout, paragraph
// lines merged back beside their article's heading lines.  Every line with
// a mark keeps its attribute line, and the ruler line goes through byte for
// byte, so that re-emitting the output changes nothing.
//
// Use: KVTEditExport e(list); fill the edit ranges; e.run(0, 1);
// e.toSectionText(buffer).
class KVTEditExport : public DocExportMetaEmission, public ANSI_OEM_Cnvrt {
public:
    // The list is borrowed; its layout is the layout written.
    explicit KVTEditExport(MyMetaList* list);
    ~KVTEditExport() override = default;

    // The output lines, each followed by CR LF (linesToBuffer's codes);
    // rc::NO_STORED_TEXT before a run.
    int toSectionText(std::string& buffer) const;

    // One record as lines; 0 when the suppress flag dropped it.
    int writeRecord(KVTDataLinePair& record);

    int writeLine(const std::string& line, const std::string& marks, KVTDataLinePair* record) override;
    int emitLine(const std::string& line) override;
    void beginDocument() override;
    void emitTextLine(std::string& output, std::string text, const std::string& marks, int hasAttribute) override;
    std::string endTitleBlock() override { return {}; }
    void setLayoutMode(int mode) override { layoutMode = mode; }
    void beginParagraph(int type, int firstLine) override;
    std::string mapChar(std::uint8_t c) override { return std::string(1, static_cast<char>(c)); }
    void openGroup(std::string& out, std::uint8_t group, int type) override;
    std::uint8_t closeGroups(std::string& out, std::uint8_t group) override;
    int closeHighlight(std::string& out, int type) override;
    void resetFormatting(std::string& out, int attributes) override;
    void lineBreak(std::string& out) override;
    void partLabel(std::string& out) override;
    void pageNumber(int page, std::string& out) override;
    void tabAfterNumber(std::string& out, int numberLength) override;

    void emitArticle(int raw) override;
    void emitParagraph(int raw, int flag) override;
    void emitText(int type, int raw) override;
    int nextLine() override;

    std::string charBuffer = " ";
    TitleEditRange numberEdit;   // section number in the title block
    TitleEditRange titleEdit;    // title text in the title block
    TitleEditRange articleEdit;  // only its upper-case flag: article titles

private:
    bool cursorHasLine() const;
    void stepCursor();
    // A text line and, when it holds a mark, its attribute line.
    int writeLines(std::uint8_t format, const std::string& text, std::uint8_t code, const std::string& marks);
    void mergeIntoPending(const KVTDataLinePair& record);
    void mergeBesideHeading();

    std::unique_ptr<KVTDataLinePair> pending_;
    int titleLine_ = 0;   // physical line numbers of the title block
    int titlePiece_ = 0;  // its lines read
    bool rawRuler_ = false;
    bool keepPlain_ = false;  // the text line at hand is not re-levelled
    std::size_t markPrefix_ = 0;  // blanks after a paragraph mark, before the text
};
