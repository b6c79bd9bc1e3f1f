/*
 * Answers collision widths by index and radii by key from tables read out of one JSON file. The
 * radius lookups for monsters and towers first turn an index into a code, the one for stores
 * builds its key, and all three end in Radius.
 */
#include "Game/Navigation/ZqWidths.h"

#include "Base/Text.h"
#include "Game/Tables/DataFile.h"
#include "Game/Tables/LazyTable.h"
#include "Game/Tables/Lookup.h"

namespace zq::ZqWidths {
namespace {

constexpr float Unknown = -1;
constexpr float UsualPlayerWidth = 6;

struct CollisionFile {
    std::vector<float> Monsters;
    std::vector<float> Stores;
    std::vector<float> Players;
    std::vector<float> Towers;
    std::vector<std::string> MonsterCodes;
    std::vector<std::string> TowerCodes;
    CaseBlindMap<float> Radii;
};

void ReadJson(const Json& json, CollisionFile& file) {
    json.Read("monster", file.Monsters);
    json.Read("store", file.Stores);
    json.Read("player", file.Players);
    json.Read("tower", file.Towers);
    json.Read("monsterCode", file.MonsterCodes);
    json.Read("towerCode", file.TowerCodes);

    const std::span<const Json> keys = json["keys"].Items();
    const std::span<const Json> radii = json["radius"].Items();
    // Keys and radii pair up by position, so the shorter list sets the count: 3 keys with 2 radii
    // give at most 2 entries. A repeated key keeps its last radius.
    for (size_t index = 0; index < std::min(keys.size(), radii.size()); ++index) {
        const std::string key = keys[index].ToStr();
        if (!key.empty()) file.Radii[key] = radii[index].ToFloat();
    }
}

CollisionFile ReadCollisionFile() {
    return MapDataFile<CollisionFile>("collision.json", {.Label = "collision.json", .Level = Severity::Error});
}

LazyTable Widths(ReadCollisionFile);

}  // namespace

float Monster(int recIndex) {
    return ValueAt(Widths->Monsters, recIndex, Unknown);
}

float Store(int storeIndex) {
    return ValueAt(Widths->Stores, storeIndex, Unknown);
}

float Tower(int index) {
    return ValueAt(Widths->Towers, index, Unknown);
}

float Player(int raceSex) {
    const float width = ValueAt(Widths->Players, raceSex);
    // A stored width of zero or less is replaced too, unlike the other widths, which are returned
    // as stored.
    return width > 0 ? width : UsualPlayerWidth;
}

float MonsterRadius(int recIndex) {
    return Radius(TextAt(Widths->MonsterCodes, recIndex));
}

float StoreRadius(int storeIndex) {
    // Index 7 looks up "store:7"; a negative index is answered without a lookup.
    return storeIndex < 0 ? Unknown : Radius("store:" + std::to_string(storeIndex));
}

float TowerRadius(int index) {
    return Radius(TextAt(Widths->TowerCodes, index));
}

float Radius(std::string_view key) {
    const float* radius = ValueOf(Widths->Radii, key);
    return radius ? *radius : Unknown;
}

}  // namespace zq::ZqWidths
