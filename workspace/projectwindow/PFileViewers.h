#pragma once
// The project window's rows and nodes: which section versions the list and
// the tree show, with what texts, icons and order.  A plain model over the
// project store.  A fill keeps what names each row and node; their texts
// are made when a control asks for them (only the rows it shows), so a
// refill of thousands of sections costs little more than the store's walk.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/SectionCode.h"

class KVTPIO;
struct SectionRecord;
struct SettingsBlock;
struct SectionRef;
#include "workspace/divisiontitles/DivisionTitleSource.h"

// The item data of a row or node (see PFileViewers::makeKey).
using RowKey = std::uint64_t;

struct SectionTotals {
    std::array<std::int32_t, 11> count{};
};

struct ListRow {
    // Narrow fields: a fill writes thousands of rows, and their size is
    // most of its cost.
    RowKey key = 0;
    codenum code = kNoSection;  // kNoSection for a division heading row
    std::int16_t state = 0;     // the state shown (a linked project's 9 or 10)
    std::int8_t bucket = -1;    // heading rows only
    std::int8_t icon = 0;
    std::int8_t indent = 0;
    bool summary = false;
    bool dimmed = false;        // retired version
    bool marked = false;        // overlay 5
    bool selected = false;
    bool removed = false;       // retired with no derived version: "Removed"
};

// What the commands know of the list's current row.
struct CurrentRowFacts {
    int rowImage = 0;          // the row's icon
    int isNotOpen = 0;         // no edit buffer and not superseded (state 6)
    int isCurrentVersion = 0;  // no retired stamp
    int derivedCount = 0;      // derived-version links, 0 to 2
    int divisionRow = 0;       // a heading row's bucket; -1 for a section row
};

enum class TreeNodeKind : std::uint8_t { Root, Family, Version };

struct TreeNode {
    RowKey key = 0;
    std::int32_t parent = -1;   // index into nodes; -1 for the root
    codenum code = kNoSection;
    // The section whose record the label shows; for the root, kNoSection
    // when it shows the project's name.
    codenum source = kNoSection;
    TreeNodeKind kind = TreeNodeKind::Root;
    std::int8_t icon = 25;
    std::int8_t selectedIcon = 26;
};

class PFileViewers {
public:
    static constexpr int kBuckets = 59;
    static constexpr int kExternalBucket = 57;
    static constexpr int kOtherBucket = 58;

    // Option strip and settings that decide a fill.
    struct Options {
        bool groupByDivision = false;
        bool showRetired = false;
        bool showStructured = true;
        bool hasFrame = false;  // without a frame the structured check is not applied
    };

    PFileViewers(KVTPIO& pio, const SettingsBlock& settings, DivisionTitleSource* titles = nullptr);

    void setSlot(int slot) { slot_ = slot; }
    int slot() const { return slot_; }
    bool frenchInterface() const { return french_; }

    // Rebuilds rows and nodes; sortColumn 0-7 (99 = 0).
    void refresh(const Options& options, int sortColumn);

    const std::vector<ListRow>& rows() const { return rows_; }
    const std::vector<TreeNode>& nodes() const { return nodes_; }
    // A row's column text (0-7, code page 1252) and a node's label, made
    // when a control asks for them; empty for an index out of range.
    std::string rowText(std::size_t row, int column) const;
    std::string nodeLabel(std::size_t node) const;
    // What a node's label and icons are made of, hashed without making the
    // label: a tree model compares it from one fill to the next to know
    // which shown labels to draw anew.
    std::size_t nodeLooks(std::size_t node) const;
    const SectionTotals& totals() const { return totals_; }
    int numberingDepth() const { return numberingDepth_; }
    bool depthChanged() const { return depthChanged_; }
    int catalogue() const { return catalogue_; }
    int structuredLeftOut() const { return totals_.count[9]; }
    // Section places used when the project has 13 or more division blocks,
    // else -1 (the capacity is then not shown).
    int capacityPlaces() const { return capacityPlaces_; }
    // The option strip's count label: up to 999, else "****".
    std::string hiddenCountText() const;

    // Sorting the rows of the last fill (the tree's order does not depend
    // on the column: the fill sorts it).
    void sortRows(int column);

