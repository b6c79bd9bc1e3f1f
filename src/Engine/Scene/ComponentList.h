#pragma once

#include <span>
#include <vector>

#include "Engine/Scene/Component.h"

namespace zq {

/// The running components of one kind, in no fixed order: they add themselves in `OnEnable` and leave in `OnDisable`.
/// A component is in one such list at most.
template <class T>
class ComponentList {
public:
    void Add(T& component) {
        component._listIndex = uint32_t(_members.size());
        _members.push_back(&component);
    }

    void Remove(T& component) {
        const uint32_t index = component._listIndex;
        if (index >= _members.size() || _members[index] != &component) return;
        _members[index] = _members.back();
        _members[index]->_listIndex = index;
        _members.pop_back();
    }

    /// Good until a member comes or goes.
    std::span<T* const> All() const { return _members; }

private:
    std::vector<T*> _members;
};

}  // namespace zq
