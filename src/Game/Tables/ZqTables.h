#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "Game/Tables/TableRecords.h"
#include "Platform/Files.h"

/// The static tables of maps, monsters, stores and equipment models, each read on first use, and the fixed facts
/// about the races. Main thread only. An unknown entry is null, an unknown model file is empty.
namespace zq::ZqTables {

/// The folder of the game's JSON tables.
Path DataDir();

const MapEntry* Map(int32_t index);
std::span<const MapEntry> Maps();
const MonsterEntry* Monster(int32_t recIndex);
const StoreEntry* Store(int32_t index);
std::span<const StoreEntry> Stores();
const NpcRecipe* Recipe(int32_t n);

constexpr std::array<std::string_view, 5> BodySlotNames = {"UPPER", "LOWER", "GLOVES", "SHOES", "HELMET"};
constexpr int PartCloak = 7;
constexpr int PartFace = 8;
constexpr int PartSiegeKit = 9;

/// The model file of an item; `exact` is told whether the file belongs to exactly the item's model number.
std::string_view PartGlb(int part, int index, bool* exact = nullptr);
/// The model number of an item, or -1.
int32_t PartModel(int part, int index);
int PartCount(int part);

/// The model number with the race-sex put in, unless the model is the same for every race.
int32_t RaceModel(int32_t model, uint8_t raceSex);
std::string_view MeshForRace(int32_t model, uint8_t raceSex);
int PartMeshCount();
std::string_view PartGlbForRace(int part, int index, uint8_t raceSex);
std::string_view CloakGlbForRace(int index, uint8_t raceSex);
/// The weapon kind that a model file's name tells, such as "SWORD"; "NONE" when it tells none.
std::string WeaponKind(std::string_view glb);

/// The speed, in server units a second, that a speed of 1 in the tables stands for.
constexpr float SpeedUnit = 15;

struct PlayerModelNames {
    std::string_view Skeleton;
    std::string_view Prefix;
};

/// In server units a second.
float PlayerSpeed(uint8_t raceSex, bool run);
PlayerModelNames PlayerModel(uint8_t raceSex);
std::string RaceName(uint8_t raceSex);
std::string_view StartClass(uint8_t raceSex);

}  // namespace zq::ZqTables
