#include "text/WrapLineAt.h"

int wrapLineAt(std::string& destination, int width, std::string_view text, int n) {
    destination.clear();
    if (text.empty() || width <= 0 || n <= 0) return 0;
    const std::size_t w = static_cast<std::size_t>(width);
    std::size_t pos = 0;
    for (int line = 1; pos < text.size(); ++line) {
        if (line > 1)
            while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos >= text.size()) break;
        std::size_t end;
        if (text.size() - pos <= w) {
            end = text.size();
        } else {
            // The blank may stand just past the width: the text before it fits.
            const std::size_t blank = text.substr(0, pos + w + 1).rfind(' ');
            if (blank == std::string_view::npos || blank < pos || text.substr(pos, blank - pos).find_first_not_of(' ') ==
                                                                       std::string_view::npos)
                break;
            end = blank + 1;
        }
        if (line == n) {
            std::string_view piece = text.substr(pos, end - pos);
            piece = piece.substr(0, piece.find_last_not_of(' ') + 1);
            destination.assign(piece);
            return static_cast<int>(piece.size());
        }
        pos = end;
    }
    return 0;
}
