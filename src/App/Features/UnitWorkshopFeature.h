#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "Net/Feeds/Character/ZqStep3Feed.h"

namespace zq {

class LoginContext;
class NpcFeature;
class PlayWindows;
class UnitFeature;
class ZqUnitStoreWindow;
struct ItemDef;

/// The battle-unit workshop of a mechanic: the storehouse window that its menu opens, which closes when the avatar
/// walks 30 units away or the NPC goes; the unit keys of a store cart, which buy units instead of goods; and the
/// window's take-out, which the units feature sends. A feature of the login.
class UnitWorkshopFeature {
public:
    static constexpr float UnitNpcRange = 30;
    static constexpr int32_t DeliveryCloseId = 35;

    UnitWorkshopFeature(LoginContext& context, UnitFeature& units, NpcFeature& npc, PlayWindows& windows);
    ~UnitWorkshopFeature();
    UnitWorkshopFeature(const UnitWorkshopFeature&) = delete;
    UnitWorkshopFeature& operator=(const UnitWorkshopFeature&) = delete;

    /// Opens the storehouse of the NPC; false without an in-world screen.
    bool OpenDelivery(uint32_t npcSerial);
    void TickUnitWindows();
    ZqUnitStoreWindow* Store() const { return _store.get(); }

    /// The frames of the unit keys in a cart, each as often as it is bought (at least once); the cart keeps the
    /// other lines in order. Nothing changes, and nothing is answered, when the two lists do not match.
    static std::vector<int> SplitUnitKeys(std::vector<std::pair<const ItemDef*, uint8_t>>& items,
                                          std::vector<ZqStep3Feed::BuyLine>& lines);

    int Frames = 0;

private:
    bool EnsureUnitWindows();
    void CloseAll();

    LoginContext& _context;
    UnitFeature& _units;
    NpcFeature& _npc;
    PlayWindows& _windows;
    std::unique_ptr<ZqUnitStoreWindow> _store;
};

}  // namespace zq
