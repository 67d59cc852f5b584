/*
 * Decides which section commands a project list row offers, from two snapshots taken beforehand.
 * RowFacts holds what the row shows (heading or section, open, current, derived count), and
 * SectionFacts holds what the store records about the section and its project. The factories read
 * the store through KVTPIO; the rules below them look only at the snapshots and their arguments,
 * so both snapshots must be taken afresh once a section opens, closes or changes version.
 */
#include "workspace/commands/SectionCommandRules.h"

#include "platform/MessageTexts.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionRef.h"
#include "workspace/dialogs/OutputDialogModels.h"

namespace {

// Both bits of 0x81 must be set: flags 0x83 count as French, 0x80 or 0x01 alone do not.
bool frenchFormat(const SectionRecord& r) { return (r.format.flags & 0x81) == 0x81; }

// One row, a current version, not open.
bool oneFreeCurrentRow(const RowFacts& row) {
    return row.sectionRow() && !row.multiple && row.isCurrentVersion && row.isNotOpen;
}

constexpr int kMasterDistribution = 6;
constexpr int kExternalState = 7;

}  // namespace

// When the code does not resolve or has no retired stamp, the facts go back early with only code,
// multiple and divisionRow set; the rest keep their defaults.
RowFacts RowFacts::ofSection(KVTPIO& pio, codenum code, int rowImage, bool multiple) {
    RowFacts f;
    f.code = code;
    f.multiple = multiple;
    f.divisionRow = -1;
    const SectionRef ref = SectionRef::resolve(pio, code);
    const DateTimeStamp* retired = pio.getRetiredStamp(code);
    if (!ref || !retired) return f;
    f.rowImage = rowImage;
    // A superseded section counts as open here even when no session holds it, so rules that need a
    // free row refuse it.
    f.isNotOpen = !ref.isOpen() && ref.record->state != SectionEntry::kStateSuperseded;
    f.isCurrentVersion = !retired->isSet();
    // Each nonzero link adds one, so the count runs from 0 to 2.
    f.derivedCount = (ref.state->firstDerived[ref.index] != 0) + (ref.state->secondDerived[ref.index] != 0);
    return f;
}

RowFacts RowFacts::ofHeading(int bucket, int rowImage, bool multiple) {
    RowFacts f;
    f.rowImage = rowImage;
    f.divisionRow = bucket;
    f.multiple = multiple;
    return f;
}

SectionFacts SectionFacts::read(KVTPIO& pio, codenum code) {
    SectionFacts s;
    const SectionRef ref = SectionRef::resolve(pio, code);
    if (!ref) return s;
    const SectionRecord& r = *ref.record;
    s.entryType = r.entryType;
    s.kind = r.kind;
    s.state = r.state;
    s.flags = r.flags;
    s.languageMask = r.languageMask;
    s.languageValue = r.languageValue;
    s.ownFrench = frenchFormat(r);
    s.number2004 = r.number[5] != 0;
    s.projectType = ref.slot->header->projectType;
    s.projectLanguage = ref.slot->header->language != 0 ? 1 : 0;
    // The first link whose record can be read decides the language. With two derived sections the
    // second is consulted only if the first has no record.
    for (std::uint16_t link : {ref.state->firstDerived[ref.index], ref.state->secondDerived[ref.index]}) {
        if (link == 0) continue;
        if (const SectionRecord* d = pio.getSectionRecord(fullCode(link, code))) {
            s.derivedLanguage = frenchFormat(*d) ? 1 : 0;
            break;
        }
    }
    codenum current = kNoSection;
    s.chainHasCurrent = pio.getCurrentVersion(code, current);
    return s;
}

