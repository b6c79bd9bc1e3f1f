/*
 * Streams the item file into one deque of items and gives each table two maps, by index and by
 * key, that point into it. An entry's items are appended as they are read; once its table number
 * proves to be in range they are stamped with it and indexed, otherwise they are cut off the end
 * again. The lookups answer null for whatever they do not find, and the pointers they return live
 * as long as the catalogue.
 */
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
    // Seven letters and the length fill the 64 bits, so longer keys cannot fit. They give 0, which
    // no case in ReadMember has, and so end in its default.
    if (key.size() >= sizeof(uint64_t)) return 0;
    // The length goes in first: "ic" is 0x02, then 0x0269, then 0x026963. Without it, zero
    // characters at the front of a key would vanish and the key could pass for a shorter one.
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
    // The optional is filled only from a list of exactly Size items; any other length leaves it as
    // it was.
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
        // A malformed effect still takes a place in both lists, which keeps them parallel. Its
        // value of 0 adds nothing to EffectSum.
        item.EffectCodes.push_back(whole ? effect[0].ToInt() : 0);
        item.EffectValues.push_back(whole ? effect[1].ToFloat() : 0);
    }
}

void ReadHaveEffects(const Json& list, ItemDef& item) {
    for (const Json& effect : list.Items()) {
        const bool whole = IsTuple(effect, 3);
        // The three lists grow together even for a malformed effect, which gets code -1 here
        // rather than the 0 of ReadEffects.
        item.HaveCodes.push_back(whole ? effect[0].ToInt() : -1);
        item.HaveUnits.push_back(whole ? effect[1].ToFloat() : 0);
        item.HaveMax.push_back(whole ? effect[2].ToFloat() : 0);
    }
}

void ReadExpertLimits(const Json& list, ItemDef& item) {
    item.ExpertLimits.reserve(2 * list.Size());
    for (const Json& limit : list.Items()) {
        const bool whole = IsTuple(limit, 2);
        // [[3, 40], [5, 60]] becomes 3, 40, 5, 60. A malformed pair becomes 0, 0, so the codes
        // stay at the even places.
        item.ExpertLimits.push_back(whole ? limit[0].ToInt() : 0);
        item.ExpertLimits.push_back(whole ? limit[1].ToInt() : 0);
    }
}

void ReadTowerMaterials(const Json& list, ItemDef& item) {
    list.ReadInto(item.TowerMats);
    // Drops an incomplete triple at the end: 7 numbers are cut to 7 / 3 * 3 = 6.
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
    // Looked at after the loop, because "um" may come later in the entry than "uk" and "ua". For
    // items that are no upgrade material those two are ignored.
    if (item.UpgMaterial) {
        entry.Read("uk", item.UpgSlot);
        ReadBytes(entry["ua"], item.UpgAllow);
    }
}

template <class Index, class Key>
const ItemDef* ItemIn(const Index& index, Key key) {
    // The maps hold pointers, so ValueOf gives a pointer to a pointer, which is null when the key
    // is absent and must be checked before it is followed.
    const ItemDef* const* item = ValueOf(index, key);
    return item ? *item : nullptr;
}

}  // namespace

// Each member counts as it would in the document of the whole file: the last of a repeated key wins, the order of
// the members does not matter, and a value of another kind where an object or a list belongs counts as an empty one.
ItemCatalogue::ItemCatalogue(JsonStream& file) {
    if (file.EnterObject()) {
        while (const std::optional<std::string> key = file.NextMember()) {
            if (*key == "players") {
                _players.clear();
                // Kept in a local so that the value outlives the loop over its items.
                const Json players = file.Value();
                for (const Json& player : players.Items()) {
                    _players.push_back({player.Float("w", DefaultPlayerWidth), player.Float("r", DefaultPlayerRange)});
                }
            } else if (*key == "tables") {
                ReadTables(file);
            }
        }
    }
    file.End();
}

void ItemCatalogue::ReadTables(JsonStream& file) {
    // Items and indexes are dropped together, as the maps point into the deque. This comes before
    // EnterList, so a repeated "tables" that is no list leaves no items at all.
    _items.clear();
    _tables = {};
    if (!file.EnterList()) return;
    while (file.NextItem()) {
        ReadTable(file);
    }
}

void ItemCatalogue::ReadTable(JsonStream& file) {
    // The table's number may follow its items, so they are indexed once the entry has been read.
    const size_t first = _items.size();
    Json number;
    if (file.EnterObject()) {
        while (const std::optional<std::string> key = file.NextMember()) {
            if (*key == "table") {
                number = file.Value();
            } else if (*key == "items") {
                // A repeated "items" replaces the earlier one of this entry and leaves the entries
                // before it alone. No map points at the removed items yet.
                _items.resize(first);
                if (!file.EnterList()) continue;
                while (file.NextItem()) {
                    ReadItem(file.Value(), _items.emplace_back());
                }
            }
        }
    }

    const int tableNumber = number.ToInt();
    // Numbers 0 to 63 are taken. For any other, the entry's items are removed, again before a map
    // points at them.
    if (tableNumber < 0 || tableNumber >= TableCount) {
        _items.resize(first);
        return;
    }
    const size_t count = _items.size() - first;
    Table& table = _tables[tableNumber];
    table.ByIndex.clear();
    table.ByIndex.reserve(count);
    table.ByKey.reserve(count);
    for (size_t place = first; place < _items.size(); ++place) {
        ItemDef& item = _items[place];
        item.Table = ClientItemTable{tableNumber};
        // Of two items in this entry with the same index the later one is found; the earlier stays
        // in the deque. The same goes for keys.
        table.ByIndex[item.Index] = &item;
        table.ByKey[item.Key] = &item;
    }
}

const ItemDef* ItemCatalogue::ByIndex(ClientItemTable table, int32_t index) const {
    // A table number outside the array gives null here, so callers may pass any value.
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