    // Division bucket of a section number (0-48 divisions, 49-56 lettered,
    // 57 external, 58 other); numbers above 48 go to 58.
    static int divisionBucket(std::string_view number, int state);
    // The heading row text of a bucket: "03 " and the like with 8 bullets.
    static std::string bucketText(int bucket);
    // Icon (0 = not shown) and "History" text of a state (in the interface
    // language).
    static int stateImage(int state, bool open, const SectionRecord& entry, std::string* text, bool removed,
                          bool viewSaveOver);
    static std::string languageLetter(const SectionRecord& record, bool french);
    static std::string releaseName(int index);

    // Counts and numbers the sections (the store's list positions); returns
    // the numbering depth.
    int collectSectionTotals(SectionTotals* totals, bool skipRetired, bool skipStructured, bool grouped,
                             std::array<int, kBuckets>* bucketCounts);

    // Codes of the rows (not heading rows) whose section lies in a bucket;
    // -1 all; selection by key leaves out structured masters and externals.
    std::vector<codenum> sectionsByKey(int key) const;
    // The sections of the given rows (heading rows never count) that the
    // commands may take: excludeBusy passes over sections open in the store
    // or superseded (state 6); onlyEdited passes over sections open in the
    // store or in any state but edited (4).
    std::vector<codenum> selectedSections(const std::vector<int>& rowIndexes, bool excludeBusy,
                                          bool onlyEdited) const;
    // Clears the slot's section marks, then marks each given section row
    // not marked yet (mode 0 the version, 1 with its first version, 2 its
    // chain; structured sections only when allowed): the sum of the marks.
    int markSelectedSections(int slot, const std::vector<int>& rowIndexes, int mode, bool allowMasters);
    // Row index of a section code, -1 when none.
    int rowOf(codenum code) const;
    // First family-or-version node showing the code (a version node, or a
    // family without versions); -1 none.
    int nodeOf(codenum code) const;

    // Column order kept for the frame; 8 values.
    std::array<int, 8> columnOrder{0, 1, 2, 3, 4, 5, 6, 7};

    codenum selectCode = kNoSection;
    codenum currentCode = kNoSection;
    CurrentRowFacts current;

    // Makes a row (index into rows()) current: currentCode and the facts.
    // False when there is no such row.
    bool makeCurrent(int rowIndex);

    // The list's selection as it stood before a fill, by what names its
    // rows across fills.
    struct Selection {
        std::vector<codenum> sections;  // selected section rows
        std::vector<int> buckets;       // selected division heading rows
        codenum current = kNoSection;   // the current section row
        int currentBucket = -1;         // or the current heading row
    };
    struct KeptSelection {
        std::vector<int> rows;  // indexes into rows(), ascending
        int current = -1;
    };
    // Where the selection stands after a fill: the rows of the sections
    // that were selected and of selectCode, a section no longer listed
    // standing for its chain's current version when that is listed (an
    // edit or a header change made a new version of it), and the heading
    // rows still there.  The current row likewise, else the first selected
    // one; it is made current (with none, currentCode and the facts are
    // cleared).  selectCode follows its section to the current version.
    KeptSelection keepSelection(const Selection& before);
    // The row that now stands for a section: its own, else its chain's
    // current version's; -1 none.
    int rowStandingFor(codenum code);

    static RowKey makeKey(std::uint16_t master, std::uint16_t base, codenum code) {
        return (RowKey(master & 0xFFF) << 52) | (RowKey(base & 0xFFF) << 40) | (RowKey(code & 0xFFF) << 28);
    }
    codenum codeOfKey(RowKey key) const;

private:
    // A family's identity in the tree: its number key (10 characters), the
    // version's language letter and the base code.
    struct FamilyKey {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        bool operator==(const FamilyKey&) const = default;
        bool operator<(const FamilyKey& o) const { return head != o.head ? head < o.head : tail < o.tail; }
    };
    struct Family {
        FamilyKey key;
        std::int32_t node = 0;         // its node
        std::int32_t lastVersion = 0;  // its last version node, or its own node while it has none
    };
    // 24 bytes of text as three big-endian words, so that comparing the
    // words compares the bytes: the section order of a row, or the first
    // bytes of a family's label (shorter texts end in zero bytes).
    using OrderWords = std::array<std::uint64_t, 3>;
    struct RowOrder {
        OrderWords words{};
        std::uint8_t numberLength = 0;  // section rows: the number text's length
        std::uint8_t blank = 0;         // heading rows: their text's first blank
    };

