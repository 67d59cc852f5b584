#pragma once
// Privacy statistics over the children of one paragraph or one part of a
// section, grouped by the kind of child.  Each group is shaped like an
// element's counts: private, public, unmarked, standard references,
// section references.

#include <array>

#include "document/parser/ElementCounts.h"

struct StatsKindRecord {
    static constexpr int kParagraphs = 0;     // para
    static constexpr int kSubParagraphs = 1;  // SubPara
    static constexpr int kSpecNotes = 2;      // SpecNote, sndesc, snenv, snsuppor, infosht
    static constexpr int kSums = 3;           // every counted child's own counts; other children's marks
    static constexpr int kTexts = 4;          // text
    static constexpr int kTables = 5;         // table, and a tgroup met directly in a paragraph
    static constexpr int kGroups = 6;

    std::array<ElementCounts, kGroups> groups{};

    ElementCounts& operator[](int group) { return groups[static_cast<std::size_t>(group)]; }
    const ElementCounts& operator[](int group) const { return groups[static_cast<std::size_t>(group)]; }

    friend bool operator==(const StatsKindRecord&, const StatsKindRecord&) = default;
};
