/*
 * Prints a list by rewriting the current paragraph definition before each item and letting the
 * item's own output use it. The definition is pushed at the start and popped at the end, so no
 * indent or heading setting reaches the text after the list. OrderedIndent supplies the base
 * indent that nested ordered lists add up.
 */
#include "document/elements/Ulst.h"

#include <string>

#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/ListCommand.h"
#include "document/parser/PrivacyFilter.h"

namespace {

constexpr int kItemIndent = 3;
constexpr int kItemLaterIndent = 6;
constexpr int kNumberedTextIndent = 5;  // past the item's heading indent
constexpr std::uint8_t kUnderline = 0x80;

void itemDefaults(PARADEF& p, int blankLines) {
    p.blankBeforeText = blankLines;
    p.firstIndent = kItemIndent;
    p.laterIndent = kItemLaterIndent;
}

}  // namespace

void Ulst::outputTo(int language, OutputCallback& cb) {
    if (PrivacyFilter::leftOut(*this)) return;
    Formatter& f = formatter();
    f.endParagraph(cb);
    f.endParagraph(cb);
    f.pushParaDef();
    const bool numbered = tagNumber_ == tagnum::kOL;
    // Given back on every path, also for a list without items.
    OrderedIndent indent(numbered);
    const int h = indent.base();

    if (children_) {
        f.separateParagraph(cb);
        // Kept in a variable so that the opening and closing commands match, although the indent
        // is released between them.
        const bool commands = h == 0;
        if (commands) writeListCommand(this, true, kListCommand, cb);
        // The first item owes no blank line, as separateParagraph has just written one.
        itemDefaults(f.paraDef(), 0);
        int n = 0;
        for (const auto& node : *children_) {
            auto* child = asTag(node.get());
            // Left-out items are skipped before n is raised, so the printed numbers stay
            // consecutive.
            if (!child || PrivacyFilter::leftOut(*child)) continue;
            if (child->tagNumber() == tagnum::kTable) {
                f.endParagraph(cb);
                child->outputTo(language, cb);
                f.endParagraph(cb);
            } else if (child->tagNumber() == tagnum::kLI) {
                f.endParagraph(cb);
                if (numbered) {
                    PARADEF& p = f.paraDef();
                    p.headingIndent = h;
                    p.headingFill = ' ';
                    p.blankBeforeHeading = 0;
                    p.blankAfterHeading = -1;  // the item's text goes on the heading line
                    // Set anew for each item, because startHeading clears the run-in text once it
                    // is used.
                    p.runInText = "(" + std::to_string(++n) + ")";
                    p.runInCells.reset();
                    p.runInGap = 0;
                    p.numberAttr = kUnderline;
                    p.titleAttr = kUnderline;
                    p.headingAttr = kUnderline;
                    p.underlineToEnd = 0;
                    p.underlineLines = 1;
                    p.headingPending = 1;
                    // -1 means no break at all: emitBlankLines flushes the line even for a count
                    // of 0.
                    p.blankBeforeText = -1;
                    // At base 7 the number stands at 7 and the text, first and later lines alike,
                    // at 12.
                    p.firstIndent = h + kNumberedTextIndent;
                    p.laterIndent = h + kNumberedTextIndent;
                }
                child->outputTo(language, cb);
                // The item may have changed the definition; from the second item on, an unnumbered
                // one gets a blank line before it.
                itemDefaults(f.paraDef(), 1);
            }
        }
        indent.release();
        if (commands) writeListCommand(this, false, kListCommand, cb);
        // Asked after the release, so an outermost ordered list sees 0 again and is set apart from
        // what follows.
        if (listState().orderedIndent() == 0) f.separateParagraph(cb);
    }
    indent.release();
    f.endParagraph(cb);
    f.popParaDef();
}
