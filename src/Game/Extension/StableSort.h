#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <numeric>
#include <utility>
#include <vector>

namespace zq {

/// Sorts by a key and keeps equal elements in their order. (This standard library's stable sort cannot be used:
/// its buffer function is deprecated.)
template <class T, class Key, class Less = std::less<>>
void StableSortBy(std::vector<T>& items, Key key, Less less = {}) {
    std::vector<size_t> order(items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto& ka = std::invoke(key, items[a]);
        const auto& kb = std::invoke(key, items[b]);
        if (less(ka, kb)) return true;
        if (less(kb, ka)) return false;
        return a < b;
    });
    std::vector<T> sorted;
    sorted.reserve(items.size());
    for (const size_t at : order)
        sorted.push_back(std::move(items[at]));
    items = std::move(sorted);
}

}  // namespace zq
