#include "workspace/projectwindow/PFileViewers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/MessageTexts.h"
#include "store/DivisionState.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionCriteria.h"
#include "store/SectionRecord.h"
#include "store/SettingsBlock.h"
#include "workspace/divisiontitles/DivisionTitleSource.h"

namespace {

constexpr std::string_view kLetters = "ABCDEFGZ";
constexpr char kBullet = '\x95';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string fixedText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The language the list shows, counted the same way in the totals.
bool isFrenchRecord(const SectionRecord& r) { return KVTPIO::isFrenchVersion(r); }

SectionCriteria fillCriteria() {
    SectionCriteria c;
    c.count = 3;
    c.terms[0] = SectionCriteria::Term{};
    c.terms[1] = SectionCriteria::Term{};
    c.terms[1].entryType = SectionEntry::kEntryLinkedProject;
    c.terms[2] = SectionCriteria::Term{};
    c.terms[2].entryType = 3;
    c.terms[2].kind = 5;
    c.terms[2].state = 7;
    c.terms[2].flagMask = 0x08;
    return c;
}

}  // namespace

PFileViewers::PFileViewers(KVTPIO& pio, const SettingsBlock& settings, DivisionTitleSource* titles)
    : pio_(pio), settings_(settings), titles_(titles ? titles : &fallbackTitles_), french_(settings.InterfaceFrench != 0) {
    for (std::size_t i = 0; i < columnOrder.size(); ++i) {
        const int v = settings.FileListColumnOrderIndices[i];
        columnOrder[i] = v >= 0 && v < 8 ? v : static_cast<int>(i);
    }
}

int PFileViewers::divisionBucket(std::string_view number, int state) {
    if (state == 7) return kExternalBucket;
    int bucket = kOtherBucket;
    if (number.size() == 5 && (isDigit(number[0]) || kLetters.find(number[0]) != std::string_view::npos) &&
        std::all_of(number.begin() + 1, number.end(), isDigit)) {
        const auto letter = kLetters.find(number[0]);
        bucket = letter != std::string_view::npos ? 49 + static_cast<int>(letter)
                                                  : (number[0] - '0') * 10 + (number[1] - '0');
    } else if (number.size() == 6 && number[0] >= '0' && number[0] <= '4' &&
               std::all_of(number.begin(), number.end(), isDigit)) {
        bucket = (number[0] - '0') * 10 + (number[1] - '0');
    }
    // Two digits above 48 are no division of the catalogue (letters are).
    if (bucket > 48 && isDigit(number.empty() ? 'x' : number[0])) bucket = kOtherBucket;
    return bucket;
}

std::string PFileViewers::bucketText(int bucket) {
    char head[16];
    if (bucket <= 48) std::snprintf(head, sizeof head, "%2.2d ", bucket);
    else if (bucket <= 56) std::snprintf(head, sizeof head, "%c  ", kLetters[static_cast<std::size_t>(bucket - 49)]);
    else std::snprintf(head, sizeof head, "%s", bucket == kExternalBucket ? "EX " : "?? ");
    return std::string(head) + std::string(8, kBullet);
}

int PFileViewers::stateImage(int state, bool open, const SectionRecord& entry, std::string* text, bool removed,
                             bool viewSaveOver) {
    // The state's word in the interface language (its table's text).
    auto say = [&](const char* key, const char* english) {
        if (text) *text = namedText(key, english);
    };
    int icon = 0;
    switch (state) {
    case 0:
        icon = open ? 2 : entry.kind == 1 ? 7 : 6;
        if (entry.kind == 1) say("view.state.structured", "Structured");
        else say("view.state.master", "Master");
        break;
    case 1: icon = open ? 2 : 6; say("view.state.imported", "Imported"); break;
    case 2: icon = open ? 2 : 8; say("view.state.filtered", "Filtered"); break;
    case 3:
    case 4:
        icon = open ? 2 : (entry.flags & 0x01) ? 9 : (entry.flags & 0x02) ? 10 : (entry.flags & 0x04) ? 11 : 1;
        if (state == 3) say("view.state.section", "Section");
        else say("view.state.edited", "Edited");
        break;
    case 5: icon = 3; say("view.state.saved", "Saved"); break;
    case 6: icon = viewSaveOver ? 4 : 0; say("view.state.invalid", "INVALID"); break;
    case 7:
        icon = (entry.flags & 0x08) ? ((entry.flags & 0x20) ? 14 : (entry.flags & 0x40) ? 13 : 12) : 15;
        if (icon == 13) say("view.state.deletion", "Deletion");
        else say("view.state.external", "External");
        break;
    case 8: icon = 16; say("view.state.division", "Division"); break;
    case 9: icon = 17; say("view.state.project", "Project"); break;
    case 10: icon = 18; say("view.state.project", "Project"); break;
    case 12: icon = 4; if (text) text->clear(); break;
    default: icon = 0; if (text) text->clear(); break;
    }
    if (removed) say("view.state.removed", "Removed");
    return icon;
}

