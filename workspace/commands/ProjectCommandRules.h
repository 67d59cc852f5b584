#pragma once
// When the project window's adding and output commands are enabled, and
// what their menu entries read: pure functions of the window's facts.

#include <string>

struct SectionTotals;

namespace project_rules {

// The facts of the current row (set when a row is selected).
struct RowFacts {
    bool oneRow = true;            // not more than one row selected
    bool hasSection = false;       // a current section
    bool isNotOpen = false;        // no open edit buffer and not in state 6
    bool isCurrentVersion = false; // retired stamp empty
    int derivedCount = 0;          // 0, 1 or 2 derived-version slots filled
    bool chainHasCurrent = false;  // the version chain has a current version
};

// Both languages have current sections (list of contents, report).
bool languageRuleA(const SectionTotals& totals);
// Both languages have current or flagged sections (range prints).
bool languageRuleB(const SectionTotals& totals);

bool canRetire(const RowFacts& row);
bool canRestore(const RowFacts& row);
// 32777 and 32842.
bool headerButtonsEnabled(int sectionCount, bool headerWindowOpen, bool viewHeaderSectionLayout);
// 32850: not for a master distribution project.
bool headerToggleEnabled(int projectType);
// The string number of 32850's entry.
int headerToggleString(bool headerWindowOpen);

// The language of a same / other command as the choice passed on: 1
// English, 2 French.
int sameLanguageChoice(int cachedLanguage);
int otherLanguageChoice(int cachedLanguage);
// "English Sections" and the like for the language of the choice.
std::string languageMenuText(int choice);

}  // namespace project_rules
