/*
 * Splits a joined text into its lines and joins lines back, with DocMeta::kBreak between
 * neighbours.
 */
#pragma once
// The joined texts of an element: its lines (or their attribute lines)
// joined by "<br>".
#include <string>
#include <string_view>
#include <vector>

#include "text/lineform/DocMeta.h"

inline std::vector<std::string> splitJoined(std::string_view joined) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (;;) {
        const std::size_t brk = joined.find(DocMeta::kBreak, from);
        // What follows the last break is a piece even when empty: "a<br>" gives "a" and "", and an
        // empty text gives one empty piece, so the result is never empty.
        if (brk == std::string_view::npos) {
            pieces.emplace_back(joined.substr(from));
            return pieces;
        }
        pieces.emplace_back(joined.substr(from, brk - from));
        from = brk + DocMeta::kBreak.size();
    }
}

inline std::string joinPieces(const std::vector<std::string>& pieces) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) out += DocMeta::kBreak;
        out += pieces[i];
    }
    return out;
}
