#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "Game/Tables/ItemDef.h"
#include "Game/Tables/SfDef.h"
#include "Platform/Files.h"

/// The item and skill tables and the numbered game texts: read once, then shared by the whole process.
/// Item lookups may come from any thread, everything else from the main thread.
namespace zq::ZqStep3Data {

constexpr ServerItemTable TblUpper = ServerItemTable::Upper;
constexpr ServerItemTable TblShield = ServerItemTable::Shield;
constexpr ServerItemTable TblWeapon = ServerItemTable::Weapon;
constexpr ServerItemTable TblCloak = ServerItemTable::Cloak;
constexpr ServerItemTable TblRing = ServerItemTable::Ring;
constexpr ServerItemTable TblAmulet = ServerItemTable::Amulet;
constexpr ServerItemTable TblBullet = ServerItemTable::Bullet;
constexpr ServerItemTable TblBag = ServerItemTable::Bag;
constexpr ServerItemTable TblPotion = ServerItemTable::Potion;
constexpr ServerItemTable TblFace = ServerItemTable::Face;
constexpr ServerItemTable TblForce = ServerItemTable::Force;
constexpr ServerItemTable TblOre = ServerItemTable::Ore;
constexpr ServerItemTable TblResource = ServerItemTable::Resource;

/// Fixes the data folder, starts the item load in the background and reads the texts and skills.
void Preload();
/// The folder that the first `Preload` fixed; empty before it.
Path Dir();
/// Waits for the item load, then forgets it, the fixed folder and every other table of the game.
void ResetForTests();

/// Whether the item load has finished well. Never waits, so per-frame code asks this before a lookup.
bool ItemsReady();
/// The item file's name and what went wrong, once its load has ended in an error; nothing before or otherwise.
std::optional<std::string> ItemsFailure();
/// The item lookups wait for the load and throw its error when it failed. Null for an unknown item.
const ItemDef* Item(ClientItemTable table, int32_t index);
const ItemDef* ItemOf(ServerItemTable table, int32_t index);
const ItemDef* ItemByKey(ClientItemTable table, uint32_t key);

ClientItemTable ClientTable(ServerItemTable table);
ServerItemTable ServerTable(ClientItemTable table);

/// A character's reach with a weapon (0xFFFF: none); -1 for an unknown race-sex or while the items load.
float GeneralAttackRange(int raceSex, uint16_t weaponIndex);

/// The definition of a type (`SfDef::SkillType` and so on) and index, or null.
const SfDef* Sf(int32_t type, int32_t index);
/// All definitions of a type, in file order.
std::span<const SfDef> SfList(int32_t type);

/// A numbered text: its translation, else the game's own wording, else empty.
std::string Text(int32_t id);
/// The game's own wording alone.
std::optional<std::string> Texts(int32_t id);
/// The name of the currency of a character's race (text 10 to 12), by its race-and-sex code.
std::string CurrencyName(int raceSex);

/// Value `n`, counted from 1, of a talic; 0 when there is none.
float TalicValue(int talic, int n);

/// The icon sheet of a skill type.
int SfIconPage(int32_t type);
/// The column and row of an icon on a sheet that is `pageWidth` pixels wide.
glm::ivec2 IconCell(int icon, int pageWidth);
/// The colour of an item's name, as "#RRGGBB".
std::string_view GradeColour(int grade);

}  // namespace zq::ZqStep3Data