std::string PFileViewers::languageLetter(const SectionRecord& r, bool french) {
    const char* english = french ? "A" : "E";
    const char* both = french ? "D" : "B";
    if (r.kind == SectionEntry::kKindMaster) return both;
    bool isFrench = false;
    if (r.languageMask & 0x01) isFrench = (r.languageValue & 0x01) != 0;
    else if (r.kind == 5 || r.kind == 8) return both;
    else isFrench = isFrenchRecord(r);
    return isFrench ? "F" : english;
}

std::string PFileViewers::releaseName(int index) {
    if (index < 1 || index > 34) return "unknown";
    static const char* const kFirst[] = {"1996-01", "1996-02", "1997-01", "1998-01", "1999-01",
                                         "2000-01", "2001-01", "2002-01", "2003-01"};
    if (index <= 9) return kFirst[index - 1];
    if (index == 34) return "2010-01";
    const int k = index - 10;  // 2004-01 .. 2009-04
    char text[16];
    std::snprintf(text, sizeof text, "%d-%2.2d", 2004 + k / 4, k % 4 + 1);
    return text;
}

codenum PFileViewers::codeOfKey(RowKey key) const {
    return static_cast<codenum>((((slot_ - 1) & 7) << 12) | ((key >> 28) & 0xFFF));
}

bool PFileViewers::isRemoved(codenum code) {
    const DateTimeStamp* retired = pio_.getRetiredStamp(code);
    if (!retired || !retired->isSet()) return false;
    const DivisionState* st = pio_.slotAt(codeSlot(code))->divisions->stateOf(codeDivision(code));
    const auto at = static_cast<std::size_t>(codeSection(code) - 1);
    return st->firstDerived[at] == 0 && st->secondDerived[at] == 0;
}

int PFileViewers::collectSectionTotals(SectionTotals* totals, bool skipRetired, bool skipStructured, bool grouped,
                                       std::array<int, kBuckets>* bucketCounts) {
    if (totals) *totals = SectionTotals{};
    pio_.clearSectionListIndexes(slot_);
    int depth = 0;
    std::int16_t position = 0;
    const SectionCriteria criteria = fillCriteria();
    for (codenum c = pio_.firstSection(slot_, skipRetired, criteria); !isNoSection(c);
         c = pio_.nextSection(c, skipRetired, criteria)) {
        const SectionRecord* r = pio_.getSectionRecord(c);
        if (!r) continue;
        if (r->kind == SectionEntry::kKindMaster && skipStructured) {
            if (totals) ++totals->count[9];
            continue;
        }
        if (r->state == 6 && !settings_.ViewSaveOverSections) {
            if (totals) ++totals->count[10];
            continue;
        }
        const bool retired = r->retired.isSet();
        if (!retired) {
            const int d = (r->level2 & 0x80) ? 5 : (r->level1 & 0x80) ? 4 : r->number[5] ? 3 : 1;
            depth = std::max(depth, d);
            if (totals && grouped && bucketCounts) {
                const int b = divisionBucket(fixedText(r->number.data(), r->number.size()), r->state);
                if ((*bucketCounts)[static_cast<std::size_t>(b)]++ == 0) ++totals->count[7];
            }
        }
        pio_.setSectionListIndex(c, ++position);
        if (!totals) continue;
        if (r->kind == SectionEntry::kKindMaster) ++totals->count[6];
        else if (r->state == 7) ++totals->count[8];
        else {
            const int base = isFrenchRecord(*r) ? 3 : 0;
            ++totals->count[static_cast<std::size_t>(base + (retired ? 2 : (r->flags & 0x04) ? 1 : 0))];
        }
    }
    return depth;
}

