/*
 * Works out an NPC dialog from a store entry: its button codes, and for a code the label, state,
 * action and recipe number. The menu code is the shared key, so the tables and switches here must
 * agree on it. For crafting, Prepare picks the bag items and a stack for the result, and
 * BuildCombine puts such picks into a request. Separately, ZqNpcWindowRange watches the distance
 * to the NPC while a window is open.
 */
#include "Game/Npc/ZqNpcMenu.h"

#include <algorithm>

#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Services/ZqNpcServiceWatch.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqNpcMenu {
namespace {

// Indexed by menu code. A list shorter than LabelCodes would still compile and leave zeros at the
// end, which LabelText would return as ids.
constexpr std::array<int32_t, LabelCodes> LabelIds = {
    103,  943,  721,  944,  934,  945,  1837, 947,  948,  949,  950,  951,  952,  953,  954,  1513, 1523,
    1838, 1839, 1918, 1919, 2122, 2164, 2262, 103,  2263, 2374, 2375, 103,  2376, 2377, 2378, 2544, 2545,
    2592, 2593, 2674, 2970, 2971, 2972, 2973, 2974, 2975, 2976, 2977, 2978, 2979, 2980, 2981, 3337, 3338,
    3339, 3340, 3341, 3431, 3503, 3504, 3505, 3506, 3507, 3508, 3509, 3510, 3511, 3512, 3513, 3514, 3515,
    3516, 3517, 3518, 3519, 3520, 3521, 3522, 3523, 3524, 3525, 3526, 3527, 3528, 3529, 3530, 3531, 3532,
    3533, 3569, 3570, 3571, 3572, 3573, 3574, 3575, 3576, 3577, 3444, 2978, 3536, 3537, 3538, 3539, 3593,
};

using A = NpcAction;
// Indexed by menu code as well, so an entry must not move. The Recipe entries sit at 28 to 31, 38
// to 43, 48, 51 and 52, the same codes that RecipeOf maps.
constexpr std::array<NpcAction, 53> Actions = {
    A::None,        A::Shop,           A::Close,       A::Close,         A::Exchange,
    A::OreProcess,  A::TrunkCreate,    A::Close,       A::Close,         A::KillPoint,
    A::UnitTuning,  A::UnitDelivery,   A::ClassChange, A::Bind,          A::Rank,
    A::CreateGuild, A::Close,          A::None,        A::TrunkOpen,     A::AuctionRegister,
    A::AuctionBuy,  A::ClassRefine,    A::ItemCombine, A::RaceLeader,    A::None,
    A::None,        A::GuildRank,      A::CircleZone,  A::Recipe,        A::Recipe,
    A::Recipe,      A::Recipe,         A::DungeonGate, A::MachineManage, A::TaxRate,
    A::Cauldron,    A::MachineStorage, A::None,        A::Recipe,        A::Recipe,
    A::Recipe,      A::Recipe,         A::Recipe,      A::Recipe,        A::GuildRoom,
    A::Close,       A::None,           A::None,        A::Recipe,        A::ElanPass,
    A::None,        A::Recipe,         A::Recipe,
};

}  // namespace

bool IsHero(const StoreEntry* store) {
    return store != nullptr && store->index >= 88 && store->index <= 90;
}

std::vector<int32_t> Buttons(const StoreEntry* store) {
    if (store == nullptr || store->menu.empty()) return {};
    std::vector<int32_t> codes = store->menu;
    if (IsHero(store) && std::ranges::find(codes, 21) == codes.end()) {
        const auto one = std::ranges::find(codes, 1);
        // {5, 1, 7} becomes {5, 1, 21, 7}; without a code 1 the new one goes first. The cut to
        // MaxButtons comes after this, so the insertion can push the last code off a full menu.
        codes.insert(one == codes.end() ? codes.begin() : one + 1, 21);
    }
    if (codes.size() > MaxButtons) codes.resize(MaxButtons);
    return codes;
}

int32_t LabelText(int code) {
    return code >= 0 && code < LabelCodes ? LabelIds[code] : -1;
}

std::string Label(int code) {
    const int32_t id = LabelText(code);
    return id < 0 ? std::string() : ZqStep3Data::Text(id);
}

glm::vec4 LabelColor(int code) {
    if (code == 21) return {0, 1, 0, 1};
    constexpr float Grey = 232.0f / 255.0f;
    return {Grey, Grey, Grey, 1};
}

// Codes 6 and 18 create and open the trunk, so exactly one of the two is enabled at a time. Codes
// not named here are enabled, even those without an action.
bool Enabled(int code, bool inGuild, bool hasTrunk, bool machineInfo) {
    switch (code) {
        case 6: return !hasTrunk;
        case 15: return !inGuild;
        case 16: return false;
        case 18: return hasTrunk;
        case 33: return machineInfo;
        default: return true;
    }
}

NpcAction ActionOf(int code) {
    return code >= 1 && code < static_cast<int>(Actions.size()) ? Actions[code] : NpcAction::None;
}

