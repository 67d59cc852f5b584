/*
 * Fills, sorts and answers questions about the section list and the section tree of one project
 * slot. refresh walks the store once through collectSectionTotals, which numbers and counts the
 * sections and, while filling_ is set, has addTreeNodes and addRow make their nodes and rows. Rows
 * and nodes keep codes, icons and packed keys; their texts are read from the store when rowText or
 * nodeLabel is called. Sorting runs on 24-byte order keys made during the fill, which match the
 * rows by index until the first sort. The look-ups by code use an index that is built on first
 * need and dropped when rows move.
 */
#include "workspace/projectwindow/PFileViewers.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <map>

#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/DivisionState.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/SYSIO.h"
#include "store/SectionCriteria.h"
#include "store/SectionRef.h"
#include "store/SectionRecord.h"
#include "store/SettingsBlock.h"
#include "workspace/divisiontitles/DivisionTitleSource.h"

namespace {

// The place of a letter here gives its bucket, 49 plus the index: A is 49 and Z is 56.
constexpr std::string_view kLetters = "ABCDEFGZ";
constexpr char kBullet = '\x95';

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// strnlen stops at the field's end, so a field filled to its last byte needs no closing zero.
std::string fixedText(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// The language the list shows, counted the same way in the totals.
bool isFrenchRecord(const SectionRecord& r) { return KVTPIO::isFrenchVersion(r); }

// "%2.2d" of a number level's value (0-127).
std::size_t writeLevelDigits(char* out, std::uint8_t level) {
    // The top bit is the flag that the level is present and is masked off. At most 127 remains, so
    // a third digit can be nothing but 1: 7 gives "07" and 105 gives "105".
    int v = level & 0x7F;
    std::size_t n = 0;
    if (v >= 100) {
        out[n++] = '1';
        v -= 100;
    }
    out[n++] = static_cast<char>('0' + v / 10);
    out[n++] = static_cast<char>('0' + v % 10);
    return n;
}

// ".%2.2d" of a level.
std::size_t writeLevel(char* out, std::uint8_t level) {
    out[0] = '.';
    return 1 + writeLevelDigits(out + 1, level);
}

// The number as the list shows it (SectionRecord::formatNumber for a
// six-character number, else the stored text), written without a string:
// at most 15 characters (a second level of three digits).
std::size_t writeNumber(const SectionRecord& r, char* out) {
    // Without a sixth character the stored text is copied as it is and the levels are not looked
    // at. No closing zero is written in either case; the caller must use the returned length.
    if (!r.number[5]) {
        const std::size_t n = strnlen(r.number.data(), r.number.size());
        std::memcpy(out, r.number.data(), n);
        return n;
    }
    std::size_t n = 0;
    for (std::size_t pair = 0; pair < 3; ++pair) {
        if (pair > 0) out[n++] = ' ';
        for (std::size_t i = 2 * pair; i < 2 * pair + 2 && r.number[i] != '\0'; ++i) out[n++] = r.number[i];
    }
    // Length 8 means that all six characters were there, as in "03 30 00". A first level of 13
    // makes it "03 30 00.13", which is 11 long, and then a second level may follow. A first level
    // of three digits gives 12, so the second is left off.
    if (n == 8 && (r.level1 & 0x80)) {
        n += writeLevel(out + n, r.level1);
        if (n == 11 && (r.level2 & 0x80)) n += writeLevel(out + n, r.level2);
    }
    return n;
}

// Gives the language letter in the interface's own terms: F, E and B in English, F, A and D in
// French. Other code compares the result with B or D to recognise an entry that belongs to both
// languages.
char languageChar(const SectionRecord& r, bool french) {
    const char both = french ? 'D' : 'B';
    if (r.kind == SectionEntry::kKindMaster) return both;
    bool isFrench = false;
    // Bit 0 of the mask says that bit 0 of the value holds the language. Without it kinds 5 and 8
    // count as both, and other kinds go by the record's version.
    if (r.languageMask & 0x01) isFrench = (r.languageValue & 0x01) != 0;
    else if (r.kind == 5 || r.kind == 8) return both;
    else isFrench = isFrenchRecord(r);
    return isFrench ? 'F' : french ? 'A' : 'E';
}

using OrderBytes = std::array<unsigned char, 24>;

// Keys are written byte by byte where they are kept, then turned into
// big-endian words, so that comparing words compares the bytes.
unsigned char* bytesOf(std::array<std::uint64_t, 3>& words) { return reinterpret_cast<unsigned char*>(words.data()); }

// Call this once for each finished key. On a little-endian machine a second call would swap the
// words back and spoil the comparison.
void toOrderWords(std::array<std::uint64_t, 3>& words) {
    if constexpr (std::endian::native == std::endian::little)
        for (std::uint64_t& w : words) w = __builtin_bswap64(w);
}

// Writes the low 12 bits as three hex digits, 0x1A as "01A". In ASCII the digits stand before A to
// F, so comparing the characters compares the numbers.
void putHex3(unsigned char* b, std::size_t at, unsigned v) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    b[at] = static_cast<unsigned char>(kHex[(v >> 8) & 0xF]);
    b[at + 1] = static_cast<unsigned char>(kHex[(v >> 4) & 0xF]);
    b[at + 2] = static_cast<unsigned char>(kHex[v & 0xF]);
}

// Word by word: the arrays' own operators compare through memcmp calls.
int compareWords(const std::array<std::uint64_t, 3>& a, const std::array<std::uint64_t, 3>& b) {
    if (a[0] != b[0]) return a[0] < b[0] ? -1 : 1;
    if (a[1] != b[1]) return a[1] < b[1] ? -1 : 1;
    if (a[2] != b[2]) return a[2] < b[2] ? -1 : 1;
    return 0;
}

// A stable sort that merges the ascending runs it finds: rows mostly come
// in the store's order, in few runs, and then cost about one comparison
// each.  Many runs: an ordinary stable sort.
// bounds: where each run starts, then n.
template <class It, class Less>
void mergeRuns(It first, It last, Less less, std::vector<std::size_t>& bounds) {
    const auto n = static_cast<std::size_t>(last - first);
    // More than about one run for 16 items makes the merging rounds too dear: with 160 items the
    // limit is 11 runs. The bounds must hold at least one entry, or the subtraction wraps round.
    if (bounds.size() - 1 > n / 16 + 1) {
        std::stable_sort(first, last, less);
        return;
    }
    // Each round merges neighbouring runs in pairs and rewrites the bounds in place. Bounds 0, 4,
    // 9, 12 become 0, 9, 12 and then 0, 12, where the loop ends.
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        std::size_t kept = 1;
        for (std::size_t r = 0; r + 2 <= runs; r += 2) {
            std::inplace_merge(first + static_cast<std::ptrdiff_t>(bounds[r]),
                               first + static_cast<std::ptrdiff_t>(bounds[r + 1]),
                               first + static_cast<std::ptrdiff_t>(bounds[r + 2]), less);
            // The write position stays behind the bounds still to be read, so one vector serves
            // for both.
            bounds[kept++] = bounds[r + 2];
        }
        // With an odd number of runs the last has no partner and is carried into the next round.
        if (runs % 2 == 1) bounds[kept++] = bounds[runs];
        bounds.resize(kept);
    }
}

template <class It, class Less>
void sortByRuns(It first, It last, Less less, std::vector<std::size_t>& bounds) {
    const auto n = static_cast<std::size_t>(last - first);
    if (n < 2) return;
    bounds.clear();
    bounds.push_back(0);
    // A run breaks where an item sorts strictly before the one ahead of it. Equal items stay in
    // one run, which keeps the sort stable.
    for (std::size_t i = 1; i < n; ++i)
        if (less(first[i], first[i - 1])) bounds.push_back(i);
    bounds.push_back(n);
    mergeRuns(first, last, less, bounds);
}

