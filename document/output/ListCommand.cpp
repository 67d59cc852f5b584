/*
 * Writes the commands that bracket lists as paragraphs, and keeps the nesting and indentation that
 * list outputs share through listState(). A begin raises the nesting before its text is made and
 * an end lowers it afterwards, so both carry the same number: a table inside a list gives $TABLE 2
 * and $TABLEEND 2.
 */
#include "document/output/ListCommand.h"

#include <string>

#include "document/formatter/Formatter.h"
#include "document/output/OutputWriters.h"

ListState& listState() {
    static ListState state;
    return state;
}

// base_ is read before the step is added: the outermost list gets 0, one nested in it 7.
OrderedIndent::OrderedIndent(bool grow) : base_(grow ? listState().orderedIndent_ : 0), grown_(grow) {
    if (grow) listState().orderedIndent_ += ListState::kOrderedStep;
}

OrderedIndent::~OrderedIndent() { release(); }

void OrderedIndent::release() {
    if (!grown_) return;
    listState().orderedIndent_ -= ListState::kOrderedStep;
    grown_ = false;
}

void writeListCommand(Tag*, bool begin, int kind, OutputCallback& cb) {
    static const char* const kBegin[] = {"$LIST ", "$TABLE ", "$FORM "};
    static const char* const kEnd[] = {"$LISTEND ", "$TABLEEND ", "$FORMEND "};
    if (kind < kListCommand || kind > kFormCommand) return;
    ListState& s = listState();
    if (!begin && s.nesting_ <= 0) {
        outputWriters().logLine("WARNING: writeListCommand - end of a list that was not begun, not written.");
        return;
    }
    if (begin) ++s.nesting_;
    // The command and its nesting level (every list writes two: no printf).
    const std::string text = (begin ? kBegin[kind] : kEnd[kind]) + std::to_string(s.nesting_);
    // A form inside another list, table or form counts as a level but writes no command.
    if (kind != kFormCommand || s.nesting_ == 1) {
        Formatter& f = formatter();
        f.endParagraph(cb);
        f.endParagraph(cb);
        // A heading left without text (an empty item, a term without its
        // definition) gets its own line: the command must start one.
        for (int guard = 0; f.header().line.used > 0 && guard < HeaderBuffer::kCells; ++guard) f.emitBlankLines(1, cb);
        // Pushed so that the zero indents end with the command.
        f.pushParaDef();
        PARADEF& p = f.paraDef();
        p.blankBeforeText = 0;
        p.firstIndent = 0;
        p.laterIndent = 0;
        f.beginTextRun(text, f.textAttr(), nullptr, 0, cb);
        f.endParagraph(cb);
        f.endParagraph(cb);
        f.popParaDef();
    }
    if (!begin) --s.nesting_;
}