namespace SectionCommandRules {

// With one derived section, a kind 1 section stays editable only while that one is in the other
// language: project language 1 and derived language 0 allows it, 1 and 1 does not.
bool edit(const RowFacts& row, const SectionFacts& s) {
    if (!row.sectionRow() || row.multiple || !row.isCurrentVersion) return false;
    if (!row.isNotOpen) return true;  // closes its session or clears the stale mark
    if (s.kind == 1 && s.projectType == kMasterDistribution) return false;
    if (row.derivedCount == 0) return true;
    if (s.kind != 1 || row.derivedCount >= 2) return false;
    return s.derivedLanguage != s.projectLanguage;
}

// Mirrors edit() for the other language: with one derived section exactly one of the two commands
// is offered on a free row, with none both are, with two neither.
bool editOtherLanguage(const RowFacts& row, const SectionFacts& s) {
    if (!oneFreeCurrentRow(row) || s.kind != 1 || s.projectType == kMasterDistribution) return false;
    if (row.derivedCount == 0) return true;
    if (row.derivedCount >= 2) return false;
    return s.derivedLanguage == s.projectLanguage;
}

// A current version with exactly one derived section can't be retired; none or both is accepted. A
// retired version that has derived sections can come back only while its chain has no current
// version.
bool retireOrRestore(const RowFacts& row, const SectionFacts& s) {
    if (!row.sectionRow() || row.multiple || !row.isNotOpen) return false;
    if (row.isCurrentVersion) return row.derivedCount == 0 || row.derivedCount == 2;
    return row.derivedCount == 0 || !s.chainHasCurrent;
}

bool copyToProject(int selectedNotBusy) { return selectedNotBusy >= 1; }

MenuState exportWord(const RowFacts& row, const SectionFacts& s) {
    if (row.headingRow()) return {true, namedText("cmd.exportword.division", "Division: RTF for Word")};
    if (!row.sectionRow()) return {};
    if (s.kind == 0 || s.kind == 1) return {true, {}};
    if (s.kind == 5) return {true, namedText("cmd.exportword.external", "External File")};
    return {};
}

// True means greyed, the reverse of the other rules. For section rows choice is filled in before
// the checks, so it is updated even when the answer is greyed; headings 0 and 57 and rows that are
// neither kind leave it untouched.
bool exportPopupGreyed(const RowFacts& row, const SectionFacts& s, int defaultFilter, OutputChoice& choice) {
    if (row.headingRow()) {
        if (row.divisionRow == 0 || row.divisionRow == 57) return true;
        choice.shownLanguage = s.projectLanguage;
        choice.filterChoice = defaultFilter;
        return false;
    }
    if (!row.sectionRow()) return true;
    choice.shownLanguage = s.kind == 1 ? s.projectLanguage : (s.ownFrench ? 1 : 0);
    choice.filterChoice = defaultFilter;
    if (row.multiple || !row.isNotOpen) return true;
    if (s.kind == 5 && !(s.flags & 0x20)) return true;
    // The value bit counts only when the mask bit is set: mask 0x08 with value 0 greys the popup,
    // mask 0 never does here.
    if ((s.languageMask & 0x08) && !(s.languageValue & 0x08)) return true;
    return false;
}

MenuState exportEditor(const RowFacts& row, const SectionFacts& s) {
    if (row.headingRow()) {
        if (row.divisionRow == 57) return {};
        return {true, namedText("cmd.exporteditor.division", "Division: KVT-Edit/Plus")};
    }
    if (!row.sectionRow()) return {};
    return {s.kind == 0 || s.kind == 1, {}};
}

bool upperCaseTitles(const RowFacts& row, const SectionFacts& s) {
    return oneFreeCurrentRow(row) && s.kind != 1 && s.kind != 5;
}

bool renumberSection(const RowFacts& row, const SectionFacts& s) {
    return upperCaseTitles(row, s) && !(s.flags & 0x04);
}

MenuState print(const RowFacts& row, const SectionFacts& s) {
    if (row.headingRow()) {
        if (row.divisionRow == 57) return {};
        return {true, namedText("cmd.print.division", "Entire Division")};
    }
    if (!oneFreeCurrentRow(row)) return {};
    if (s.state != kExternalState) return {true, {}};
    // Unlike the export popup, a clear mask bit refuses here: the flag, the mask bit and the value
    // bit must all be set.
    return {(s.flags & 0x20) && (s.languageMask & 0x10) && (s.languageValue & 0x10), {}};
}

// Open, retired and multiply selected rows pass too; only the state is checked.
bool printFirstPage(const RowFacts& row, const SectionFacts& s) {
    return row.sectionRow() && s.state != kExternalState;
}

// Modes do not follow id order: 32808 gives 11 and 32807 gives 12. Ids outside the table give
// nullopt, which runModeEnabled() turns into a refusal.
std::optional<int> runModeOf(int id) {
    switch (id) {
    case 32800: return 1;   // REPLACE
    case 32797: return 2;   // UPSTDS
    case 32798: return 3;   // SPELL
    case 32802: return 6;   // DROPSPEC
    case 32803: return 7;   // DROPOPT
    case 32804: return 8;   // REFORM
    case 32805: return 9;   // RENUMB
    case 32806: return 10;  // SEPAR_Y
    case 32808: return 11;  // SEPAR_N
    case 32807: return 12;  // UNSEPAR
    case 32809: return 13;  // EXECFILE
    default: return std::nullopt;
    }
}

bool runModeEnabled(int id) {
    if (!runModeOf(id)) return false;
    // These four ids have a run mode (2, 3, 1 and 6) yet stay disabled.
    return id != 32797 && id != 32798 && id != 32800 && id != 32802;
}

std::string languageLine(int shownLanguage) { return languageSummaryText(shownLanguage); }

std::string filterLine(bool showsFilter, int filterChoice) {
    if (showsFilter) return filterSummaryText(filterChoice);
    return namedText("out.filter.none", "Filter to: n/a");
}

}  // namespace SectionCommandRules