std::string PFileViewers::rowNumberText(const SectionRecord& r) const {
    return r.number[5] ? r.formatNumber() : fixedText(r.number.data(), r.number.size());
}

std::string PFileViewers::numberKey(const SectionRecord& r) const {
    std::string key(r.number.data(), 5);
    for (char& ch : key)
        if (!ch) ch = ' ';
    if (r.number[5]) {
        char levels[8];
        key += r.number[5];
        if (r.level1 & 0x80) std::snprintf(levels, sizeof levels, "%2.2d", r.level1 & 0x7F);
        else std::strcpy(levels, "  ");
        key += levels;
        if (r.level2 & 0x80) std::snprintf(levels, sizeof levels, "%2.2d", r.level2 & 0x7F);
        else std::strcpy(levels, "  ");
        key += levels;
    } else {
        key += "     ";
    }
    return key;
}

void PFileViewers::refresh(const Options& options, int sortColumn) {
    if (sortColumn == 99 || sortColumn < 0 || sortColumn > 7) sortColumn = 0;
    options_ = options;
    if (sortColumn != 0) options_.groupByDivision = false;
    rows_.clear();
    nodes_.clear();
    indexed_ = false;
    divisionCounts_.fill(0);
    capacityPlaces_ = -1;
    if (pio_.checkSlot(slot_) != 0) return;
    const ProjectSlot* ps = pio_.slotAt(slot_);
    if (options_.groupByDivision) titles_->loadLanguage(ps->header ? ps->header->language : 0);

    const bool skipRetired = !options_.showRetired;
    const bool skipStructured = options_.hasFrame && !options_.showStructured;
    const DivisionTable& table = *ps->divisions;
    if (table.count >= 13) capacityPlaces_ = 64 * (table.count - 1) + table.blockOf(table.count)->sectionCount;

    // Root: the project name; without section nodes in the tree, only a
    // current structured section's number.
    TreeNode root;
    root.kind = TreeNodeKind::Root;
    if (settings_.ShowSectionsInTree) {
        if (ps->header) root.label = fixedText(ps->header->name.data(), ps->header->name.size());
        nodes_.push_back(root);
    } else if (const SectionRecord* cr = isNoSection(currentCode) ? nullptr : pio_.getSectionRecord(currentCode);
               cr && cr->kind == SectionEntry::kKindMaster) {
        root.label = cr->formatNumber();
        nodes_.push_back(root);
    }

    const int depth = collectSectionTotals(&totals_, skipRetired, skipStructured, options_.groupByDivision,
                                           &divisionCounts_);
    const auto& t = totals_.count;
    const int summaryBase = t[7] >= 1 ? t[0] + t[1] + t[2] + t[3] + t[4] + t[5] + t[6] + t[8] : 0;
    catalogue_ = depth == 1 ? 1995 : 2004;
    titles_->setCatalogue(catalogue_);
    depthChanged_ = depth != numberingDepth_;
    numberingDepth_ = depth;

    // One look-up of the user for the whole fill.
    userOnComputer_.clear();
    FamilyIndex families;
    const SectionCriteria criteria = fillCriteria();
    for (codenum x = pio_.firstSection(slot_, skipRetired, criteria); !isNoSection(x);
         x = pio_.nextSection(x, skipRetired, criteria)) {
        const SectionRecord* r = pio_.getSectionRecord(x);
        if (!r) continue;
        if (r->kind == SectionEntry::kKindMaster && skipStructured) continue;
        if (r->state == 6 && !settings_.ViewSaveOverSections) continue;
        const std::uint16_t base = pio_.getBaseCode(x);
        const std::uint16_t master = pio_.getMasterCode(x);
        const RowKey key = makeKey(master, base, x);
        if (settings_.ShowSectionsInTree && r->kind != 5) addTreeNodes(x, *r, key, families);
        addRow(x, *r, key);
    }
    if (options_.groupByDivision) {
        int added = 0;
        for (int b = 0; b < kBuckets; ++b)
            if (divisionCounts_[static_cast<std::size_t>(b)] > 0) addSummaryRow(b, summaryBase + ++added);
    }
    sortRows(sortColumn);
}

