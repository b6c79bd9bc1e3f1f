#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Features/ItemUser.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/Items/UseDecision.h"
#include "Game/Items/ZqItemCooldown.h"
#include "Game/Items/ZqItemUse.h"
#include "Protocol/ZqOp.h"
#include "UI/Kit/ZqUiKit.h"

namespace zq {

class LoginContext;
class Step3Feature;

/// Every use of a held item: a snapshot of the player's situation, the item-use rules' decision, carried out, and
/// the server's answers to it. It owns the busy mark of a use that waits for its answer and the potions' reuse
/// timers. A feature of the login.
class ItemUseFeature : public ItemUser {
public:
    static constexpr double BusySeconds = 10.0;
    static constexpr uint16_t NoEquip = 0xFFFF;

    ItemUseFeature(LoginContext& context, Step3Feature& step3);
    ~ItemUseFeature();
    ItemUseFeature(const ItemUseFeature&) = delete;
    ItemUseFeature& operator=(const ItemUseFeature&) = delete;

    void UseItem(const ItemRef& item) override;
    /// Acts on a decision: its lines, its box or question, its window, the take-off first, or its request.
    void CarryOut(const ItemRef& item, const UseDecision& decision);
    UseContext BuildUseContext() const;
    void SendUse(const ItemRef& item, const UseDecision& decision) override;
    void SendUnequip(const ItemRef& item, const UseDecision& decision);
    void SwapWorn(const ItemRef& worn, const ItemRef& bagItem) override;
    bool OnItemUsePacket(ZqOp op, ByteView body);
    ZqItemCooldown ItemCooldownOf(const InvItem& item) const;
    bool UseBusy() const;
    /// A request of another topic that stands for a use of `kind` (the strike's control): counted, and the use is
    /// busy until its answer.
    void SentFor(UseKind kind, ZqOp request);
    /// That answer: the use is no longer busy when it waited for `kind`.
    void AnsweredFor(UseKind kind);
    /// Runs the frame after this one; used for the use that follows a take-off.
    void NextFrame(std::function<void()> action);

    /// A decision asked for a window that this feature does not open itself.
    Signal<const ItemRef&, const std::string&> UseWindowRequested;
    /// An NPC service that a link item opened from afar ("trunk", "auction"), for the topic that shows it.
    Signal<const std::string&> NpcLinkOpened;
    /// The server's answer to a potion use: the potion's serial and whether it was used.
    Signal<uint16_t, bool> PotionAnswered;
    /// Whether another topic takes a use first (the field works).
    Hook<bool(const ItemRef&)> FieldUseItem{"ItemUseFeature.FieldUseItem"};
    /// What other topics know of the situation.
    Hook<bool()> RidingUnitHook{"ItemUseFeature.RidingUnitHook"};
    Hook<bool()> OnShipHook{"ItemUseFeature.OnShipHook"};
    Hook<bool()> InGuildRoomHook{"ItemUseFeature.InGuildRoomHook"};
    Hook<bool()> UnitDeliveredHook{"ItemUseFeature.UnitDeliveredHook"};
    Hook<bool()> HoldingHook{"ItemUseFeature.HoldingHook"};
    /// The placement skill of towers (true) and traps (false); -1 without one.
    Hook<int32_t(bool tower)> PlacementSkillHook{"ItemUseFeature.PlacementSkillHook"};
    /// The siege kit's requests and answers, for the topic that deploys kits.
    Hook<void(const ItemRef&, bool release)> SiegeRequestedHook{"ItemUseFeature.SiegeRequestedHook"};
    Hook<void(ZqOp result, uint8_t code)> SiegeResultHook{"ItemUseFeature.SiegeResultHook"};
    /// The nuclear control item that went out.
    Hook<void(const ItemRef&)> NukeControlHook{"ItemUseFeature.NukeControlHook"};

    UseDecision LastUse;
    int UseRequests = 0, UseResults = 0, TownRefusals = 0;
    ZqOp LastUseRequest{};
    int SiegeKitSerial = -1;
    int SiegeKitIndex = -1;

private:
    void OpenForUse(const ItemRef& item, const UseDecision& decision);
    bool PreUnequip(const ItemRef& item, const UseDecision& decision);
    void Result();
    void Say(const std::string& text) const;
    void SayId(int32_t id, const std::vector<std::string>& args = {}) const;
    void Box(int32_t id, const std::vector<std::string>& args, int type, std::function<void()> ok = nullptr) const;
    bool Waits(UseKind kind) const;
    void OnPotionResult(ByteView body);
    void OnEmbellishResult(uint8_t code);
    double Now() const;
    int64_t NowMs() const { return static_cast<int64_t>(Now() * 1000); }

    LoginContext& _context;
    Step3Feature& _step3;
    ZqItemUse::LogGate _useLog;
    double _useBusyUntil = -1;
    UseKind _useKind = UseKind::None;
    ItemRef _useItem;
    UseDecision _useDecision;
    std::function<void()> _afterUnequip;
    std::map<int, double> _potionReadyAt;
    std::map<int, ZqItemCooldown> _potionCooldown;
    /// The boxes this login put on the screen, which outlives it: they close with the feature.
    mutable std::vector<std::shared_ptr<ZqUiKit::MessageBox>> _boxes;
};

}  // namespace zq
