#pragma once
// Turns a foreign document (Word, Write, RTF or text) into the element list
// of a section in the legacy line form: the page header as the title
// block, PART headings, articles wrapped into the side-heading column,
// paragraphs and notes wrapped at their level's width, running text.

#include <memory>
#include <string>
#include <vector>

#include "common/ANSI_OEM_Cnvrt.h"
#include "text/exports/DocExportMeta.h"
#include "text/imports/DocImprt.h"

class WordImportMeta : public DocExportMeta, public ANSI_OEM_Cnvrt {
public:
    static constexpr int kParagraphSize = 4096;
    static constexpr int kMaxHeaderRows = 10;
    static constexpr std::size_t kHeaderRowWidth = 160;

    // The caller builds the reader with layout 0 and hands the import state in.
    WordImportMeta(std::string sourcePath, std::unique_ptr<DocImprt> imprt, int layout = 0);
    ~WordImportMeta() override;

    // The whole import; returns 0.  The element list ends with its end
    // element also when the document cannot be converted.
    int importDocument();
    // 1 and the next body paragraph in OEM, 0 at the end.
    int readConvertedParagraph(std::string& text, int& level);
    void importHeader();
    void splitArticle();
    void addParagraph(int level, bool afterArticle, bool& notePending);
    void flushBlanks(int n);
    const std::string& copyText() const { return sectionNumber_; }
    // False when the document could not be read (the user was told): the
    // element list then holds only its end.
    bool converted() const { return converted_; }
    // Characters of the document that the section's code page cannot hold,
    // each once; each stands as a question mark in the text.
    const std::vector<char32_t>& unstorable() const { return unstorable_; }

private:
    // ANSI bytes to OEM; a byte without an OEM counterpart never ends the text.
    std::string ansiToOemText(std::string_view ansi);
    void setPlainLine(std::string text);
    static std::string wrapSource(const KVTLine& line);

    std::string sectionNumber_;
    std::string sourcePath_;
    std::unique_ptr<DocImprt> imprt_;
    bool converted_ = false;
    std::vector<char32_t> unstorable_;
};