std::string PFileViewers::rowText(std::size_t row, int column) const {
    if (row >= rows_.size() || column < 0 || column > 7) return {};
    return rows_[row].text[static_cast<std::size_t>(column)];
}

std::string PFileViewers::nodeLabel(std::size_t node) const {
    return node < nodes_.size() ? nodes_[node].label : std::string();
}

std::string PFileViewers::hiddenCountText() const {
    const int n = totals_.count[9];
    return n <= 999 ? std::to_string(n) : "****";
}

void PFileViewers::addRow(codenum code, const SectionRecord& r, RowKey key) {
    const int slotNo = codeSlot(code);
    const DivisionState* st = pio_.slotAt(slotNo)->divisions->stateOf(codeDivision(code));
    const bool open = st->isOpen(codeSection(code));
    const bool retired = r.retired.isSet();
    const bool removed = isRemoved(code);
    int state = r.state;
    if (r.entryType == SectionEntry::kEntryLinkedProject && !open && !retired)
        state = pio_.getLinkedProjectSlot(code) != DivisionState::kNoLinkedSlot ? 9 : 10;
    std::string history;
    const int icon = stateImage(state, open, r, &history, removed, settings_.ViewSaveOverSections != 0);
    if (icon == 0) return;

    ListRow row;
    row.code = code;
    row.icon = icon;
    row.indent = (retired ? 1 : 0) + (options_.groupByDivision ? 1 : 0);
    row.dimmed = retired;
    row.marked = r.mark != 0;
    row.selected = code == selectCode;
    row.text[0] = rowNumberText(r);
    row.text[1] = languageLetter(r, french_);
    row.text[2] = r.releaseIndex != 0 && (r.kind == 1 || r.state == 0) ? releaseName(r.releaseIndex) : history;
    if (r.userNumber > 0) {
        char text[16];
        if (settings_.ShowUserNameOverUserNumber) std::snprintf(text, sizeof text, "%8s", "UserName");
        else std::snprintf(text, sizeof text, "%4.4d", r.userNumber);
        row.text[3] = text;
    }
    if (r.stamp.isSet()) row.text[4] = r.stamp.dateText() + "  " + r.stamp.timeText();
    if (r.kind != 1) {
        const bool blankWhenZero = r.kind == 5 || (r.kind == 8 && r.state == 8);
        // Byte 33 of the record: the page count the editor reports.
        const int pages = r.attributeUse;
        if (!(blankWhenZero && pages == 0)) row.text[5] = std::to_string(pages);
    }
    row.text[6] = fixedText(r.headerDate.data(), r.headerDate.size());
    row.text[7] = fixedText(r.title.data(), r.title.size());

    const std::uint16_t base = static_cast<std::uint16_t>((key >> 40) & 0xFFF);
    const char group = r.state == 7 ? (options_.groupByDivision ? 'y' : '9') : '?';
    std::uint16_t position = 0;
    // Every version sorts under the number of its chain's newest version.
    std::string sortNumber = row.text[0];
    if (base != kNoCode12) {
        const codenum newest = fullCode(base, code);
        position = static_cast<std::uint16_t>(std::max<int>(0, pio_.getSectionListIndex(newest)));
        if (const SectionRecord* nr = pio_.getSectionRecord(newest)) sortNumber = rowNumberText(*nr);
    }
    row.key = (key & ~RowKey(0xFFFFFF)) | (RowKey(static_cast<unsigned char>(group)) << 16) | position;
    row.sortKey = sortNumber;
    rows_.push_back(std::move(row));
}

void PFileViewers::addSummaryRow(int bucket, int position) {
    ListRow row;
    row.summary = true;
    row.bucket = bucket;
    row.icon = 16;
    row.text[0] = bucketText(bucket);
    row.text[2] = namedText("view.state.division", "Division");
    if (row.text[0].rfind("EX", 0) != 0) {
        const char first = row.text[0][0];
        if (kLetters.find(first) != std::string_view::npos) row.text[7] = titles_->title("PB");
        else row.text[7] = titles_->title(std::string_view(row.text[0]).substr(0, 2));
    }
    row.key = (RowKey(0x80000000u) << 32) | (RowKey(bucket & 0xFF) << 16) | static_cast<std::uint16_t>(position);
    row.sortKey = row.text[0];
    rows_.push_back(std::move(row));
}