SectionCriteria fillCriteria() {
    SectionCriteria c;
    c.count = 3;
    c.terms[0] = SectionCriteria::Term{};
    c.terms[1] = SectionCriteria::Term{};
    c.terms[1].entryType = SectionEntry::kEntryLinkedProject;
    c.terms[2] = SectionCriteria::Term{};
    // These four values are the same ones sectionsByKey tests for the external bucket.
    c.terms[2].entryType = 3;
    c.terms[2].kind = 5;
    c.terms[2].state = 7;
    c.terms[2].flagMask = 0x08;
    return c;
}

}  // namespace

PFileViewers::PFileViewers(KVTPIO& pio, const SettingsBlock& settings, DivisionTitleSource* titles)
    : pio_(pio), settings_(settings), titles_(titles ? titles : &fallbackTitles_), french_(settings.InterfaceFrench != 0) {
    // A stored index outside 0 to 7 is replaced by the column's own place, so the order can be
    // used as an index without a further test.
    for (std::size_t i = 0; i < columnOrder.size(); ++i) {
        const int v = settings.FileListColumnOrderIndices[i];
        columnOrder[i] = v >= 0 && v < 8 ? v : static_cast<int>(i);
    }
}

int PFileViewers::divisionBucket(std::string_view number, int state) {
    // State 7 goes to the external bucket whatever its number looks like.
    if (state == 7) return kExternalBucket;
    int bucket = kOtherBucket;
    if (number.size() == 5 && (isDigit(number[0]) || kLetters.find(number[0]) != std::string_view::npos) &&
        std::all_of(number.begin() + 1, number.end(), isDigit)) {
        // A letter and four digits go by the letter, so "A1010" gives 49. Five digits go by the
        // first two, so "03300" gives 3.
        const auto letter = kLetters.find(number[0]);
        bucket = letter != std::string_view::npos ? 49 + static_cast<int>(letter)
                                                  : (number[0] - '0') * 10 + (number[1] - '0');
    } else if (number.size() == 6 && number[0] >= '0' && number[0] <= '4' &&
               std::all_of(number.begin(), number.end(), isDigit)) {
        // Six digits go by the first two as well: "260500" gives 26.
        bucket = (number[0] - '0') * 10 + (number[1] - '0');
    }
    // Two digits above 48 are no division of the catalogue (letters are).
    if (bucket > 48 && isDigit(number.empty() ? 'x' : number[0])) bucket = kOtherBucket;
    return bucket;
}

std::string PFileViewers::bucketText(int bucket) {
    // Each head is three characters long: "03 " for 3, "A  " for 49. rowText takes the first two
    // characters as a title key, and headingOrder looks for the first blank, so both depend on
    // this form.
    char head[16];
    if (bucket <= 48) std::snprintf(head, sizeof head, "%2.2d ", bucket);
    else if (bucket <= 56) std::snprintf(head, sizeof head, "%c  ", kLetters[static_cast<std::size_t>(bucket - 49)]);
    else std::snprintf(head, sizeof head, "%s", bucket == kExternalBucket ? "EX " : "?? ");
    return std::string(head) + std::string(8, kBullet);
}

// Returns the icon for a state and, when text is given, its word. Icon 0 tells addRow to leave the
// section out of the list.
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
        // The flags are tested in order and the first one set wins: flags 0x03 give icon 9, not
        // 10. An open section shows icon 2 whatever its flags are.
        icon = open ? 2 : (entry.flags & 0x01) ? 9 : (entry.flags & 0x02) ? 10 : (entry.flags & 0x04) ? 11 : 1;
        if (state == 3) say("view.state.section", "Section");
        else say("view.state.edited", "Edited");
        break;
    case 5: icon = 3; say("view.state.saved", "Saved"); break;
    // With saved-over sections hidden the icon is 0, which keeps the section off the list.
    case 6: icon = viewSaveOver ? 4 : 0; say("view.state.invalid", "INVALID"); break;
    case 7:
        // Flag 0x08 leads to icons 12 to 14, and there 0x20 beats 0x40: 0x28 gives 14, 0x48 gives
        // 13 and 0x08 alone 12. Without 0x08 the icon is 15.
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
    // This comes after the switch because it replaces the word chosen there; the icon stays.
    if (removed) say("view.state.removed", "Removed");
    return icon;
}

std::string PFileViewers::languageLetter(const SectionRecord& r, bool french) {
    return std::string(1, languageChar(r, french));
}

std::string PFileViewers::releaseName(int index) {
    if (index < 1 || index > 34) return "unknown";
    static const char* const kFirst[] = {"1996-01", "1996-02", "1997-01", "1998-01", "1999-01",
                                         "2000-01", "2001-01", "2002-01", "2003-01"};
    if (index <= 9) return kFirst[index - 1];
    if (index == 34) return "2010-01";
    // From index 10 on there are four releases to a year. Index 17 gives k = 7, so the year is
    // 2004 + 1 and the number 3 + 1: "2005-04".
    const int k = index - 10;  // 2004-01 .. 2009-04
    char text[16];
    std::snprintf(text, sizeof text, "%d-%2.2d", 2004 + k / 4, k % 4 + 1);
    return text;
}

codenum PFileViewers::codeOfKey(RowKey key) const {
    // A section's key is read in fields: master code from bit 52, base code from bit 40, own code
    // from bit 28, then the group in bits 16 to 23 and the list position in the low 16. Keys hold
    // 12-bit codes, so the slot, counted from 1, is put back above them here.
    return static_cast<codenum>((((slot_ - 1) & 7) << 12) | ((key >> 28) & 0xFFF));
}

int PFileViewers::collectSectionTotals(SectionTotals* totals, bool skipRetired, bool skipStructured, bool grouped,
                                       std::array<int, kBuckets>* bucketCounts) {
    // Counts 0 to 2 are sections not in French: plain, with flag 0x04, and retired. 3 to 5 are the
    // same for French. 6 is masters, 7 the divisions in use, 8 state 7, 9 the masters skipped and
    // 10 the saved-over sections hidden.
    if (totals) *totals = SectionTotals{};
    pio_.clearSectionListIndexes(slot_);
    int depth = 0;
    std::int16_t position = 0;
    const SectionCriteria criteria = fillCriteria();
    // One walk: each section comes with its place, not found again from its
    // code.
    pio_.visitSections(slot_, skipRetired, criteria, [&](const SectionRef& ref) {
        const codenum c = ref.code;
        const SectionRecord* r = ref.record;
        // The skipped sections leave before they get a list position, so the numbers of the shown
        // ones have no gaps.
        if (r->kind == SectionEntry::kKindMaster && skipStructured) {
            if (totals) ++totals->count[9];
            return true;
        }
        if (r->state == 6 && !settings_.ViewSaveOverSections) {
            if (totals) ++totals->count[10];
            return true;
        }
        const bool retired = r->retired.isSet();
        if (!retired) {
            // The depth of a number: 1 for five characters, 3 with a sixth, 4 with a first level
            // and 5 with a second. The deepest one found is returned. Retired sections count
            // neither for it nor for the divisions.
            const int d = (r->level2 & 0x80) ? 5 : (r->level1 & 0x80) ? 4 : r->number[5] ? 3 : 1;
            depth = std::max(depth, d);
            if (totals && grouped && bucketCounts) {
                const int b = divisionBucket(fixedText(r->number.data(), r->number.size()), r->state);
                // The first section of a bucket also raises the count of divisions in use.
                if ((*bucketCounts)[static_cast<std::size_t>(b)]++ == 0) ++totals->count[7];
            }
        }
        // The position is set before addRow is called, because addRow copies it into the row's
        // key.
        ref.state->listIndex[ref.index] = ++position;
        // A fill makes the section's row and nodes in the same walk.
        if (filling_) {
            const RowKey key = makeKey(ref.state->masterCode[ref.index], ref.state->baseCode[ref.index], c);
            // The icon of the section's own state serves its row and its version node.
            const int icon = stateImage(r->state, ref.isOpen(), *r, nullptr, false, settings_.ViewSaveOverSections != 0);
            // Every version sorts under its chain's newest version, whose
            // number also heads its family's label: written once for both.
            FillText text;
            text.letter = languageChar(*r, french_);
            // The base code names the newest version of the section's chain. A section without a
            // chain, or one that is itself the newest, is listed under its own number, and so is
            // one whose newest version has no record.
            const std::uint16_t base = static_cast<std::uint16_t>((key >> 40) & 0xFFF);
            text.newest = r;
            if (base != kNoCode12 && base != code12(c))
                if (const SectionRecord* nr = pio_.getSectionRecord(fullCode(base, c))) text.newest = nr;
            text.numberLength = writeNumber(*text.newest, text.number.data());
            // Kind 5 gets a row but no place in the tree.
            if (settings_.ShowSectionsInTree && r->kind != 5) addTreeNodes(ref, key, icon, text);
            addRow(ref, key, icon, text);
        }
        if (!totals) return true;
        if (r->kind == SectionEntry::kKindMaster) ++totals->count[6];
        else if (r->state == 7) ++totals->count[8];
        else {
            const int base = isFrenchRecord(*r) ? 3 : 0;
            ++totals->count[static_cast<std::size_t>(base + (retired ? 2 : (r->flags & 0x04) ? 1 : 0))];
        }
        return true;
    });
    return depth;
}

