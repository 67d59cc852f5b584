#include "document/formatter/RenderApart.h"

#include <algorithm>

#include "common/Cell.h"
#include "document/elements/Tag.h"
#include "document/elements/Text.h"
#include "document/formatter/Formatter.h"
#include "document/formatter/LineBuffer.h"

void renderApart(CObject& node, LineBuffer& line, int language, OutputCallback& cb) {
    formatter().renderApart(line, cb, [&] {
        if (const auto* text = asText(&node)) {
            text->outputTo(cb);
        } else if (auto* tag = asTag(&node)) {
            tag->outputTo(language, cb);
        }
    });
}

int directTextRoom() {
    Formatter& f = formatter();
    const PARADEF& current = f.paraDef();
    if (current.headingPending || f.paraDefDepth() + 1 >= ParaDefStack::kLevels) return 0;
    // The pushed definition keeps the right margin; the left one is 0, no indent.
    const int room = LineBuffer::kPrivateCells - current.rightMargin;
    return room <= LineBuffer::kPrivateCells ? std::max(room, 0) : 0;
}

bool renderedTextDirectly(std::string_view text, std::string_view& chars) {
    return renderedTextDirectly(text, chars, directTextRoom());
}

std::string renderedChars(const LineBuffer& line) {
    std::string text;
    cellsToString(text, line.cells.data(), std::clamp(line.used, 0, line.capacity()));
    return text;
}

std::string renderedTitle(const LineBuffer& line) { return titleText(renderedChars(line)); }

std::string titleText(std::string_view chars) {
    // Written through a pointer into room for every character: blanks
    // collapsed leave at most one blank at the end.
    std::string out(chars.size(), ' ');
    char* const first = out.data();
    char* w = first;
    char previous = ' ';  // blanks before the first character go
    for (const char c : chars) {
        if (c == ' ' && previous == ' ') continue;
        *w++ = c;
        previous = c;
    }
    if (w > first && w[-1] == ' ') --w;
    out.resize(static_cast<std::size_t>(w - first));
    return out;
}
