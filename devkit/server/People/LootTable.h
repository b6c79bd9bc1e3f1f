#pragma once

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "server/World/ServerContent.h"

namespace zq {

/// What a fallen monster leaves: a list by the monster's level, dealt out in turn to each killer, so that a run of
/// kills brings a bit of everything (materials, potions, ore, batteries, animus stones and money pouches). Built
/// from the item table at start-up; owned by the item feature.
class LootTable {
public:
    enum class Money : uint8_t { None, Gold, Race };

    /// One entry of the list: an item by its code, or a pouch of money that grows with the monster's level.
    struct Row {
        int MinLevel = 1;
        std::string_view Code;
        uint32_t Amount = 1;
        Money Pouch = Money::None;
        uint32_t PerLevel = 0;  ///< A pouch's money for each level of the monster, on top of `Amount`.
    };
    static const std::vector<Row>& Rows();

    /// What one kill drops. A pouch lies on the ground as the pouch item, with its money beside it.
    struct Drop {
        ServerContent::ItemName Item;
        uint32_t Amount = 1;
        uint8_t PouchTier = 0;
        uint8_t PouchCurrency = 0;  ///< 1 for gold, otherwise the race currency.
        uint32_t PouchAmount = 0;   ///< 0 for an item.
    };

    /// Throws `std::runtime_error` naming the code when the item table lacks an item of the list. A game without
    /// an item table at all drops only money.
    explicit LootTable(const ServerContent& content);

    /// The next drop of a monster of `level` for the character `killer`.
    Drop Next(int level, uint32_t killer);
    /// The entries that a monster of `level` deals out, in their order.
    std::vector<Drop> ListFor(int level) const;

    /// The item under which a pouch lies on the ground.
    ServerContent::ItemName PouchItem;

private:
    struct Resolved {
        const Row* Source = nullptr;
        ServerContent::ItemName Item;
    };
    Drop DropOf(const Resolved& entry, int level) const;

    std::vector<Resolved> _rows;
    /// How many drops each character has had.
    std::map<uint32_t, uint32_t> _dealt;
};

}  // namespace zq