std::string PFileViewers::versionLabel(codenum code, const SectionRecord& r, int icon) {
    std::string label = r.stamp.dateText() + " " + r.stamp.timeText();
    if (icon == 8) {
        if (r.languageMask & 0x06) {
            if ((r.languageMask & 0x02) && (r.languageValue & 0x02)) label += ": PUBLIC Filtering";
            else if ((r.languageMask & 0x04) && (r.languageValue & 0x04)) label += ": PRIVATE Filtering";
            else label.clear();
        } else {
            label += ": no filtering";
        }
    } else {
        if (userOnComputer_.empty()) userOnComputer_ = GetUserOnComputer();
        label += ": " + userOnComputer_;
    }
    std::uint16_t previous = 0;
    if (!pio_.getPreviousVersion(code, !settings_.ViewSaveOverSections, previous)) label += " [Not Compared]";
    return label;
}

void PFileViewers::addTreeNodes(codenum x, const SectionRecord& r, RowKey key, FamilyIndex& families) {
    const std::uint16_t base = static_cast<std::uint16_t>((key >> 40) & 0xFFF);
    const codenum family = base == kNoCode12 || r.kind == 1 ? x : fullCode(base, x);
    const SectionRecord* fr = family == x ? &r : pio_.getSectionRecord(family);
    if (!fr) fr = &r;
    const std::string letter = languageLetter(r, french_);
    char familyKey[40];
    std::snprintf(familyKey, sizeof familyKey, "%10.10s%s%4.4d|", numberKey(*fr).c_str(), letter.c_str(),
                  static_cast<int>(base));
    if (isRemoved(family) && !settings_.ViewRemovedSections) return;
    int familyNode = -1;
    const auto found = families.find(familyKey);
    if (found == families.end()) {
        TreeNode node;
        node.kind = TreeNodeKind::Family;
        node.parent = 0;
        node.code = family;
        node.key = makeKey(pio_.getMasterCode(family), pio_.getBaseCode(family), family);
        const std::string fletter = languageLetter(*fr, french_);
        node.label = rowNumberText(*fr) + "(" + fletter;
        if (fletter == (french_ ? "D" : "B"))
            node.label += ") - [" + namedText("view.state.structured", "Structured") + "]";
        else
            node.label += " - " + fixedText(fr->title.data(), fr->title.size());
        familyNode = static_cast<int>(nodes_.size());
        nodes_.push_back(std::move(node));
        families.emplace(familyKey, familyNode);
    } else {
        familyNode = found->second;
    }
    if (letter == (french_ ? "D" : "B")) return;
    TreeNode node;
    node.kind = TreeNodeKind::Version;
    node.parent = familyNode;
    node.code = x;
    node.key = key;
    const bool open = pio_.slotAt(codeSlot(x))->divisions->stateOf(codeDivision(x))->isOpen(codeSection(x));
    node.icon = stateImage(r.state, open, r, nullptr, false, settings_.ViewSaveOverSections != 0);
    node.label = versionLabel(x, r, node.icon);
    node.versionOrder = "0" + r.stamp.dateText() + "  " + r.stamp.timeText();
    nodes_.push_back(std::move(node));
}

