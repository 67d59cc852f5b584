/*
 * Draws a section's page header into the panes of the header window and carries changes made there
 * into the project's sections. Editor events collect the new texts in headerChange_; the end
 * event, or a resize event, starts walk(), which merges the project header into the ordinary
 * sections of the slot and stores the results under new codes. drawAHeader() keeps the shown
 * section in headerCode_, and after a change walk() uses it to draw and select the section derived
 * from it. setSlot() must come before a walk.
 */
#include "workspace/projectwindow/HeaderChangeBinder.h"

#include <algorithm>
#include <cstdio>

#include "app/headereditor/StdHeadSplit.h"
#include "common/HdrData.h"
#include "common/HeaderLayout.h"
#include "common/OemToAnsiText.h"
#include "headers/SectionRewriteSupport.h"
#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "platform/ResultCodes.h"
#include "store/DivisionTable.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/SectionCodeList.h"
#include "store/SectionRef.h"
#include "store/SettingsBlock.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "text/sectionheader/HDRUtils.h"
#include "workspace/commands/NamedChange.h"

namespace {

constexpr char kBreak = HdrData::kLineBreak;
constexpr std::string_view kProductTitle = "Velmoran Regional Master Construction Specification";

void message160(const std::string& first, const std::string& second) {
    MessageSink::current().show(MessageTexts::current().format(160, "Error %1: %2", {first, second}), programTitle(),
                                MessageIcon::Warning);
}

std::string rightTrimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
    return s;
}

// An item's rectangle held to the preview grid.
struct Rect {
    int firstRow, lastRow, firstColumn, lastColumn;
    int width() const { return lastColumn - firstColumn + 1; }
};

// Rows and columns count from 1 and are held inside the grid, and a reversed range shrinks to its
// first row or column. Callers can therefore subtract 1 and index the grid directly: an item with
// all four values 0 becomes the single cell at row 1, column 1.
Rect clampedRect(const HeaderItem& item) {
    auto clamp = [](int v, int hi) { return std::clamp(v, 1, hi); };
    Rect r{clamp(item.firstRow, HeaderChangeBinder::kGridRows), clamp(item.lastRow, HeaderChangeBinder::kGridRows),
           clamp(item.firstColumn, HeaderChangeBinder::kGridColumns),
           clamp(item.lastColumn, HeaderChangeBinder::kGridColumns)};
    if (r.lastRow < r.firstRow) r.lastRow = r.firstRow;
    if (r.lastColumn < r.firstColumn) r.lastColumn = r.firstColumn;
    return r;
}

// In type class 1 the height is that of the project item alone. In the other class the header runs
// from the first row of the date item to the last row of the second project item: with a date
// starting in row 1 and that item ending in row 4, it is 4 rows.
int headerRowsOf(const HeaderLayout& layout) {
    if (HeaderLayout::typeClass(layout.layoutType) == 1) {
        const Rect p = clampedRect(layout.item(HeaderLayout::ItemP));
        return p.lastRow - p.firstRow + 1;
    }
    return clampedRect(layout.item(HeaderLayout::ItemP2)).lastRow -
           clampedRect(layout.item(HeaderLayout::ItemDt)).firstRow + 1;
}

// Each part between line breaks fits the width (the last part is not
// measured); else the breaks become blanks.
bool fieldsFit(std::string& text, int width) {
    // Text without a break is not treated as fields, so the caller wraps it at blanks.
    if (text.find(kBreak) == std::string::npos) return false;
    std::size_t start = 0;
    for (std::size_t brk; (brk = text.find(kBreak, start)) != std::string::npos; start = brk + 1) {
        // A part exactly as wide as the item still fits. With a width of 10, one part of 11
        // characters turns the breaks of the whole text into blanks, also those of parts that
        // would have fitted.
        if (static_cast<int>(brk - start) > width) {
            std::replace(text.begin(), text.end(), kBreak, ' ');
            return false;
        }
    }
    return true;
}

