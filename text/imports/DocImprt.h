#pragma once
// The reading side of a document import: the page-header lines of the
// document's RTF, then its body as levelled items.

#include <memory>
#include <string>

#include "text/imports/CDocConvert.h"
#include "text/imports/PARParse.h"
#include "text/imports/RTFParse.h"

class DocImprt {
public:
    DocImprt();
    ~DocImprt();

    // 1 when the document can be read (its RTF was read, or it is text).
    int DocInit(const std::string& path);
    // Bytes copied (at most size, not terminated) and the line's full
    // length, or -1 when no header line is left.
    int DocHdr(int size, char* destination, int& fullLength);
    // Bytes copied (at most size), or -1 at the end.
    int DocBody(int size, char* destination, int& length, int& level);
    void DocClose();
    // DocInit refused the file and told the user why.
    bool refused() const { return converter && converter->refused; }

    ImportResults& results;
    std::unique_ptr<CDocConvert> converter;
    std::unique_ptr<RTFParse> rtfParser;
    std::unique_ptr<PARParse> paragraphParser;
    int headerLinesReturned = 0;
    int lastHeaderLine = 0;
    int bodyItemsReturned = 0;
    int numberedFile = 0;
    std::unique_ptr<ImportItemBatch> batch;

    // 1 when the file name's first run of digits is five digits beginning 00 or 01.
    static int numberedFileName(const std::string& path);

private:
    bool headerStarted_ = false;
};
