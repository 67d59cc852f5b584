/*
 * Drives the header layout editor StdHeadSplit over an in-memory project and compares its working
 * layout, the stored ProjectHeader and the events sent to a binder. The fixture connects the
 * editor to fake windows and recording sinks. A typical test loads a layout with open(), enters
 * resize or change mode by a command, drags or types, and ends with OK or Cancel. Edits stay in
 * the working layout until OK stores them. The cell size has to be measured after loading, because
 * pixel sizes are turned into characters and lines with it. The closing tests cover the button
 * state, the active host and the window title on their own.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/headereditor/CHeaderDoc.h"
#include "app/headereditor/HeaderControlsState.h"
#include "app/headereditor/HeaderEditorHost.h"
#include "app/headereditor/HeaderEditorWindows.h"
#include "app/headereditor/HeaderEventSink.h"
#include "app/headereditor/StdHeadSplit.h"
#include "platform/RecordingMessageSink.h"
#include "platform/RecordingStatusSink.h"
#include "store/KVTPIO.h"
#include "store/ProjectHeader.h"
#include "store/ProjectSlot.h"
#include "store/SettingsBlock.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "tests/InterfaceTexts.h"
#include "tests/store/MemoryProject.h"

namespace {

using Bytes = std::array<std::uint8_t, HeaderLayout::kSize>;

// Serializing lets a test compare everything writeTo puts out in one step. The array starts
// zeroed, so a byte that writeTo left alone could not make two equal layouts differ.
Bytes bytesOf(const HeaderLayout& l) {
    Bytes b{};
    l.writeTo(b.data());
    return b;
}

// Keeps a null text apart from an empty one. The change test relies on this: it expects both a
// null text with word 255 and an empty string with word 6.
struct Event {
    std::optional<std::string> text;
    std::uint32_t word;
    bool operator==(const Event&) const = default;
};

struct RecordingBinder : HeaderEventSink {
    std::vector<Event> events;
    void onHeaderEditorEvent(const std::string* text, std::uint32_t word) override {
        // The text arrives as a pointer, so it is copied here and the recorded event does not
        // depend on how long the caller's string lives.
        events.push_back({text ? std::optional<std::string>(*text) : std::nullopt, word});
    }
};

// Stands in for the real panes. The owner must be set before paneText is asked about an item
// without a typed entry, because that path dereferences it; SetUp does so.
struct FakeWindows : HeaderEditorWindows {
    std::map<int, std::string> typed;  // what the user typed into a pane
    const StdHeadSplit* owner = nullptr;
    int sizesApplied = 0;
    std::vector<int> rulers;
    void applySizes() override { ++sizesApplied; }
    void showRowRuler(int rows) override { rulers.push_back(rows); }
    std::string paneText(int item) override {
        // A typed entry wins; otherwise the pane's own text comes back, so a pane the test never
        // typed into reads as unchanged.
        if (auto it = typed.find(item); it != typed.end()) return it->second;
        return owner->pane(item).displayText();
    }
};

// Bounds are counted from 1 and include both ends: {1, 25, 1, 5} is 25 columns wide and 5 rows
// high.
struct Rect {
    int firstColumn, lastColumn, firstRow, lastRow;
    bool operator==(const Rect&) const = default;
};

Rect rectOf(const HeaderLayout& l, int k) {
    const HeaderItem& it = l.item(k);
    return {it.firstColumn, it.lastColumn, it.firstRow, it.lastRow};
}

class HeaderEditorTest : public ::testing::Test {
protected:
    // The layout type is set in the stored header, not in the editor, and takes effect at the next
    // load. A test can therefore change it and call open() again.
    void SetUp() override {
        slot = memproj::project(pio);
        header().chosenLayoutType = 1;
        windows.owner = &editor;
        editor.setWindows(&windows);
        editor.setBinder(&binder);
    }
    ProjectHeader& header() { return *pio.slotAt(slot)->header; }
    // Loads first and measures second, because the measured width may be adjusted to the loaded
    // project's font. With a cell of 10 by 18 pixels, one column is 10 pixels and one row 18.
    // Calling it again discards edits that were not stored.
    int open(codenum code = kNoSection) {
        int rows = 0;
        const int type = editor.loadLayout(slot, code, rows);
        editor.measureCharacterCell(10, 18);
        return type;
    }
    // Drags the bar between P and S of a type-1 layout by the pixels given.
    HeaderSplitSnap::Result dragPS(int pixels) {
        // Starts from the working widths, so a drag begins where the panes currently stand. In the
        // default type 1 layout P has 25 columns and S has 29, giving 250 and 290 pixels.
        const int p = 10 * editor.working().itemColumns(1);
        const int s = 10 * editor.working().itemColumns(2);
        // Only the first size differs between the two lists. Narrowing S to make room for P is
        // left to snap: with 10 pixels, P becomes 26 columns and S 28.
        return editor.snap(StdHeadSplit::Hrzontal, {p, s, 160, 96}, {p + pixels, s, 160, 96}, false, false);
    }

    KVTPIO pio;
    int slot = 0;
    SettingsBlock settings;
    // The constructor takes pio and settings, and members are built in declaration order, so both
    // have to stay declared above the editor.
    StdHeadSplit editor{pio, settings};
    RecordingBinder binder;
    FakeWindows windows;
    // Neither recording sink is handed to the editor; existing for the length of the test is
    // enough for them to collect what it reports.
    RecordingMessageSink messages;
    RecordingStatusSink status;
};

TEST_F(HeaderEditorTest, LoadsTheChosenTypesDefaultWithoutCustomLayout) {
    EXPECT_EQ(open(), 1);
    HeaderLayout expected;
    expected.reset();
    expected.setLayoutType(1);
    EXPECT_EQ(bytesOf(editor.working()), bytesOf(expected));
    EXPECT_EQ(editor.columnCount(), 72);

    header().chosenLayoutType = 2;
    EXPECT_EQ(open(), 2);
    EXPECT_EQ(editor.working().itemCount, 6);
    EXPECT_EQ(rectOf(editor.working(), HeaderLayout::ItemP2), (Rect{1, 64, 3, 3}));
}

TEST_F(HeaderEditorTest, CustomLayoutOfTheOtherTypeIsConvertedAndItsGapsMended) {
    HeaderLayout stored;
    stored.reset();
    stored.setLayoutType(2);
    header().layout = stored;
    // The flag makes the stored layout count. Its type 2 disagrees with the chosen type 1, which
    // is what forces the conversion on loading.
    header().customLayout = 1;
    header().chosenLayoutType = 1;
    EXPECT_EQ(open(), 1);
    EXPECT_EQ(editor.working().layoutType, 1);
    EXPECT_EQ(header().layout.layoutType, 1);  // the store's copy was converted too
    EXPECT_EQ(pio.slotAt(slot)->headerChanged, 1);

    // A custom layout of the same type whose gap disagrees with its columns.
    HeaderLayout odd;
    odd.reset();
    odd.setLayoutType(1);
    // P ends at column 25 and S starts at 27, so the columns leave a gap of 27 - 25 - 1 = 1. The
    // stored 4 contradicts them, and the columns win.
    odd.item(HeaderLayout::ItemS).gap = 4;
    header().layout = odd;
    open();
    EXPECT_EQ(editor.working().item(HeaderLayout::ItemS).gap, 1);
}

TEST_F(HeaderEditorTest, SectionLayoutOnlyWithTheSettingOn) {
    const codenum code = memproj::add(pio, slot);
    SectionRecord& record = memproj::rec(pio, code);
    record.layout.reset();
    record.layout.setLayoutType(2);
    // With the setting off, the section code is dropped as well: the editor then reports
    // kNoSection, as if the project's header had been opened.
    EXPECT_EQ(open(code), 1);  // setting off: the project's layout
    EXPECT_EQ(editor.sectionCode(), kNoSection);
    settings.ViewHeaderSectionLayout = 1;
    int rows = 0;
    EXPECT_EQ(editor.loadLayout(slot, code, rows), 2);
    EXPECT_EQ(editor.sectionCode(), code);
    EXPECT_EQ(bytesOf(editor.working()), bytesOf(record.layout));
}

TEST_F(HeaderEditorTest, RowCountsStackTheItems) {
    open();
    // Items 3, 4 and 5 are stacked in the right-hand column, and going from 3 to 5 rows gives both
    // new rows to item 4. Items 1 and 2 span the full height.
    ASSERT_TRUE(editor.setRowCount(5));
    const HeaderLayout& l = editor.working();
    EXPECT_EQ(l.rowCount, 5);
    EXPECT_EQ(rectOf(l, 1), (Rect{1, 25, 1, 5}));
    EXPECT_EQ(rectOf(l, 3), (Rect{57, 72, 1, 1}));
    EXPECT_EQ(rectOf(l, 4), (Rect{57, 72, 2, 4}));
    EXPECT_EQ(rectOf(l, 5), (Rect{57, 72, 5, 5}));
    // From 5 to 4 Pg keeps its height only when Dt keeps a row.
    ASSERT_TRUE(editor.setRowCount(4));
    EXPECT_EQ(rectOf(l, 4), (Rect{57, 72, 2, 3}));
    EXPECT_EQ(rectOf(l, 5), (Rect{57, 72, 4, 4}));

    const Bytes before = bytesOf(l);
    // Three stacked items need a row each, so 2 rows are too few, and 9 is the upper limit. A
    // refused count must leave the layout untouched, not clamp it.
    EXPECT_FALSE(editor.setRowCount(2));
    EXPECT_FALSE(editor.setRowCount(10));
    EXPECT_EQ(bytesOf(l), before);

    header().chosenLayoutType = 2;
    open();
    ASSERT_TRUE(editor.setRowCount(9));
    const HeaderLayout& t2 = editor.working();
    // In type 2 the middle band takes the additional rows: 1 + 7 + 1 = 9.
    EXPECT_EQ(t2.itemRows(HeaderLayout::ItemDt), 1);
    EXPECT_EQ(t2.itemRows(HeaderLayout::ItemP), 7);
    EXPECT_EQ(t2.itemRows(HeaderLayout::ItemP2), 1);
    EXPECT_EQ(rectOf(t2, HeaderLayout::ItemPg), (Rect{66, 72, 9, 9}));
    EXPECT_EQ(StdHeadSplit::frameHeight(2, 4), 142);
}

TEST_F(HeaderEditorTest, ItemOperationsAreClamped) {
    open();
    using S = HeaderSplitSnap;
    // Each case starts from the default layout. The last argument of amountWord reverses the
    // direction: shrink instead of grow, left or up instead of right or down. Moves stop at the
    // edge and keep the size: item 2 has 29 columns, so its rightmost start is 72 - 29 + 1 = 44.
    // Set sizes are clamped to at least 1, while a shrink that would leave nothing is ignored.
    const struct {
        std::uint32_t word;
        int item;
        Rect expected;
    } cases[] = {
        {S::countWord(S::SetWidth, 1, 0), 1, {1, 1, 1, 3}},
        {S::countWord(S::SetWidth, 1, 500), 1, {1, 72, 1, 3}},
        {S::amountWord(S::GrowRight, 3, 16, true), 3, {57, 72, 1, 1}},  // would leave no column
        {S::amountWord(S::GrowRight, 3, 15, true), 3, {57, 57, 1, 1}},
        {S::amountWord(S::GrowRight, 3, 200, false), 3, {57, 72, 1, 1}},
        {S::amountWord(S::MoveColumns, 2, 200, false), 2, {44, 72, 1, 3}},
        {S::amountWord(S::MoveColumns, 2, 200, true), 2, {1, 29, 1, 3}},
        {S::countWord(S::SetHeight, 4, 0), 4, {57, 72, 2, 2}},
        {S::countWord(S::SetHeight, 4, 9), 4, {57, 72, 2, 3}},
        {S::amountWord(S::MoveRows, 5, 9, false), 5, {57, 72, 3, 3}},
        {S::amountWord(S::MoveRows, 5, 9, true), 5, {57, 72, 1, 1}},
        {S::amountWord(S::GrowDown, 2, 3, true), 2, {27, 55, 1, 3}},
    };
    for (const auto& c : cases) {
        // Nothing was stored by the previous case, so loading again brings back the default
        // layout.
        open();
        editor.onItemOperation(c.word);
        EXPECT_EQ(rectOf(editor.working(), c.item), c.expected) << std::hex << c.word;
    }
    open();
    const Bytes before = bytesOf(editor.working());
    // An item number of 0, one beyond the item count, or the operation number 9 must be ignored
    // without touching a byte.
    editor.onItemOperation(S::countWord(S::SetWidth, 0, 5));
    editor.onItemOperation(S::countWord(S::SetWidth, 6, 5));  // no sixth item in type 1
    editor.onItemOperation(S::countWord(9, 1, 5));
    EXPECT_EQ(bytesOf(editor.working()), before);
}

TEST_F(HeaderEditorTest, DragThenCancelRestoresTheBytes) {
    open();
    const Bytes before = bytesOf(editor.working());
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    dragPS(10);
    editor.setRowCount(5);
    // Guards the test itself: if the drag and the row change had done nothing, the comparison
    // after Cancel would pass without proving anything.
    ASSERT_NE(bytesOf(editor.working()), before);
    EXPECT_EQ(editor.onHeaderCommand(StdHeadSplit::kCommandCancel), 1);
    EXPECT_EQ(bytesOf(editor.working()), before);
    EXPECT_EQ(editor.mode(), StdHeadSplit::Display);
    // Cancel also has to redraw the ruler for the restored 3 rows, since setRowCount had changed
    // the count to 5.
    EXPECT_EQ(windows.rulers.back(), 3);
    EXPECT_EQ(header().customLayout, 0);
    EXPECT_TRUE(binder.events.empty());
}

TEST_F(HeaderEditorTest, DragOneCharacterThenOkStoresTheCustomLayout) {
    open();
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    EXPECT_EQ(editor.pane(1).mode(), 1);
    const auto r = dragPS(10);
    // 26 + 1 + 28 + 1 + 16 still makes 72 columns, so no mending was needed.
    EXPECT_FALSE(r.columnSumFixed);
    const HeaderLayout& l = editor.working();
    EXPECT_EQ(rectOf(l, 1), (Rect{1, 26, 1, 3}));
    EXPECT_EQ(rectOf(l, 2), (Rect{28, 55, 1, 3}));  // right edge kept
    // The result carries the snapped sizes in pixels, 26 and 28 columns of 10 each, for the panes
    // to be placed on whole characters.
    EXPECT_EQ(r.sizes[0], 260);
    EXPECT_EQ(r.sizes[1], 280);

    EXPECT_EQ(editor.onHeaderCommand(StdHeadSplit::kCommandOk), 1);
    EXPECT_EQ(header().customLayout, 1);
    EXPECT_EQ(pio.slotAt(slot)->headerChanged, 1);
    EXPECT_EQ(rectOf(header().layout, 1), (Rect{1, 26, 1, 3}));
    // OK in resize mode sends a single event without text, unlike OK in change mode, which sends a
    // series of texts.
    EXPECT_EQ(binder.events, (std::vector<Event>{{std::nullopt, 254}}));
    EXPECT_EQ(TransactionState::current().kind, 0);  // the change was closed again
    EXPECT_EQ(editor.mode(), StdHeadSplit::Display);
    EXPECT_EQ(editor.pane(1).mode(), 0);
}

TEST_F(HeaderEditorTest, OkWithoutAMoveStillStoresAndLeavesAnOpenChangeAlone) {
    open();
    // Simulates a change already open elsewhere. OK must store within it and not close it, because
    // only whoever opened it may end it.
    TransactionState::current().setBusyKind(TransactionKind::kSaveSectionEdit, TransactionState::kScopeSection);
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    EXPECT_EQ(editor.onHeaderCommand(StdHeadSplit::kCommandOk), 1);
    EXPECT_EQ(header().customLayout, 1);
    EXPECT_EQ(TransactionState::current().kind, TransactionKind::kSaveSectionEdit);
    // The transaction state is not part of the fixture, so the change opened above is ended here
    // and does not reach later tests.
    TransactionState::current().end(TransactionKind::kAny);
    EXPECT_EQ(binder.events.size(), 1u);
}

TEST_F(HeaderEditorTest, OverflowingSectionNumberRefusesOkAndKeepsResize) {
    open();
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    // The copy held by saved() is what Cancel must bring back, even after a refused OK.
    const Bytes saved = bytesOf(editor.saved());
    dragPS(10);
    // The text has 23 characters, while pane 3 has one row of 16 columns. The drag between P and S
    // does not widen it.
    editor.pane(3).setItemText("Section  01 11 00.01.02");
    // Has to follow setItemText, so that the overflow is known when OK is asked for.
    editor.markOverflows();
    EXPECT_EQ(editor.onHeaderCommand(StdHeadSplit::kCommandOk), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
    EXPECT_NE(messages.messages[0].text.find("section number"), std::string::npos);
    EXPECT_EQ(header().customLayout, 0);
    EXPECT_TRUE(binder.events.empty());
    EXPECT_EQ(editor.mode(), StdHeadSplit::Resize);
    editor.onHeaderCommand(StdHeadSplit::kCommandCancel);
    EXPECT_EQ(bytesOf(editor.working()), saved);
}

TEST_F(HeaderEditorTest, ChangingTheDateOnlySendsAllTextsWithOneFlag) {
    open();
    editor.pane(1).setItemText("Velmoran Hall\nPhase 2");
    editor.pane(5).setItemText("2026-12-16");
    editor.onHeaderCommand(StdHeadSplit::kCommandChange);
    EXPECT_FALSE(editor.pane(5).readOnly());
    // The trailing line break must be gone from the text sent. A break inside a text is kept, but
    // sent as the byte 0x0E, as in item 1 below.
    windows.typed[5] = "2027-01-05\n";
    EXPECT_EQ(editor.onHeaderCommand(StdHeadSplit::kCommandOk), 1);
    // The low part of the word is the item number and bit 16 marks a changed text, so item 5 gives
    // 5 + 65536. Unchanged texts are sent too, without the flag. Item 6 is sent as an empty string
    // although type 1 has five items. Events without text open and close the series.
    const std::vector<Event> expected{{std::nullopt, 255},
                                      {std::string("Velmoran Hall\x0EPhase 2"), 1},
                                      {std::string("2027-01-05"), 5 | 1u << 16},
                                      {std::string(), 6},
                                      {std::nullopt, 0}};
    EXPECT_EQ(binder.events, expected);
    EXPECT_TRUE(editor.pane(5).readOnly());
}

TEST_F(HeaderEditorTest, ChangeTextsAreCutToTheirFields) {
    header().chosenLayoutType = 2;
    open();
    editor.onHeaderCommand(StdHeadSplit::kCommandChange);
    windows.typed[6] = std::string(300, 'x');
    editor.onHeaderCommand(StdHeadSplit::kCommandOk);
    ASSERT_EQ(binder.events.size(), 5u);
    EXPECT_EQ(binder.events[3].word, 6 | 1u << 16);
    // The 300 typed characters are cut to 120 before sending, and the changed flag is still set.
    EXPECT_EQ(binder.events[3].text->size(), 120u);
}

TEST_F(HeaderEditorTest, NothingChangedShowsMessage231) {
    open();
    editor.pane(1).setItemText("Velmoran Hall");
    editor.onHeaderCommand(StdHeadSplit::kCommandChange);
    // No typed entry exists, so each pane reads back its own text. OK then sends nothing, informs
    // the user and still leaves change mode.
    editor.onHeaderCommand(StdHeadSplit::kCommandOk);
    EXPECT_TRUE(binder.events.empty());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(editor.mode(), StdHeadSplit::Display);
}

TEST_F(HeaderEditorTest, ColumnsThatDoNotFillTheLineAreMendedWithStatus148) {
    open();
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    // S and the right-hand column both changed: S keeps its right edge, the
    // last column absorbs what is missing.
    const auto r = editor.snap(StdHeadSplit::Hrzontal, {250, 290, 160, 96}, {260, 290, 100, 96}, false, false);
    // The third size of 100 pixels is 10 columns, so 26 + 1 + 28 + 1 + 10 gives 66. The last
    // column has to take the missing 6 to reach 72 again.
    EXPECT_TRUE(r.columnSumFixed);
    const HeaderLayout& l = editor.working();
    int sum = 0;
    // Gaps count towards the line as well, so the sum covers the gap before each item and its
    // columns.
    for (int k : {1, 2, 3}) sum += l.item(k).gap + l.itemColumns(k);
    EXPECT_EQ(sum, 72);
    ASSERT_FALSE(status.entries.empty());
    EXPECT_NE(status.entries.back().text.find("72"), std::string::npos);
}

TEST_F(HeaderEditorTest, HeaderAreaDragSetsRowsWithinLimits) {
    open();
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    // The area is one line taller than the rows. 12 lines would mean 11 rows, which is cut to 9,
    // and the returned height is 9 + 1 = 10 lines.
    EXPECT_EQ(editor.onHeaderAreaDragged(12 * 18), 10 * 18);  // 12 lines: 9 rows
    EXPECT_EQ(editor.working().rowCount, 9);
    EXPECT_EQ(windows.rulers.back(), 9);
    editor.onHeaderAreaDragged(2 * 18);  // one row is refused
    EXPECT_EQ(editor.working().rowCount, 9);
    // 116 pixels are 6 lines and 8 pixels. The remainder is less than half a line and is dropped,
    // leaving 6 - 1 = 5 rows.
    editor.onHeaderAreaDragged(6 * 18 + 8);
    EXPECT_EQ(editor.working().rowCount, 5);
}

TEST_F(HeaderEditorTest, ClosingInResizeAsksOnce) {
    open();
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    dragPS(10);
    // Cancel keeps the window open and the mode as it is, No closes without storing, and Yes
    // stores as OK does.
    messages.answers = {MessageAnswer::Cancel};
    EXPECT_FALSE(editor.queryClose());
    EXPECT_EQ(editor.mode(), StdHeadSplit::Resize);
    messages.answers = {MessageAnswer::No};
    EXPECT_TRUE(editor.queryClose());
    EXPECT_EQ(header().customLayout, 0);
    EXPECT_EQ(messages.messages.size(), 2u);

    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    dragPS(10);
    messages.answers = {MessageAnswer::Yes};
    EXPECT_TRUE(editor.queryClose());
    EXPECT_EQ(header().customLayout, 1);
    EXPECT_EQ(binder.events.size(), 1u);
    EXPECT_TRUE(editor.queryClose());  // display mode: no question
    EXPECT_EQ(messages.messages.size(), 3u);
}

TEST_F(HeaderEditorTest, ControlsFollowTheControllerAndRefuseSectionLayouts) {
    open();
    HeaderControlsState controls;
    // The buttons reach the editor only through this callback, and its result decides whether they
    // change: a refused OK returns 0 and leaves them in their mode.
    controls.command = [&](int c) { return editor.onHeaderCommand(c); };
    controls.onResizeButton();
    EXPECT_EQ(controls.mode(), 1);
    EXPECT_EQ(controls.changeCaption(), "OK");
    EXPECT_EQ(editor.mode(), StdHeadSplit::Resize);
    // 40 digits cannot fit the 16 columns of pane 3, so the next OK is refused.
    editor.pane(3).setItemText(std::string(40, '9'));
    editor.markOverflows();
    controls.onChangeButton();  // OK refused: the buttons keep OK and Cancel
    EXPECT_EQ(controls.mode(), 1);
    EXPECT_EQ(controls.resizeCaption(), "Cancel");
    controls.onResizeButton();  // Cancel
    EXPECT_EQ(controls.mode(), 0);
    EXPECT_EQ(controls.resizeCaption(), "Resize");
    EXPECT_EQ(editor.mode(), StdHeadSplit::Display);

    const InterfaceTexts french(true);
    controls.refreshCaptions();
    controls.sectionLayoutView = true;
    messages.messages.clear();
    // In the section layout view both buttons answer with a message and neither enters its mode,
    // hence two messages and mode 0.
    controls.onChangeButton();
    controls.onResizeButton();
    EXPECT_EQ(messages.messages.size(), 2u);
    EXPECT_EQ(controls.mode(), 0);
    controls.sectionLayoutView = false;
    // The first press enters change mode and the second acts as OK, after which the caption is the
    // French one again.
    controls.onChangeButton();
    controls.onChangeButton();
    EXPECT_EQ(controls.changeCaption(), "Modifier");
}

TEST(HeaderControlsState, CaptionsSpeakTheInterfaceLanguageFromTheStart) {
    // Held in an optional so that the French texts can be dropped in the middle of the test while
    // the controls live on.
    std::optional<InterfaceTexts> french(std::in_place, true);
    HeaderControlsState controls;
    EXPECT_EQ(controls.resizeCaption(), "Tailler");
    EXPECT_EQ(controls.changeCaption(), "Modifier");
    // No command is attached here, and the button still switches the mode and its captions.
    controls.onResizeButton();
    EXPECT_EQ(controls.resizeCaption(), "Annuler");
    EXPECT_EQ(controls.changeCaption(), "OK");
    french.reset();
    controls.refreshCaptions();  // a mode keeps its captions
    EXPECT_EQ(controls.resizeCaption(), "Annuler");
    controls.onResizeButton();
    EXPECT_EQ(controls.resizeCaption(), "Resize");
}

TEST_F(HeaderEditorTest, RowDragsMoveTheFollowingRows) {
    open();
    editor.setRowCount(5);  // S# 1, Pg 2-4, Dt 5
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    // The bar between Pg and Dt one line up: Dt, the last row, takes the line.
    editor.snap(StdHeadSplit::Vertical, {18, 54, 36}, {18, 36, 54}, false, false);
    // The last size includes one line beyond the rows, as the area height does. Dt's 54 pixels are
    // 3 lines and so 2 rows; with 18 pixels, as in the last drag, it would have none.
    EXPECT_EQ(rectOf(editor.working(), 4), (Rect{57, 72, 2, 3}));
    EXPECT_EQ(rectOf(editor.working(), 5), (Rect{57, 72, 4, 5}));
    // S# one line down: Pg moves, Dt gives up its top line.
    editor.snap(StdHeadSplit::Vertical, {18, 36, 54}, {36, 36, 36}, false, false);
    EXPECT_EQ(rectOf(editor.working(), 3), (Rect{57, 72, 1, 2}));
    EXPECT_EQ(rectOf(editor.working(), 4), (Rect{57, 72, 3, 4}));
    EXPECT_EQ(rectOf(editor.working(), 5), (Rect{57, 72, 5, 5}));
    // Once more would leave Dt no row: refused, the panes go back.
    const Bytes before = bytesOf(editor.working());
    const auto r = editor.snap(StdHeadSplit::Vertical, {36, 36, 36}, {54, 36, 18}, false, false);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(bytesOf(editor.working()), before);
    // A refused drag returns the old sizes, so the caller can put the bars back with the same
    // result it uses after a successful one.
    EXPECT_EQ(r.sizes, (std::vector<int>{36, 36, 36}));
}

TEST_F(HeaderEditorTest, BandDragsRestackTheTypeTwoLayout) {
    header().chosenLayoutType = 2;
    open();
    editor.onHeaderCommand(StdHeadSplit::kCommandResize);
    // The first band gains a line and the bands below keep their heights and move down. The layout
    // therefore grows from 3 rows to 4, where type 1 above kept its row count.
    editor.snap(StdHeadSplit::Vertical, {18, 18, 36}, {36, 18, 18}, false, false);
    const HeaderLayout& l = editor.working();
    EXPECT_EQ(rectOf(l, HeaderLayout::ItemDt), (Rect{1, 49, 1, 2}));
    EXPECT_EQ(rectOf(l, HeaderLayout::ItemSNum), (Rect{51, 72, 1, 2}));
    EXPECT_EQ(rectOf(l, HeaderLayout::ItemP), (Rect{1, 20, 3, 3}));
    EXPECT_EQ(rectOf(l, HeaderLayout::ItemPg), (Rect{66, 72, 4, 4}));
    EXPECT_EQ(l.rowCount, 4);
    EXPECT_EQ(editor.frameHeight(), 142);
    EXPECT_EQ(editor.onHeaderCommand(StdHeadSplit::kCommandOk), 1);
    EXPECT_EQ(StdHeadSplit::layoutFault(header().layout), nullptr);
}

TEST_F(HeaderEditorTest, NarrowMeasuredCharactersAreRaisedForTheProjectFont) {
    int rows = 0;
    // Loads directly instead of through open(), which would already have measured a cell of its
    // own.
    editor.loadLayout(slot, kNoSection, rows);
    ASSERT_EQ(header().defaultFormat.fontSize, 11);
    // At font size 11 a width of 8 is raised to 10, while 9 is accepted as measured. The expected
    // widths hold only for this size, so it is asserted first.
    editor.measureCharacterCell(8, 18);
    EXPECT_EQ(editor.charWidth(), 10);
    editor.measureCharacterCell(9, 18);
    EXPECT_EQ(editor.charWidth(), 9);
    EXPECT_EQ(editor.lineHeight(), 18);
}

TEST(HeaderEditorHost, ADestroyedProjectViewIsNoLongerActive) {
    // The overrides only make the abstract host usable; the test is about the active pointer and
    // the placement held by the base class.
    struct Host : HeaderEditorHost {
        int projectSlot() const override { return 1; }
        codenum currentCode() const override { return kNoSection; }
        HeaderEventSink* headerBinder() override { return nullptr; }
    };
    auto host = std::make_unique<Host>();
    HeaderEditorHost::setActive(host.get());
    EXPECT_EQ(HeaderEditorHost::active(), host.get());
    HeaderEditorHost::Placement p;
    // Until a placement has been set the call returns false, so a caller must check the result
    // before using p.
    EXPECT_FALSE(host->headerPlacement(p));
    host->setHeaderPlacement({10, 20, 600, 116});
    ASSERT_TRUE(host->headerPlacement(p));
    EXPECT_EQ(p.height, 116);
    // Destroying the host has to clear the active pointer itself, or active() would return a
    // dangling address.
    host.reset();
    EXPECT_EQ(HeaderEditorHost::active(), nullptr);
}

TEST(CHeaderDoc, TitleNamesTheProject) {
    EXPECT_EQ(CHeaderDoc::titleFor("Velmoran Hall"), "Section Header of project Velmoran Hall");
    const InterfaceTexts french(true);
    // The accented letter is a single byte, 0xEA, not a UTF-8 sequence.
    EXPECT_EQ(CHeaderDoc::titleFor("Salle"), "En-t\xEAte de sections du projet Salle");
}

}  // namespace
