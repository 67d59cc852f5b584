/*
 * Closes section transactions and writes changed section records, singly or as a list. Both save
 * methods check the code, skip read-only projects, and put their writes between beginSave and
 * endSave; the committed length moves up only when endSave reports success. Closing a transaction
 * clears the shared TransactionState first, then flushes the section if its project saves
 * automatically.
 */
#include <algorithm>
#include <cstdio>

#include "platform/MessageSink.h"
#include "platform/ResultCodes.h"
#include "platform/StatusSink.h"
#include "store/KVTPIO.h"
#include "store/SectionCodeList.h"
#include "store/SectionRef.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"

namespace {

// Status texts of the main window's message pane around record writes.
constexpr int kStatusWriting = 203;
constexpr int kStatusWritten = 204;

// 0, or why the code names no section.
int checkCode(KVTPIO& pio, codenum code) {
    // A resolved code is OK; otherwise an unusable slot is told apart from a bad code inside a
    // usable one.
    if (SectionRef::resolve(pio, code)) return rc::OK;
    if (!isNoSection(code) && pio.checkSlot(codeSlot(code)) != rc::OK) return rc::SLOT_UNUSED;
    return rc::BAD_ARGUMENT;
}

// A missing slot or header counts as read-only, so the save methods return OK without writing.
bool readOnly(KVTPIO& pio, int slot) {
    const ProjectSlot* s = pio.slotAt(slot);
    return !s || !s->header || s->header->readOnly != 0;
}

}  // namespace

int KVTPIO::beginTransactionSectionProperties(int kind) {
    TransactionState& state = TransactionState::current();
    // The range check keeps the 16-bit cast exact: 0x10001 would otherwise become kind 1.
    if (kind <= 0 || kind > 0xFFFF) return state.tracking ? 0 : 1;
    return state.setBusyKind(static_cast<std::uint16_t>(kind), TransactionState::kScopeSection);
}

int KVTPIO::closeTransactionSectionProperties(codenum code) {
    TransactionState& state = TransactionState::current();
    // Copied before the state is cleared, because the failure message below still names it.
    const int kind = state.kind;
    if (state.tracking) {
        if (state.kind == 0) return rc::NO_TRANSACTION;
        state.kind = 0;
        state.scope = TransactionState::kScopeReset;
    }
    // With no section given, the transaction is still closed but nothing is saved.
    if (isNoSection(code)) return rc::OK;
    if (const int bad = checkCode(*this, code)) return bad;
    if (!slotAt(codeSlot(code))->autoSave) return rc::OK;
    const int result = flushSection(code);
    if (result < 0) {
        char text[160];
        std::snprintf(text, sizeof text, "KVTPIO::closeTransactionSectionProperties - Error auto-saving '%s', rc=%d.",
                      TransactionKind::name(kind), result);
        MessageSink::current().show(text, programTitle(), MessageIcon::Warning);
    }
    return result;
}

int KVTPIO::saveSection(codenum code, codenum otherCode) {
    if (const int bad = checkCode(*this, code)) return bad;
    if (!isNoSection(otherCode))
        if (const int bad = checkCode(*this, otherCode)) return bad;
    const int slot = codeSlot(code);
    if (readOnly(*this, slot)) return rc::OK;

    StatusSink::current().showString(kStatusWriting);
    beginSave(slot);
    // Each write runs only if the one before succeeded, and the other section's record goes first.
    int result = rc::OK;
    if (!isNoSection(otherCode)) result = writeSectionRecord(otherCode);
    if (result == rc::OK) result = writeSectionRecord(code);
    if (result == rc::OK) result = writeDivisionCount(code);
    if (result == rc::OK) result = writeDivisionLink(code);
    // endSave is called even after a failed write, so that each beginSave is matched; it receives
    // the result to act on.
    if (const int r = endSave(slot, result, true); r != rc::OK) return r;
    commitLength(slot);
    StatusSink::current().showString(kStatusWritten);
    return rc::OK;
}

int KVTPIO::saveSections(const SectionCodeList& list, bool withCounts) {
    if (list.lastIndex < 0) return rc::OK;
    // lastIndex is inclusive and may exceed the array: lastIndex 4 with 3 items gives end 3.
    const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(list.lastIndex) + 1, list.items.size());
    const auto first = std::find_if(list.items.begin(), list.items.begin() + static_cast<std::ptrdiff_t>(end),
                                    SectionCodeList::isValidItem);
    if (first == list.items.begin() + static_cast<std::ptrdiff_t>(end)) return rc::OK;
    const codenum firstCode = static_cast<codenum>(*first);
    // The first valid item decides the slot for the whole save, so a bad first code fails the call
    // before anything is written.
    if (const int bad = checkCode(*this, firstCode)) return bad;
    const int slot = codeSlot(firstCode);
    if (readOnly(*this, slot)) return rc::OK;

    StatusSink::current().showString(kStatusWriting);
    beginSave(slot);
    const int result = writeSectionList(list, end, slot, firstCode, withCounts);
    if (const int r = endSave(slot, result, true); r != rc::OK) return r;
    commitLength(slot);
    StatusSink::current().showString(kStatusWritten);
    return rc::OK;
}

int KVTPIO::writeSectionList(const SectionCodeList& list, std::size_t end, int slot, codenum firstCode,
                             bool withCounts) {
    // Starting at firstCode means the first written item never looks like a change of division.
    codenum last = firstCode;
    for (std::size_t i = 0; i < end; ++i) {
        if (!SectionCodeList::isValidItem(list.items[i])) continue;
        const codenum code = static_cast<codenum>(list.items[i]);
        // The list holds one project's codes; anything else is not ours to write.
        if (codeSlot(code) != slot || !SectionRef::resolve(*this, code)) continue;
        int result = rc::OK;
        // A division's count is written once the list leaves it: divisions 2, 2, 3 write the count
        // of 2 before the first record of 3, and the count of 3 after the loop.
        if (codeDivision(code) != codeDivision(last) && withCounts) {
            result = writeDivisionCount(last);
            if (result == rc::OK) result = writeDivisionLink(code);
        }
        if (result == rc::OK) result = writeSectionRecord(code);
        if (result != rc::OK) return result;
        last = code;
    }
    if (withCounts) {
        int result = writeDivisionCount(last);
        if (result == rc::OK) result = writeDivisionLink(last);
        if (result != rc::OK) return result;
    }
    return rc::OK;
}

int KVTPIO::flushSection(codenum code) {
    const SectionRef ref = SectionRef::resolve(*this, code);
    if (!ref) return checkCode(*this, code);
    // An unchanged record also returns OK, so OK does not prove that a write took place.
    if (readOnly(*this, codeSlot(code)) || !ref.state->recordChanged[ref.index]) return rc::OK;
    return writeSectionRecord(code);
}

int KVTPIO::commitLength(int slot) {
    if (checkSlot(slot) != rc::OK) return rc::SLOT_UNUSED;
    ProjectSlot& s = *slotAt(slot);
    s.committedLength = s.endOfData;
    return rc::OK;
}
