/*
 * Walks the elements of a parsed section and turns the section numbers mentioned in their texts
 * into counted entries. A number found is first looked up in the map: a known one only raises its
 * count, a new one goes into both the map and the caller's list as the same object. That list must
 * therefore outlive later lookups, and the map is not emptied between calls.
 */
#include "headers/SectionReferenceCollector.h"

#include <algorithm>

#include "store/OemToAnsiText.h"
#include "text/MyMetaList.h"
#include "text/ReferenceScanners.h"

namespace {

bool holdsReferences(int kindIndex) {
    return kindIndex == ElementKind::Paragraph || kindIndex == ElementKind::Note;
}

}  // namespace

int SectionReferenceCollector::collect(const MyMetaList& elements, CListRefIDElement& into) {
    into.ownsElements = 1;
    int found = 0;
    for (const auto& element : elements) {
        if (!holdsReferences(element->kindIndex)) continue;
        const std::string& text = element->text;
        int column = 1;
        // Each step moves on past the number found, so this ends.
        for (int guard = 0; guard < 10000; ++guard) {
            std::string title;
            SectionReferenceMatch match;
            int next = 1 << 30;
            const std::size_t at = findSectionReference(text, title, column, &next, &match);
            if (at == kNoReference || next + 1 <= column) break;
            column = next;
            std::string number = text.substr(at, static_cast<std::size_t>(match.numberLength));
            // Bytes B0 and FF become plain spaces, so a number written with them gets the same key
            // as one written with spaces.
            std::replace_if(
                number.begin(), number.end(), [](char c) { return c == '\xB0' || c == '\xFF'; }, ' ');
            RefIDElem* known = nullptr;
            if (map_.lookup(number, known)) {
                // The count stops at 255; later occurrences are still passed over.
                if (known->count < 255) ++known->count;
                continue;
            }
            auto* e = new RefIDElem;
            e->number.set(number);
            e->count = 1;
            e->title.set(oemToAnsiText(title).substr(0, 140));
            map_.setAt(e);
            into.add(e);
            ++found;
        }
    }
    return found;
}

std::list<std::string> SectionReferenceCollector::sortedKeys() const {
    std::list<std::string> keys;
    map_.sortedKeys(keys);
    return keys;
}

RefIDElem* SectionReferenceCollector::find(const std::string& number) const {
    RefIDElem* e = nullptr;
    return map_.lookup(number, e) ? e : nullptr;
}