// Closes the gaps between the codes to number the recipes 0 to 12 without a break: 31 gives 3, 38
// gives 4, 43 gives 9, 48 gives 10 and 52 gives 12.
int32_t RecipeOf(int code) {
    if (code >= 28 && code <= 31) return code - 28;
    if (code >= 38 && code <= 43) return code - 34;
    if (code == 48) return 10;
    if (code == 51 || code == 52) return code - 40;
    return -1;
}

bool ClosesWindow(int code) {
    const NpcAction action = ActionOf(code);
    if (action == NpcAction::None) return false;
    if (action == NpcAction::Recipe) return code >= 28 && code <= 31;
    return true;
}

// The contents of mats count only after Ok: a failure part way leaves the materials picked so far
// in it. An overlap of 0xFFFF means that no stack was chosen for the result.
RecipeCheck Prepare(const NpcRecipe* recipe, const Step3Model* step3, Mats* mats, uint16_t& overlap) {
    overlap = 0xFFFF;
    if (mats != nullptr) mats->clear();
    if (recipe == nullptr || mats == nullptr || step3 == nullptr) return RecipeCheck::NoRecipe;
    if (int64_t{step3->Rizazi} < recipe->fee) return RecipeCheck::NoMoney;
    std::vector<const InvItem*> bag;
    step3->Items.ForEach([&](const auto& item) {
        if (item->Storage == StorageCode::Bag) bag.push_back(item.get());
    });
    // Lowest slot first, which decides the stack used when several would do.
    std::ranges::sort(bag, {}, &InvItem::Slot);
    // The list is flat, in threes of table, index and amount; an incomplete three at the end is
    // ignored.
    for (size_t at = 0; at + 3 <= recipe->mats.size(); at += 3) {
        const int32_t amount = recipe->mats[at + 2];
        if (amount <= 0) continue;
        // A request names at most 255 of a material; more would be matched here but never sent.
        if (amount > MaxWireAmount) return RecipeCheck::NoMaterial;
        const ServerItemTable table = ZqStep3Data::ServerTable(ClientItemTable{recipe->mats[at]});
        // One stack must hold the whole amount: two stacks of 3 do not meet a need for 5. A serial
        // is used once, so a material listed twice needs two stacks.
        const auto found = std::ranges::find_if(bag, [&](const InvItem* item) {
            const bool taken = std::ranges::any_of(*mats, [&](const auto& m) { return m.first == item->Serial; });
            return item->Table == table && item->Index == recipe->mats[at + 1] &&
                   static_cast<int64_t>(item->Amount()) >= amount && !taken;
        });
        if (found == bag.end()) return RecipeCheck::NoMaterial;
        mats->emplace_back((*found)->Serial, static_cast<uint8_t>(amount));
    }
    // A free slot is required even when the result could join a stack.
    if (step3->Inventory.FreeBagSlot() < 0) return RecipeCheck::BagFull;
    const ServerItemTable result = ZqStep3Data::ServerTable(ClientItemTable{recipe->table});
    for (const InvItem* item : bag) {
        if (item->Table != result || item->Index != recipe->item) continue;
        const ItemDef* def = item->Def();
        if (def != nullptr && def->Stackable() && ZqStackRules::Fits(item->Dur, 1, step3->Inventory.OverlapCap)) {
            overlap = item->Serial;
            break;
        }
    }
    return RecipeCheck::Ok;
}

Bytes BuildCombine(int32_t recipe, uint16_t overlap, const Mats& mats) {
    _combine_item_request_clzo request{.wRecipeIndex = static_cast<uint16_t>(recipe), .wStackCount = overlap};
    const size_t n = std::min(mats.size(), request.ipMaterials.size());
    request.byMaterialNum = static_cast<uint8_t>(n);
    for (size_t i = 0; i < n; ++i)
        request.ipMaterials[i] = {.wItemSerial = mats[i].first, .byNum = mats[i].second};
    return ZqWire::Build(request);
}

Bytes BuildBind(uint16_t store) {
    return ZqWire::Build(_regist_bind_request_clzo{.wStoreIndex = store});
}

}  // namespace zq::ZqNpcMenu

namespace zq {

bool ZqNpcWindowRange::OutOfRange(glm::vec3 player, glm::vec3 npc, float blockRadius) {
    return ZqRangeWatch::Beyond(player, npc, ZqRangeRule::Shop(blockRadius));
}

// Stays armed until the window has been seen open, so a window that appears some ticks after
// Opening is not missed. An unknown player position does not close it.
bool ZqNpcWindowRange::Tick(bool visible, std::optional<glm::vec3> player, glm::vec3 npc, float blockRadius) {
    if (!Armed) return false;
    if (visible) {
        _seenOpen = true;
        if (!player || !OutOfRange(*player, npc, blockRadius)) return false;
        Reset();
        return true;
    }
    if (_seenOpen) Reset();
    return false;
}

}  // namespace zq
