#include "document/RenderApart.h"

#include <algorithm>

#include "document/Cell.h"
#include "document/Formatter.h"
#include "document/LineBuffer.h"
#include "document/Tag.h"
#include "document/Text.h"

void renderApart(CObject& node, LineBuffer& line, int language, OutputCallback& cb) {
    formatter().renderApart(line, cb, [&] {
        if (const auto* text = asText(&node)) {
            text->outputTo(cb);
        } else if (auto* tag = asTag(&node)) {
            tag->outputTo(language, cb);
        }
    });
}

std::string renderedChars(const LineBuffer& line) {
    std::string text;
    cellsToString(text, line.cells.data(), std::clamp(line.used, 0, line.capacity()));
    return text;
}

std::string renderedTitle(const LineBuffer& line) {
    std::string out;
    for (char c : renderedChars(line)) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out.push_back(c);
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}
