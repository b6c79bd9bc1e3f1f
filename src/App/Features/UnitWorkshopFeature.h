#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Units/ZqUnitTuning.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcFeature;
class PlayWindows;
class UnitFeature;
class ZqUnitStoreWindow;
class ZqUnitTuningWindow;
struct InvItem;
struct ItemDef;

/// The battle-unit workshop of a mechanic: the tuning and storehouse windows that its menu opens, which close when
/// the avatar walks 30 units away or the NPC goes; the tuning model with the workshop's answers and its commit; the
/// key in work locked in the bag; the unit keys of a store cart, which buy units instead of goods; the storehouse's
/// take-out and delivery; and the answers of the purchase, the sale, the delivery and the tax. A feature of the
/// login.
class UnitWorkshopFeature {
public:
    static constexpr float UnitNpcRange = 30;
    static constexpr int32_t TuningCloseId = 34, DeliveryCloseId = 35;
    static constexpr int32_t RepairedText = 656;

    UnitWorkshopFeature(LoginContext& context, UnitFeature& units, NpcFeature& npc, PlayWindows& windows);
    ~UnitWorkshopFeature();
    UnitWorkshopFeature(const UnitWorkshopFeature&) = delete;
    UnitWorkshopFeature& operator=(const UnitWorkshopFeature&) = delete;

    /// Opens the storehouse of the NPC; false without an in-world screen.
    bool OpenDelivery(uint32_t npcSerial);
    /// Opens the tuning window of the NPC; false without an in-world screen.
    bool OpenTuning(uint32_t npcSerial);
    void TickUnitWindows();
    ZqUnitStoreWindow* Store() const { return _store.get(); }
    ZqUnitTuningWindow* Tuning() const { return _tuning.get(); }
    /// The workshop's answers (23,6), (23,8), (23,10) and (23,12), taken while the windows exist; the sale's (23,4),
    /// taken whether or not units are on; and the purchase, delivery and tax answers, read and passed on.
    bool OnWorkshopPacket(ZqOp op, ByteView body);
    /// Takes a unit out of storage at the workshop NPC: (23,13).
    bool UnitTakeOut(int slot);
    /// The same request for a given store, without checks, count or log.
    bool UnitDeliver(int slot, uint8_t storeIndex);
    /// Buys the unit of a key's frame: (23,1).
    bool UnitBuy(int frame);
    /// The key of the unit in work, which must stay where it is while the tuning window shows it.
    bool KeyLocked(const InvItem& item) const;

    /// The frames of the unit keys in a cart, each as often as it is bought (at least once); the cart keeps the
    /// other lines in order. Nothing changes, and nothing is answered, when the two lists do not match.
    static std::vector<int> SplitUnitKeys(std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                                          std::vector<ZqStep3Feed::BuyLine>& lines);

    ZqUnitTuning Model;
    int Frames = 0;
    int WorkshopResults = 0, WorkshopRequests = 0;
    /// Workshop and delivery requests sent.
    int UnitWindowRequests = 0;
    /// The tax rate of the workshop, from (12,15).
    float UnitTax = 0.1f;
    /// The frame of the last unit purchase sent; -1 once answered.
    int UnitBuyFrame = -1;
    /// The workshop NPC that opened the windows; its store is the delivery's.
    uint32_t UnitNpcSerial = 0;
    /// Whether the avatar is aboard a ship.
    Hook<bool()> OnShipHook{"UnitWorkshopFeature.OnShipHook"};

private:
    bool EnsureUnitWindows();
    void CloseAll();
    void RefreshAll();
    void MoneyOrError(int code, uint32_t rizazi, uint32_t gold, bool setGold);
    bool Send(const Bytes& frame) const;
    void OnDelivered(ByteView body);
    void OnTax(ByteView body);
    void OnBuyResult(ByteView body);
    void OnSellResult(ByteView body);

    LoginContext& _context;
    UnitFeature& _units;
    NpcFeature& _npc;
    PlayWindows& _windows;
    std::unique_ptr<ZqUnitStoreWindow> _store;
    std::unique_ptr<ZqUnitTuningWindow> _tuning;
};

}  // namespace zq