void PFileViewers::refresh(const Options& options, int sortColumn) {
    if (sortColumn == 99 || sortColumn < 0 || sortColumn > 7) sortColumn = 0;
    options_ = options;
    // Division headings make sense in section order alone, so sorting by another column turns the
    // grouping off for this fill.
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
    // Blocks before the last count as 64 places. With 13 blocks and 10 sections in the last this
    // gives 64 * 12 + 10 = 778; below 13 blocks the value stays -1.
    if (table.count >= 13) capacityPlaces_ = 64 * (table.count - 1) + table.blockOf(table.count)->sectionCount;

    // Root: the project name; without section nodes in the tree, only a
    // current structured section's number.
    TreeNode root;
    // The root must be the first node: nodes made later name 0 as their parent, and sortTree
    // copies node 0 ahead of the families.
    root.kind = TreeNodeKind::Root;
    if (settings_.ShowSectionsInTree) {
        nodes_.push_back(root);
    } else if (const SectionRecord* cr = isNoSection(currentCode) ? nullptr : pio_.getSectionRecord(currentCode);
               cr && cr->kind == SectionEntry::kKindMaster) {
        root.source = currentCode;
        nodes_.push_back(root);
    }

    // One look-up of the user for the whole fill, when a label first shows it.
    userOnComputer_.clear();
    // Kept for writeFamilyOrder. It must be the text familyLabel uses, or the short keys and the
    // whole labels would sort differently.
    if (settings_.ShowSectionsInTree) structuredWord_ = namedText("view.state.structured", "Structured");
    // The family table: a power of two at least twice the project's sections
    // (it grows when linked projects bring more).
    std::size_t sections = 0;
    for (int d = 1; d <= table.count; ++d)
        if (const DivisionBlock* block = table.blockOf(d)) sections += static_cast<std::size_t>(block->sectionCount);
    // The size must be a power of two because slots are found with a bit mask. 100 sections give
    // 256, the first power not below 200.
    familyTableSize_ = 16;
    while (familyTableSize_ < 2 * sections) familyTableSize_ *= 2;
    families_.clear();
    familiesClimb_ = true;
    lastFamily_ = -1;
    nextVersion_.clear();
    versionsApart_ = false;
    manyVersions_ = false;
    // nextVersion_ runs parallel to nodes_, one entry for a node, so the root needs its own
    // although no version hangs from it.
    if (!nodes_.empty()) nextVersion_.push_back(-1);  // the root
    rowOrders_.clear();
    rowRuns_.clear();
    unplaced_.clear();
    // The count numbers the sections and, as it goes, makes their rows and
    // nodes.
    filling_ = true;
    const int depth = collectSectionTotals(&totals_, skipRetired, skipStructured, options_.groupByDivision,
                                           &divisionCounts_);
    filling_ = false;
    // Rows of older versions take the list position of their newest
    // version, numbered only now when it came later.
    for (const std::size_t i : unplaced_) {
        // Changing the position now leaves the order key made for the row valid, since that is
        // built from the bits above the low 16.
        ListRow& row = rows_[i];
        const std::uint16_t base = static_cast<std::uint16_t>((row.key >> 40) & 0xFFF);
        const auto position =
            static_cast<std::uint16_t>(std::max<int>(0, pio_.getSectionListIndex(fullCode(base, row.code))));
        row.key = (row.key & ~RowKey(0xFFFF)) | position;
    }
    const auto& t = totals_.count;
    // Headings are numbered after the sections, so the base is the sum of the counted ones. The
    // hidden ones, counts 9 and 10, are left out, and so is count 7, which counts divisions.
    const int summaryBase = t[7] >= 1 ? t[0] + t[1] + t[2] + t[3] + t[4] + t[5] + t[6] + t[8] : 0;
    catalogue_ = depth == 1 ? 1995 : 2004;
    titles_->setCatalogue(catalogue_);
    // The comparison has to come before the new depth replaces the one from the last fill.
    depthChanged_ = depth != numberingDepth_;
    numberingDepth_ = depth;

    if (options_.groupByDivision) {
        int added = 0;
        // A heading appears for a bucket with at least one current section; a division holding
        // nothing but retired ones gets none.
        for (int b = 0; b < kBuckets; ++b)
            if (divisionCounts_[static_cast<std::size_t>(b)] > 0) addSummaryRow(b, summaryBase + ++added);
    }
    // An order is finished when the next row arrives. The last row has no successor, so it is done
    // here.
    if (!rowOrders_.empty()) finishRowOrder();
    ordersMade_ = true;
    sortRows(sortColumn);
    sortTree();
}

std::string PFileViewers::hiddenCountText() const {
    const int n = totals_.count[9];
    return n <= 999 ? std::to_string(n) : "****";
}

void PFileViewers::addRow(const SectionRef& ref, RowKey key, int ownIcon, const FillText& text) {
    const SectionRecord& r = *ref.record;
    const bool open = ref.isOpen();
    const bool retired = r.retired.isSet();
    // A retired section from which nothing was derived counts as removed.
    const bool removed = retired && ref.state->firstDerived[ref.index] == 0 && ref.state->secondDerived[ref.index] == 0;
    int state = r.state;
    // A closed link to another project shows whether that project sits in a slot, 9 or 10, in
    // place of the record's own state. The icon passed in was made for the record's state, so it
    // is worked out again.
    if (r.entryType == SectionEntry::kEntryLinkedProject && !open && !retired)
        state = ref.state->linkedSlot[ref.index] != DivisionState::kNoLinkedSlot ? 9 : 10;
    const int icon =
        state == r.state ? ownIcon : stateImage(state, open, r, nullptr, removed, settings_.ViewSaveOverSections != 0);
    // Leaving before anything is appended keeps rows_ and rowOrders_ the same length.
    if (icon == 0) return;

    // Written where it stays: a row put together aside and copied in is
    // read back before its narrow fields have all been stored.
    if (!rowOrders_.empty()) finishRowOrder();
    ListRow& row = rows_.emplace_back();
    row.code = ref.code;
    row.icon = static_cast<std::int8_t>(icon);
    row.indent = static_cast<std::int8_t>((retired ? 1 : 0) + (options_.groupByDivision ? 1 : 0));
    row.dimmed = retired;
    row.marked = r.mark != 0;
    row.selected = ref.code == selectCode;
    row.removed = removed;
    row.state = static_cast<std::int16_t>(state);

    // Every version sorts under its chain's newest version: its list position.
    const std::uint16_t base = static_cast<std::uint16_t>((key >> 40) & 0xFFF);
    // When the list is grouped, 'y' makes sectionOrder lead with "1", which puts external sections
    // after the rows that lead with "0". The other two values both give "0".
    const char group = r.state == 7 ? (options_.groupByDivision ? 'y' : '9') : '?';
    std::uint16_t position = 0;
    // The newest version has its position already. For an older one the newest may still lie ahead
    // in the walk, so the row is noted and refresh fills the position in later. Without a chain it
    // stays 0.
    if (base == code12(ref.code)) position = static_cast<std::uint16_t>(std::max<int>(0, ref.state->listIndex[ref.index]));
    else if (base != kNoCode12) unplaced_.push_back(rows_.size() - 1);
    // Clears the low 24 bits, then sets the group and the position there.
    row.key = (key & ~RowKey(0xFFFFFF)) | (RowKey(static_cast<unsigned char>(group)) << 16) | position;
    // The section order, under the number of the chain's newest version.
    sectionOrder(rowOrders_.emplace_back(), row.key, text);
}

