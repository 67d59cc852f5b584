/*
 * Checks how the store keeps track of one open change at a time, and how setting format flags
 * marks records as changed. The change tests install a state of their own, open and close changes
 * through the store or the free functions, and read the kind and scope left in that state. Where a
 * section is needed, they use a project made by the memproj helpers and look at its change flags.
 * The flag tests work directly on format and header bytes and compare the values before and after
 * each call.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ResultCodes.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "tests/store/MemoryProject.h"

namespace {

// A fresh change record for one test.
class ScopedTransactionState {
public:
    // The replaced state is kept and put back at the end, so an open change cannot leak from one
    // test into the next.
    ScopedTransactionState() { previous_ = TransactionState::setCurrent(&state); }
    ~ScopedTransactionState() { TransactionState::setCurrent(previous_); }
    TransactionState state;

private:
    TransactionState* previous_ = nullptr;
};

}  // namespace

TEST(TransactionKind, NamesByNumber) {
    // The numbering has gaps: 4, 20 and 39 give the same error text as numbers outside the range,
    // such as -1 and 99. Zero has a text of its own.
    const std::pair<int, const char*> cases[] = {
        {0, "**UNKNOWN**"},   {1, "HEADERChange"}, {4, "***ERROR***"},  {10, "SAVESectEdit"},
        {19, "RESETOverride"}, {20, "***ERROR***"}, {27, "U-CASETitles"}, {28, "SAVEAsProject"},
        {36, "PRJPROP_Hdr"},   {39, "***ERROR***"}, {40, "***ERROR***"},  {99, "***ERROR***"},
        {-1, "***ERROR***"},
    };
    for (const auto& [kind, name] : cases) EXPECT_STREQ(TransactionKind::name(kind), name) << kind;
    EXPECT_STREQ(TransactionState::scopeName(3), "PROJECT-and-SECTION");
    EXPECT_STREQ(TransactionState::scopeName(4), "***ERROR***");
}

TEST(TransactionState, OneChangeAtATimeAndEndByKindOrAny) {
    ScopedTransactionState t;
    KVTPIO pio;
    EXPECT_EQ(pio.beginTransactionSectionProperties(15), 1);
    EXPECT_EQ(t.state.kind, 15);
    EXPECT_EQ(t.state.scope, TransactionState::kScopeSection);
    // Refused with 0 while 15 is open, and the open change keeps its kind and scope.
    EXPECT_EQ(pio.beginTransactionSectionProperties(16), 0);
    EXPECT_EQ(setBusyKind(31, TransactionState::kScopeProject), 0);
    EXPECT_EQ(t.state.kind, 15);

    EXPECT_EQ(TransactionKind::end(16), 0);  // not the open one
    EXPECT_EQ(t.state.kind, 15);
    EXPECT_EQ(TransactionKind::end(15), 1);
    EXPECT_EQ(t.state.kind, 0);
    EXPECT_EQ(t.state.scope, 0);
    EXPECT_EQ(TransactionKind::end(15), 0);  // nothing open

    EXPECT_EQ(setBusyKind(31, TransactionState::kScopeProjectAndSection), 1);
    // kAny closes whatever is open, without the caller knowing that it was 31.
    EXPECT_EQ(TransactionKind::end(TransactionKind::kAny), 1);
    EXPECT_FALSE(t.state.isOpen());
    // Zero is the value that stands for nothing open, so it cannot be opened as a kind.
    EXPECT_EQ(pio.beginTransactionSectionProperties(0), 0);  // no such kind to open
    EXPECT_FALSE(t.state.isOpen());
}

TEST(TransactionState, TrackingOffRecordsNothing) {
    ScopedTransactionState t;
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum code = memproj::add(pio, slot);
    t.state.tracking = 0;
    // With tracking off, begin reports success but stores no kind, so a second begin is not
    // refused either.
    EXPECT_EQ(pio.beginTransactionSectionProperties(10), 1);
    EXPECT_EQ(pio.beginTransactionSectionProperties(11), 1);
    EXPECT_EQ(t.state.kind, 0);
    EXPECT_EQ(pio.closeTransactionSectionProperties(code), 0);
    t.state.kind = 12;  // left by whoever switched tracking off
    // end reports success too, yet leaves the kind it finds untouched.
    EXPECT_EQ(TransactionKind::end(TransactionKind::kAny), 1);
    EXPECT_EQ(t.state.kind, 12);
}

TEST(TransactionState, CloseWithoutAutoSaveWritesNothing) {
    ScopedTransactionState t;
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum code = memproj::add(pio, slot);
    // With tracking on, closing without an open change is an error, not a silent success.
    EXPECT_EQ(pio.closeTransactionSectionProperties(code), rc::NO_TRANSACTION);
    // Gives the record an unsaved change, so the last check can show that closing did not clear
    // the flag.
    pio.setFlagVal(code, 0x02, 1);
    ASSERT_EQ(pio.beginTransactionSectionProperties(19), 1);
    EXPECT_EQ(pio.closeTransactionSectionProperties(code), 0);
    EXPECT_FALSE(t.state.isOpen());
    EXPECT_EQ(memproj::state(pio, code).recordChanged[memproj::at(code)], 1);  // still to be saved
}

TEST(FormatFlags, SettingTheSameValueTwiceChangesTheRecordOnce) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    const codenum code = memproj::add(pio, slot);
    DivisionState& state = memproj::state(pio, code);
    SectionFormat& format = memproj::rec(pio, code).format;

    // Each row names the setter and the byte it works on, so one loop covers both setters.
    struct Step {
        int (KVTPIO::*op)(codenum, std::uint8_t, int);
        std::uint8_t SectionFormat::*byte;
        std::uint8_t before, bits;
        int on;
        std::uint8_t after;
        int changed;
    };
    // The top bit, 0x80, marks a byte as set. Clearing 0x7C in 0x87 leaves 0x83, a change. Turning
    // on 0x01 in 0x07 changes no requested bit, but the missing top bit is added, so 0x87 counts
    // as a change as well.
    const Step steps[] = {
        // A byte never set is written even when the bits already agree.
        {&KVTPIO::setAuxFlagVal, &SectionFormat::auxFlags, 0x00, 0x04, 0, 0x80, 1},
        {&KVTPIO::setAuxFlagVal, &SectionFormat::auxFlags, 0x80, 0x04, 0, 0x80, 0},
        {&KVTPIO::setAuxFlagVal, &SectionFormat::auxFlags, 0x80, 0x04, 1, 0x84, 1},
        {&KVTPIO::setAuxFlagVal, &SectionFormat::auxFlags, 0x84, 0x04, 1, 0x84, 0},
        {&KVTPIO::setFlagVal, &SectionFormat::flags, 0x83, 0x7C, 0, 0x83, 0},
        {&KVTPIO::setFlagVal, &SectionFormat::flags, 0x87, 0x7C, 0, 0x83, 1},
        {&KVTPIO::setFlagVal, &SectionFormat::flags, 0x07, 0x01, 1, 0x87, 1},
    };
    for (const Step& s : steps) {
        format.*(s.byte) = s.before;
        // Cleared for each row, or a mark left by an earlier row would hide a missing one.
        state.blockChanged = 0;
        state.recordChanged.fill(0);
        EXPECT_EQ((pio.*(s.op))(code, s.bits, s.on), s.changed);
        EXPECT_EQ(format.*(s.byte), s.after);
        EXPECT_EQ(state.recordChanged[memproj::at(code)], s.changed);
        EXPECT_EQ(state.blockChanged, s.changed);
    }
    EXPECT_EQ(pio.setFlagVal(kNoSection, 1, 1), rc::BAD_ARGUMENT);

    format.flags = 0x85;
    EXPECT_EQ(pio.testSectionFlag(code, 0x04), 1);
    EXPECT_EQ(pio.testSectionFlag(code, 0x02), 0);
    EXPECT_EQ(pio.testSectionFlag(kNoSection, 0xFF), 0);
}

TEST(FormatFlags, ProjectFlagTests) {
    KVTPIO pio;
    const int slot = memproj::project(pio);
    ProjectHeader& h = *pio.slotAt(slot)->header;
    h.printFlagsSet = 0x0004;
    h.printFlagsValues = 0x0100;
    h.defaultFormat.flags = 0x88;
    // One matching bit is enough: the mask 0x0006 meets 0x0004. Whether a flag is given and what
    // its value is are held in separate words, so 0x0100 has a value here without being given.
    EXPECT_EQ(pio.isProjectFlagGiven(slot, 0x0006), 1);
    EXPECT_EQ(pio.isProjectFlagGiven(slot, 0x0100), 0);
    EXPECT_EQ(pio.getProjectFlagValue(slot, 0x0100), 1);
    EXPECT_EQ(pio.getProjectFlagValue(slot, 0x0004), 0);
    EXPECT_EQ(pio.testDefaultFormatFlag(slot, 0x08), 1);
    EXPECT_EQ(pio.testDefaultFormatFlag(slot, 0x04), 0);
    // An unused slot answers 0, the same as a flag that is not given, and not an error code.
    EXPECT_EQ(pio.isProjectFlagGiven(3, 0xFFFF), 0);
}
