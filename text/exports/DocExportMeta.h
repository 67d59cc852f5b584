#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "text/lineform/KVTParser.h"
#include "text/lineform/MetaData.h"

// Parses a section text in the legacy line form into its element list:
// title block, PART headings, articles, numbered paragraphs and notes,
// text blocks, blank lines and the end.  Every line lands in some element.
class DocExportMeta : public KVTParser, public MetaData {
public:
    explicit DocExportMeta(int layout = 0, std::uint8_t french = 0);
    ~DocExportMeta() override = default;

    // 1 when a list was built, 0 when the text has no line to read.  The
    // identification line is dropped when asked (printing readers) and
    // kept otherwise (re-emission).  Makes a list when none was set.
    int parseSection(bool skipFirstLine);

    std::uint8_t language = 0;  // 1: French section, PART headings read "PARTIE"

protected:
    void addDocMeta(int type, int mode, bool withAttribute);
    void appendLine(int mode, bool withAttribute);
    void parseBody();
    void parseArticle();
    void parseParagraphs();
    void parseText();

private:
    struct Piece {
        std::string text;
        std::string attribute;
    };
    Piece cut(int mode, bool withAttribute) const;
    int bodyColumn() const;
    bool isNumbered() const;
    bool isSideHeading() const;
    int paragraphLevel() const;
    DocMeta& add(std::unique_ptr<DocMeta> element);
};
