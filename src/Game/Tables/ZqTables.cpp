/*
 * Answers lookups for maps, monsters, stores and recipes from three JSON files, and for player
 * races from a fixed array. Each file has a reader function that is handed to a LazyTable, and the
 * accessors reach the lists through it, so the pointers and spans they return borrow from the
 * table's own list. Stores and recipes come from one file and share one table. The race functions
 * go through FactsOf, which supplies fallback facts for an unknown code, so they need no range
 * check of their own.
 */
#include "Game/Tables/ZqTables.h"

#include "Game/Services/ZqPlatformPaths.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"

namespace zq::ZqTables {
namespace {

struct StoreFile {
    std::vector<StoreEntry> stores;
    std::vector<NpcRecipe> recipes;
};

template <class Entry>
std::vector<Entry> ReadList(std::string_view file, std::string_view member) {
    std::vector<Entry> list;
    ReadDataFile(file, [&](const Json& root) { root.Read(member, list); }, {.Level = Severity::Error});
    return list;
}

std::vector<MapEntry> ReadMaps() {
    return ReadList<MapEntry>("maps.json", "maps");
}

std::vector<MonsterEntry> ReadMonsters() {
    return ReadList<MonsterEntry>("monsters.json", "monsters");
}

void ReadJson(const Json& json, StoreFile& file) {
    json.Read("stores", file.stores);
    json.Read("recipes", file.recipes);
}

StoreFile ReadStores() {
    return MapDataFile<StoreFile>("stores.json", {.Level = Severity::Error});
}

LazyTable MapList(ReadMaps);
LazyTable MonsterList(ReadMonsters);
LazyTable StoreLists(ReadStores);

struct RaceFacts {
    std::string_view Name;
    PlayerModelNames Model;
    float Run;
    float Walk;
    std::string_view StartClass;
};

// The position is the race-sex code, so the order must stay as it is: code 4 running gives 15 *
// 4.5 = 67.5 units a second.
constexpr std::array<RaceFacts, 5> Races = {{
    {"Zivoror M", {"Zivoror_Male", "DUDODIR"}, 4.0f, 1.5f, "BWB0"},
    {"Zivoror F", {"Zivoror_Female", "ROVURADUD"}, 4.0f, 1.5f, "BWB0"},
    {"Rivo M", {"Rivo_Male", "ZADEVIV"}, 4.0f, 1.8f, "CWB0"},
    {"Rivo F", {"Rivo_Female", "RIZEZOVUD"}, 4.0f, 1.8f, "CWB0"},
    {"Davadezi", {"Davadezi", "DAVADEZI"}, 4.5f, 2.5f, "AWB0"},
}};
// Borrows the model and speeds of code 0, but keeps the name empty, which RaceName takes as the
// sign of an unknown code.
constexpr RaceFacts UnknownRace = {"", Races[0].Model, Races[0].Run, Races[0].Walk, "AWB0"};

RaceFacts FactsOf(uint8_t raceSex) {
    return ValueAt(Races, raceSex, UnknownRace);
}

}  // namespace

Path DataDir() {
    return ZqPlatformPaths::DataDir();
}

const MapEntry* Map(int32_t index) {
    return FindIndexed(*MapList, &MapEntry::index, index);
}

std::span<const MapEntry> Maps() {
    return *MapList;
}

const MonsterEntry* Monster(int32_t recIndex) {
    return DenseAt(*MonsterList, &MonsterEntry::index, recIndex);
}

const StoreEntry* Store(int32_t index) {
    return DenseAt(StoreLists->stores, &StoreEntry::index, index);
}

std::span<const StoreEntry> Stores() {
    return StoreLists->stores;
}

const NpcRecipe* Recipe(int32_t n) {
    return DenseAt(StoreLists->recipes, &NpcRecipe::index, n);
}

float PlayerSpeed(uint8_t raceSex, bool run) {
    const RaceFacts facts = FactsOf(raceSex);
    return SpeedUnit * (run ? facts.Run : facts.Walk);
}

PlayerModelNames PlayerModel(uint8_t raceSex) {
    return FactsOf(raceSex).Model;
}

std::string RaceName(uint8_t raceSex) {
    const std::string_view name = FactsOf(raceSex).Name;
    return name.empty() ? Format("race {0}", raceSex) : std::string(name);
}

std::string_view StartClass(uint8_t raceSex) {
    // The facts are a temporary copy, but the view outlives it, since it points to a string
    // literal.
    return FactsOf(raceSex).StartClass;
}

}  // namespace zq::ZqTables