void PFileViewers::finishRowOrder() {
    // The row before the one now added: its order's bytes are written by
    // now, so its words read them without waiting; the runs of the section
    // order are found while the rows are at hand, not in a pass of their own.
    const std::size_t at = rowOrders_.size() - 1;
    toOrderWords(rowOrders_[at].words);
    // The row before was finished earlier, so both keys can be compared. The starts are added in
    // rising order and leave out 0, which is how sortRows expects them.
    if (at > 0 && lessRow(at, at - 1)) rowRuns_.push_back(at);
}

// A heading against a section cannot be settled by the bare words, because compareSections first
// alters a blank in the section's key.
bool PFileViewers::lessRow(std::size_t a, std::size_t b) const {
    // Two section rows differ in their words but for a tie.
    if (!rows_[a].summary && !rows_[b].summary)
        if (const int words = compareWords(rowOrders_[a].words, rowOrders_[b].words); words != 0) return words < 0;
    return compareSections(a, b) < 0;
}

void PFileViewers::addSummaryRow(int bucket, int position) {
    ListRow row;
    row.summary = true;
    row.bucket = static_cast<std::int8_t>(bucket);
    row.icon = 16;
    row.state = 8;
    // Bit 63 is set for headings, and the bucket takes the place of the group.
    row.key = (RowKey(0x80000000u) << 32) | (RowKey(bucket & 0xFF) << 16) | static_cast<std::uint16_t>(position);
    if (!rowOrders_.empty()) finishRowOrder();
    rows_.push_back(row);
    rowOrders_.push_back(headingOrder(bucket));
}

bool PFileViewers::linkedHalfSaved(codenum code) const {
    // The linked project was read as it stands over a journal not played back.
    const ProjectSlot* holder = pio_.slotAt(codeSlot(code));
    if (!holder || !holder->divisions) return false;
    const DivisionState* state = holder->divisions->stateOf(codeDivision(code));
    if (!state) return false;
    // Sections count from 1 within a division and the arrays from 0. The linked slot is checked
    // before it is read, as the other project may be gone.
    const int linked = state->linkedSlot[static_cast<std::size_t>(codeSection(code) - 1)];
    if (linked == DivisionState::kNoLinkedSlot || pio_.checkSlot(linked) != rc::OK) return false;
    return !pio_.slotAt(linked)->journalProblem.empty();
}

// Texts are made at each call from the record as it stands now. An index or column out of range,
// or a code without a record, gives an empty text.
std::string PFileViewers::rowText(std::size_t index, int column) const {
    if (index >= rows_.size() || column < 0 || column > 7) return {};
    const ListRow& row = rows_[index];
    if (row.summary) {
        switch (column) {
        case 0: return bucketText(row.bucket);
        case 2: return namedText("view.state.division", "Division");
        case 7:
            if (row.bucket == kExternalBucket) return {};
            // The letter buckets share one title. Others use the first two characters of their
            // heading, "03" for bucket 3; the temporary string lives until the call returns.
            if (row.bucket >= 49 && row.bucket <= 56) return titles_->title("PB");
            return titles_->title(std::string_view(bucketText(row.bucket)).substr(0, 2));
        default: return {};
        }
    }
    const SectionRecord* rp = pio_.getSectionRecord(row.code);
    if (!rp) return {};
    const SectionRecord& r = *rp;
    switch (column) {
    case 0: {
        // Fifteen characters at most and no closing zero, so the text is built with the returned
        // length.
        char text[16];
        return std::string(text, writeNumber(r, text));
    }
    case 1: return std::string(1, languageChar(r, french_));
    case 2: {
        // Kind 1 and state 0 show the name of their release, if they have one, in place of a state
        // word.
        if (r.releaseIndex != 0 && (r.kind == 1 || r.state == 0)) return releaseName(r.releaseIndex);
        std::string history;
        // The row's state is passed, not the record's, so a link reads as a project. The icon is
        // ignored here.
        stateImage(row.state, false, r, &history, row.removed, settings_.ViewSaveOverSections != 0);
        if (row.state == 9 && linkedHalfSaved(row.code))
            history += " [" + MessageTexts::current().format(3215, "half-saved") + "]";
        return history;
    }
    case 3: {
        if (r.userNumber <= 0) return {};
        char text[16];
        if (settings_.ShowUserNameOverUserNumber) std::snprintf(text, sizeof text, "%8s", "UserName");
        else std::snprintf(text, sizeof text, "%4.4d", r.userNumber);
        return text;
    }
    case 4: return r.stamp.isSet() ? r.stamp.dateText() + "  " + r.stamp.timeText() : std::string();
    case 5: {
        if (r.kind == 1) return {};
        // For these kinds no pages means an empty cell; elsewhere a zero is shown as "0".
        const bool blankWhenZero = r.kind == 5 || (r.kind == 8 && r.state == 8);
        // Byte 33 of the record: the page count the editor reports.
        const int pages = r.attributeUse;
        return blankWhenZero && pages == 0 ? std::string() : std::to_string(pages);
    }
    case 6: return fixedText(r.headerDate.data(), r.headerDate.size());
    default: return fixedText(r.title.data(), r.title.size());
    }
}

std::string PFileViewers::nodeLabel(std::size_t index) const {
    if (index >= nodes_.size()) return {};
    const TreeNode& node = nodes_[index];
    switch (node.kind) {
    case TreeNodeKind::Root: {
        // Without a source section the root stands for the project and shows its name. Otherwise
        // it shows the number of the structured section that was current at the fill.
        if (isNoSection(node.source)) {
            const ProjectSlot* ps = pio_.checkSlot(slot_) == 0 ? pio_.slotAt(slot_) : nullptr;
            return ps && ps->header ? fixedText(ps->header->name.data(), ps->header->name.size()) : std::string();
        }
        const SectionRecord* r = pio_.getSectionRecord(node.source);
        return r ? r->formatNumber() : std::string();
    }
    case TreeNodeKind::Family: return familyLabel(node);
    case TreeNodeKind::Version: {
        const SectionRecord* r = pio_.getSectionRecord(node.source);
        return r ? versionLabel(node.source, *r, node.icon) : std::string();
    }
    }
    return {};
}

