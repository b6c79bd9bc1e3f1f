#include "Game/Tables/ItemCatalogue.h"

#include "Game/Tables/DataFile.h"
#include "Game/Tables/Lookup.h"

namespace zq {
namespace {

constexpr float DefaultPlayerWidth = 6;
constexpr float DefaultPlayerRange = 11;

/// A short key as a number to switch on. With tens of thousands of items it pays to walk each item's members once
/// rather than search them for every field.
constexpr uint64_t Tag(std::string_view key) {
    if (key.size() >= sizeof(uint64_t)) return 0;
    uint64_t tag = key.size();
    for (const char letter : key) {
        tag = tag << 8 | static_cast<uint8_t>(letter);
    }
    return tag;
}

bool IsTuple(const Json& value, size_t size) {
    return value.Items().size() == size;
}

template <size_t Size>
void ReadTuple(const Json& value, std::optional<std::array<int32_t, Size>>& field) {
    if (IsTuple(value, Size)) value.ReadInto(field.emplace());
}

void ReadBytes(const Json& list, std::vector<uint8_t>& field) {
    for (const Json& number : list.Items()) {
        field.push_back(ToByte(number));
    }
}

void ReadEffects(const Json& list, ItemDef& item) {
    item.EffectCodes.reserve(list.Size());
    item.EffectValues.reserve(list.Size());
    for (const Json& effect : list.Items()) {
        const bool whole = IsTuple(effect, 2);
        item.EffectCodes.push_back(whole ? effect[0].ToInt() : 0);
        item.EffectValues.push_back(whole ? effect[1].ToFloat() : 0);
    }
}

void ReadHaveEffects(const Json& list, ItemDef& item) {
    for (const Json& effect : list.Items()) {
        const bool whole = IsTuple(effect, 3);
        item.HaveCodes.push_back(whole ? effect[0].ToInt() : -1);
        item.HaveUnits.push_back(whole ? effect[1].ToFloat() : 0);
        item.HaveMax.push_back(whole ? effect[2].ToFloat() : 0);
    }
}

void ReadExpertLimits(const Json& list, ItemDef& item) {
    item.ExpertLimits.reserve(2 * list.Size());
    for (const Json& limit : list.Items()) {
        const bool whole = IsTuple(limit, 2);
        item.ExpertLimits.push_back(whole ? limit[0].ToInt() : 0);
        item.ExpertLimits.push_back(whole ? limit[1].ToInt() : 0);
    }
}

void ReadTowerMaterials(const Json& list, ItemDef& item) {
    list.ReadInto(item.TowerMats);
    item.TowerMats.resize(item.TowerMats.size() / 3 * 3);
}

void ReadMember(std::string_view key, const Json& value, ItemDef& item) {
    switch (Tag(key)) {
        case Tag("i"): return value.ReadInto(item.Index);
        case Tag("ic"): return value.ReadInto(item.IconIndex);
        case Tag("pg"): return value.ReadInto(item.IconPage);
        case Tag("fr"): return value.ReadInto(item.ForceRecord);
        case Tag("p"): return value.ReadInto(item.Price);
        case Tag("sp"): return value.ReadInto(item.StoragePrice);
        case Tag("dur"): return value.ReadInto(item.Durability);
        case Tag("g"): return value.ReadInto(item.Grade);
        case Tag("lv"): return value.ReadInto(item.Level);
        case Tag("cur"): return value.ReadInto(item.Currency);
        case Tag("def"): return value.ReadInto(item.Defence);
        case Tag("dun"): return value.ReadInto(item.DurUnit);
        case Tag("wt"): return value.ReadInto(item.WeaponType);
        case Tag("rng"): return value.ReadInto(item.Range);
        case Tag("spd"): return value.ReadInto(item.Speed);
        case Tag("slv"): return value.ReadInto(item.SkillLvBonus);
        case Tag("ef"): return ReadEffects(value, item);
        case Tag("xl"): return ReadExpertLimits(value, item);
        case Tag("tol"): return ReadTuple(value, item.Resist);
        case Tag("dg"): return value.ReadInto(item.DefRange);
        case Tag("dfc"): return value.ReadInto(item.DefSuccess);
        case Tag("el"): return value.ReadInto(item.Element);
        case Tag("he"): return ReadHaveEffects(value, item);
        case Tag("bt"): return ReadBytes(value, item.BulletTypes);
        case Tag("k"): item.Key = ToUInt32(value); return;
        case Tag("c"): item.Code = ToUInt32(value); return;
        case Tag("tr"): return value.ReadInto(item.Tradable);
        case Tag("nf"): return value.ReadInto(item.MoveFlags);
        case Tag("pve"): return value.ReadInto(item.PveOnly);
        case Tag("us"): return value.ReadInto(item.Sockets);
        case Tag("mt"): return ReadTowerMaterials(value, item);
        case Tag("um"): return value.ReadInto(item.UpgMaterial);
        case Tag("n"): return value.ReadInto(item.NameEn);
        case Tag("d"): return value.ReadInto(item.DescEn);
        case Tag("atk"): return ReadTuple(value, item.Attack);
        case Tag("fatk"): return ReadTuple(value, item.ForceAttack);
        default: return;
    }
}

void ReadItem(const Json& entry, ItemDef& item) {
    for (const JsonMember& member : entry.Members()) {
        ReadMember(member.Key, member.Value, item);
    }
    if (item.UpgMaterial) {
        entry.Read("uk", item.UpgSlot);
        ReadBytes(entry["ua"], item.UpgAllow);
    }
}

template <class Index, class Key>
const ItemDef* ItemIn(const Index& index, Key key) {
    const ItemDef* const* item = ValueOf(index, key);
    return item ? *item : nullptr;
}

}  // namespace

ItemCatalogue::ItemCatalogue(const Json& file) {
    for (const Json& player : file["players"].Items()) {
        _players.push_back({player.Float("w", DefaultPlayerWidth), player.Float("r", DefaultPlayerRange)});
    }
    for (const Json& table : file["tables"].Items()) {
        ReadTable(table);
    }
}

void ItemCatalogue::ReadTable(const Json& entry) {
    const int number = entry.Int("table");
    if (number < 0 || number >= TableCount) return;

    const std::span<const Json> entries = entry["items"].Items();
    Table& table = _tables[number];
    table.ByIndex.clear();
    table.ByIndex.reserve(entries.size());
    table.ByKey.reserve(entries.size());

    // Reserved in full, because the indexes point into it.
    std::vector<ItemDef>& items = _items.emplace_back();
    items.reserve(entries.size());
    for (const Json& itemEntry : entries) {
        ItemDef& item = items.emplace_back();
        item.Table = ClientItemTable{number};
        ReadItem(itemEntry, item);
        table.ByIndex[item.Index] = &item;
        table.ByKey[item.Key] = &item;
    }
}

const ItemDef* ItemCatalogue::ByIndex(ClientItemTable table, int32_t index) const {
    const Table* found = ElementAt(_tables, TableNumber(table));
    return found ? ItemIn(found->ByIndex, index) : nullptr;
}

const ItemDef* ItemCatalogue::ByKey(ClientItemTable table, uint32_t key) const {
    const Table* found = ElementAt(_tables, TableNumber(table));
    return found ? ItemIn(found->ByKey, key) : nullptr;
}

const ItemCatalogue::PlayerReach* ItemCatalogue::Player(int raceSex) const {
    return ElementAt(_players, raceSex);
}

}  // namespace zq
