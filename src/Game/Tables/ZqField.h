#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "Game/Tables/ItemTable.h"
#include "Game/Tables/SfDef.h"
#include "Net/Feeds/Common/ObjectKinds.h"
#include "Platform/Files.h"

namespace zq {

/// A character class; the fields are spelled like the keys of "classes.json".
struct ClassDef {
    struct Reward {
        ClientItemTable kind{};
        uint32_t key = 0;
        int32_t qty = 0;
    };

    std::string code;
    std::string name;
    std::string desc;
    int32_t type = 0;
    int32_t grade = 0;
    int32_t index = 0;
    int32_t icon = 0;
    int32_t select_reward = 0;
    uint32_t dt = 0;
    std::vector<uint32_t> children;  ///< The `dt` of each class that this one can be promoted to.
    std::vector<uint32_t> skills;    ///< The keys of its class skills.
    std::vector<Reward> rewards;

    /// In the current language.
    std::string Name() const;
    std::string Desc() const;
};

/// A guard tower, trap or miner; the fields are spelled like the keys of "field.json".
struct StructureDef {
    int32_t i = 0;
    int32_t model = 0;
    int32_t hp = 0;
    int32_t level = 0;
    int32_t install_ms = 0;
    std::vector<int32_t> mats;  ///< Triples of client item table, item index and count.
    float range = 0;
    std::string name;
    std::string glb;

    /// In the current language.
    std::string Name() const;
};

struct FieldFile {
    std::vector<StructureDef> towers;
    std::vector<StructureDef> traps;
    std::vector<StructureDef> miners;
};

/// A rectangle of a map in which ore can be mined, in server units.
struct MiningArea {
    float MinX = 0;
    float MinZ = 0;
    float MaxX = 0;
    float MaxZ = 0;
};

/// The data of the field works: classes with their promotions, and the structures that a character can place.
/// Main thread only; unknown entries are null.
namespace ZqField {

constexpr ServerItemTable TblBattery = ServerItemTable::Battery;
constexpr ServerItemTable TblOre = ServerItemTable::Ore;
constexpr ServerItemTable TblGuardTower{25};
constexpr ServerItemTable TblTrap{26};
constexpr ServerItemTable TblMiner{33};
constexpr int32_t MiningToolType = 10;
constexpr int32_t TowerObjNearText = 901860;
/// An unused entry of a class history.
constexpr uint16_t NoClass = 0xFFFF;
/// The area number of a point outside every mining area.
constexpr uint8_t NoMineArea = 255;

/// When set before first use, the folder that the files are read from.
inline Path DirOverride;

std::span<const ClassDef> Classes();
int ClassCount();
const ClassDef* ClassByIndex(int32_t index);
const ClassDef* ClassByDt(uint32_t dt);
/// Blanks and zero characters around the code do not count.
const ClassDef* ClassByCode(std::string_view code);
/// The classes that `current` can be promoted to; at most 10.
std::vector<const ClassDef*> NextClasses(const ClassDef* current);
std::vector<const SfDef*> ClassSkills(const ClassDef* definition);
int Promotions(std::span<const uint16_t> history);
/// The temporary effect that a class skill places, or -1.
int32_t TempEffectOf(uint32_t classSkillKey);
/// The index of the character's class skill that places structures of this effect, or -1.
int32_t PlacementSkill(int32_t currentClass, std::span<const uint16_t> history, int32_t tempEffect);

const FieldFile& Field();
const StructureDef* Tower(int i);
const StructureDef* Trap(int i);
const StructureDef* Miner(int i);
const StructureDef* Of(ObjKind kind, int rec);

int MineAreaCount(int map);
const MiningArea* MineArea(int map, int i);
uint8_t MineIndexAt(int map, float x, float z);
/// Outside every area the server decides, as long as the map has areas at all.
bool MineAllowedAt(int map, uint8_t mineIndex);

/// The game text for each result code of the server; 0 is no text.
int32_t TowerErrorText(int code);
int32_t TrapErrorText(int code);
int32_t MineErrorText(int code);
int32_t SelectClassText(int code);
int32_t InitClassText(int code);

/// The server point `distance` ahead of a character with this scene yaw.
glm::vec3 InFront(glm::vec3 position, float yaw, float distance);

}  // namespace ZqField
}  // namespace zq