// Hashes what the node's label and icons are made from, without building the label. A value that
// differs from an earlier one tells that the node has to be drawn again. A field that is added to
// a label must be added here too.
std::size_t PFileViewers::nodeLooks(std::size_t index) const {
    if (index >= nodes_.size()) return 0;
    const TreeNode& node = nodes_[index];
    std::size_t h = (static_cast<std::size_t>(node.icon) << 1) ^ (static_cast<std::size_t>(node.selectedIcon) << 9) ^
                    (static_cast<std::size_t>(node.kind) << 17);
    // The running value enters each step, so the same fields in another order give another result.
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
    const auto bytes = [&mix](const char* data, std::size_t size) {
        mix(std::hash<std::string_view>{}(std::string_view(data, size)));
    };
    const SectionRecord* r = isNoSection(node.source) ? nullptr : pio_.getSectionRecord(node.source);
    if (!r) {
        if (node.kind == TreeNodeKind::Root) {
            const ProjectSlot* ps = pio_.checkSlot(slot_) == 0 ? pio_.slotAt(slot_) : nullptr;
            if (ps && ps->header) bytes(ps->header->name.data(), ps->header->name.size());
        }
        return h;
    }
    // Everything the node's label reads of its record.
    if (node.kind == TreeNodeKind::Version) {
        bytes(r->stamp.date.data(), r->stamp.date.size());
        bytes(r->stamp.time.data(), r->stamp.time.size());
        // The previous version and the setting stand in for the "[Not Compared]" look-up. They are
        // shifted apart, the setting to bit 32, so that one cannot hide a change in the other.
        mix(static_cast<std::size_t>(r->languageMask) | (static_cast<std::size_t>(r->languageValue) << 8) |
            (static_cast<std::size_t>(r->previousVersion) << 16) |
            (static_cast<std::size_t>(settings_.ViewSaveOverSections != 0) << 32));
        return h;
    }
    bytes(r->number.data(), r->number.size());
    mix(static_cast<std::size_t>(r->level1) | (static_cast<std::size_t>(r->level2) << 8));
    if (node.kind == TreeNodeKind::Family) {
        bytes(r->title.data(), r->title.size());
        mix(static_cast<std::size_t>(languageChar(*r, french_)));
    }
    return h;
}

std::string PFileViewers::familyLabel(const TreeNode& node) const {
    // The start of this text must match what writeFamilyOrder writes, since sortTree compares
    // those bytes first and turns to the label on a tie. A structured entry reads "03 30 00(B) -
    // [Structured]" in English.
    const SectionRecord* fr = pio_.getSectionRecord(node.source);
    if (!fr) return {};
    char number[16];
    std::string label(number, writeNumber(*fr, number));
    const char letter = languageChar(*fr, french_);
    label += '(';
    label += letter;
    if (letter == (french_ ? 'D' : 'B'))
        label += ") - [" + namedText("view.state.structured", "Structured") + "]";
    else
        label += " - " + fixedText(fr->title.data(), fr->title.size());
    return label;
}

std::string PFileViewers::versionLabel(codenum code, const SectionRecord& r, int icon) const {
    std::string label = r.stamp.dateText() + " " + r.stamp.timeText();
    if (icon == 8) {
        // A mask bit tells whether the value bit beside it counts. Public filtering is tested
        // before private. When a filter is set but neither value bit is, the date goes as well and
        // the label starts empty.
        if (r.languageMask & 0x06) {
            if ((r.languageMask & 0x02) && (r.languageValue & 0x02)) label += ": PUBLIC Filtering";
            else if ((r.languageMask & 0x04) && (r.languageValue & 0x04)) label += ": PRIVATE Filtering";
            else label.clear();
        } else {
            label += ": no filtering";
        }
    } else {
        // Looked up for the first label that needs it and then kept; refresh empties it, so a new
        // fill asks again.
        if (userOnComputer_.empty()) userOnComputer_ = GetUserOnComputer();
        label += ": " + userOnComputer_;
    }
    std::uint16_t previous = 0;
    if (!pio_.getPreviousVersion(code, !settings_.ViewSaveOverSections, previous)) label += " [Not Compared]";
    return label;
}

PFileViewers::FamilyKey PFileViewers::familyKey(const SectionRecord& r, char letter, std::uint16_t base) {
    // The identity of the tree's family key text "%10.10s%s%4.4d|" of the
    // number key, letter and base.  The number key: the five first number
    // characters (a NUL read as a blank), then the sixth with the two
    // levels ("%2.2d" or two blanks), or five blanks without a sixth; cut to
    // ten characters.  Made in registers: no text is written.
    FamilyKey k;
    // Five characters of eight bits fill the low 40 bits of the head; the letter goes above them
    // at bit 48.
    for (std::size_t i = 0; i < 5; ++i)
        k.head = (k.head << 8) | static_cast<unsigned char>(r.number[i] ? r.number[i] : ' ');
    std::uint64_t rest = 0;  // 0: five blanks
    if (r.number[5]) {
        const bool first = (r.level1 & 0x80) != 0;
        const bool second = (r.level2 & 0x80) != 0;
        const int v1 = r.level1 & 0x7F;
        const int v2 = r.level2 & 0x7F;
        // The second level keeps two characters ("105" reads as "10"), or
        // one after a first level of three digits.
        std::uint64_t l2 = second ? 0x100u | static_cast<unsigned>(v2 >= 100 ? 10 + (v2 - 100) / 10 : v2) : 0;
        // After five characters, the sixth and three digits, one character of the ten is left.
        // Levels 112 and 35 keep the "3" as 0x203, and the mark 0x200 holds it apart from a
        // two-digit "03", which is 0x103.
        if (first && v1 >= 100) l2 = second ? 0x200u | static_cast<unsigned>(v2 >= 100 ? 1 : v2 / 10) : 0;
        // A blank sixth character without levels reads as no sixth.
        if (r.number[5] != ' ' || first || second)
            rest = (std::uint64_t(static_cast<unsigned char>(r.number[5])) << 32) |
                   (std::uint64_t(first ? 0x100u | static_cast<unsigned>(v1) : 0) << 12) | l2 |
                   (std::uint64_t(1) << 40);
    }
    // Base takes bits 0 to 11, the letter 12 to 19 and the number the bits from 20 up to 60. The
    // fields do not overlap, so the xor loses nothing.
    k.tail = (rest << 20) ^ (std::uint64_t(static_cast<unsigned char>(letter)) << 12) ^ base;
    k.head |= std::uint64_t(static_cast<unsigned char>(letter)) << 48;
    return k;
}

void PFileViewers::writeFamilyOrder(OrderWords& words, const SectionRecord& fr, char letter,
                                    const FillText* text) const {
    // The family label's first 24 bytes up to its title, zero-padded (words
    // once toOrderWords has run).  Families of one number and language are
    // few: their titles are compared in the whole labels, and the fill does
    // not read a title of every family from another part of its record.
    words = OrderWords{};
    unsigned char* o = bytesOf(words);
    std::size_t at = 0;
    // The fill has already written the number of the chain's newest version, so it is copied when
    // that is the family's record. Otherwise it is written here.
    if (text) {
        std::memcpy(o, text->number.data(), text->number.size());  // zero-padded
        at = text->numberLength;
    } else {
        at = writeNumber(fr, reinterpret_cast<char*>(o));
    }
    o[at++] = '(';
    o[at++] = static_cast<unsigned char>(letter);
    const bool both = letter == (french_ ? 'D' : 'B');
    // This fits without a test: 15 characters of number, two for the bracket and letter and five
    // here make 22 of the 24 bytes. The word that follows can be longer and is cut.
    for (const char ch : std::string_view(both ? ") - [" : " - ")) o[at++] = static_cast<unsigned char>(ch);
    if (!both) return;
    for (std::size_t i = 0; i < structuredWord_.size() && at < sizeof(OrderWords); ++i)
        o[at++] = static_cast<unsigned char>(structuredWord_[i]);
    if (at < sizeof(OrderWords)) o[at] = ']';
}

// Returns the family's index, or -1 minus the free slot where the search ended: slot 5 comes back
// as -6. The search ends because addFamilySlot keeps the table less than half full.
int PFileViewers::probeFamily(const FamilyKey& key) const {
    const std::size_t mask = familySlots_.size() - 1;
    for (std::size_t at = familyHash(key) & mask;; at = (at + 1) & mask) {
        const int entry = familySlots_[at];
        if (entry < 0) return -1 - static_cast<int>(at);
        if (families_[static_cast<std::size_t>(entry)].key == key) return entry;
    }
}

