#include "headers/EditFormRewrite.h"

#include "store/ResultCodes.h"

EditRectangle headerItemRange(const HeaderItem& item, int firstRowLine) {
    EditRectangle r{item.firstColumn, item.firstRow, item.lastColumn, item.lastRow};
    if (r.top < firstRowLine) {
        const int shift = firstRowLine - r.top;
        r.top += shift;
        r.bottom += shift;
    }
    return r;
}

// The editor-form re-emission these need is not part of this build yet:
// both refuse, and their callers leave the section as it was.
int rewriteRenumberedText(MyMetaList&, CListRefIDElement&, const EditRectangle&, const std::string&,
                          const EditRectangle&, const std::string&, std::string& text) {
    text.clear();
    return rc::BAD_ARGUMENT;
}

int rewriteUpperCasedText(MyMetaList&, const EditRectangle&, bool, std::string& text) {
    text.clear();
    return rc::BAD_ARGUMENT;
}
