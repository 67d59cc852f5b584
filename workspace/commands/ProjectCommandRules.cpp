/*
 * Decides from plain values when the window's commands are enabled and which language their
 * entries name. Nothing here reads the window or the store.
 */
#include "workspace/commands/ProjectCommandRules.h"

#include "platform/MessageTexts.h"
#include "workspace/projectwindow/PFileViewers.h"

namespace project_rules {

bool languageRuleA(const SectionTotals& totals) { return totals.count[0] > 0 && totals.count[3] > 0; }

bool languageRuleB(const SectionTotals& totals) {
    return totals.count[0] + totals.count[1] > 0 && totals.count[3] + totals.count[4] > 0;
}

// A count of 1 is refused: either both derived slots are filled or neither is.
bool canRetire(const RowFacts& row) {
    return row.oneRow && row.hasSection && row.isCurrentVersion && row.isNotOpen &&
           (row.derivedCount == 0 || row.derivedCount == 2);
}

// With derived versions, a retired section may return only while its chain has no current version;
// without them the chain does not matter.
bool canRestore(const RowFacts& row) {
    return row.oneRow && row.hasSection && row.isNotOpen && !row.isCurrentVersion &&
           (row.derivedCount == 0 || !row.chainHasCurrent);
}

bool headerButtonsEnabled(int sectionCount, bool headerWindowOpen, bool viewHeaderSectionLayout) {
    return sectionCount > 0 && headerWindowOpen && !viewHeaderSectionLayout;
}

bool headerToggleEnabled(int projectType) { return projectType != 6; }

int headerToggleString(bool headerWindowOpen) { return headerWindowOpen ? 32833 : 32832; }

// A cached 0 gives 1 here and 2 from otherLanguageChoice; a nonzero value gives 2 and 1.
int sameLanguageChoice(int cachedLanguage) { return cachedLanguage != 0 ? 2 : 1; }

int otherLanguageChoice(int cachedLanguage) { return cachedLanguage != 0 ? 1 : 2; }

std::string languageMenuText(int choice) {
    return choice == 2 ? namedText("cmd.sections.french", "French Sections")
                       : namedText("cmd.sections.english", "English Sections");
}

}  // namespace project_rules