std::size_t PFileViewers::familyHash(const FamilyKey& key) {
    std::uint64_t h = (key.head ^ (key.tail * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    // The mask keeps the low bits, so the high ones are folded down into them.
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

void PFileViewers::tableFamilies(std::size_t size) {
    // Their keys differ: each takes the first free slot from its hash.
    familySlots_.assign(size, -1);
    const std::size_t mask = size - 1;
    for (std::size_t f = 0; f < families_.size(); ++f) {
        // No keys are compared here, so the list must not hold the same family twice. The size
        // must be a power of two for the mask.
        std::size_t at = familyHash(families_[f].key) & mask;
        while (familySlots_[at] >= 0) at = (at + 1) & mask;
        familySlots_[at] = static_cast<int>(f);
    }
}

int PFileViewers::findFamily(const FamilyKey& key) {
    freeSlot_ = -1;
    // A section of the same family as the one before is answered without a search.
    if (lastFamily_ >= 0 && families_[static_cast<std::size_t>(lastFamily_)].key == key) return lastFamily_;
    if (familiesClimb_) {
        // While new keys keep rising, one above the last cannot be there yet, and no table is
        // needed. freeSlot_ stays -1 on this path, which is why addTreeNodes tests familiesClimb_
        // before it adds a slot.
        if (families_.empty() || families_.back().key < key) return -1;
        // Keys stop climbing: every family so far goes into the table.
        familiesClimb_ = false;
        // Four times the families leaves room to grow before the table has to be made again.
        std::size_t size = familyTableSize_;
        while (size < 4 * families_.size()) size *= 2;
        tableFamilies(size);
    }
    const int found = probeFamily(key);
    if (found >= 0) return found;
    // Undoes the coding of probeFamily: -6 gives slot 5 again. The slot is good until the table
    // changes, so addFamilySlot must follow at once.
    freeSlot_ = -1 - found;
    return -1;
}

void PFileViewers::addFamilySlot(int family) {
    // The new family is already in families_, so a rebuild enters it too. The slot found before
    // belongs to the old table and must not be used after that.
    if (2 * families_.size() >= familySlots_.size()) {
        // Linked projects brought more sections than the table was made for.
        tableFamilies(2 * familySlots_.size());
        return;
    }
    familySlots_[static_cast<std::size_t>(freeSlot_)] = family;
}

void PFileViewers::addTreeNodes(const SectionRef& ref, RowKey key, int ownIcon, const FillText& text) {
    const codenum x = ref.code;
    const SectionRecord& r = *ref.record;
    const std::uint16_t base = static_cast<std::uint16_t>((key >> 40) & 0xFFF);
    // Versions of a chain gather under the code of its newest version. A section without a chain,
    // and one of kind 1, is its own family.
    const codenum family = base == kNoCode12 || r.kind == 1 ? x : fullCode(base, x);
    // The section itself is its family unless it belongs to a chain.
    const SectionRef fref = family == x ? ref : SectionRef::resolve(pio_, family);
    const SectionRecord* fr = family == x ? &r : pio_.getSectionRecord(family);
    if (!fr) fr = &r;
    const bool removed = fref && fref.record->retired.isSet() && fref.state->firstDerived[fref.index] == 0 &&
                         fref.state->secondDerived[fref.index] == 0;
    // A removed family is left out of the tree unless the settings show it. The section can still
    // have its row in the list.
    if (removed && !settings_.ViewRemovedSections) return;
    const char letter = text.letter;
    // The key takes the section's own letter, not that of the newest version, so versions in two
    // languages form two families although they share a chain.
    const FamilyKey fk = familyKey(*fr, letter, base);
    int f = findFamily(fk);
    if (f < 0) {
        const int at = static_cast<int>(nodes_.size());
        // Nodes are written in place, as rows are.
        TreeNode& node = nodes_.emplace_back();
        node.kind = TreeNodeKind::Family;
        node.parent = 0;
        node.code = family;
        node.source = fr == &r ? x : family;
        node.key = fref ? makeKey(fref.state->masterCode[fref.index], fref.state->baseCode[fref.index], family)
                        : makeKey(kNoCode12, kNoCode12, family);
        // Goes with each new node, to keep the links parallel to nodes_.
        nextVersion_.push_back(-1);
        f = static_cast<int>(families_.size());
        // The family node starts as its own last version, so the first real version is linked from
        // it like any later one.
        families_.push_back(Family{fk, at, at});
        // Grown by half as much again and not shrunk, so later fills reuse the room. The entries
        // beyond the families in use are not read.
        if (familyOrders_.size() < families_.size()) familyOrders_.resize(families_.size() + families_.size() / 2);
        writeFamilyOrder(familyOrders_[static_cast<std::size_t>(f)], *fr, fr == &r ? letter : languageChar(*fr, french_),
                         fr == text.newest ? &text : nullptr);
        if (!familiesClimb_) addFamilySlot(f);
    }
    lastFamily_ = f;
    // An entry for both languages is shown as a bare family, without version nodes.
    if (letter == (french_ ? 'D' : 'B')) return;
    // Taken after the push above, which may have moved the vector's contents.
    Family& fam = families_[static_cast<std::size_t>(f)];
    const int at = static_cast<int>(nodes_.size());
    TreeNode& node = nodes_.emplace_back();
    node.kind = TreeNodeKind::Version;
    node.parent = fam.node;
    node.code = x;
    node.source = x;
    node.key = key;
    node.icon = static_cast<std::int8_t>(ownIcon);
    nextVersion_.push_back(-1);
    // Both flags must be set before lastVersion moves on. A version that does not directly follow
    // the last one of its family forces a copy in sortTree; a second version means that the dates
    // have to be compared.
    versionsApart_ |= fam.lastVersion != at - 1;
    manyVersions_ |= fam.lastVersion != fam.node;
    nextVersion_[static_cast<std::size_t>(fam.lastVersion)] = at;
    fam.lastVersion = at;
}

// The section order's text of a row: "%1.1d%-14.14s%3.3X%1.1s%3.3X" of the
// group bit, the text (a section's number, under the number of its chain's
// newest version), master code, language letter and base code; a heading
// row has no letter and zero codes.  Shorter strings end in zero bytes.

PFileViewers::RowOrder PFileViewers::headingOrder(int bucket) {
    RowOrder o;
    unsigned char* b = bytesOf(o.words);
    b[0] = '0';
    const std::string heading = bucketText(bucket);
    const std::size_t length = std::min<std::size_t>(heading.size(), 14);
    std::memcpy(b + 1, heading.data(), length);
    std::memset(b + 1 + length, ' ', 14 - length);
    // The place of the first blank, 2 for "03 " and 1 for "A  ". compareSections uses it to place
    // a heading ahead of its sections.
    o.blank = static_cast<std::uint8_t>(heading.find(' '));
    putHex3(b, 15, 0);
    putHex3(b, 18, 0);
    return o;
}

void PFileViewers::sectionOrder(RowOrder& o, RowKey key, const FillText& text) {
    unsigned char* b = bytesOf(o.words);
    b[0] = ((key >> 16) & 0xFF) == 'y' ? '1' : '0';
    // The order of writing matters: a fifteenth character lands in byte 15 and is then overwritten
    // by the master code, which cuts the number to 14 as the format asks.
    std::memcpy(b + 1, text.number.data(), text.number.size());  // zero-padded; the codes follow
    if (text.numberLength < 14) std::memset(b + 1 + text.numberLength, ' ', 14 - text.numberLength);
    // Rows of one number are ordered by master code, then letter, then base code.
    putHex3(b, 15, static_cast<unsigned>((key >> 52) & 0xFFF));
    b[18] = static_cast<unsigned char>(text.letter);
    putHex3(b, 19, static_cast<unsigned>((key >> 40) & 0xFFF));
    b[22] = 0;
    b[23] = 0;
    o.numberLength = static_cast<std::uint8_t>(text.numberLength);
    o.blank = 0;
}

// Makes for one row the key the fill would have made, with the number of the chain's newest
// version and the row's own letter. The caller still has to pass it through toOrderWords.
void PFileViewers::rowOrder(RowOrder& o, const ListRow& row) const {
    if (row.summary) {
        o = headingOrder(row.bucket);
        return;
    }
    const SectionRecord* r = pio_.getSectionRecord(row.code);
    if (!r) {
        o = RowOrder{};
        return;
    }
    const std::uint16_t base = static_cast<std::uint16_t>((row.key >> 40) & 0xFFF);
    const SectionRecord* nr = base != kNoCode12 ? pio_.getSectionRecord(fullCode(base, row.code)) : nullptr;
    FillText text;
    text.numberLength = writeNumber(nr ? *nr : *r, text.number.data());
    text.letter = languageChar(*r, french_);
    sectionOrder(o, row.key, text);
}

int PFileViewers::compareSections(std::size_t a, std::size_t b) const {
    const ListRow& ra = rows_[a];
    const ListRow& rb = rows_[b];
    const RowOrder& oa = rowOrders_[a];
    const RowOrder& ob = rowOrders_[b];
    // Copies, because one byte may be changed below and the stored keys must stay as they are.
    OrderWords wa = oa.words;
    OrderWords wb = ob.words;
    if (ra.summary != rb.summary) {
        // Against a heading row, a section's blank where the heading has its
        // first one reads as "!": a division's heading sorts ahead of its
        // sections.
        OrderWords& section = ra.summary ? wb : wa;
        const RowOrder& so = ra.summary ? ob : oa;
        // For the heading "03 " the blank is at 2, so byte 3 of the key is meant, in word 0 at
        // shift 32. In "03 30 00" that byte is a blank and becomes "!", the next character after
        // it, so the heading comes first.
        const std::size_t at = 1 + (ra.summary ? oa : ob).blank;
        const unsigned shift = static_cast<unsigned>(7 - at % 8) * 8;
        std::uint64_t& word = section[at / 8];
        // The length test spares the blanks that pad a short number; they are not part of its
        // text.
        if (at - 1 < so.numberLength && ((word >> shift) & 0xFF) == ' ')
            word = (word & ~(std::uint64_t(0xFF) << shift)) | (std::uint64_t('!') << shift);
    }
    if (const int words = compareWords(wa, wb); words != 0) return words;
    int c = 0;
    // The indent, then "Last Edited".
    auto tie = [&](const ListRow& row, char* out) {
        // A row without a date has just the indent digit and so comes before a dated row of the
        // same indent.
        int n = std::snprintf(out, 48, "%d", row.indent);
        const SectionRecord* r = row.summary ? nullptr : pio_.getSectionRecord(row.code);
        if (r && r->stamp.isSet()) {
            const std::size_t date = strnlen(r->stamp.date.data(), r->stamp.date.size());
            const std::size_t time = strnlen(r->stamp.time.data(), r->stamp.time.size());
            std::memcpy(out + n, r->stamp.date.data(), date);
            std::memcpy(out + n + date, "  ", 2);
            std::memcpy(out + n + date + 2, r->stamp.time.data(), time);
            n += static_cast<int>(date + 2 + time);
        }
        return std::string_view(out, static_cast<std::size_t>(n));
    };
    char ta[48];
    char tb[48];
    c = tie(ra, ta).compare(tie(rb, tb));
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

void PFileViewers::sortRows(int column) {
    if (column == 99 || column < 0 || column > 7) column = 0;
    sortColumn_ = column;
    indexed_ = false;
    const std::size_t n = rows_.size();
    // The keys of each row are made once, not at every comparison.
    const bool bySection = column == 0 || column == 1 || column == 2;
    // The fill's keys fit the rows until the first sort moves them. Later sorts by column 0, 1 or
    // 2 make new ones.
    const bool fillOrders = ordersMade_ && rowOrders_.size() == n;
    ordersMade_ = false;  // a sort moves the rows away from them
    if (bySection && !fillOrders) {
        rowOrders_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            rowOrder(rowOrders_[i], rows_[i]);
            toOrderWords(rowOrders_[i].words);
        }
    }
    std::vector<std::string> texts;
    std::vector<int> pages;
    if (column == 5) {
        pages.resize(n);
        // Compared as numbers, so 9 comes before 10. An empty cell reads as 0.
        for (std::size_t i = 0; i < n; ++i) pages[i] = std::atoi(rowText(i, 5).c_str());
    } else if (column != 0) {
        texts.resize(n);
        for (std::size_t i = 0; i < n; ++i) texts[i] = rowText(i, column);
    }
    auto less = [&](std::uint32_t a, std::uint32_t b) {
        switch (column) {
        case 0: return lessRow(a, b);
        case 1:
        case 2: {
            const int c = texts[a].compare(texts[b]);
            // Columns 1 and 2 have many equal texts and fall back on the section order. For the
            // other columns equal rows keep the order they had, as the sort is stable.
            return c != 0 ? c < 0 : compareSections(a, b) < 0;
        }
        case 5: return pages[a] < pages[b];
        default: return texts[a].compare(texts[b]) < 0;
        }
    };
    if (column == 0 && fillOrders) {
        // The fill found the runs: in one run, nothing moves.
        if (rowRuns_.empty()) return;
        // mergeRuns wants the starts with 0 in front and the row count at the end: a break at 80
        // in 200 rows gives 0, 80, 200.
        runs_.assign(1, 0);
        runs_.insert(runs_.end(), rowRuns_.begin(), rowRuns_.end());
        runs_.push_back(n);
    }
    // Row numbers are sorted, not rows, so the texts and keys can be read by the old index
    // throughout.
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
    if (column == 0 && fillOrders) mergeRuns(order_.begin(), order_.end(), less, runs_);
    else sortByRuns(order_.begin(), order_.end(), less, runs_);
    bool moved = false;
    for (std::size_t i = 0; i < n && !moved; ++i) moved = order_[i] != i;
    if (moved) {
        // The old and the spare vector change places, so repeated sorts reuse their memory.
        std::vector<ListRow> sortedRows = std::move(spareRows_);
        sortedRows.clear();
        sortedRows.reserve(n);
        for (std::uint32_t i : order_) sortedRows.push_back(rows_[i]);
        spareRows_ = std::move(rows_);
        rows_ = std::move(sortedRows);
    }
}

void PFileViewers::sortTree() {
    // Families by label, versions newest first, each family followed by its
    // versions.
    const std::size_t n = nodes_.size();
    // With no more than the root there is nothing to order.
    if (n <= 1) return;
    const std::size_t familyCount = families_.size();
    // A family's label up to 24 bytes and before its title (written by the
    // fill) decides nearly every comparison; the whole labels are made only
    // for a longer common start.
    for (std::size_t f = 0; f < familyCount; ++f) toOrderWords(familyOrders_[f]);
    order_.resize(familyCount);
    for (std::size_t f = 0; f < familyCount; ++f) order_[f] = static_cast<std::uint32_t>(f);
    auto familyLess = [&](std::uint32_t a, std::uint32_t b) {
        if (const int words = compareWords(familyOrders_[a], familyOrders_[b]); words != 0) return words < 0;
        return familyLabel(nodes_[static_cast<std::size_t>(families_[a].node)]) <
               familyLabel(nodes_[static_cast<std::size_t>(families_[b].node)]);
    };
    sortByRuns(order_.begin(), order_.end(), familyLess, runs_);
    // The fill's own order stays when no family moved and each family's
    // versions followed it in their order (the store often walks families
    // in label order): nothing is copied.
    bool moved = versionsApart_;
    for (std::size_t f = 0; f < familyCount && !moved; ++f) moved = order_[f] != f;
    if (manyVersions_) {
        // "0<date>  <time>", the later first.
        auto versionOrder = [&](int node) {
            // The zero padding makes a shorter stamp sort below a longer one with the same start.
            // A version without a record is a bare "0" and comes last.
            OrderBytes o{};
            const SectionRecord* r = pio_.getSectionRecord(nodes_[static_cast<std::size_t>(node)].source);
            o[0] = '0';
            if (!r) return o;
            const std::size_t date = strnlen(r->stamp.date.data(), r->stamp.date.size());
            const std::size_t time = strnlen(r->stamp.time.data(), r->stamp.time.size());
            std::memcpy(&o[1], r->stamp.date.data(), date);
            o[1 + date] = ' ';
            o[2 + date] = ' ';
            std::memcpy(&o[3 + date], r->stamp.time.data(), time);
            return o;
        };
        for (const Family& fam : families_) {
            const auto head = static_cast<std::size_t>(fam.node);
            // Families with no version or a single one need no sorting.
            if (fam.lastVersion == fam.node || nextVersion_[head] == fam.lastVersion) continue;
            versionNodes_.clear();
            for (int v = nextVersion_[head]; v >= 0; v = nextVersion_[static_cast<std::size_t>(v)])
                versionNodes_.push_back(v);
            std::stable_sort(versionNodes_.begin(), versionNodes_.end(), [&](int a, int b) {
                const OrderBytes oa = versionOrder(a);
                const OrderBytes ob = versionOrder(b);
                return std::memcmp(oa.data(), ob.data(), oa.size()) > 0;
            });
            // The chain was built in rising node numbers, so numbers still rising after the sort
            // mean that nothing changed.
            if (std::is_sorted(versionNodes_.begin(), versionNodes_.end())) continue;
            moved = true;
            // Threads the chain again in the new order by writing through the link that should
            // name the next version; the last one is closed with -1.
            int* link = &nextVersion_[head];
            for (const int v : versionNodes_) {
                *link = v;
                link = &nextVersion_[static_cast<std::size_t>(v)];
            }
            *link = -1;
        }
    }
    if (!moved) return;
    std::vector<TreeNode> sorted = std::move(spareNodes_);
    sorted.clear();
    sorted.reserve(n);
    sorted.push_back(nodes_[0]);
    for (const std::uint32_t f : order_) {
        const auto head = static_cast<std::size_t>(families_[f].node);
        // A parent is named by its index, and the indexes change with the copy. The family's new
        // place is noted here and given to the versions that follow it.
        const int familyIndex = static_cast<int>(sorted.size());
        sorted.push_back(nodes_[head]);
        sorted.back().parent = 0;
        for (int v = nextVersion_[head]; v >= 0; v = nextVersion_[static_cast<std::size_t>(v)]) {
            sorted.push_back(nodes_[static_cast<std::size_t>(v)]);
            sorted.back().parent = familyIndex;
        }
    }
    // families_ and nextVersion_ still hold the old node numbers after this; refresh clears both
    // before the next fill.
    spareNodes_ = std::move(nodes_);
    nodes_ = std::move(sorted);
}

// The key is a bucket number, the external bucket, or -1 for the ordinary sections of all
// divisions. Codes come in the order of the rows, and sections without a row are not found.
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
        // Outside the external bucket linked projects, kind 1 and state 7 are passed over, even
        // for -1.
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
            // With either filter on, an open section, one that has a buffer, is left out. With
            // both off the records are not read at all and each valid section row counts.
            if (!r || pio_.getSectionBuffer(row.code) != nullptr) continue;
            if (excludeBusy && r->state == SectionEntry::kStateSuperseded) continue;
            if (onlyEdited && r->state != 4) continue;
        }
        codes.push_back(row.code);
    }
    return codes;
}

