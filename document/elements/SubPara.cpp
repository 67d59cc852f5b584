/*
 * Outputs a subparagraph as formatted text, flat records or SGML. Formatted and flat output walk
 * the children in the same way: they pass over what is empty or left out for privacy, and put the
 * label before the first text element that remains. The two loops have to skip the same children,
 * or the label would stand in different places.
 */
#include "document/elements/SubPara.h"

#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/FlatKindRecord.h"
#include "document/output/OutputCallback.h"
#include "document/parser/PrivacyFilter.h"

namespace {

// A text element with nothing in it is passed over, label and all.
bool emptyTextElement(const Tag& tag) { return tag.tagNumber() == tagnum::kText && !tag.children(); }

}  // namespace

void SubPara::outputTo(int language, OutputCallback& cb) {
    if (filtered()) return;
    Formatter& f = formatter();
    f.endParagraph(cb);
    f.pushParaDef();
    // Stays false until a text element is really output. With an empty first text and a filled
    // second one, the label goes before the second; without any such text there is no label at
    // all.
    bool labelled = false;
    if (children_) {
        for (const auto& node : *children_) {
            auto* child = asTag(node.get());
            if (!child || emptyTextElement(*child)) continue;  // direct texts are not output
            if (PrivacyFilter::leftOut(*child)) continue;
            if (child->tagNumber() == tagnum::kText && !labelled) {
                // The indents are set just before the label, so children ahead of the first text
                // are still laid out with the indents in force before.
                PARADEF& p = f.paraDef();
                p.blankBeforeText = blankLines();
                p.firstIndent = firstIndent() - 1;
                p.laterIndent = laterIndent() - 1;
                LabelRoom room;
                textRun(label(room), cb);
                labelled = true;
            }
            child->outputTo(language, cb);
        }
    }
    f.endParagraph(cb);
    f.popParaDef();
    f.state().paragraphMode = 1;
}

void SubPara::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    OutputCallback* cb = first ? first : second;
    if (!cb || filtered()) return;
    cb->flatRecord(nullptr, std::nullopt, 1);
    bool labelled = false;
    if (children_) {
        for (const auto& node : *children_) {
            auto* child = asTag(node.get());
            if (!child || emptyTextElement(*child)) continue;
            if (PrivacyFilter::leftOut(*child)) continue;
            if (child->tagNumber() == tagnum::kText && !labelled) {
                std::string number;
                // The number goes out in the kind record, and the label follows as a record of its
                // own, ahead of the text.
                numberText(number);
                numbering().kind = FlatKindRecord::kSubpara;
                FlatKindRecord kind;
                kind.kind = FlatKindRecord::kSubpara;
                cb->flatRecord(&kind, number, 0);
                LabelRoom room;
                cb->flatRecord(nullptr, label(room), 0);
                labelled = true;
            }
            child->flatOutputTo(language, first, second);
        }
    }
    cb->flatRecord(nullptr, std::nullopt, 1);
}

void SubPara::writeSgmlTo(OutputCallback& cb, bool) {
    writeStartTag(cb, true);
    writeSgmlContent(cb);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}