void PFileViewers::sortRows(int column) {
    if (column == 99 || column < 0 || column > 7) column = 0;
    sortColumn_ = column;
    // The section order's text of a row; against a heading row, a section's
    // blank where the heading has its first one reads as "!" so that a
    // division's heading sorts ahead of its sections.
    auto sectionString = [](const ListRow& row, std::size_t headingBlank) {
        std::string text = row.sortKey;
        if (headingBlank != std::string::npos && headingBlank < text.size() && text[headingBlank] == ' ')
            text[headingBlank] = '!';
        const int groupBit = ((row.key >> 16) & 0xFF) == 'y' ? 1 : 0;
        char buf[64];
        std::snprintf(buf, sizeof buf, "%1.1d%-14.14s%3.3X%1.1s%3.3X", groupBit, text.c_str(),
                      row.summary ? 0u : static_cast<unsigned>((row.key >> 52) & 0xFFF),
                      row.summary ? "" : row.text[1].c_str(),
                      row.summary ? 0u : static_cast<unsigned>((row.key >> 40) & 0xFFF));
        return std::string(buf);
    };
    // Each row's sort texts are made once, not at every comparison.
    struct Entry {
        std::string section;  // the section order's text
        std::string tie;      // indent and "Last Edited"
        std::string pages;
        std::size_t blank = std::string::npos;  // heading rows: the first blank
    };
    const std::size_t n = rows_.size();
    std::vector<Entry> entries(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ListRow& row = rows_[i];
        Entry& e = entries[i];
        if (row.summary) e.blank = row.sortKey.find(' ');
        if (column == 0 || column == 1 || column == 2) {
            e.section = sectionString(row, std::string::npos);
            e.tie = std::to_string(row.indent) + row.text[4];
        } else if (column == 5) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "%5.5d", std::atoi(row.text[5].c_str()));
            e.pages = buf;
        }
    }
    auto compareSections = [&](std::size_t a, std::size_t b) {
        const ListRow& ra = rows_[a];
        const ListRow& rb = rows_[b];
        int c = 0;
        if (ra.summary == rb.summary) {
            c = entries[a].section.compare(entries[b].section);
        } else {
            const std::string sa = ra.summary ? entries[a].section : sectionString(ra, entries[b].blank);
            const std::string sb = rb.summary ? entries[b].section : sectionString(rb, entries[a].blank);
            c = sa.compare(sb);
        }
        if (c != 0) return c < 0 ? -1 : 1;
        c = entries[a].tie.compare(entries[b].tie);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    const auto col = static_cast<std::size_t>(column);
    auto compareText = [&](std::size_t a, std::size_t b) {
        const int c = rows_[a].text[col].compare(rows_[b].text[col]);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    };
    auto less = [&](std::size_t a, std::size_t b) {
        switch (column) {
        case 0: return compareSections(a, b) < 0;
        case 1:
        case 2: {
            const int c = compareText(a, b);
            return c != 0 ? c < 0 : compareSections(a, b) < 0;
        }
        case 5: return entries[a].pages < entries[b].pages;
        default: return compareText(a, b) < 0;
        }
    };
    indexed_ = false;
    std::vector<std::size_t> order(n);
    for (std::size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), less);
    std::vector<ListRow> sortedRows = std::move(spareRows_);
    sortedRows.clear();
    sortedRows.reserve(n);
    for (std::size_t i : order) sortedRows.push_back(std::move(rows_[i]));
    spareRows_ = std::move(rows_);
    rows_ = std::move(sortedRows);
    // Tree: families by label, versions newest first, each family followed
    // by its versions.
    if (nodes_.size() > 1) {
        std::vector<std::size_t> families;
        std::vector<std::vector<std::size_t>> versionsOf(nodes_.size());
        for (std::size_t i = 1; i < nodes_.size(); ++i) {
            if (nodes_[i].kind == TreeNodeKind::Family) families.push_back(i);
            else if (nodes_[i].kind == TreeNodeKind::Version && nodes_[i].parent > 0 &&
                     static_cast<std::size_t>(nodes_[i].parent) < nodes_.size())
                versionsOf[static_cast<std::size_t>(nodes_[i].parent)].push_back(i);
        }
        std::stable_sort(families.begin(), families.end(),
                         [&](std::size_t a, std::size_t b) { return nodes_[a].label < nodes_[b].label; });
        std::vector<TreeNode> sorted = std::move(spareNodes_);
        sorted.clear();
        sorted.reserve(nodes_.size());
        sorted.push_back(std::move(nodes_[0]));
        for (std::size_t f : families) {
            const int familyIndex = static_cast<int>(sorted.size());
            sorted.push_back(std::move(nodes_[f]));
            sorted.back().parent = 0;
            std::vector<std::size_t>& versions = versionsOf[f];
            std::stable_sort(versions.begin(), versions.end(), [&](std::size_t a, std::size_t b) {
                return nodes_[a].versionOrder > nodes_[b].versionOrder;
            });
            for (std::size_t v : versions) {
                sorted.push_back(std::move(nodes_[v]));
                sorted.back().parent = familyIndex;
            }
        }
        spareNodes_ = std::move(nodes_);
        nodes_ = std::move(sorted);
    }
}

