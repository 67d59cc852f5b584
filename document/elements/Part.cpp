/*
 * Renders a PART as formatted text, flat records or SGML. The formatted and flat forms share one
 * heading, chosen by part number and language, and write nothing when the privacy filter leaves
 * the PART out. The SGML form makes no such check here.
 */
#include "document/elements/Part.h"

#include "document/formatter/Formatter.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/FlatKindRecord.h"
#include "document/output/OutputCallback.h"
#include "document/output/OutputWriters.h"
#include "document/parser/PrivacyFilter.h"

namespace {
constexpr std::uint8_t kPartTitle = 0x8E;
}

std::string Part::heading(int language) const {
    static const char* const kEnglish[] = {"PART 1 - GENERAL", "PART 2 - PRODUCTS", "PART 3 - EXECUTION"};
    static const char* const kFrench[] = {"PARTIE 1 - GENERALITES", "PARTIE 2 - PRODUITS", "PARTIE 3 - EXECUTION"};
    const int n = partNumber();
    // Guards the index: parts 1 to 3 use entries 0 to 2, and any other number gives an empty
    // heading.
    if (n < 1 || n > 3) return {};
    return language == 0 ? kEnglish[n - 1] : kFrench[n - 1];
}

void Part::outputTo(int firstElement, int language, OutputCallback& cb) {
    if (filtered()) return;
    Formatter& f = formatter();
    f.endParagraph(cb);
    f.pushParaDef();
    const std::string title = heading(language);
    // Fetched after the push, so these settings land on the pushed definition and go with
    // popParaDef.
    PARADEF& p = f.paraDef();
    p.blankBeforeText = blankLines();
    p.firstIndent = 0;
    p.laterIndent = 0;
    f.pushTextAttr(kPartTitle);
    textRun(title, cb);
    f.popTextAttr();
    f.endParagraph(cb);

    if (children_) {
        for (const auto& node : *children_) {
            auto* child = dynamic_cast<Para*>(node.get());
            if (!child) continue;  // texts, text elements and the rest are not output here
            switch (child->tagNumber()) {
            case tagnum::kPara:
                child->outputTo(language, cb);  // filters itself
                break;
            case tagnum::kSpecNote:
            case tagnum::kSnenv:
                if (PrivacyFilter::leftOut(*child)) break;
                child->outputTo(firstElement, language, cb);
                // Cleared only once a note is output: if the first of two notes is filtered, the
                // second still gets the caller's value.
                firstElement = 0;
                break;
            case tagnum::kSubPara:
                outputWriters().logMessage("Part::outputTo " + title + " - UNEXPECTED CLASS/NUM SubPara " +
                                           std::to_string(tagnum::kSubPara));
                break;
            default:
                break;
            }
        }
    }
    f.endParagraph(cb);
    f.popParaDef();
}

void Part::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    // The PART's own records go to one callback, preferring the first, while the children receive
    // both.
    OutputCallback* cb = first ? first : second;
    if (!cb || filtered()) return;
    FlatKindRecord kind;
    kind.kind = FlatKindRecord::kPart;
    cb->flatRecord(&kind, heading(language), 1);
    Tag::flatOutputTo(language, first, second);
    // The null record closes the one opened above.
    cb->flatRecord(nullptr, std::nullopt, 1);
}

// The suppress flag is ignored, so both tags are written whatever the caller passes.
void Part::writeSgmlTo(OutputCallback& cb, bool) {
    writeStartTag(cb, false);
    writeSgmlContent(cb);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}
