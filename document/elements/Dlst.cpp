#include "document/elements/Dlst.h"

#include <memory>
#include <span>
#include <string_view>
#include <typeinfo>

#include "document/elements/EFText.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/lexer/TagNumbers.h"
#include "document/output/ListCommand.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"

namespace {

// The list vocabulary's tag numbers.
constexpr int kVAR = 78;
constexpr int kDD = 79;
constexpr int kDT = 80;
constexpr int kSYM = 81;
constexpr int kREFHEAD = 83;
constexpr int kREFREF = 84;
constexpr int kREFTIT = 85;
constexpr int kDESC = 86;
constexpr int kREVH = 88;
constexpr int kREVI = 89;
constexpr int kORGNAME = 90;
constexpr int kORGADDR = 91;
constexpr int kORGLIST = 98;
constexpr int kSYML = 101;
constexpr int kREVTTL = 160;

constexpr int kMaxHeadingCells = 1 << 22;  // a heading rendered on one line, at most

// Drops the lines of a rendering apart, as plainOptions does, and notes
// whether one of them was broken by wrapping: the text did not fit the line.
class WrapWatch : public PlainOptions {
public:
    int formattedLine(int, std::span<const Cell>, int, int, int endFlag) override {
        if (endFlag == 0) wrapped = true;
        return 1;
    }
    bool wrapped = false;
};

void heading(PARADEF& p, int before, int after, int indent, std::uint8_t fill) {
    p.blankBeforeHeading = before;
    p.blankAfterHeading = after;
    p.headingIndent = indent;
    p.headingFill = fill;
}

void text(PARADEF& p, int before, int first, int later) {
    p.blankBeforeText = before;
    p.firstIndent = first;
    p.laterIndent = later;
}

}  // namespace

void Dlst::outputTo(int language, OutputCallback& cb) {
    if (PrivacyFilter::leftOut(*this)) return;
    Formatter& f = formatter();
    f.endParagraph(cb);
    f.endParagraph(cb);
    f.pushParaDef();

    bool begun = false;
    const auto begin = [&] {
        // One begin per list keeps the commands balanced.
        if (begun) return;
        writeListCommand(this, true, kListCommand, cb);
        begun = true;
    };
    // The child rendered apart becomes the run-in heading of the next text.
    const auto runInHeading = [&](Tag& child, std::uint8_t attr) {
        auto cells = std::make_shared<LineBuffer>(LineBuffer::kPrivateCells);
        f.pushTextAttr(attr);
        std::string_view direct;
        if (typeid(child) == typeid(Tag) && EFText::runsRenderedDirectly(child, language, direct)) {
            // A term of one short text: its cells are what the formatter would leave.
            cells->used = static_cast<int>(direct.size());
            packCellsInline(cells->cells.data(), direct.data(), f.textAttr(), cells->used);
        } else {
            WrapWatch watch;
            renderApart(child, *cells, language, watch);
            // A heading longer than the private line would lose the lines it
            // wrapped into: it is rendered again on a line long enough for it.
            for (int n = 4 * LineBuffer::kPrivateCells; watch.wrapped && n <= kMaxHeadingCells; n *= 4) {
                cells = std::make_shared<LineBuffer>(n);
                watch.wrapped = false;
                renderApart(child, *cells, language, watch);
            }
        }
        f.popTextAttr();
        PARADEF& p = f.paraDef();
        p.runInText.reset();
        p.runInCells = std::move(cells);
        p.runInGap = 2;
        p.headingPending = 1;
    };

    const int kind = tagNumber_;
    int headingIndent = 0;
    const bool itemSpacing = kind == tagnum::kDL || kind == tagnum::kVARL;
    if (itemSpacing || kind == kORGLIST || kind == kSYML) {
        f.separateParagraph(cb);
        begin();
        PARADEF& p = f.paraDef();
        if (itemSpacing) {
            headingIndent = kind == tagnum::kDL ? 2 : 3;
            heading(p, 0, -1, headingIndent, ' ');
            if (kind == tagnum::kDL)
                text(p, -1, 0, 4);
            else
                text(p, -1, 8, 11);
        } else {
            headingIndent = kind == kORGLIST ? 0 : 2;
            heading(p, 0, -1, headingIndent, '.');
            text(p, -1, 12, kind == kORGLIST ? 12 : 15);
        }
    }

    int itemCounter = 1;
    if (children_) {
        for (const auto& node : *children_) {
            auto* child = asTag(node.get());
            if (!child || PrivacyFilter::leftOut(*child)) continue;
            int childTag = child->tagNumber();
            // The parser reads ORGNAME as the front matter's orgname (both
            // names match); in an organisation list it is the list's term.
            if (childTag == tagnum::kOrgname && kind == kORGLIST) childTag = kORGNAME;
            switch (childTag) {
            case kVAR:
            case kSYM:
            case kREVH:
            case kORGNAME:
                runInHeading(*child, 0x50);
                break;
            case kDT:
                runInHeading(*child, 0x40);
                break;
            case kDD:
            case kREFTIT:
            case kDESC:
            case kREVI:
            case kORGADDR:
                child->outputTo(language, cb);
                f.endParagraph(cb);
                if (itemSpacing && itemCounter != 0) {
                    // Every item after the first stands after a blank line.
                    heading(f.paraDef(), 1, -1, headingIndent, ' ');
                    itemCounter = 0;
                }
                break;
            case kREFHEAD:
                f.separateParagraph(cb);
                begin();
                heading(f.paraDef(), 0, 1, -1, ' ');
                runInHeading(*child, 0x80);
                f.endParagraph(cb);
                heading(f.paraDef(), 0, -1, 0, ' ');
                text(f.paraDef(), -1, 0, 4);
                break;
            case kREFREF:
                child->outputTo(language, cb);
                f.beginTextRun(", ", f.textAttr(), nullptr, 0, cb);
                break;
            case kREVTTL:
                f.separateParagraph(cb);
                heading(f.paraDef(), 1, 1, -1, 0xCD);
                runInHeading(*child, 0x80);
                f.endParagraph(cb);
                f.separateParagraph(cb);
                heading(f.paraDef(), 0, -1, 2, '.');
                text(f.paraDef(), -1, 12, 12);
                break;
            default:
                break;
            }
        }
    }

    if (begun) writeListCommand(this, false, kListCommand, cb);
    f.endParagraph(cb);
    f.popParaDef();
}