// Up to `room` characters of text from pos, cut at the last blank when the
// rest does not fit (a word longer than the room is cut).
std::string wrapPart(const std::string& text, std::size_t& pos, int room) {
    const std::size_t left = text.size() - pos;
    if (room <= 0) return {};
    if (left <= static_cast<std::size_t>(room)) {
        std::string part = text.substr(pos);
        pos = text.size();
        return part;
    }
    std::size_t end = pos + static_cast<std::size_t>(room);
    // The rest is longer than the room here, so text[end] exists. A blank at that place means a
    // word ends exactly at the edge. For "Page header text" and a room of 8, position 8 lies
    // inside "header", so the cut moves back to the blank at 4 and the part is "Page".
    if (text[end] != ' ') {
        const std::size_t blank = text.rfind(' ', end);
        // The blank must lie beyond pos; otherwise the part would be empty and the caller's loop
        // would not advance.
        if (blank != std::string::npos && blank > pos) end = blank;
    }
    std::string part = text.substr(pos, end - pos);
    pos = end;
    return part;
}


}  // namespace

HeaderChangeBinder::HeaderChangeBinder(KVTPIO& store, const SettingsBlock& settings)
    : store_(store), settings_(settings) {}

HeaderChangeBinder::~HeaderChangeBinder() = default;

void HeaderChangeBinder::setHeaderFrame(StdHeadSplit* frame) {
    frame_ = frame;
    if (frame_) frame_->setBinder(this);
}

// A set frameSource takes precedence over the stored frame and is asked at each use, so a header
// window that was closed and reopened is found again.
StdHeadSplit* HeaderChangeBinder::headerFrame() const { return frameSource ? frameSource() : frame_; }

void HeaderChangeBinder::onHeaderEditorEvent(const std::string* text, std::uint32_t word) {
    // The low 16 bits hold the event or item number and the next 8 tell whether the text was
    // changed: 0x00010001 is item 1, changed.
    const int event = static_cast<int>(word & 0xFFFF);
    const bool changed = ((word >> 16) & 0xFF) != 0;
    switch (event) {
    case kEventBegin: {
        headerChange_ = std::make_unique<HdrData>();
        // Every item starts with the placeholder and no presence bit. The item events then fill in
        // texts, and only those reported as changed get their bit.
        for (int item = 1; item <= HdrData::kItems; ++item) headerChange_->assign(item, "NULL_VALUE");
        headerChange_->presence = 0;
        return;
    }
    case kEventResized: resizeHeader(); return;
    case HeaderLayout::ItemP:
    case HeaderLayout::ItemDt:
    case HeaderLayout::ItemP2:
    case kEventEnd:
        if (!headerChange_) {
            // No 255 came first: there is nothing to fill or apply.
            ++ignoredEvents;
            std::fprintf(stderr, "PFileViewers: header editor event %d without a header change ignored.\n", event);
            return;
        }
        if (event == kEventEnd) {
            changeHeader();
            return;
        }
        // The editor delivers ANSI text while the change is kept in the OEM code page. A null text
        // is stored as an empty one.
        headerChange_->assign(event, ansiToOemText(text ? *text : std::string()));
        if (changed) headerChange_->presence |= HdrData::presenceBit(event);
        return;
    default: return;
    }
}

