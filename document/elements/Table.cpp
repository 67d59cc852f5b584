/*
 * Writes a table as formatted text, flat records or SGML events, handing the row layout to its
 * table groups. The constructor settles the width mode from the first attribute; both output paths
 * then work out the number of the level above once and pass it, with that mode, to the groups.
 * Other children go through their ordinary output.
 */
#include "document/elements/Table.h"

#include "document/elements/CalsAttributes.h"
#include "document/elements/TGroup.h"
#include "document/formatter/Formatter.h"
#include "document/output/FlatKindRecord.h"
#include "document/output/OutputCallback.h"
#include "document/parser/SGMLParser.h"

Table::Table(int tagNumber, Para* parent, const NumberingRecord& numbering, int index,
             CMapStringToStandSummary* standards, const ReferenceMaps& referenceMaps)
    : Para(tagNumber, parent, numbering, index, standards, referenceMaps) {
    std::string name;
    std::string value;
    if (getAttribute(1, attributes_, name, value) > 0 && cals::nameIs(name, "TBLWIDTH")) {
        std::string upper = value;
        // Folds a to z by hand, so the result does not depend on the locale: "Full" and "full"
        // both match FULL.
        for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        fullWidth_ = upper == "FULL" ? 1 : 0;
    }
}

std::string Table::numberAbove() {
    const int depth = numbering().depth;
    // The depth is lowered just for the numberText call, which takes no depth argument. At depth 3
    // it runs with 2, and 3 is back before the return, so later users of the shared record see no
    // change.
    numbering().depth = depth - 1;
    std::string number;
    numberText(number);
    numbering().depth = depth;
    return number;
}

// The first-element argument is ignored: a table is written whole from its title on.
void Table::outputTo(int, int language, OutputCallback& cb) { outputTo(language, cb); }

void Table::outputTo(int language, OutputCallback& cb) {
    Formatter& f = formatter();
    // Text still pending is finished under the old paragraph settings before the table's own are
    // pushed; the pop at the end restores them.
    f.endParagraph(cb);
    f.pushParaDef();
    {
        PARADEF& p = f.paraDef();
        p.blankBeforeText = blankLines();
        p.firstIndent = laterIndent() - 1;
        p.laterIndent = laterIndent() - 1;
    }
    f.separateParagraph(cb);
    // The title of the output language, else the other one.
    {
        const Text* title = language == 0 ? (englishTitle() ? englishTitle() : frenchTitle())
                                          : (frenchTitle() ? frenchTitle() : englishTitle());
        if (title) {
            title->outputTo(cb);
            f.separateParagraph(cb);
            f.endParagraph(cb);
        }
    }
    const std::string number = numberAbove();
    if (children_) {
        for (const auto& node : *children_) {
            // Groups are tested before the general element case, since a group is an element too
            // and would otherwise be written without the number and the width mode.
            if (auto* group = asTableGroup(node.get())) {
                group->outputTo(language, number, fullWidth_, cb);
            } else if (const auto* text = asText(node.get())) {
                text->outputTo(cb);
            } else if (auto* tag = asTag(node.get())) {
                tag->outputTo(language, cb);
            }
        }
    }
    f.endParagraph(cb);
    f.popParaDef();
}

void Table::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    // The table's own records go to one callback, the first if given, while groups and other
    // elements receive both and choose for themselves.
    OutputCallback* cb = first ? first : second;
    if (!cb) return;
    const std::string number = numberAbove();
    cb->flatRecord(nullptr, std::nullopt, 1);
    numbering().kind = FlatKindRecord::kTable;
    const FlatKindRecord kind{FlatKindRecord::kTable};
    cb->flatRecord(&kind, number, 0);
    if (const Text* title = titleFor(language)) cb->flatRecord(nullptr, title->view(), 1);
    if (children_) {
        for (const auto& node : *children_) {
            if (auto* group = asTableGroup(node.get())) {
                group->flatOutputTo(language, number, fullWidth_, first, second);
            } else if (const auto* text = asText(node.get())) {
                text->flatOutputTo(*cb);
            } else if (auto* tag = asTag(node.get())) {
                tag->flatOutputTo(language, first, second);
            }
        }
    }
    cb->flatRecord(nullptr, std::nullopt, 1);
}

void Table::writeSgmlTo(OutputCallback& cb, bool) {
    cals::writeStartTag(*this, cb);
    // The titles go back where they stood, so that nothing read is lost.
    writeSgmlContent(cb);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}
