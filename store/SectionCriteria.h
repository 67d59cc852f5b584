#pragma once
#include <array>
#include <cstdint>

#include "store/SectionEntry.h"

// The selection a walk over a project's sections takes: up to 4 terms, of
// which a section must match at least one of the first `count`.
struct SectionCriteria {
    static constexpr int kMaxTerms = 4;
    static constexpr std::int32_t kAnyKind = 9;
    static constexpr std::int32_t kAnyState = 12;
    static constexpr std::uint8_t kAnyFlags = 255;

    struct Term {
        std::int32_t entryType = 0;        // equal to the record's
        std::int32_t kind = kAnyKind;
        std::int32_t state = kAnyState;
        std::uint8_t flagMask = kAnyFlags; // else shares a bit with the record's flags
        std::uint8_t languageMask = 0;     // 0: no language test
        std::uint8_t languageValue = 0;
        std::uint8_t needsMark = 0;        // the record's mark byte must be non-zero
        std::uint8_t descend = 0;          // walks enter linked projects

        bool matches(const SectionEntry& entry) const;
    };

    std::int32_t count = 0;
    std::array<Term, kMaxTerms> terms{};

    // No terms; every term back to "any" of entry type 0.
    void reset();
    // Appends a term with the given kind, state, flag mask and mark need;
    // ignored once 4 terms are in use.
    void add(std::int32_t kind, std::int32_t state, std::uint8_t flagMask, int needsMark);

    bool matches(const SectionEntry& entry) const;  // an empty list matches nothing
    bool descends() const;                          // any term asks to enter linked projects
};