// Chooses the longest wording of the section number that fits into w columns. The displayed form
// is tried before the shorter compact one, and the word "Section" is cut to "Sect" when space runs
// out. The last form of each group is used even if it is wider than w; layItemText() then wraps or
// cuts it.
std::string HeaderChangeBinder::sectionNumberItemText(const std::string& displayed, const std::string& compact,
                                                      bool sixDigits, int w, bool expanded) {
    char out[256];
    if (sixDigits) {
        // d is the space left for the label. With "01 23 45", which has 8 characters, a width of
        // 17 leaves 9 and "Section" gets two blanks; a width of 16 leaves 8 and it gets one.
        const int d = w - static_cast<int>(displayed.size());
        if (d >= 9) std::snprintf(out, sizeof out, "Section  %s", displayed.c_str());
        else if (d == 8) std::snprintf(out, sizeof out, "Section %s", displayed.c_str());
        else if (expanded) {
            if (d >= 6) std::snprintf(out, sizeof out, "Sect  %s", displayed.c_str());
            else if (d == 5) std::snprintf(out, sizeof out, "Sect %s", displayed.c_str());
            else std::snprintf(out, sizeof out, "Sect %s", compact.c_str());
        } else {
            // The 7 is the length of "Section", so dc counts the blanks that still fit. For
            // "012345", a width of 15 gives 2 blanks and 14 gives 1; at 13 none is left and "Sect"
            // is used.
            const int dc = w - static_cast<int>(compact.size()) - 7;
            if (dc >= 2) std::snprintf(out, sizeof out, "Section  %s", compact.c_str());
            else if (dc == 1) std::snprintf(out, sizeof out, "Section %s", compact.c_str());
            else std::snprintf(out, sizeof out, "Sect %s", compact.c_str());
        }
        return out;
    }
    const std::string label = "Section   ";
    if (w >= 13) {
        // Five columns are kept for the number and the label gets the rest, at most its 10
        // characters. A width of 13 gives "Section " and the number, 13 in all; from 15 on the
        // label is complete.
        const int n = std::min(10, w - 5);
        std::snprintf(out, sizeof out, "%s%5.5s", label.substr(0, static_cast<std::size_t>(n)).c_str(), displayed.c_str());
    } else if (w >= 7) {
        // The label is cut inside the word and one blank separates it from the number: a width of
        // 12 gives "Sectio 01234" and a width of 7 gives "S 01234".
        std::snprintf(out, sizeof out, "%s %5.5s", label.substr(0, static_cast<std::size_t>(w - 6)).c_str(),
                      displayed.c_str());
    } else {
        std::snprintf(out, sizeof out, "%5.5s", displayed.c_str());
    }
    return out;
}

// Lays one item's text into its rectangle row by row, in the grid and in the matching pane, and
// returns the displayed lines. In field mode each line break starts a new row; otherwise the text
// is wrapped at blanks. Text left over when the rows are used up is not shown.
std::string HeaderChangeBinder::layItemText(Grid& grid, int item, const std::string& input, const HeaderLayout& layout,
                                            int headerRows) {
    const int type = layout.layoutType < 2 ? 1 : 2;
    std::string text = input;
    Rect rect = clampedRect(layout.item(item));
    // This can change text: if a part is too wide, its breaks have already become blanks
    // afterwards.
    bool fieldMode = fieldsFit(text, rect.width());
    if (type == 2 && item == HeaderLayout::ItemS) {
        fieldMode = false;
        std::replace(text.begin(), text.end(), kBreak, ' ');
    }
    std::string display;
    std::size_t pos = 0;
    int rowsDone = 0;
    bool secondRect = false;
    int row = rect.firstRow;
    for (;;) {
        if (row > rect.lastRow) {
            // Type 2: the project line goes on in item 6's rectangle.
            if (type == 2 && item == HeaderLayout::ItemP && !secondRect && pos < text.size()) {
                rect = clampedRect(layout.item(HeaderLayout::ItemP2));
                row = rect.firstRow;
                // Allows the move to the second rectangle only once, so the loop ends when that
                // one is full too.
                secondRect = true;
                continue;
            }
            break;
        }
        if (pos >= text.size()) break;
        int room = rect.width();
        // A first row that starts with the product title gets four columns less. The title has 51
        // characters, so in a width of 54 the room is 50 and wrapping puts its last word on the
        // second row.
        if (type == 1 && item == HeaderLayout::ItemP && rowsDone == 0 &&
            text.compare(0, kProductTitle.size(), kProductTitle) == 0)
            room -= 4;
        std::string part;
        const std::size_t brk = fieldMode ? text.find(kBreak, pos) : std::string::npos;
        if (fieldMode && brk != std::string::npos) {
            // fieldsFit() measured against the first rectangle only. After the move to the second
            // one, which may be narrower, a field can be too wide; the rest of the text is then
            // wrapped instead of being cut.
            if (type == 2 && item == HeaderLayout::ItemP && static_cast<int>(brk - pos) > room) {
                fieldMode = false;
                std::replace(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), kBreak, ' ');
                part = wrapPart(text, pos, room);
            } else {
                part = text.substr(pos, std::min<std::size_t>(brk - pos, static_cast<std::size_t>(room)));
                pos = brk + 1;
            }
        } else {
            std::replace(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), kBreak, ' ');
            part = wrapPart(text, pos, room);
        }
        std::string& line = grid[static_cast<std::size_t>(row - 1)];
        // As many characters are replaced as are put in, so the line keeps its length and the
        // columns of other items stay in place.
        line.replace(static_cast<std::size_t>(rect.firstColumn - 1), part.size(), part);
        if (rowsDone > 0) display += '\n';
        display += rightTrimmed(part);
        ++rowsDone;
        ++row;
        while (pos < text.size() && text[pos] == ' ') ++pos;
    }
    if (type == 1 && (item == HeaderLayout::ItemP || item == HeaderLayout::ItemS))
        while (rowsDone < headerRows) {
            // Project and section items of type 1 are filled up with empty lines to the height of
            // the header.
            display += '\n';
            ++rowsDone;
        }
    // The grid and the returned text are complete without a window. The pane is filled only if the
    // window has one for this item.
    if (StdHeadSplit* frame = headerFrame(); frame && item <= frame->paneCount()) {
        frame->pane(item).setItemText(oemToAnsiText(display));
        frame->redrawItems(item);
    }
    return display;
}

