#pragma once
#include <cstddef>
#include <list>
#include <map>
#include <string>
#include <string_view>

#include "common/NodePool.h"

// Base of the program's string-keyed maps.  Keys are kept in unsigned byte
// order.  A map never deletes its values: whoever fills it owns them.
template <class T>
class CMapStringToObject {
public:
    // Transparent order: a look-up by a view builds no key string.
    // Its nodes come from the tree pool, as the elements it maps to.
    using Map = std::map<std::string, T*, std::less<>, TreeAllocator<std::pair<const std::string, T*>>>;
    using Position = typename Map::const_iterator;

    CMapStringToObject() = default;
    virtual ~CMapStringToObject() = default;
    CMapStringToObject(const CMapStringToObject&) = delete;
    CMapStringToObject& operator=(const CMapStringToObject&) = delete;

    // Adds every key to the list in ascending order, each once.
    virtual void sortedKeys(std::list<std::string>& keys) const = 0;
    virtual int compareElements(const T* a, const T* b) const = 0;

    bool lookup(std::string_view key, T*& value) const {
        auto it = assoc_.find(key);
        if (it == assoc_.end()) return false;
        value = it->second;
        return true;
    }
    void setAt(const std::string& key, T* value) { assoc_[key] = value; }
    // The value under `key`, or `make()` stored there first: one descent
    // of the tree, and the key built only when it goes in.
    template <class Make>
    T* findOrAdd(std::string_view key, Make&& make) {
        auto it = assoc_.lower_bound(key);
        if (it != assoc_.end() && it->first == key) return it->second;
        T* value = make();
        assoc_.emplace_hint(it, std::string(key), value);
        return value;
    }
    bool removeKey(const std::string& key) { return assoc_.erase(key) > 0; }
    void removeAll() { assoc_.clear(); }
    std::size_t count() const { return assoc_.size(); }
    bool isEmpty() const { return assoc_.empty(); }

    // Walk: pos = startPosition(); while (nextAssocWithKey(pos, k, v)) ...
    Position startPosition() const { return assoc_.begin(); }
    bool nextAssocWithKey(Position& pos, std::string& key, T*& value) const {
        if (pos == assoc_.end()) return false;
        key = pos->first;
        value = pos->second;
        ++pos;
        return true;
    }
    Position begin() const { return assoc_.begin(); }
    Position end() const { return assoc_.end(); }

protected:
    Map assoc_;
};

// Inserts a key into an ascending list unless it is already there.
inline void insertKeySorted(std::list<std::string>& keys, const std::string& key) {
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (*it == key) return;
        if (*it > key) {
            keys.insert(it, key);
            return;
        }
    }
    keys.push_back(key);
}
