/*
 * Brackets the base class output with a push and a pop of the attribute, so following text gets
 * its former attribute back.
 */
#include "document/elements/Term.h"

#include "common/Cell.h"
#include "document/formatter/Formatter.h"

void Term::outputTo(int language, OutputCallback& cb) {
    Formatter& f = formatter();
    f.pushTextAttr(cellattr::kTerm);
    Tag::outputTo(language, cb);
    f.popTextAttr();
}