bool HeaderChangeBinder::drawAHeader(codenum code) {
    HeaderLayout layout;
    layout.reset();
    // Cleared before the first test, so a failed draw leaves no earlier section for walk() to
    // follow after a change.
    headerCode_ = kNoSection;
    StdHeadSplit* frame = headerFrame();
    if (isNoSection(code) || !frame) return false;
    const SectionRef ref = SectionRef::resolve(store_, code);
    if (!ref) return false;
    const SectionRecord& record = *ref.record;
    const ProjectHeader& project = *ref.slot->header;

    HDRUtils reader;
    reader.language = 2;
    reader.layoutType = record.layout.layoutType > 1 ? 2 : 1;
    reader.resetHeaderInfo();
    reader.setLayoutItems(&record.layout);

    const int numberForm = !settings_.HeaderSectionNumberFormatExpanded ? 1
                           : !settings_.HeaderSectionNumberWidthAdjust  ? 2
                                                                         : 3;
    std::array<std::string, HdrData::kItems + 1> texts;
    const int opened = store_.ZopenSection(code, settings_.DefaultViewLanguage == 1 ? 1 : 0, true, numberForm, false,
                                           false);
    if (opened != rc::OK && opened != rc::SECTION_OPEN) {
        message160(std::to_string(opened), "PFileViewers::drawAHeader::ZopenSection");
        return false;
    }
    // Only a section opened by this call is read and reset. One that answers SECTION_OPEN is let
    // through without a reset, so its open state is not disturbed.
    if (opened == rc::OK) {
        if (const std::string* text = store_.getSectionBuffer(code)) {
            // The view points into the section's buffer and covers at most its first 1024
            // characters. The item texts are copied out before resetSection() is called.
            const std::string_view head(text->data(), std::min<std::size_t>(text->size(), 1024));
            reader.loadSectionHeader({}, head, HDRUtils::FormatUnknown, false);
            if (reader.loaded())
                for (int item = 1; item <= HdrData::kItems; ++item)
                    texts[static_cast<std::size_t>(item)] = oemToAnsiText(reader.hdrData().text(item));
        }
        store_.resetSection(code);
    }

    bool haveLayout = false;
    // With this setting the section's own layout is used, provided it has a type or items.
    // Otherwise the project's custom layout applies, and when neither is available the standard
    // one for the project's chosen type.
    if (settings_.ViewHeaderSectionLayout) {
        layout = record.layout;
        haveLayout = record.layout.layoutType != HeaderLayout::LayoutUnknown || record.layout.itemCount != 0;
    } else if (project.customLayout) {
        layout = project.layout;
        std::uint8_t chosen = project.chosenLayoutType > 1 ? 2 : 1;
        // A custom layout of the other type class is converted to the chosen one: a class 1 layout
        // in a project whose chosen type is 2 becomes type 2.
        if (HeaderLayout::typeClass(layout.layoutType) != chosen) layout.convertToType(chosen);
        haveLayout = true;
    }
    if (!haveLayout) layout.setLayoutType(project.chosenLayoutType > 1 ? HeaderLayout::LayoutCSC : HeaderLayout::LayoutKVT);

    const int rows = headerRowsOf(layout);
    Grid grid;
    for (std::string& line : grid) line.assign(kGridColumns, ' ');
    std::string projectLine = texts[HeaderLayout::ItemP];
    const int type = layout.layoutType < 2 ? 1 : 2;
    // Type 1 shows both project texts as one running item, so they are joined with a blank; in
    // type 2 the second text is an item of its own.
    if (type == 1) projectLine = rightTrimmed(projectLine) + " " + texts[HeaderLayout::ItemP2];

    // The texts are laid in the section's code page.
    auto oem = [](const std::string& ansi) { return ansiToOemText(ansi); };
    layItemText(grid, HeaderLayout::ItemP, oem(projectLine), layout, rows);
    layItemText(grid, HeaderLayout::ItemS, oem(texts[HeaderLayout::ItemS]), layout, rows);
    const Rect numberRect = clampedRect(layout.item(HeaderLayout::ItemSNum));
    // A number with a sixth character uses the six-digit wordings; a five-character one ends at
    // this position.
    const bool sixDigits = record.number[5] != '\0';
    layItemText(grid, HeaderLayout::ItemSNum,
                sectionNumberItemText(record.formatNumber(), store_.getSectionFileBase(code, false), sixDigits,
                                      numberRect.width(), settings_.HeaderSectionNumberFormatExpanded != 0),
                layout, rows);
    layItemText(grid, HeaderLayout::ItemPg, "Page  1", layout, rows);
    char date[80];
    // Right-aligned in ten columns: a date of eight characters gets two blanks in front, and a
    // longer one is not cut by this width.
    std::snprintf(date, sizeof date, "%10s", oem(texts[HeaderLayout::ItemDt]).c_str());
    layItemText(grid, HeaderLayout::ItemDt, date, layout, rows);
    if (frame->layoutType() != 1 && frame->paneCount() >= HeaderLayout::ItemP2)
        layItemText(grid, HeaderLayout::ItemP2, oem(texts[HeaderLayout::ItemP2]), layout, rows);
    frame->markOverflows();
    // Other kinds can be displayed but are not remembered, since walk() changes ordinary sections
    // only.
    if (record.kind == SectionEntry::kKindOrdinary) headerCode_ = code;
    return true;
}

