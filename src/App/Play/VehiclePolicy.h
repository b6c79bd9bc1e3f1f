#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/World/WorldEntity.h"
#include "Protocol/ZqOp.h"

namespace zq {

class AutofarmFeature;
class CastEntry;
class ItemUseFeature;
class LoginContext;
class LootFeature;

/// The wire kind of an attack's target: the kind it came with, else 0 for a player and 1 for anything else.
uint8_t AttackTargetKind(const WorldEntity& target);

/// What the avatar rides or has become, in one place: the siege kit's phases and the battle unit that the units
/// feature rides. The attack loop, the cast entry and the avatar's movement ask this policy alone for reach, attack
/// delay, ammunition, the attack request and the movement lock, so that neither vehicle spreads flags over the
/// others. A feature of the login.
class VehiclePolicy {
public:
    /// What a ridden battle unit answers. The units feature takes the seat with every answer given, so a missing
    /// one does not compile; no seat at all answers "not riding".
    struct Rider {
        Hook<bool()> Riding;
        Hook<float(const WorldEntity&)> Reach;
        Hook<int()> DelayMs;
        /// 0 lets the blow go; a text id refuses it.
        Hook<int()> Ammo;
        Hook<bool(const WorldEntity&, uint8_t part, uint16_t bullet)> Attack;
        /// The boarding or getting-off clip plays: the avatar may not move.
        Hook<bool()> ClipPlays;
        /// The chosen weapon of the ridden unit has no rounds left, neither loaded nor in a spare pack.
        Hook<bool()> NoRounds;
    };

    /// Also answers the autofarm's vehicle questions (the kit, riding, no rounds), the kit's rule for a cast and
    /// whether a box may be taken, for as long as it lives.
    VehiclePolicy(LoginContext& context, ItemUseFeature& items, AutofarmFeature& autofarm, LootFeature& loot,
                  CastEntry& cast);
    ~VehiclePolicy();
    VehiclePolicy(const VehiclePolicy&) = delete;
    VehiclePolicy& operator=(const VehiclePolicy&) = delete;

    /// Sets the combat model's attack hook and range rules from the kit's phase and from riding.
    void ApplySiegeCombat();
    /// (5,55) at the target; false while the kit is not yet deployed, without a zone connection or a target.
    bool SendSiegeAttack(const WorldEntity& target, uint8_t part, uint16_t bullet);
    /// The server's answer to the own kit's deploy (sub 2) or release (sub 5): the phase, the avatar's kit and
    /// stop, and the kit item that a refused release leaves in use.
    void OnSiegeResult(ZqOp result, uint8_t code);
    void TickSiege();
    /// A map entry ends any kit at once.
    void SiegeOnEnterMap();
    /// The jump key in the keyboard scheme: a jump in place standing, a leap while running in a direction, at most
    /// once a second, and never with the kit out, on a unit or while the avatar cannot act.
    void TickJump();
    /// The shared movement lock: the kit forbids moving, or a unit's clip plays.
    bool MoveLocked() const;
    bool Riding() const { return _rider && _rider->Riding(); }
    bool UnitNoRounds() const { return Riding() && _rider->NoRounds(); }
    /// Real seconds since start-up, the kit's clock.
    double SiegeNow() const;

    /// The units feature takes its seat, or gives it up with none; the policy re-applies its rules.
    void SetRider(std::optional<Rider> rider);

    ZqSiegeState Siege;
    int SiegeAttacksSent = 0;
    int JumpsSent = 0;

private:
    void InstallLoopHooks();
    void InstallLock();

    LoginContext& _context;
    ItemUseFeature& _items;
    AutofarmFeature& _autofarm;
    LootFeature& _loot;
    CastEntry& _cast;
    std::optional<Rider> _rider;
    double _lastJump = -10;
};

}  // namespace zq
