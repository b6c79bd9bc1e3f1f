#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "App/Registry/RankedChain.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {

class LocalPlayer;
class LoginContext;
class PlayWindows;
struct ItemDef;

/// Who else answers an NPC dialog's choices, in the order in which they are asked.
/// The race manager and the guild NPC come before the dungeon gate, then the bind point, the recipes, the exchange
/// and ore processing.
enum class NpcMenuRank : int { Trunk, Auction, Unit, Field, RaceManager, GuildNpc, Dungeon, Combine, Stub };

/// Talking to NPCs of one login: the click that walks up to one, the talk request and the dialog that it opens, the
/// dialog's choices, and the shop that stays open only while the player stays near its NPC. The dialog itself is
/// drawn by the in-world screen, which follows `DialogOpened` and `DialogClosed` and answers through `NpcMenu`.
/// A feature of the login.
class NpcFeature {
public:
    /// How near the avatar must stop for the talk that waits for the approach walk.
    static constexpr float NpcTalkRange = 40;
    /// How far the shop stays open.
    static constexpr float NpcWindowRange = 30;
    static constexpr float ClickTalkRange = 30;
    static constexpr float ApproachDistance = 28;
    static constexpr float ApproachWithin = 38;
    /// Where a walk into the shop's range may end when the way to the approach point is blocked.
    static constexpr float ShopApproachWithin = NpcWindowRange - 1;
    static constexpr int TextOtherRace = 316;
    static constexpr int TextNotAvailable = 900014;

    using MenuTopic = std::function<bool(const EntityRef& npc, int code)>;

    NpcFeature(LoginContext& context, PlayWindows& windows);
    NpcFeature(const NpcFeature&) = delete;
    NpcFeature& operator=(const NpcFeature&) = delete;

    void ClickNpc(const EntityRef& npc);
    void Talk(const EntityRef& npc);
    void TrunkMenuPrelude(const EntityRef& npc);
    void NpcMenu(const EntityRef& npc, int code);
    void CloseDialog();
    void TickShopRange();
    /// The shop window's purchase.
    bool Buy(uint16_t store, const std::vector<std::pair<const ItemDef*, uint8_t>>& items,
             std::span<const ZqStep3Feed::BuyLine> list);
    float BlockRadiusOf(const EntityRef& entity) const;
    static bool ShopOutOfRange(glm::vec3 player, glm::vec3 npc, float blockRadius = 0);
    /// Part of the Step3 tick: the talk, or the shop, that waited for the approach walk.
    void TickTalkApproach();

    /// Another topic's answer to dialog choices that are not this feature's own; it lives as long as the
    /// subscription.
    /// Takes the unit keys out of a store cart: the frames of the units to buy, one a key; the lines keep the rest.
    /// Set by the unit workshop, which comes later.
    Hook<std::vector<int>(std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                          std::vector<ZqStep3Feed::BuyLine>& lines)>
        SplitUnitKeys{"NpcFeature.SplitUnitKeys"};
    /// Buys a unit of a frame from the workshop's keys; set with `SplitUnitKeys`.
    Hook<void(int frame)> BuyUnit{"NpcFeature.BuyUnit"};
    Subscription AddMenuTopic(NpcMenuRank rank, MenuTopic topic) { return _topics.Add(rank, std::move(topic)); }

    /// The NPC whose dialog is open, or null.
    EntityRef Talking;
    Signal<const EntityRef&> DialogOpened;
    Signal<> DialogClosed;
    EntityRef ShopNpc() const { return _shopNpc; }
    bool ShopWatched() const { return _shopRange.Armed; }
    EntityRef TalkAfterApproach() const { return _talkAfterApproach; }
    EntityRef ShopAfterApproach() const { return _shopAfterApproach; }

    int NpcTalks = 0;
    int NpcMenuClicks = 0;
    int NpcMenuMissing = 0;
    int ShopOpens = 0;

private:
    bool ShopVisible() const;
    /// Sets the avatar walking to the point short of the NPC from which a click talks to him.
    void Approach(LocalPlayer& local, const EntityRef& npc, float within);
    /// Watches the shop's range and asks the server for the NPC's shop.
    void OpenShop(const EntityRef& npc);
    void SetShopOpen(bool open);
    void OnShopOpened();

    LoginContext& _context;
    PlayWindows& _windows;
    EntityRef _talkAfterApproach;
    /// The NPC whose shop opens when the walk into its range ends.
    EntityRef _shopAfterApproach;
    EntityRef _shopNpc;
    ZqNpcWindowRange _shopRange;
    RankedChain<NpcMenuRank, MenuTopic> _topics;
};

}  // namespace zq
