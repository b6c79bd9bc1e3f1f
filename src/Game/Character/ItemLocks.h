#pragma once

#include <cstdint>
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
    /// Why a rule holds its items. A listing at the auction is told apart, since the bag marks it and the gate, the
    /// mail and the ore cutter refuse it in words of their own.
    enum class Why : uint8_t { InUse, Listed };

    Subscription Add(Test test, Why why = Why::InUse);
    bool Locked(const InvItem& item) const;
    /// Whether a rule that holds for that reason holds the item.
    bool Locked(const InvItem& item, Why why) const;
    int Count() const;

private:
    struct Rule : Subscription::Link {
        Rule(Test test, Why why) : Holds(std::move(test)), Reason(why) {}
        Test Holds;
        Why Reason;
    };
    bool Holds(const InvItem& item, const Why* why) const;

    std::vector<std::shared_ptr<Rule>> _rules;
};

}  // namespace zq
