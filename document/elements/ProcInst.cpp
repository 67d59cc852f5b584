#include "document/elements/ProcInst.h"

#include "common/Cell.h"
#include "document/formatter/Formatter.h"

void ProcInst::outputTo(int, OutputCallback& cb) {
    Formatter& f = formatter();
    // A filler joins the runs around it; at a line start there is nothing to join.
    if (f.line().used == 0) return;
    const char filler = static_cast<char>(cellchar::kFiller);
    f.beginTextRun(std::string_view(&filler, 1), f.textAttr(), nullptr, 0, cb);
}
