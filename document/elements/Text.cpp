/*
 * Hands the characters to the shared formatter for wrapping, or past it to the callback as a flat
 * record.
 */
#include "document/elements/Text.h"

#include "document/formatter/Formatter.h"
#include "document/output/OutputCallback.h"

void Text::outputTo(OutputCallback& cb) const {
    Formatter& f = formatter();
    f.beginTextRun(view(), f.textAttr(), nullptr, 0, cb);
}

int Text::flatOutputTo(OutputCallback& cb) const { return cb.flatRecord(nullptr, view(), 0); }
