#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "Base/Bytes.h"

namespace zq {

class Step3Model;
struct NpcRecipe;
struct StoreEntry;

enum class NpcAction : int32_t {
    None,
    Close,
    Shop,
    Exchange,
    OreProcess,
    TrunkCreate,
    KillPoint,
    UnitTuning,
    UnitDelivery,
    ClassChange,
    Bind,
    Rank,
    CreateGuild,
    TrunkOpen,
    AuctionRegister,
    AuctionBuy,
    ClassRefine,
    ItemCombine,
    RaceLeader,
    GuildRank,
    CircleZone,
    Recipe,
    DungeonGate,
    MachineManage,
    TaxRate,
    Cauldron,
    MachineStorage,
    GuildRoom,
    ElanPass
};

/// The buttons of an NPC's dialog: which menu codes it offers, their labels, actions and recipes, the check of a
/// recipe against the bag and the purse, and the NPC crafting and bind requests.
namespace ZqNpcMenu {

enum class RecipeCheck : int32_t { Ok, NoRecipe, NoMoney, NoMaterial, BagFull };

constexpr int MaxButtons = 10;
constexpr int LabelCodes = 102;
/// The most of one material that a request can carry.
constexpr int MaxWireAmount = 255;

using Mats = std::vector<std::pair<uint16_t, uint8_t>>;

std::vector<int32_t> Buttons(const StoreEntry* store);
bool IsHero(const StoreEntry* store);
int32_t LabelText(int code);
std::string Label(int code);
glm::vec4 LabelColor(int code);
bool Enabled(int code, bool inGuild, bool hasTrunk, bool machineInfo);
NpcAction ActionOf(int code);
int32_t RecipeOf(int code);
bool ClosesWindow(int code);
RecipeCheck Prepare(const NpcRecipe* recipe, const Step3Model* step3, Mats* mats, uint16_t& overlap);
Bytes BuildCombine(int32_t recipe, uint16_t overlap, const Mats& mats);
Bytes BuildBind(uint16_t store);

}  // namespace ZqNpcMenu

/// Closes the shop when the player walks away from its NPC. One per controller.
class ZqNpcWindowRange {
public:
    void Opening() {
        Armed = true;
        _seenOpen = false;
    }
    void Reset() { Armed = _seenOpen = false; }
    static bool OutOfRange(glm::vec3 player, glm::vec3 npc, float blockRadius);
    /// True once, when the watched window must close.
    bool Tick(bool visible, std::optional<glm::vec3> player, glm::vec3 npc, float blockRadius);

    bool Armed = false;

private:
    bool _seenOpen = false;
};

}  // namespace zq
