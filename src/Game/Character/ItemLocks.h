#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Base/Signal.h"

namespace zq {

struct InvItem;

/// The rules that hold items of the bag in place while something uses them: a slot of a work window, a trade offer,
/// a listing, the key in the dungeon gate. Each rule lives as long as the subscription that adding it gave, so it
/// ends with the feature or scope that keeps it. Owned by the character model, whose loot rules and every bag window
/// ask the same list.
class ItemLocks {
public:
    using Test = std::function<bool(const InvItem&)>;

    Subscription Add(Test test);
    bool Locked(const InvItem& item) const;
    int Count() const;

private:
    struct Rule : Subscription::Link {
        explicit Rule(Test test) : Holds(std::move(test)) {}
        Test Holds;
    };

    std::vector<std::shared_ptr<Rule>> _rules;
};

}  // namespace zq
