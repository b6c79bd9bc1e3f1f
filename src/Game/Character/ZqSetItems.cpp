/*
 * Reads the item sets on the first query and answers which sets an item belongs to and what a set
 * grants. Read first fills the sets by index and then builds the lookup from part to sets, which
 * points into that map. Results of Get and SetsOf point into the loaded table, so Reset leaves
 * them dangling, and the next query reads the file again.
 */
#include "Game/Character/ZqSetItems.h"

#include <algorithm>
#include <map>

#include "Game/Tables/DataFile.h"

namespace zq {

// Tiers may name more effects than the set has: tiers of 2 and 5 with three codes give 3. Without
// tiers the result is 0.
int SetDef::FullEffects() const {
    int most = 0;
    for (const auto& [first, effects] : Tiers)
        most = std::max(most, effects);
    return std::min(most, static_cast<int>(Codes.size()));
}

namespace ZqSetItems {
namespace {

struct Table {
    std::map<int, SetDef> Sets;
    // Map elements keep their addresses when the map is moved, so these pointers survive the
    // return from Read.
    std::map<std::pair<int32_t, uint32_t>, std::vector<const SetDef*>> ByPart;
};

std::optional<Table> Loaded;

// Lists are flat: five values give two pairs, and the odd last one is dropped.
template <class Pair, class Read>
std::vector<Pair> Pairs(const Json& list, Read read) {
    std::vector<Pair> pairs;
    const std::span<const Json> items = list.Items();
    for (size_t at = 0; at + 1 < items.size(); at += 2)
        pairs.push_back(read(items[at], items[at + 1]));
    return pairs;
}

Table Read() {
    Table table;
    DataFileOptions options{.Label = "setitems.json"};
    // Taken only when the file is read, so a later change needs Reset.
    if (DirOverride) options.Folder = *DirOverride;
    ReadDataFile(
        "setitems.json",
        [&](const Json& root) {
            for (const Json& entry : root["sets"].Items()) {
                if (!entry.IsArray() || entry.Size() < 4 || !entry[1].IsArray() || !entry[2].IsArray() ||
                    !entry[3].IsArray()) {
                    continue;
                }
                SetDef set{.Index = entry[0].ToInt()};
                set.Parts = Pairs<std::pair<int32_t, uint32_t>>(
                    entry[1], [](const Json& t, const Json& k) { return std::pair(t.ToInt(), ToUInt32(k)); });
                set.Tiers = Pairs<std::pair<int32_t, int32_t>>(
                    entry[2], [](const Json& a, const Json& b) { return std::pair(a.ToInt(), b.ToInt()); });
                for (const auto& [code, value] : Pairs<std::pair<int32_t, float>>(
                         entry[3], [](const Json& c, const Json& v) { return std::pair(c.ToInt(), v.ToFloat()); })) {
                    set.Codes.push_back(code);
                    set.Values.push_back(value);
                }
                // A repeated index replaces the earlier set, so the parts can be indexed only
                // after all sets are read.
                table.Sets[set.Index] = std::move(set);
            }
        },
        options);
    for (const auto& [index, set] : table.Sets) {
        for (const auto& part : set.Parts) {
            if (part.first < 0) continue;
            std::vector<const SetDef*>& sets = table.ByPart[part];
            // A set that lists the same part twice is entered once.
            if (std::ranges::find(sets, &set) == sets.end()) sets.push_back(&set);
        }
    }
    return table;
}

const Table& Sets() {
    Load();
    return *Loaded;
}

}  // namespace

void Load() {
    if (!Loaded) Loaded = Read();
}

void Reset() {
    Loaded.reset();
}

int Count() {
    return static_cast<int>(Sets().Sets.size());
}

const SetDef* Get(int index) {
    const auto found = Sets().Sets.find(index);
    return found != Sets().Sets.end() ? &found->second : nullptr;
}

std::span<const SetDef* const> SetsOf(const ItemDef* def) {
    if (def == nullptr) return {};
    const auto found = Sets().ByPart.find({static_cast<int32_t>(def->Table), def->Key});
    return found != Sets().ByPart.end() ? std::span<const SetDef* const>(found->second)
                                        : std::span<const SetDef* const>();
}

// A count past the end gives what there is, and zero or less gives an empty list.
std::vector<std::pair<int32_t, float>> Effects(int set, int effects) {
    std::vector<std::pair<int32_t, float>> list;
    const SetDef* def = Get(set);
    if (def == nullptr) return list;
    for (int i = 0; i < effects && i < static_cast<int>(def->Codes.size()); ++i) {
        list.emplace_back(def->Codes[i], def->Values[i]);
    }
    return list;
}

}  // namespace ZqSetItems
}  // namespace zq
