/*
 * Compares an element's mark with the selected privacy and, on a mismatch, counts the element
 * under its tag number.
 */
#include "document/parser/PrivacyFilter.h"

#include "document/elements/Tag.h"
#include "document/lexer/TagNumbers.h"
#include "document/parser/ParseOptions.h"
#include "document/parser/SGMLParser.h"

int PrivacyFilter::skipCounter(int tagNumber) {
    switch (tagNumber) {
    case tagnum::kPara: return kSkippedParagraphs;
    case tagnum::kSubPara: return kSkippedSubParagraphs;
    case tagnum::kSpecNote:
    case tagnum::kSndesc:
    case tagnum::kSnenv:
    case tagnum::kSnsuppor:
    case tagnum::kInfosht: return kSkippedSpecNotes;
    default: return kSkippedOther;
    }
}

// Unmarked elements pass under every selection; only a private or public mark that differs from
// the selection gives true.
bool PrivacyFilter::excludes(int selection, int privacy) {
    if (selection == 0) return false;
    if (privacy != Tag::kPrivate && privacy != Tag::kPublic) return false;
    return privacy != selection;
}

bool PrivacyFilter::leftOut(const Tag& element, ParseOptions& options) {
    if (!excludes(options.privacy, element.privacy())) return false;
    // Counts on every call, so ask once per element handed on.
    ++options.skipped[static_cast<std::size_t>(skipCounter(element.tagNumber()))];
    return true;
}

