#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "App/Features/UnitLooks.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Units/ZqUnitState.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"
#include "UI/Windows/Units/ZqUnitBoard.h"

namespace zq {

class AvatarDress;
class ItemUseFeature;
class LoginContext;
class VehiclePolicy;

/// The player's battle units in play: boarding a parked unit, riding it with its own speed, gauges and two weapons,
/// attacking and refilling with it, leaving it and sending it back to storage. How units look in the world, with
/// their clips and the control board, is its `UnitLooks`. Everything waits for the battle-unit switch, except the
/// unit download. A feature of the login, so a new login starts with no unit out.
class UnitFeature {
public:
    static constexpr float TakeApproach = 15;
    static constexpr float BoardArrival = 15.5f;
    static constexpr double BoardGiveUpSeconds = 30;
    static constexpr int ExtraDelayMs = 50;
    static constexpr int AmmoRefusal = 150;
    /// The object menu of the own parked unit: board, the unit (no action), send to storage.
    static constexpr int32_t MenuBoard = 1162, MenuUnit = 1163, MenuReturn = 1164;
    static constexpr int32_t TextNoBooster = 125, TextNotOut = 483, TextDestroyed = 657, TextKept = 658;
    static constexpr int32_t TextBoosterDone = 1400;
    static constexpr int32_t TextAttackFailed = 900047;

    UnitFeature(LoginContext& context, ItemUseFeature& items, VehiclePolicy& vehicle, AvatarDress& dress);
    ~UnitFeature();
    UnitFeature(const UnitFeature&) = delete;
    UnitFeature& operator=(const UnitFeature&) = delete;

    bool OnUnitPacket(ZqOp op, ByteView body);
    /// True for every unit entity while units are on; with `ctrl` on the own unit, opens its object menu.
    bool UnitClicked(const EntityRef& e, bool ctrl);
    /// Walks to the unit, or boards it when it is near.
    bool UnitBoard(const EntityRef& e);
    bool UnitTake(const WorldEntity& e);
    bool UnitLeave();
    bool UnitReturn();
    bool UnitSelectWeapon(int part);
    /// The part index of the chosen weapon of the ridden unit; 255 when not riding.
    uint8_t SelectedIndex() const;
    float UnitReach(const WorldEntity& target) const;
    int UnitDelayMs() const;
    /// 0 lets the blow go; `AmmoRefusal` when the chosen weapon is empty and no spare magazine could be loaded.
    int UnitAmmoCheck();
    /// Riding, and the chosen weapon is out of rounds with no filled spare magazine left.
    bool UnitNoRounds() const;
    /// Loads the first filled spare magazine into `weapon` (0 arm, 1 shoulder); false when none or unsent.
    bool UnitRefill(int slot, int weapon);
    bool SendUnitAttack(const WorldEntity& target, uint8_t part, uint16_t bullet);
    std::optional<Bytes> UnitThrowFrame(uint8_t kind, uint16_t index, uint32_t serial, uint8_t attackSerial) const;
    void UnitOff(bool restoreMode);
    /// The ridden unit's gauges {HP, HP max, 0, 0, booster, booster max, 0, 0}; empty when not riding.
    std::vector<int> UnitGauges() const;
    bool UnitMoveLocked() const;
    /// Shows text `text` with `code` in its first placeholder.
    void UnitSay(int32_t text, int code);
    void TickUnits();

    ZqUnitState Units;
    int UnitPackets = 0, UnitAttacksSent = 0, UnitResults = 0, UnitBoardRequests = 0;
    /// Whether there is a zone connection to board on; made on the login's session, a test puts in its own.
    Seam<bool()> ZoneOpen;
    /// The serial of the unit that the avatar walks to for boarding; 0 when idle.
    uint32_t BoardTarget() const { return _boardSerial; }
    bool RidingClip() const { return _looks.RidingClip(); }
    ZqUnitBoard* Board() const { return _looks.Board(); }

private:
    bool FeatureOn() const;
    void EnsureUnitHooks();
    void OnTake(ByteView body);
    void OnLeft(ByteView body);
    void OnReturned(ByteView body);
    void OnRounds(ByteView body);
    void OnDelivered(ByteView body);
    void OnDestroyed(ByteView body);
    void OnKept(ByteView body);
    void TickUnitBoarding();
    void TickRunning();
    void Redress();
    bool Send(const Bytes& frame) const;
    double Now() const;

    LoginContext& _context;
    ItemUseFeature& _items;
    VehiclePolicy& _vehicle;
    AvatarDress& _dress;
    std::shared_ptr<UnitFeature*> _self;
    uint32_t _boardSerial = 0;
    double _boardSince = 0;
    bool _unitSavedRun = false;
    bool _hooked = false;
    UnitLooks _looks;
};

}  // namespace zq