int PFileViewers::markSelectedSections(int slot, const std::vector<int>& rowIndexes, int mode, bool allowMasters) {
    // Earlier marks of the slot go first, so the result holds this selection alone. The test below
    // keeps a row named twice from being counted twice.
    pio_.clearSectionMarks(slot);
    int marked = 0;
    for (codenum code : selectedSections(rowIndexes, false, false))
        if (pio_.getSectionMark(code) == 0) marked += pio_.markSection(code, mode, allowMasters);
    return marked;
}

bool PFileViewers::makeCurrent(int rowIndex) {
    current = CurrentRowFacts{};
    // A bad index clears the facts but leaves currentCode as it was; keepSelection resets it
    // itself for that reason.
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
    // Despite its name this is false for a superseded section too, whether or not it is open.
    current.isNotOpen = pio_.getSectionBuffer(row.code) == nullptr && r->state != SectionEntry::kStateSuperseded;
    current.isCurrentVersion = retired->isSet() ? 0 : 1;
    const DivisionState* st = pio_.slotAt(codeSlot(row.code))->divisions->stateOf(codeDivision(row.code));
    const auto at = static_cast<std::size_t>(codeSection(row.code) - 1);
    // 0, 1 or 2, for the two places where a derived section can be noted.
    current.derivedCount = (st->firstDerived[at] != 0) + (st->secondDerived[at] != 0);
    return true;
}