    // What a section's row and nodes share: its language letter and the
    // number text of its chain's newest version (zero-padded).
    struct FillText {
        const SectionRecord* newest = nullptr;
        std::array<char, 16> number{};
        std::size_t numberLength = 0;
        char letter = 0;
    };
    // ownIcon: stateImage of the record's own state.
    void addRow(const SectionRef& ref, RowKey key, int ownIcon, const FillText& text);
    void addSummaryRow(int bucket, int position);
    void finishRowOrder();
    bool lessRow(std::size_t a, std::size_t b) const;
    // A linked-project entry whose project was read as it stands over a
    // save journal that was not played back.
    bool linkedHalfSaved(codenum code) const;
    void addTreeNodes(const SectionRef& ref, RowKey key, int ownIcon, const FillText& text);
    static FamilyKey familyKey(const SectionRecord& r, char letter, std::uint16_t base);
    // The family (index into families_) of a key, or -1 for a new one.
    int findFamily(const FamilyKey& key);
    // In the family table: the family, or -1 - the free slot to take.
    int probeFamily(const FamilyKey& key) const;
    static std::size_t familyHash(const FamilyKey& key);
    // The table of all families so far, of a power of two slots.
    void tableFamilies(std::size_t size);
    // Puts a new family (the last) where findFamily found its slot free.
    void addFamilySlot(int family);
    std::string versionLabel(codenum code, const SectionRecord& r, int icon) const;
    std::string familyLabel(const TreeNode& node) const;
    // letter: the family record's; text: its number text when the fill has it.
    void writeFamilyOrder(OrderWords& words, const SectionRecord& fr, char letter, const FillText* text) const;
    static RowOrder headingOrder(int bucket);
    static void sectionOrder(RowOrder& o, RowKey key, const FillText& text);
    void rowOrder(RowOrder& o, const ListRow& row) const;
    int compareSections(std::size_t a, std::size_t b) const;
    void sortTree();

    KVTPIO& pio_;
    const SettingsBlock& settings_;
    DivisionTitleSource* titles_;
    DivisionTitleSource fallbackTitles_;
    bool french_ = false;
    int slot_ = -1;
    Options options_;
    std::vector<ListRow> rows_;
    std::vector<TreeNode> nodes_;
    // The buffers of the fill before: each sort moves into them, so that a
    // refill reuses its memory instead of touching fresh pages.
    std::vector<ListRow> spareRows_;
    std::vector<TreeNode> spareNodes_;
    SectionTotals totals_;
    std::array<int, kBuckets> divisionCounts_{};
    int numberingDepth_ = 0;
    bool depthChanged_ = false;
    int catalogue_ = 2004;
    int capacityPlaces_ = -1;
    int sortColumn_ = 0;
    mutable std::string userOnComputer_;  // looked up once per fill, when first shown
    // The fill's working arrays, kept so that a refill reuses their memory.
    bool filling_ = false;                  // the count makes the rows and nodes
    std::vector<std::size_t> unplaced_;     // rows waiting for their newest version's position
    // Families as the fill meets them.  While their keys climb (the store
    // mostly holds sections in number order), a key above the last is a
    // new family and needs no look-up; the first that does not climb makes
    // the table of all of them, used from then on.
    std::vector<Family> families_;
    bool familiesClimb_ = true;
    int lastFamily_ = -1;                   // the family of the last version met
    std::size_t familyTableSize_ = 16;
    std::vector<int> familySlots_;          // open-addressed: index into families_, -1 free
    int freeSlot_ = -1;                     // the slot findFamily found free for a new key
    // By node: a family's first version and a version's next one in the
    // same family (node order), -1 none: the tree's sort reads each
    // family's versions without a pass over all nodes.
    std::vector<int> nextVersion_;
    bool versionsApart_ = false;  // a version does not follow its family's nodes
    bool manyVersions_ = false;   // some family has two versions or more
    std::vector<RowOrder> rowOrders_;  // by row
    bool ordersMade_ = false;          // rowOrders_ made by the fill, rows not moved since
    std::vector<std::size_t> rowRuns_;  // the fill's rows where the section order falls back
    std::vector<std::uint32_t> order_;
    std::vector<OrderWords> familyOrders_;  // by family: their label starts
    std::string structuredWord_;
    std::vector<std::size_t> runs_;
    std::vector<int> versionNodes_;
    // Row and node of each 12-bit code, made when first asked after a sort.
    void indexRowsAndNodes() const;
    mutable bool indexed_ = false;
    mutable std::vector<int> rowIndex_;
    mutable std::vector<int> nodeIndex_;
};
