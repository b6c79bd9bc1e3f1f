#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/Tables/ItemDef.h"
#include "Game/World/GameClock.h"
#include "Net/Feeds/Character/Step3Sink.h"
#include "Net/Session/SessionTypes.h"

namespace zq {

class Step3Model;

/// How many of an item a stack and a request may hold.
namespace ZqStackRules {
constexpr int MaxOverlap = 9999;
constexpr int OriginalOverlap = 99;
constexpr int WireAmount8 = 255;
int Cap(int serverMaxOverlap);
int MaxPerOp(int cap);
bool Fits(int64_t have, int64_t add, int cap);
int64_t Room(int64_t have, int cap);
std::vector<int> Chunks(int64_t total, int perOp);
bool TryReadLimits(ByteView body, int& maxOverlap);
std::string CountText(int64_t amount);
float FitPx(float px, int digits, float digitWidthAtPx, float width);
}  // namespace ZqStackRules

/// How long each potion's effect lasts, from "potion_effects.json".
namespace ZqPotionEffects {
constexpr int TextApplied = 167;
constexpr int TextDischarged = 116;
int32_t DurationMs(int potionIndex);
const std::vector<std::tuple<int32_t, int32_t, float>>* Params(int potionIndex);
}  // namespace ZqPotionEffects

/// The one potion effect running on the own character.
struct PotionEffect {
    int32_t ItemIndex = 0;
    std::string Name;
    const ItemDef* Def = nullptr;
    float Start = 0;  ///< Real clock, seconds.
    float Duration = 0;
    int64_t BlinkPhaseMs = -1;
    std::string ShownText;
    uint8_t ShownAlpha = 255;
};

/// A bag slot that the client chose and must tell the server.
struct SlotReport {
    uint8_t Storage = 0;
    uint32_t Serial = 0;
    uint8_t Slot = 0;
};

/// The held items of the own character: the downloads, inserts, uses and their answers, deletions and amounts, and
/// putting items on and taking them off. Owned by `Step3Model`, which keeps the items themselves.
class Step3Items {
public:
    /// An unanswered take-off is forgotten after this long, so that a lost answer does not block the next one.
    static constexpr int64_t PendingTimeoutMs = 10000;

    explicit Step3Items(Step3Model& model) : _m(model) {}

    void InitBase(const BaseInfo& base, uint32_t rizazi, uint32_t gold);
    void OnInventory(uint8_t bagNum, const std::vector<NetItem>& items);
    void OnForces(const std::vector<NetItem>& forces, const std::vector<uint32_t>& cum);
    void OnAnimusItems(const std::vector<std::tuple<int32_t, uint32_t, uint32_t>>& list);
    bool Received(ServerItemTable table, uint16_t index, uint16_t serial, uint32_t amount, uint32_t upt,
                  uint8_t csMethod = 0, uint32_t lendT = 0);
    void Insert(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur,
                int32_t bagSlot = -1, uint32_t upt = 0);
    std::vector<HeldItem> InStorage(uint8_t storage) const;
    int FreeBagSlot() const;
    int FreeBagSlots() const;
    uint16_t AllocSerial() { return static_cast<uint16_t>(_serial++); }
    HeldItem BagAt(int clientSlot) const;
    HeldItem EquipOf(ServerItemTable table) const;

    bool Use(const HeldItem& item, CombatKind kind, uint16_t index, uint32_t serial);
    void OnForceInven(uint8_t err);
    void OnPotion(uint8_t err, uint16_t serial, uint16_t hp, uint16_t fp, uint16_t sp, uint8_t left);
    void OnPotionOther(uint8_t err, uint16_t potionIndex, uint32_t dstSerial, uint16_t hp, uint16_t fp, uint16_t sp);
    bool StartPotionEffect(int potionIndex, const ItemDef* def);
    void TickPotion(float now);
    void OnItemDelete(uint8_t storage, uint16_t serial);
    void OnItemAmount(uint8_t storage, uint16_t serial, uint32_t dur);
    void OnItemLimits(int maxOverlap);
    static std::string RentalExpiredText(const std::string& name);
    int MaxPerOp() const { return ZqStackRules::MaxPerOp(OverlapCap); }

    // Equipping
    void Equipped(uint16_t serial);
    /// Refused while another take-off waits for its answer.
    bool Unequip(const HeldItem& item, int bagSlot, int currentBag);
    void OnUnequip(uint8_t err);
    int PendingOffSlot() const { return _pendingOffSlot; }
    HeldItem PendingOffItem() const;
    /// Whether a bag slot is taken by an item on its way off the body.
    bool ReservedForUnequip(int slot) const { return slot >= 0 && slot == _pendingOffSlot; }

    bool InventoryLoaded = false;
    std::vector<SlotReport> SlotReports;
    std::optional<PotionEffect> Potion;
    int Potions = 0, PotionErrors = 0, PotionEffectsStarted = 0, PotionEffectsEnded = 0;
    int OverlapCap = ZqStackRules::OriginalOverlap;
    bool LimitsKnown = false;
    bool IgnoreItemLimits = false;
    int UnequipRefusals = 0;

    Signal<uint8_t, uint16_t, uint32_t> OtherAmount;
    Signal<const HeldItem&> Unequipped;

private:
    HeldItem Make(uint8_t storage, ServerItemTable table, uint16_t index, uint16_t serial, uint32_t dur, uint32_t upt,
                  int32_t slot, uint8_t cs, uint32_t lendT) const;
    bool SlotTaken(int slot) const;

    Step3Model& _m;
    int32_t _serial = 0;
    uint16_t _pendingForce = 0xFFFF;
    uint16_t _pendingOff = 0xFFFF;
    int32_t _pendingOffSlot = -1;
    int64_t _pendingOffSince = LongAgoMs;
};

}  // namespace zq