int PFileViewers::rowStandingFor(codenum code) {
    if (isNoSection(code)) return -1;
    const int own = rowOf(code);
    // The index goes by 12-bit codes, which leave out the slot, so the full code is compared to
    // refuse a section of another project.
    if (own >= 0 && rows_[static_cast<std::size_t>(own)].code == code) return own;
    codenum current = kNoSection;
    // A version that has lost its row is represented by the current version of its chain, so a
    // selection survives a save that made a new version.
    if (pio_.getCurrentVersion(code, current) && !isNoSection(current) && current != code) {
        const int row = rowOf(current);
        if (row >= 0 && rows_[static_cast<std::size_t>(row)].code == current) return row;
    }
    return -1;
}

PFileViewers::KeptSelection PFileViewers::keepSelection(const Selection& before) {
    KeptSelection kept;
    for (const codenum code : before.sections)
        if (const int row = rowStandingFor(code); row >= 0) kept.rows.push_back(row);
    // The wanted section is selected along with the earlier ones, and selectCode moves to the
    // version that has the row.
    if (const int row = rowStandingFor(selectCode); row >= 0) {
        kept.rows.push_back(row);
        selectCode = rows_[static_cast<std::size_t>(row)].code;
    }
    const auto headingRow = [this](int bucket) {
        // Gives -1 when the new list has no such heading, for example after the grouping was
        // turned off.
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (rows_[i].summary && rows_[i].bucket == bucket) return static_cast<int>(i);
        return -1;
    };
    if (!before.buckets.empty())
        for (const int bucket : before.buckets)
            if (const int row = headingRow(bucket); row >= 0) kept.rows.push_back(row);
    // Two old versions can lead to the same row, so doubles are removed. The sorted order is
    // needed for that and for the binary search below.
    std::sort(kept.rows.begin(), kept.rows.end());
    kept.rows.erase(std::unique(kept.rows.begin(), kept.rows.end()), kept.rows.end());
    int current = !isNoSection(before.current) ? rowStandingFor(before.current)
                  : before.currentBucket >= 0 ? headingRow(before.currentBucket)
                                              : -1;
    // The current row must be one of the selected rows; failing that the first selected one takes
    // its place.
    if (current >= 0 && !std::binary_search(kept.rows.begin(), kept.rows.end(), current)) current = -1;
    if (current < 0 && !kept.rows.empty()) current = kept.rows.front();
    kept.current = current;
    // With nothing selected the current section is cleared here, as makeCurrent would keep the old
    // code.
    if (current < 0 || !makeCurrent(current)) {
        currentCode = kNoSection;
        this->current = CurrentRowFacts{};
    }
    return kept;
}

int PFileViewers::rowOf(codenum code) const {
    // Built on the first question after a fill or a sort, both of which clear indexed_.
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
    // Going backwards lets the first row of a code be written last and so win. A 12-bit code has
    // 4096 values, hence the size.
    for (std::size_t i = rows_.size(); i-- > 0;)
        if (!rows_[i].summary) rowIndex_[code12(rows_[i].code)] = static_cast<int>(i);
    for (std::size_t i = nodes_.size(); i-- > 1;) {
        // Relies on the order sortTree leaves, where a family's versions directly follow it. A
        // family with versions is passed over so that the code leads to the version node; one
        // without them stands for itself. The root at 0 is left out.
        const bool hasChildren = i + 1 < nodes_.size() && nodes_[i + 1].parent == static_cast<int>(i);
        if (nodes_[i].kind == TreeNodeKind::Version || !hasChildren) nodeIndex_[code12(nodes_[i].code)] = static_cast<int>(i);
    }
}
