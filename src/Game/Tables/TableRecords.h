#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Tables/ItemTable.h"

// The records of the static tables. Their fields are spelled like the keys of the data files.
namespace zq {

class Json;

struct MapEntry {
    int32_t index = 0;
    std::string code;
    std::string name;
    std::string folder;  ///< Under "Map" in the client data; holds the walls and portals.
    std::string json;    ///< The scene description file.
};

struct MonsterEntry {
    int32_t index = 0;
    std::string name;
    std::string code;
    std::string glb;
    float walk = 0;
    float war = 0;  ///< Running speed in battle.
    int32_t level = 1;
    int32_t grade = 0;
    int32_t aggressive = 0;
    int32_t element = -1;
    int32_t species = -1;
    std::vector<int32_t> forces;
    int32_t sound = 0;
    int32_t att_eff = 0;
    int32_t def_eff = 0;
    int32_t flies = 0;  ///< 1 when the monster keeps to the air and never sets foot on the ground.
};

/// The models of one equipment part; the three lists are indexed by item.
struct ItemPartTable {
    int32_t part = 0;
    std::string name;
    std::string section;
    std::vector<int32_t> model;
    std::vector<std::string> glb;
    std::vector<int32_t> exact;  ///< Not 0 when the file belongs to exactly that model number.
};

/// An NPC with what it sells and offers.
struct StoreEntry {
    int32_t index = 0;
    std::string name;
    std::string greeting;
    std::string glb;
    int32_t model = 0;
    int32_t exact = 0;
    int32_t race = 255;
    std::vector<int32_t> menu;
    std::string person;
    std::vector<int64_t> goods;    ///< Pairs of item table and key; table 255 is an empty pair.
    std::vector<int64_t> limited;  ///< Triples that begin with item table and key.
    int32_t priceset = 1;
    int32_t trade = 0;
    int32_t upcode = -1;

    /// The upgrade word of a good bought here.
    uint32_t GoodUpt(ServerItemTable table) const {
        return table == ServerItemTable::Animus ? 0 : static_cast<uint32_t>(upcode);
    }
};

struct NpcRecipe {
    int32_t index = 0;
    int32_t table = 0;
    int32_t item = 0;
    int32_t fee = 0;
    std::vector<int32_t> mats;
};

void ReadJson(const Json& json, MapEntry& map);
void ReadJson(const Json& json, MonsterEntry& monster);
void ReadJson(const Json& json, ItemPartTable& part);
void ReadJson(const Json& json, StoreEntry& store);
void ReadJson(const Json& json, NpcRecipe& recipe);

}  // namespace zq
