/*
 * Judges section numbers and page counts by their leading digits alone and pads short section
 * numbers for storage. Both checks return 1 or 0 and share one digit reader.
 */
#include "workspace/ExternalNumberChecks.h"

#include <cstdio>

#include "platform/MessageSink.h"
#include "platform/MessageTexts.h"

namespace {

// The value of the leading digits; -1 when the text does not start with one.
long leadingValue(std::string_view text) {
    long value = 0;
    std::size_t i = 0;
    // Stopping at nine digits keeps the value below 1,000,000,000, which fits a 32-bit long.
    // Whatever follows the digits is ignored, so "12a" reads as 12.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && i < 9; ++i) value = value * 10 + (text[i] - '0');
    return i == 0 ? -1 : value;
}

void warn(int number, std::string_view fallback, std::string_view text) {
    MessageSink::current().show(MessageTexts::current().format(number, fallback, {text}), kProgramTitle,
                                MessageIcon::Warning, MessageButtons::Ok);
}

}  // namespace

int checkSectionNumber(std::string_view text, bool showMessage) {
    const long value = leadingValue(text);
    if (text.size() <= 6 && value >= 1 && value <= 489999) return 1;
    if (showMessage) warn(173, "'%1' is not a valid section number.", text);
    return 0;
}

int checkNumber0To255(std::string_view text, bool showMessage) {
    const long value = leadingValue(text);
    if (value >= 0 && value <= 255) return 1;
    if (showMessage) warn(174, "'%1' is not a number from 0 to 255.", text);
    return 0;
}

std::string padSectionNumber(std::string_view text) {
    // A five-character number must keep its length, because applyExternalInfo stores that form
    // unchanged.
    if (text.size() >= 5) return std::string(text);
    char padded[16];
    std::snprintf(padded, sizeof padded, "%6.6ld", leadingValue(text) < 0 ? 0L : leadingValue(text));
    return padded;
}
