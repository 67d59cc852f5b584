/*
 * Holds the user's choice of one of two header layout types, plus reset requests for each type,
 * and carries them into the slot's project header. load works out which types have a layout of
 * their own, and chooseType and onResetLayout then change nothing but the page's members. apply
 * does the writing: first the switch of type, then the requested resets. Both bool arrays are
 * indexed by type minus 1, so a type has to be 1 or 2 before it is used.
 */
#include "workspace/propertysheets/ProjectPPHeader.h"

#include <cstdio>

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

namespace {

// Stored bytes 0 and 1 both count as type 1 and anything above as type 2, which keeps type minus 1
// a valid index.
int asType(int byte97) { return byte97 > 1 ? 2 : 1; }

std::uint32_t& packedWord(HeaderLayout& layout, int type) { return type == 2 ? layout.packedType2 : layout.packedType1; }

// a * b / c rounded to the nearest.
int mulDiv(long long a, long long b, long long c) { return static_cast<int>((a * b + c / 2) / c); }

}  // namespace

const char* ProjectPPHeader::typeName(int type, bool french) {
    if (type == 2) return french ? "DCC" : "CSC";
    return french ? "QEL" : "KVT";
}

void ProjectPPHeader::load(KVTPIO& pio, int slot) {
    pio_ = &pio;
    slot_ = slot;
    // Cleared before the slot is checked, so a bad slot leaves nothing to reset.
    storedLayout = {};
    resetRequest = {};
    customType = 0;
    if (pio.checkSlot(slot) != 0) return;
    ProjectHeader& h = *pio.slotAt(slot)->header;
    chosenType = asType(h.chosenLayoutType);
    if (h.customLayout) {
        customType = asType(h.layout.layoutType);
        // 3 minus a type gives the other one: 3 - 1 = 2 and 3 - 2 = 1.
        const int other = 3 - customType;
        storedLayout[static_cast<std::size_t>(customType - 1)] = true;
        // The type that is not unpacked in h.layout counts as stored when its packed word is
        // nonzero.
        if (packedWord(h.layout, other) != 0) storedLayout[static_cast<std::size_t>(other - 1)] = true;
    } else {
        // Without a custom layout the chosen type has nothing to drop, so its flag stays false and
        // resetEnabled answers false until the other type is chosen.
        const int other = 3 - chosenType;
        if (packedWord(h.layout, other) != 0) storedLayout[static_cast<std::size_t>(other - 1)] = true;
    }
}

bool ProjectPPHeader::resetEnabled() const { return storedLayout[static_cast<std::size_t>(chosenType - 1)]; }

void ProjectPPHeader::chooseType(int type) { chosenType = type == 2 ? 2 : 1; }

void ProjectPPHeader::onResetLayout(bool frenchInterface) {
    const std::string text = MessageTexts::current().format(
        171, "Discard the project's own %1 header layout and use the standard one?", {typeName(chosenType, frenchInterface)});
    if (MessageSink::current().show(text, programTitle(), MessageIcon::Question, MessageButtons::OkCancel) ==
        MessageAnswer::Cancel)
        return;
    // Just a request: the header is untouched until apply. Clearing storedLayout turns
    // resetEnabled off for this type, so the same reset is not asked for twice.
    resetRequest[static_cast<std::size_t>(chosenType - 1)] = true;
    storedLayout[static_cast<std::size_t>(chosenType - 1)] = false;
}

int ProjectPPHeader::apply(ProjectSheetHost& host) {
    if (!pio_ || pio_->checkSlot(slot_) != 0) return 0;
    ProjectSlot& s = *pio_->slotAt(slot_);
    ProjectHeader& h = *s.header;
    const int oldType = asType(h.chosenLayoutType);
    const int newType = chosenType;
    const auto index = [](int t) { return static_cast<std::size_t>(t - 1); };

    if (oldType != newType) {
        host.closeHeaderDocument();
        beginPropertyChange(TransactionKind::kProjectHeader, TransactionState::kScopeProject);
        if (asType(h.chosenLayoutType) != newType) {
            h.chosenLayoutType = static_cast<std::uint8_t>(newType);
            s.headerChanged = 1;
        }
    }
    if (h.customLayout) {
        // An unpacked custom layout has to match the type now chosen. customType follows the
        // conversion, because the reset loop below compares against it.
        if (HeaderLayout::typeClass(h.layout.layoutType) != HeaderLayout::typeClass(h.chosenLayoutType)) {
            h.layout.convertToType(h.chosenLayoutType);
            s.headerChanged = 1;
            customType = newType;
        }
        // The new type had no layout of its own, so the converted one is not kept as custom. A
        // requested reset also clears storedLayout, hence the first test: that case is left to the
        // loop below.
        if (!resetRequest[index(newType)] && !storedLayout[index(newType)] && h.customLayout) {
            h.customLayout = 0;
            s.headerChanged = 1;
        }
    } else if (oldType != newType) {
        // With no custom layout, the new type may still have a packed one. If it unpacks, it
        // becomes the custom layout and its packed word is cleared.
        const int rebuilt = newType == 2 ? h.layout.unpackType2() : h.layout.unpackType1();
        if (rebuilt) {
            packedWord(h.layout, newType) = 0;
            h.customLayout = 1;
            s.headerChanged = 1;
            customType = newType;
        }
    }
    // No refit is reported when the new type is also being reset.
    const int result = oldType != newType && !resetRequest[index(newType)] ? 1 : 0;

    for (int t = 1; t <= 2; ++t) {
        if (!resetRequest[index(t)]) continue;
        beginPropertyChange(TransactionKind::kProjectHeader, TransactionState::kScopeProject);
        const int columns = h.layout.columnCount;
        const int width = h.defaultFormat.width & SectionFormat::kWidthMask;
        // Without a column count there is no width to propose.
        const bool propose = columns != 72 && columns != 0;
        // Keeps the characters per line: 80 columns at width 600 give 72 * 600 / 80 = 540, shown
        // as 5.40 inches.
        const int w = propose ? mulDiv(72, width, columns) : width;
        if (propose) {
            char argument[32];
            std::snprintf(argument, sizeof argument, "%4.2f", w / 100.0);
            const std::string text = MessageTexts::current().format(
                201, "The standard header layout has 72 columns. Set the document width to %1 inches to keep the characters per line?",
                {argument});
            // Cancel skips both the width and the layout reset of this type; the loop still goes
            // on to the other type.
            if (MessageSink::current().show(text, programTitle(), MessageIcon::Question, MessageButtons::OkCancel) ==
                MessageAnswer::Cancel)
                continue;
        }
        // The narrower transaction is closed and a wider one opened before the document width and
        // the layout are touched.
        TransactionKind::end(TransactionKind::kAny);
        beginPropertyChange(TransactionKind::kProjectHeader, TransactionState::kScopeProjectAndSection);
        // When no width was proposed, w equals width and nothing is set.
        if (w != width && w > 0 && w <= SectionFormat::kWidthMask) pio_->setDocWidth(slot_, static_cast<std::uint16_t>(w));
        if (t == customType) pio_->clearCustomHeaderLayout(slot_);
        if (packedWord(h.layout, t) != 0) {
            packedWord(h.layout, t) = 0;
            s.headerChanged = 1;  // else the dropped layout would come back at the next open
        }
    }
    if (propertyChangeOpen()) TransactionKind::end(TransactionKind::kProjectHeader);
    return result;
}
