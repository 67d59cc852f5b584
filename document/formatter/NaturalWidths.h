#pragma once
// The natural widths of a table group's columns: the widest entry text met
// in each position, per language, and the largest number of entries in a
// row.  Entry 0 is that count; 1..49 English, 51..99 French.

#include <array>

struct NaturalWidths {
    static constexpr int kColumns = 49;
    static constexpr int kLanguageStride = 50;

    std::array<int, 101> values{};

    int maxRowEntries() const { return values[0]; }
    // Column 1..49 of language 0 or 1; 0 outside.
    int width(int language, int column) const {
        const int i = index(language, column);
        return i < 0 ? 0 : values[static_cast<std::size_t>(i)];
    }
    int* slot(int language, int column) {
        const int i = index(language, column);
        return i < 0 ? nullptr : &values[static_cast<std::size_t>(i)];
    }
    static int index(int language, int column) {
        if (language < 0 || language > 1 || column < 1 || column > kColumns) return -1;
        return kLanguageStride * language + column;
    }
};