void HeaderChangeBinder::changeHeader() { walk(false); }

void HeaderChangeBinder::resizeHeader() { walk(true); }

// Runs one change over the slot's ordinary sections: open, merge the project header, close under a
// new code, and note the old and new codes. With resize set there is no edited text to merge and
// the sections are only laid out again. A failed open, reset or close ends the walk, but sections
// already stored remain, and the links and list are still updated.
void HeaderChangeBinder::walk(bool resize) {
    const char* who = resize ? "PFileViewers::resizeHeader::" : "PFileViewers::changeHeader::";
    SectionCriteria all;
    all.add(SectionCriteria::kAnyKind, SectionCriteria::kAnyState, SectionCriteria::kAnyFlags, 0);
    // Counts the sections of every kind, which is an upper bound for the ordinary ones and gives
    // the capacity of both code lists.
    int count = 0;
    for (codenum c = store_.firstSection(slot_, true, all); !isNoSection(c); c = store_.nextSection(c, true, all))
        if (const SectionRecord* r = store_.getSectionRecord(c); r && r->entryType == SectionEntry::kEntrySection)
            ++count;
    SectionCodeList existing(static_cast<std::uint16_t>(count));
    SectionCodeList added(static_cast<std::uint16_t>(count));
    lastAdded.clear();

    // The first code created becomes the upper limit of the loop, so sections added by this walk
    // are not changed again. If the slot ends at code 5 and the first new one is 6, the walk stops
    // before 6. Until something has been created the limit is 0xFFFF.
    codenum firstNew = 0xFFFF;
    bool failed = false;
    for (codenum c = store_.firstSection(slot_, true, all); !isNoSection(c) && c < firstNew;
         c = store_.nextSection(c, true, all)) {
        const SectionRecord* r = store_.getSectionRecord(c);
        if (!r || r->entryType != SectionEntry::kEntrySection || r->kind != SectionEntry::kKindOrdinary) continue;
        if (existing.lastIndex + 1 >= count) break;
        const std::string number = r->formatNumber();
        if (const int o = store_.ZopenSection(c, 2, false, 0, false, false, nullptr, !resize); o != rc::OK) {
            message160(std::to_string(o), std::string(who) + "ZopenSection::" + number);
            failed = true;
            break;
        }
        // A section whose merge fails is reported, released and passed over, and the walk goes on
        // with the next. Only a failing release ends it.
        if (!store_.mergeProjectHeaderIntoSection(c, resize ? nullptr : headerChange_.get(), 8, 11, nullptr, resize)) {
            message160("FAILURE", std::string(who) + "mergeProjectHeaderIntoSection::" + number);
            if (const int z = store_.resetSection(c); z != rc::OK) {
                message160(std::to_string(z), std::string(who) + "resetSection::" + number);
                failed = true;
                break;
            }
            continue;
        }
        // The mark goes into the open format, before the section is closed, so that it is stored
        // with the new version; further down it is taken off the old record.
        if (!resize)
            if (SectionFormat* f = store_.getOpenSectionFormat(c)) f->width |= SectionFormat::kWidthChanged;
        codenum made = kNoSection;
        int stored = 0;
        {
            // The named change lives just for this block and so covers closeSection() alone, not
            // the messages or record updates after it.
            NamedChange change(resize ? TransactionKind::kHeaderResize : TransactionKind::kHeaderChange);
            stored = store_.closeSection(c, made, false, resize);
        }
        if (stored != rc::OK) {
            // A failed close can leave the section open; it is reset only if its buffer still
            // exists.
            if (store_.getSectionBuffer(c)) store_.resetSection(c);
            if (stored == rc::NO_ROOM) {
                MessageSink::current().show(
                    MessageTexts::current().format(213, "The project has no room for another section."),
                    programTitle(), MessageIcon::Warning);
            } else {
                message160(std::to_string(stored), std::string(who) + "closeSection::" + number);
            }
            failed = true;
            break;
        }
        // Both lists grow together, so an old section and its new version have the same index.
        existing.items[static_cast<std::size_t>(++existing.lastIndex)] = c;
        added.items[static_cast<std::size_t>(++added.lastIndex)] = made;
        lastAdded.push_back(made);
        if (const SectionRef old = SectionRef::resolve(store_, c)) old.record->format.width &= SectionFormat::kWidthMask;
        if (const SectionRef now = SectionRef::resolve(store_, made)) {
            const std::uint8_t set = resize ? 0x02 : 0x01;
            const std::uint8_t clear = resize ? 0x01 : 0x02;
            // Exactly one of the two bits is to remain: 0x01 after a change, 0x02 after a resize.
            // Flags of 0x06 become 0x05 after a change. A record that is already right is not
            // marked as changed.
            if (!(now.record->flags & set) || (now.record->flags & clear)) {
                now.record->flags = static_cast<std::uint8_t>((now.record->flags | set) & ~clear);
                now.markChanged();
            }
        }
        if (firstNew == 0xFFFF) firstNew = made;
    }
    // Skipped when the walk broke off. The new records are written before the existing ones, and
    // an error in the first list does not keep the second from being saved.
    if (!failed && store_.slotAt(slot_) && store_.slotAt(slot_)->autoSave) {
        auto save = [&](const SectionCodeList& list, bool newRecords, const char* which) {
            const int r = store_.saveSections(list, newRecords);
            if (r == rc::OK) return;
            char text[160];
            std::snprintf(text, sizeof text, "PFileViewers: Error auto-saving %s Header %s sections, rc=%d.",
                          resize ? "Resize-ing" : "Change", which, r);
            MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
        };
        save(added, true, "newly added");
        save(existing, false, "existing");
    }
    // The collected texts are dropped even after a failure, so the next change has to start with a
    // new begin event.
    if (!resize) headerChange_.reset();
    // Must come before the derived section of the shown one is looked up below, as that reads the
    // version links.
    store_.rebuildVersionLinks(slot_);
    if (!lastAdded.empty() && refresh) refresh();
    if (!resize && !isNoSection(headerCode_)) {
        const SectionRef shown = SectionRef::resolve(store_, headerCode_);
        if (shown && shown.state->firstDerived[shown.index] != 0) {
            // Worked out before drawing, because drawAHeader() overwrites headerCode_. If the
            // derived section is ordinary, it becomes the one that the next change follows.
            const codenum derived = fullCode(shown.state->firstDerived[shown.index], headerCode_);
            drawAHeader(derived);
            if (selectListRow) selectListRow(derived);
        }
    }
}
