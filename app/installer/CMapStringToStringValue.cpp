/*
 * Keeps heap-allocated pairs under string keys and frees them when they are replaced, when the map
 * is emptied and when it is destroyed.
 */
#include "app/installer/CMapStringToStringValue.h"

CMapStringToStringValue::~CMapStringToStringValue() { removeAllPairs(); }

void CMapStringToStringValue::sortedKeys(std::list<std::string>& keys) const {
    for (const auto& [key, pair] : assoc_) insertKeySorted(keys, key);
}

// Orders by code first and by text only on a tie: (2, "B") comes before (3, "A").
int CMapStringToStringValue::compareElements(const StringValuePair* a, const StringValuePair* b) const {
    if (a->value != b->value) return a->value < b->value ? -1 : 1;
    return a->text.compare(b->text) < 0 ? -1 : (a->text == b->text ? 0 : 1);
}

bool CMapStringToStringValue::setPair(const std::string& key, std::uint16_t value, const std::string& text) {
    StringValuePair* old = nullptr;
    const bool replaced = lookup(key, old);
    setAt(key, new StringValuePair{value, text});
    // Freed only after setAt has stored the new pair, so the map never holds a dangling pointer;
    // for a new key, old is null and the delete does nothing.
    delete old;
    return replaced;
}

int CMapStringToStringValue::lookupPair(const std::string& key, std::uint16_t& value, std::string& text) const {
    StringValuePair* pair = nullptr;
    if (!lookup(key, pair) || !pair) return 0;
    value = pair->value;
    text = pair->text;
    return 1;
}

void CMapStringToStringValue::removeAllPairs() {
    for (auto& [key, pair] : assoc_) delete pair;
    assoc_.clear();
}
