/*
 * Writes a choice as an opening bracket, its pieces and a closing bracket. The pieces are all
 * gathered before the first is sent, because what is trimmed from a piece depends on whether
 * others stand beside it. Formatted and flat output share outputOptions and differ only in where
 * the emit helper sends the text.
 */
#include "document/elements/Options.h"

#include <deque>
#include <string>
#include <vector>

#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/LineBuffer.h"
#include "document/formatter/RenderApart.h"
#include "document/output/OutputCallback.h"
#include "document/output/PlainOptions.h"
#include "document/parser/PrivacyFilter.h"

namespace {

constexpr char kFiller = '\xB6';
constexpr std::string_view kOpen = "\xB6[\xB6";
constexpr std::string_view kClose = "\xB6]\xB6";

// Only the letters a to z are folded, so the result does not depend on the locale.
bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'a' && a[i] <= 'z') ? static_cast<char>(a[i] - 'a' + 'A') : a[i];
        const char y = (b[i] >= 'a' && b[i] <= 'z') ? static_cast<char>(b[i] - 'a' + 'A') : b[i];
        if (x != y) return false;
    }
    return true;
}

void trim(std::string& text, char c, bool leading, bool trailing) {
    if (trailing) {
        const std::size_t end = text.find_last_not_of(c);
        text.erase(end == std::string::npos ? 0 : end + 1);
    }
    // The search finds nothing in an empty text; the smaller value then keeps the erase within the
    // string.
    if (leading) text.erase(0, std::min(text.find_first_not_of(c), text.size()));
}

}  // namespace

void Options::outputOptions(int language, OutputCallback& cb, OutputCallback* flat) {
    if (PrivacyFilter::leftOut(*this)) return;
    auto emit = [&](std::string_view text) {
        if (flat) {
            flat->flatRecord(nullptr, text, 0);
        } else {
            Formatter& f = formatter();
            f.beginTextRun(text, f.textAttr(), nullptr, 0, cb);
        }
    };

    // The list is kept for the next options at this depth (a rendering
    // apart may hold options of its own): one allocation less each time.
    thread_local std::deque<std::vector<std::string>> lists;
    // Raised while the children are rendered, so that options inside them work on a list of their
    // own and do not clear this one.
    thread_local std::size_t depth = 0;
    if (lists.size() <= depth) lists.emplace_back();
    // A nested call may add a list at the end. A deque leaves this reference valid when that
    // happens; a vector could move its elements.
    std::vector<std::string>& pieces = lists[depth];
    pieces.clear();
    if (children_) {
        ++depth;
        for (const auto& node : *children_) {
            if (const auto* tag = asTag(node.get()); tag && PrivacyFilter::leftOut(*tag)) continue;
            std::string piece;
            std::string_view chars;
            // A plain text may need no formatter at all; everything else is rendered into a
            // private line and read back.
            if (const Text* text = asText(node.get()); text && renderedTextDirectly(text->view(), chars)) {
                piece.assign(chars);
            } else {
                LineBuffer line(LineBuffer::kPrivateCells);
                renderApart(*node, line, language, plainOptions());
                piece = renderedChars(line);
            }
            trim(piece, ' ', true, true);
            if (!piece.empty()) pieces.push_back(std::move(piece));
        }
        --depth;
    }

    emit(kOpen);
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Of three pieces the first loses its trailing fillers, the last its leading ones and the
        // middle one both. The outer ends keep theirs.
        std::string& piece = pieces[i];
        // Fillers at the seams would glue the pieces together.
        trim(piece, kFiller, i > 0, i + 1 < n);
        emit(piece);
    }
    emit(kClose);
}

void Options::outputTo(int language, OutputCallback& cb) { outputOptions(language, cb, nullptr); }

void Options::flatOutputTo(int language, OutputCallback* first, OutputCallback* second) {
    OutputCallback* cb = first ? first : second;
    if (cb) outputOptions(language, *cb, cb);
}

void Options::writeSgmlTo(OutputCallback& cb, bool) {
    std::string value;
    // The comparison ignores case, but the value is written as it was read.
    const bool privpub = !attributes_.empty() &&
                         findAttribute(attributeCount(), attributes_, "PRIVPUB", value) &&
                         (equalsNoCase(value, "private") || equalsNoCase(value, "public"));
    if (privpub)
        cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, "privpub", value);
    else
        cb.sgmlEvent(OutputCallback::kStartTag, tagNumber_, std::nullopt, std::nullopt);
    writeSgmlBody(cb, true, nullptr);
    cb.sgmlEvent(OutputCallback::kEndTag, tagNumber_, std::nullopt, std::nullopt);
}
