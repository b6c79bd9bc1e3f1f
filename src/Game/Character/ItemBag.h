#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Game/Items/InvItem.h"

namespace zq {

using HeldItem = std::shared_ptr<InvItem>;

/// The held items by serial. Walks go in the order of insertion, and a removed item's place is taken by the next
/// insertion, as the windows expect. Windows may keep an item after its removal; it then stays as it was.
class ItemBag {
public:
    HeldItem Find(uint16_t serial) const {
        const auto found = _bySerial.find(serial);
        return found != _bySerial.end() ? _places[found->second] : nullptr;
    }
    bool Contains(uint16_t serial) const { return _bySerial.contains(serial); }
    size_t Size() const { return _bySerial.size(); }

    /// Stores the item under its serial, in place of any item of that serial.
    void Put(HeldItem item) {
        const auto found = _bySerial.find(item->Serial);
        if (found != _bySerial.end()) {
            _places[found->second] = std::move(item);
            return;
        }
        size_t place = _places.size();
        if (!_free.empty()) {
            place = _free.back();
            _free.pop_back();
            _places[place] = nullptr;
        } else {
            _places.emplace_back();
        }
        _bySerial[item->Serial] = place;
        _places[place] = std::move(item);
    }

    HeldItem Remove(uint16_t serial) {
        const auto found = _bySerial.find(serial);
        if (found == _bySerial.end()) return nullptr;
        HeldItem item = std::move(_places[found->second]);
        _free.push_back(found->second);
        _bySerial.erase(found);
        return item;
    }

    void Clear() {
        _places.clear();
        _free.clear();
        _bySerial.clear();
    }

    /// Calls `visit` for each held item in walk order.
    template <class Visit>
    void ForEach(Visit&& visit) const {
        for (const HeldItem& item : _places) {
            if (item) visit(item);
        }
    }

    /// The first held item for which `match` holds, or null.
    template <class Match>
    HeldItem FindIf(Match&& match) const {
        for (const HeldItem& item : _places) {
            if (item && match(*item)) return item;
        }
        return nullptr;
    }

private:
    std::vector<HeldItem> _places;
    std::vector<size_t> _free;
    std::unordered_map<uint16_t, size_t> _bySerial;
};

}  // namespace zq
