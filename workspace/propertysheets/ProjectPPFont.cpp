/*
 * Carries the project's default face and size from the slot's header to the page and back. load
 * copies them into face and size, choose replaces them with values cut to fit the stored fields,
 * and apply compares them with the header and writes only what differs, inside a property change.
 * load has to come first, since apply does nothing without the pio and slot it remembers.
 */
#include "workspace/propertysheets/ProjectPPFont.h"

#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "platform/PathMapper.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

namespace {

constexpr std::size_t kFaceChars = SectionFormat::kFontNameSize - 1;

// Length of the UTF-8 sequence a lead byte starts (1 for a stray byte).
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::string ProjectPPFont::faceForField(std::string_view faceUtf8) {
    std::string out;
    for (std::size_t i = 0; i < faceUtf8.size() && out.size() < kFaceChars;) {
        // The length is capped at the bytes left, so a sequence cut off at the end cannot carry i
        // past the text.
        const std::size_t n = std::min(sequenceLength(static_cast<unsigned char>(faceUtf8[i])), faceUtf8.size() - i);
        const std::optional<std::string> ansi = PathMapper::utf8ToAnsi(faceUtf8.substr(i, n));
        // A character the code page cannot hold cannot name an installed face
        // there either; it stands as '?'.
        const std::string piece = ansi && !ansi->empty() ? *ansi : std::string("?");
        if (out.size() + piece.size() > kFaceChars) break;
        out += piece;
        i += n;
    }
    return out;
}

void ProjectPPFont::load(KVTPIO& pio, int slot) {
    pio_ = &pio;
    slot_ = slot;
    // A slot that fails the check leaves face and size as they were; apply checks again and
    // returns 0.
    if (pio.checkSlot(slot) != 0) return;
    const SectionFormat& f = pio.slotAt(slot)->header->defaultFormat;
    face = f.fontNameText();
    size = f.fontSize;
}

void ProjectPPFont::choose(std::string_view faceUtf8, int points) {
    face = faceForField(faceUtf8);
    // The header keeps the size in one byte: unclamped, 300 points would be stored by apply as 44.
    size = std::clamp(points, 1, 255);
}

std::string ProjectPPFont::sizeText() const {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", size);
    return text;
}

int ProjectPPFont::apply() {
    if (!pio_ || pio_->checkSlot(slot_) != 0) return 0;
    ProjectSlot& s = *pio_->slotAt(slot_);
    SectionFormat& f = s.header->defaultFormat;
    int result = 0;
    const std::string stored = f.fontNameText();
    if (face != stored) {
        beginPropertyChange(TransactionKind::kProjectFont, TransactionState::kScopeProjectAndSection);
        // A change of letter case alone is reported (the refit is considered)
        // but not stored.
        if (face.size() != stored.size() || strncasecmp(face.c_str(), stored.c_str(), face.size()) != 0) {
            f.setFontName(face);
            // The header must hold the new face by now: this call gets only the slot and which
            // attribute was given.
            pio_->applyProjectDefaults(slot_, SectionFormat::kFontGiven);
            s.headerChanged = 1;
        }
        result = 1;
    }
    if (size != f.fontSize) {
        beginPropertyChange(TransactionKind::kProjectFont, TransactionState::kScopeProjectAndSection);
        f.fontSize = static_cast<std::uint8_t>(size);
        pio_->applyProjectDefaults(slot_, SectionFormat::kFontSizeGiven);
        s.headerChanged = 1;
        result = 1;
    }
    if (result) endPropertyChange(TransactionKind::kProjectFont);
    return result;
}
