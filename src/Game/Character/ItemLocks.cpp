#include "Game/Character/ItemLocks.h"

#include <algorithm>

namespace zq {

Subscription ItemLocks::Add(Test test, Why why) {
    std::erase_if(_rules, [](const auto& rule) { return !rule->Connected; });
    return Subscription(_rules.emplace_back(std::make_shared<Rule>(std::move(test), why)));
}

bool ItemLocks::Locked(const InvItem& item) const {
    return Holds(item, nullptr);
}

bool ItemLocks::Locked(const InvItem& item, Why why) const {
    return Holds(item, &why);
}

bool ItemLocks::Holds(const InvItem& item, const Why* why) const {
    // By index, and holding the rule: a rule may end rules, its own among them, while it is asked.
    for (size_t at = 0; at < _rules.size(); ++at) {
        const std::shared_ptr<Rule> rule = _rules[at];
        if (why && rule->Reason != *why) continue;
        if (rule->Connected && rule->Holds && rule->Holds(item)) return true;
    }
    return false;
}

int ItemLocks::Count() const {
    return static_cast<int>(std::ranges::count_if(_rules, [](const auto& rule) { return rule->Connected; }));
}

}  // namespace zq
