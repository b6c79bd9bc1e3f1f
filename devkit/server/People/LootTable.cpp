#include "server/People/LootTable.h"

#include <algorithm>
#include <stdexcept>

#include "Base/Format.h"

namespace zq {
namespace {

// Iron ingots name the box that a pouch lies in: the client draws the pouch and never shows the item.
constexpr std::string_view PouchCode = "irres01";
constexpr uint8_t GoldCurrency = 1;
constexpr uint8_t RaceCurrency = 0;
constexpr int TopTier = 6;

}  // namespace

const std::vector<LootTable::Row>& LootTable::Rows() {
    // The first entry is what a first kill brings, so that every new hunter finds something to pick up. A pouch of
    // the race currency comes every third kill, so that a new character can save for a battle unit's key at the
    // home herds in a few minutes; gold, which the exchange values at ten of the race currency, comes once a round.
    static const std::vector<Row> rows{
        {.MinLevel = 1, .Code = "irres01"},
        {.MinLevel = 1, .Amount = 2500, .Pouch = Money::Race, .PerLevel = 500},
        {.MinLevel = 1, .Code = "ipbhp01", .Amount = 2},
        {.MinLevel = 1, .Code = "ioore01", .Amount = 3},
        {.MinLevel = 1, .Amount = 2500, .Pouch = Money::Race, .PerLevel = 500},
        {.MinLevel = 1, .Code = "ibbat01"},
        // Gold buys what the NPCs price in it, such as the mine foreman's ore storage: a first hunt should pay it.
        {.MinLevel = 1, .Amount = 250, .Pouch = Money::Gold, .PerLevel = 10},
        {.MinLevel = 1, .Amount = 2500, .Pouch = Money::Race, .PerLevel = 500},
        {.MinLevel = 1, .Code = "ipfp01"},
        {.MinLevel = 2, .Code = "ioore02", .Amount = 2},
        {.MinLevel = 3, .Amount = 1, .Pouch = Money::Gold, .PerLevel = 1},
        {.MinLevel = 3, .Code = "ipsp01"},
        {.MinLevel = 5, .Code = "irjwl34"},
        {.MinLevel = 5, .Code = "iabrk01"},
        {.MinLevel = 8, .Code = "iadsk01"},
        {.MinLevel = 8, .Code = "ioore03", .Amount = 2},
    };
    return rows;
}

LootTable::LootTable(const ServerContent& content) {
    const bool items = !content.ItemCodes.empty();
    if (items) {
        const auto pouch = content.ItemByCode(PouchCode);
        if (!pouch)
            throw std::runtime_error(Format("loot: the item table has no {0} for the money pouches", PouchCode));
        PouchItem = *pouch;
    }
    for (const Row& row : Rows()) {
        if (row.Pouch != Money::None) {
            _rows.push_back({.Source = &row, .Item = PouchItem});
            continue;
        }
        if (!items) continue;
        const auto item = content.ItemByCode(row.Code);
        if (!item) throw std::runtime_error(Format("loot: the item table has no {0}", row.Code));
        _rows.push_back({.Source = &row, .Item = *item});
    }
}

LootTable::Drop LootTable::DropOf(const Resolved& entry, int level) const {
    const Row& row = *entry.Source;
    if (row.Pouch == Money::None) return {.Item = entry.Item, .Amount = row.Amount};
    const int tier = std::clamp(1 + level / 2, 1, TopTier);
    return {.Item = PouchItem,
            .PouchTier = static_cast<uint8_t>(tier),
            .PouchCurrency = row.Pouch == Money::Gold ? GoldCurrency : RaceCurrency,
            .PouchAmount = row.Amount + row.PerLevel * static_cast<uint32_t>(std::max(level, 1))};
}

std::vector<LootTable::Drop> LootTable::ListFor(int level) const {
    std::vector<Drop> list;
    for (const Resolved& entry : _rows) {
        if (entry.Source->MinLevel <= level) list.push_back(DropOf(entry, level));
    }
    return list;
}

LootTable::Drop LootTable::Next(int level, uint32_t killer) {
    // Every level deals the pouches at least, so the list is never empty.
    const std::vector<Drop> list = ListFor(std::max(level, 1));
    return list[_dealt[killer]++ % list.size()];
}

}  // namespace zq
