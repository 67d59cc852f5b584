#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "app/installer/StringValuePair.h"
#include "common/CMapStringToObject.h"

// String-keyed map of (code, text) pairs that owns its pairs.  The
// installer keys sections by their file base name.
class CMapStringToStringValue : public CMapStringToObject<StringValuePair> {
public:
    CMapStringToStringValue() = default;
    ~CMapStringToStringValue() override;

    // Every key once, in byte-wise ascending order.
    void sortedKeys(std::list<std::string>& keys) const override;
    int compareElements(const StringValuePair* a, const StringValuePair* b) const override;

    // Sets the key to a new pair; true when a pair was replaced (and freed).
    virtual bool setPair(const std::string& key, std::uint16_t value, const std::string& text);
    // 1 with the pair's code and text, 0 when the key is absent.
    virtual int lookupPair(const std::string& key, std::uint16_t& value, std::string& text) const;

    // Frees every pair.
    void removeAllPairs();
};
