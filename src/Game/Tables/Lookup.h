#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

// Table lookups with indexes and keys that come from outside, and so may be anything.
namespace zq {

/// The element at a position, or null.
template <class List>
auto ElementAt(const List& list, int64_t index) -> decltype(&list[0]) {
    return index >= 0 && index < std::ssize(list) ? &list[static_cast<size_t>(index)] : nullptr;
}

/// The value at a position, or the fallback.
template <class List>
auto ValueAt(const List& list, int64_t index, std::ranges::range_value_t<List> fallback = {}) {
    const auto* element = ElementAt(list, index);
    return element ? *element : fallback;
}

/// The first element whose field has the value, or null.
template <class List, class Field, class Value>
auto FirstWith(const List& list, Field field, const Value& value) -> decltype(&list[0]) {
    const auto found = std::ranges::find(list, value, field);
    return found == std::ranges::end(list) ? nullptr : &*found;
}

/// For lists that are meant to be dense: the element at `index` when its field says so too, else null.
template <class List, class Field>
auto DenseAt(const List& list, Field field, int32_t index) -> decltype(&list[0]) {
    const auto* element = ElementAt(list, index);
    return element && element->*field == index ? element : nullptr;
}

/// `DenseAt`, with a search for lists that have gaps.
template <class List, class Field>
auto FindIndexed(const List& list, Field field, int32_t index) -> decltype(&list[0]) {
    const auto* element = DenseAt(list, field, index);
    return element ? element : FirstWith(list, field, index);
}

/// The value that a map holds for a key, or null.
template <class Map, class Key>
auto ValueOf(const Map& map, const Key& key) -> const typename Map::mapped_type* {
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

/// The text at a position, or the empty text.
inline std::string_view TextAt(const std::vector<std::string>& list, int64_t index) {
    const std::string* text = ElementAt(list, index);
    return text ? std::string_view(*text) : std::string_view();
}

}  // namespace zq
