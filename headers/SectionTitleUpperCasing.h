#pragma once
// Turns the title of one legacy-form section into capital letters in its
// running page header, in its title line, or in both, and stores the result
// as a new version of the section.

#include <functional>

#include "common/SectionCode.h"

class KVTPIO;

class SectionTitleUpperCasing {
public:
    // choice
    static constexpr int kBoth = 0;
    static constexpr int kPageHeader = 1;
    static constexpr int kTitleLine = 2;

    // 0, or a negative code of the store (or of building the new text, the
    // section then closed unchanged). refresh: the project window's refresh
    // keeping its scroll position.
    static int upperCaseSectionTitles(KVTPIO& pio, codenum code, int choice,
                                      const std::function<void()>& refresh = {});
};
