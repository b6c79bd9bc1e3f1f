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
        auto entry = std::make_shared<Entry>(rank, std::move(value));
        // An entry added while a walk runs joins once every walk has ended.
        if (_walking > 0) {
            _pending.push_back(entry);
        } else {
            Sweep();
            Insert(entry);
        }
        return Subscription(entry);
    }

    /// Calls `visit(rank, value)` for each connected entry in order until it answers true; answers whether one did.
    /// It allocates nothing, so that a frame's walks cost no memory.
    template <class Visit>
    bool Walk(Visit visit) const {
        if (_entries.empty()) return false;
        ++_walking;
        const struct Ended {
            const RankedChain& Chain;
            ~Ended() {
                if (--Chain._walking == 0) Chain.Settle();
            }
        } ended{*this};
        for (size_t at = 0, count = _entries.size(); at < count; ++at) {
            const Entry& entry = *_entries[at];
            if (entry.Connected && visit(entry.Ranked, const_cast<Value&>(entry.Held))) return true;
        }
        return false;
    }

    int Count() const {
        const auto connected = [](const auto& e) { return e->Connected; };
        return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), connected) +
                                std::count_if(_pending.begin(), _pending.end(), connected));
    }

    bool Has(Rank rank) const {
        const auto held = [rank](const auto& e) { return e->Connected && e->Ranked == rank; };
        return std::any_of(_entries.begin(), _entries.end(), held) ||
               std::any_of(_pending.begin(), _pending.end(), held);
    }

private:
    void Insert(const std::shared_ptr<Entry>& entry) const {
        const auto after = std::upper_bound(_entries.begin(), _entries.end(), entry->Ranked,
                                            [](Rank wanted, const auto& held) { return wanted < held->Ranked; });
        _entries.insert(after, entry);
    }
    void Sweep() const {
        std::erase_if(_entries, [](const auto& entry) { return !entry->Connected; });
    }
    void Settle() const {
        Sweep();
        for (const auto& entry : _pending)
            Insert(entry);
        _pending.clear();
    }

    // Changed only between walks, so that a walk may run over the vector itself.
    mutable std::vector<std::shared_ptr<Entry>> _entries;
    mutable std::vector<std::shared_ptr<Entry>> _pending;
    mutable int _walking = 0;
};

}  // namespace zq
