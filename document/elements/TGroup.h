#pragma once
// A table group (tgroup): its column and span specifications, its heads,
// bodies and feet, and the natural widths of its columns.  Its output
// fits the columns into the 72-column line and lays each row out side by
// side, every entry word-wrapped in its column, with a rule under the head.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/elements/ColumnRecord.h"
#include "document/elements/GroupSpec.h"
#include "document/elements/SpanRecord.h"
#include "document/elements/Tag.h"
#include "document/formatter/NaturalWidths.h"
#include "document/parser/BackList.h"

struct LineBuffer;
class TEntry;
class TableRowLines;

class TGroup : public Tag {
public:
    static constexpr int kMaxSpecs = 16;     // colspecs and spanspecs a group keeps
    static constexpr int kLineWidth = 72;

    // Reads the group; `parent` is the enclosing paragraph (may be null).
    TGroup(int tagNumber, Tag* parent);
    ~TGroup() override;

    const char* className() const override { return "TGroup"; }
    int kind() const override { return kKindTableGroup; }
    // Start tag with every attribute, the colspecs, the spanspecs, the
    // children, end tag.
    void writeSgmlTo(OutputCallback& cb, bool suppressTags) override;

    // A group standing directly in a paragraph, without its table: laid
    // out as a table of its own just inside the paragraph's text.
    void outputTo(int language, OutputCallback& cb) override;
    void flatOutputTo(int language, OutputCallback* first, OutputCallback* second) override;

    // The formatted rows (the table's PARADEF gives margin and indent).
    virtual void outputTo(int language, const std::string& numberText, int fullWidth, OutputCallback& cb);
    // One flat record per entry.
    virtual void flatOutputTo(int language, const std::string& numberText, int fullWidth, OutputCallback* first,
                              OutputCallback* second);
    // Fits the columns into the line and centres or shifts the table's
    // PARADEF; the table width (above 72: the group cannot be output).
    virtual int computeColumnWidths(int language, const std::string& numberText, int fullWidth);
    virtual void decodeGroupSpec();
    // The larger of the colspec count (at least 1) and COLS, at most 16.
    virtual int columnCount() const;
    virtual const GroupSpec* groupSpec() const { return groupSpec_ ? &*groupSpec_ : nullptr; }
    virtual int spanSpecCount() const { return static_cast<int>(spans_.size()); }
    virtual const std::vector<SpanRecord>& spanTable() const { return spans_; }
    virtual int colSpecCount() const { return static_cast<int>(columns_.size()); }
    virtual const std::vector<ColumnRecord>& columnTable() const { return columns_; }
    virtual const NaturalWidths& naturalWidths() const { return widths_; }
    virtual int maxRowEntries() const { return widths_.maxRowEntries(); }
    virtual int naturalWidth(int language, int column) const { return widths_.width(language, column); }

    // The blanks between columns for the layout in progress.
    int columnGap() const { return gap_; }

protected:
    void writeTraceDetails(OutputCallback& cb, int depth) override;

private:
    // The one routine behind both outputs: cb for formatted lines, else
    // the flat callbacks.
    void outputGroup(int language, const std::string& numberText, int fullWidth, OutputCallback* cb,
                     OutputCallback* first, OutputCallback* second);
    void placeEntry(int position, const LineBuffer& rendered, const TEntry* entry, TableRowLines& rows) const;
    // The same for an entry whose rendering is the text itself.
    void placeEntryText(int position, std::string_view text, const TEntry* entry, TableRowLines& rows) const;
    // The first and last offsets (from 0) of the entry's place in the row
    // lines; false when it has none.
    bool entryExtent(int position, const TEntry* entry, int& s, int& e) const;
    // entryExtent past the columns known by position.
    [[gnu::noinline]] bool entryExtentNamed(int position, const TEntry* entry, int& s, int& e) const;
    // First and last row-line offsets (from 1) of an entry's column or span.
    void columnExtent(int column, int spanWidth, int& start, int& end) const;
    void layEntryLines(int s, int e, const LineBuffer& rendered, TableRowLines& rows) const;
    int columnNamed(const std::string& name, bool anyCase, int from) const;
    // Gives the columns without a width theirs; the table width.
    int widenUndeclaredColumns(int language, int g);

    std::optional<GroupSpec> groupSpec_;
    std::vector<SpanRecord> spans_;
    std::vector<ColumnRecord> columns_;
    NaturalWidths widths_;
    BackList colSpecs_;
    BackList spanSpecs_;
    int gap_ = 2;
    // For the output in progress: the extent (first and last offsets) of
    // an entry placed by its position alone in each column, worked out
    // once; {0, -1} where the column's extent comes with a warning.
    std::array<std::array<int, 2>, kMaxSpecs + 1> byPosition_{};
};

// The node as a table group; null for anything else.
inline TGroup* asTableGroup(CObject* node) {
    Tag* tag = asTag(node);
    return tag && tag->kind() == Tag::kKindTableGroup ? static_cast<TGroup*>(tag) : nullptr;
}