std::vector<codenum> PFileViewers::sectionsByKey(int key) const {
    std::vector<codenum> codes;
    for (const ListRow& row : rows_) {
        if (row.summary) continue;
        const SectionRecord* r = pio_.getSectionRecord(row.code);
        if (!r) continue;
        if (key == kExternalBucket) {
            if (r->entryType == 3 && r->kind == 5 && r->state == 7 && (r->flags & 0x08)) codes.push_back(row.code);
            continue;
        }
        if (r->entryType != 0 || r->kind == 1 || r->state == 7) continue;
        if (key == -1 || divisionBucket(fixedText(r->number.data(), r->number.size()), r->state) == key)
            codes.push_back(row.code);
    }
    return codes;
}

std::vector<codenum> PFileViewers::selectedSections(const std::vector<int>& rowIndexes, bool excludeBusy,
                                                   bool onlyEdited) const {
    std::vector<codenum> codes;
    for (int index : rowIndexes) {
        if (index < 0 || static_cast<std::size_t>(index) >= rows_.size()) continue;
        const ListRow& row = rows_[static_cast<std::size_t>(index)];
        if (row.summary) continue;
        if (excludeBusy || onlyEdited) {
            const SectionRecord* r = pio_.getSectionRecord(row.code);
            if (!r || pio_.getSectionBuffer(row.code) != nullptr) continue;
            if (excludeBusy && r->state == SectionEntry::kStateSuperseded) continue;
            if (onlyEdited && r->state != 4) continue;
        }
        codes.push_back(row.code);
    }
    return codes;
}

int PFileViewers::markSelectedSections(int slot, const std::vector<int>& rowIndexes, int mode, bool allowMasters) {
    pio_.clearSectionMarks(slot);
    int marked = 0;
    for (codenum code : selectedSections(rowIndexes, false, false))
        if (pio_.getSectionMark(code) == 0) marked += pio_.markSection(code, mode, allowMasters);
    return marked;
}

bool PFileViewers::makeCurrent(int rowIndex) {
    current = CurrentRowFacts{};
    if (rowIndex < 0 || static_cast<std::size_t>(rowIndex) >= rows_.size()) return false;
    currentCode = kNoSection;
    const ListRow& row = rows_[static_cast<std::size_t>(rowIndex)];
    if (row.summary) {
        current.rowImage = row.icon;
        current.divisionRow = row.bucket;
        return true;
    }
    currentCode = row.code;
    current.divisionRow = -1;
    const DateTimeStamp* retired = pio_.getRetiredStamp(row.code);
    const SectionRecord* r = pio_.getSectionRecord(row.code);
    if (!retired || !r) return true;
    current.rowImage = row.icon;
    current.isNotOpen = pio_.getSectionBuffer(row.code) == nullptr && r->state != SectionEntry::kStateSuperseded;
    current.isCurrentVersion = retired->isSet() ? 0 : 1;
    const DivisionState* st = pio_.slotAt(codeSlot(row.code))->divisions->stateOf(codeDivision(row.code));
    const auto at = static_cast<std::size_t>(codeSection(row.code) - 1);
    current.derivedCount = (st->firstDerived[at] != 0) + (st->secondDerived[at] != 0);
    return true;
}

int PFileViewers::rowOf(codenum code) const {
    if (!indexed_) indexRowsAndNodes();
    return rowIndex_[code12(code)];
}

int PFileViewers::nodeOf(codenum code) const {
    if (isNoSection(code)) return -1;
    if (!indexed_) indexRowsAndNodes();
    return nodeIndex_[code12(code)];
}

void PFileViewers::indexRowsAndNodes() const {
    // The first row and the first node showing each 12-bit code.
    indexed_ = true;
    rowIndex_.assign(4096, -1);
    nodeIndex_.assign(4096, -1);
    for (std::size_t i = rows_.size(); i-- > 0;)
        if (!rows_[i].summary) rowIndex_[code12(rows_[i].code)] = static_cast<int>(i);
    for (std::size_t i = nodes_.size(); i-- > 1;) {
        const bool hasChildren = i + 1 < nodes_.size() && nodes_[i + 1].parent == static_cast<int>(i);
        if (nodes_[i].kind == TreeNodeKind::Version || !hasChildren) nodeIndex_[code12(nodes_[i].code)] = static_cast<int>(i);
    }
}
