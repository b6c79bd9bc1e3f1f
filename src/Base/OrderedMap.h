/*
 * Pairs a list, which holds the entries in order, with a hash index from each key to its list
 * position. Lookups go through the index and iteration through the list, so every change must keep
 * the two in step. Keys are stored in both.
 */
#pragma once

#include <list>
#include <unordered_map>
#include <utility>

namespace zq {

/// A hash map that iterates in the order of insertion. Entries stay where they are until they are erased.
template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
    using Entries = std::list<std::pair<const Key, Value>>;

public:
    OrderedMap() = default;
    OrderedMap(OrderedMap&&) noexcept = default;
    // Inserts afresh, because copied index iterators would still point into the other map's list.
    OrderedMap(const OrderedMap& other) {
        for (const auto& [key, value] : other) {
            Set(key, value);
        }
    }
    // Taking the argument by value serves both copy and move. Swapping keeps list iterators valid,
    // so the index still fits its entries.
    OrderedMap& operator=(OrderedMap other) noexcept {
        _entries.swap(other._entries);
        _index.swap(other._index);
        return *this;
    }

    /// A key that is already there keeps its place.
    Value& Set(const Key& key, Value value) {
        if (Value* held = Find(key)) return *held = std::move(value);
        const auto entry = _entries.emplace(_entries.end(), key, std::move(value));
        _index.emplace(key, entry);
        return entry->second;
    }

    Value& operator[](const Key& key) {
        Value* held = Find(key);
        return held ? *held : Set(key, Value{});
    }

    Value* Find(const Key& key) { return const_cast<Value*>(std::as_const(*this).Find(key)); }
    const Value* Find(const Key& key) const {
        const auto found = _index.find(key);
        return found == _index.end() ? nullptr : &found->second->second;
    }
    bool Contains(const Key& key) const { return _index.contains(key); }

    bool Erase(const Key& key) {
        // This is the last use of `key`, which may refer into the very entry that the next line
        // frees.
        const auto found = _index.extract(key);
        if (found) _entries.erase(found.mapped());
        return !found.empty();
    }

    void Clear() {
        _index.clear();
        _entries.clear();
    }

    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() { return _entries.begin(); }
    auto end() { return _entries.end(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    Entries _entries;
    std::unordered_map<Key, typename Entries::iterator, Hash> _index;
};

}  // namespace zq
