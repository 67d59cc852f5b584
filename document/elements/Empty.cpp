/*
 * Writes the blank as one text run, or as one flat record through the first callback, the second
 * being used only when the first is null.
 */
#include "document/elements/Empty.h"

#include "document/formatter/Formatter.h"
#include "document/output/OutputCallback.h"
#include "document/parser/PrivacyFilter.h"

void Empty::outputTo(int, OutputCallback& cb) {
    if (PrivacyFilter::leftOut(*this)) return;
    Formatter& f = formatter();
    f.beginTextRun(kBlank, f.textAttr(), nullptr, 0, cb);
}

void Empty::flatOutputTo(int, OutputCallback* first, OutputCallback* second) {
    OutputCallback* cb = first ? first : second;
    if (cb && !PrivacyFilter::leftOut(*this)) cb->flatRecord(nullptr, kBlank, 0);
}
