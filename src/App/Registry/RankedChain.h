#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "Base/Signal.h"

namespace zq {

/// Entries kept in the order of their rank, and among equal ranks in the order of adding. Each lives as long as the
/// subscription that adding gave. Walking the chain holds the entries that were there when the walk began, so that
/// an entry may add or remove others, or itself, while it runs.
template <class Rank, class Value>
class RankedChain {
public:
    struct Entry : Subscription::Link {
        Entry(Rank rank, Value value) : Ranked(rank), Held(std::move(value)) {}
        Rank Ranked;
        Value Held;
    };

    Subscription Add(Rank rank, Value value) {
        Sweep();
        auto entry = std::make_shared<Entry>(rank, std::move(value));
        const auto after = std::upper_bound(_entries.begin(), _entries.end(), rank,
                                            [](Rank wanted, const auto& held) { return wanted < held->Ranked; });
        _entries.insert(after, entry);
        return Subscription(entry);
    }

    /// Calls `visit(rank, value)` for each connected entry in order until it answers true; answers whether one did.
    template <class Visit>
    bool Walk(Visit visit) const {
        if (_entries.empty()) return false;
        const auto held = _entries;  // an entry may change the chain while it runs
        for (const auto& entry : held) {
            if (entry->Connected && visit(entry->Ranked, entry->Held)) return true;
        }
        return false;
    }

    int Count() const {
        return static_cast<int>(
            std::count_if(_entries.begin(), _entries.end(), [](const auto& e) { return e->Connected; }));
    }

    bool Has(Rank rank) const {
        return std::any_of(_entries.begin(), _entries.end(),
                           [rank](const auto& e) { return e->Connected && e->Ranked == rank; });
    }

private:
    void Sweep() {
        std::erase_if(_entries, [](const auto& entry) { return !entry->Connected; });
    }

    std::vector<std::shared_ptr<Entry>> _entries;
};

}  // namespace zq
