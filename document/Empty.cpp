/*
 * Puts out an element that has no text as a zero-length blank, unless the privacy filter leaves it
 * out. The flat form goes to one callback only, the second just when the first is null.
 */
#include "document/Empty.h"

#include "document/Formatter.h"
#include "document/OutputCallback.h"
#include "document/PrivacyFilter.h"

void Empty::outputTo(int, OutputCallback& cb) {
    if (PrivacyFilter::leftOut(*this)) return;
    Formatter& f = formatter();
    f.beginTextRun(kBlank, f.textAttr(), nullptr, 0, cb);
}

void Empty::flatOutputTo(int, OutputCallback* first, OutputCallback* second) {
    OutputCallback* cb = first ? first : second;
    if (cb && !PrivacyFilter::leftOut(*this)) cb->flatRecord(nullptr, kBlank, 0);
}
