/*
 * Converts between the inch texts on the page and the hundredths of an inch held in the project
 * header. load fills the texts and remembers how the two check boxes stood, and check tells
 * whether the width and margins fit their fields. apply repeats that check, then writes in two
 * rounds: the top line and margins under a project-wide transaction, the language and width under
 * one that also covers sections. Its result reports a change of width and nothing else.
 */
#include "workspace/propertysheets/ProjectPPPageFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/FormatText.h"
#include "platform/MessageTexts.h"
#include "store/KVTPIO.h"
#include "store/TransactionKind.h"
#include "store/TransactionState.h"
#include "workspace/propertysheets/ProjectSheetHost.h"

namespace {

constexpr std::uint16_t kTopLine = 0x04;
constexpr long kMarginLimit = 0xFFFF;
constexpr long kWidthLimit = 0x7FFF;

}  // namespace

// The text is parsed with strtod, so "8.5" gives 850 and "abc" gives 0. strtod also accepts "inf"
// and "nan", which the finiteness test turns away.
std::optional<long> ProjectPPPageFormat::hundredths(const std::string& text, long limit) {
    const double number = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(number)) return std::nullopt;
    // Rounding to 5 significant digits first keeps 0.29 at 29.
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.5g", number * 100.0);
    const double value = std::strtod(digits, nullptr);
    // Compared as a double before the cast, so a number too large for long is never converted.
    // With the limit 0xFFFF, 655.35 gives 65535 and passes, while 655.36 gives 65536 and is
    // refused.
    if (value < 0 || value >= static_cast<double>(limit) + 1) return std::nullopt;
    return static_cast<long>(value);
}

std::string ProjectPPPageFormat::lineLengthNote(int n) {
    if (n < 0) return fillArguments(namedText("pp.page.lengthset", "Line length set to %1 characters."), {"72"});
    return fillArguments(namedText("pp.page.lengthis", "Line length is %1 characters."), {std::to_string(n)});
}

void ProjectPPPageFormat::load(KVTPIO& pio, int slot, ProjectSheetHost& host) {
    pio_ = &pio;
    slot_ = slot;
    if (pio.checkSlot(slot) != 0) return;
    const ProjectHeader& h = *pio.slotAt(slot)->header;
    const int n = host.charactersPerLine(slot);
    // The flag counts as on when the header both gives it and gives it as on; a flag that was
    // never given shows as off.
    topLine = (h.printFlagsSet & kTopLine) && (h.printFlagsValues & kTopLine);
    // Kept so that apply can tell a box the user changed from one left alone.
    topLineAtLoad = topLine;
    english = !(h.defaultFormat.flags & SectionFormat::kFrench);
    englishAtLoad = english;
    width = formatText("%4.2f", (h.defaultFormat.width & SectionFormat::kWidthMask) * 0.01);
    note = lineLengthNote(n);
    for (std::size_t i = 0; i < margins.size(); ++i) margins[i] = formatText("%3.2f", h.margins[i] * 0.01);
}

std::optional<std::string> ProjectPPPageFormat::check() const {
    // Only what the stored fields cannot hold is refused: a text that is no
    // number is stored as 0, as is a width of 0.
    if (!hundredths(width, kWidthLimit))
        return MessageTexts::current().format(3101, "The document width must be a number of inches from 0 to 327.67.");
    // The first margin that does not fit ends the check, so one message is shown at a time.
    for (const std::string& m : margins)
        if (!hundredths(m, kMarginLimit))
            return MessageTexts::current().format(3102, "Each margin must be a number of inches from 0 to 655.35.");
    return std::nullopt;
}

int ProjectPPPageFormat::apply() {
    if (!pio_ || pio_->checkSlot(slot_) != 0) return 0;
    // The sheet checks the texts before it applies; a text that slipped past
    // is left as stored rather than wrapped into its field.
    if (check()) return 0;
    ProjectSlot& s = *pio_->slotAt(slot_);
    ProjectHeader& h = *s.header;
    int result = 0;

    if (topLine != topLineAtLoad) {
        beginPropertyChange(TransactionKind::kProjectPage, TransactionState::kScopeProject);
        // Writes when the header does not give the flag yet or gives the opposite value. The set
        // bit goes in with either value, so "off" is stored as a given value too.
        if (!(h.printFlagsSet & kTopLine) || ((h.printFlagsValues & kTopLine) != 0) != topLine) {
            if (topLine)
                h.printFlagsValues |= kTopLine;
            else
                h.printFlagsValues = static_cast<std::uint16_t>(h.printFlagsValues & ~kTopLine);
            h.printFlagsSet |= kTopLine;
            s.headerChanged = 1;
        }
    }

    std::array<std::uint16_t, 4> values{};
    // Each optional holds a value here, because check has already passed the same texts with the
    // same limit.
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<std::uint16_t>(*hundredths(margins[i], kMarginLimit));
    if (values != h.margins) {
        beginPropertyChange(TransactionKind::kProjectPage, TransactionState::kScopeProject);
        h.margins = values;
        s.headerChanged = 1;
    }
    // Ends the project-scope round before the language and the width begin one with the wider
    // scope.
    endPropertyChange(TransactionKind::kProjectPage);

    if (english != englishAtLoad) {
        beginPropertyChange(TransactionKind::kProjectPage, TransactionState::kScopeProjectAndSection);
        const bool french = !english;
        if (((h.defaultFormat.flags & SectionFormat::kFrench) != 0) != french) {
            if (french)
                h.defaultFormat.flags |= SectionFormat::kFrench;
            else
                h.defaultFormat.flags = static_cast<std::uint8_t>(h.defaultFormat.flags & ~SectionFormat::kFrench);
            // Called once defaultFormat carries the new language flag, with the mask naming the
            // flag that changed.
            pio_->applyProjectDefaults(slot_, SectionFormat::kFrench);
            s.headerChanged = 1;
        }
    }

    const auto w = static_cast<std::uint16_t>(*hundredths(width, kWidthLimit));
    // The mask keeps the other bits of the stored word out of the comparison, so an unchanged
    // width starts no transaction and leaves the result at 0.
    if (w != (h.defaultFormat.width & SectionFormat::kWidthMask)) {
        beginPropertyChange(TransactionKind::kProjectPage, TransactionState::kScopeProjectAndSection);
        pio_->setDocWidth(slot_, w);
        result = 1;
    }
    endPropertyChange(TransactionKind::kProjectPage);
    return result;
}
