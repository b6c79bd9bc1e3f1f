#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace zq::ZqPathFinder {

/// The open list of a search. The standard heap leaves the order of equal priorities open; this one fixes it, so
/// that a route is the same on every platform.
class MinHeap {
public:
    size_t Count() const { return _h.size(); }

    void Push(int node, float priority) {
        size_t at = _h.size();
        _h.push_back({node, priority});
        while (at > 0 && _h[Parent(at)].Priority > priority) {
            std::swap(_h[at], _h[Parent(at)]);
            at = Parent(at);
        }
    }

    int Pop() {
        const int node = _h.front().Node;
        _h.front() = _h.back();
        _h.pop_back();
        size_t at = 0;
        for (size_t least = LeastOfFamily(at); least != at; least = LeastOfFamily(at)) {
            std::swap(_h[at], _h[least]);
            at = least;
        }
        return node;
    }

private:
    struct Entry {
        int Node;
        float Priority;
    };

    static size_t Parent(size_t child) { return (child - 1) / 2; }

    size_t LeastOfFamily(size_t parent) const {
        size_t least = parent;
        for (const size_t child : {2 * parent + 1, 2 * parent + 2}) {
            if (child < _h.size() && _h[child].Priority < _h[least].Priority) least = child;
        }
        return least;
    }

    std::vector<Entry> _h;
};

}  // namespace zq::ZqPathFinder
