/*
 * Joins the siege state and the ridden unit to the login's combat, movement, item, loot and cast
 * rules. The constructor hangs hooks on those features, and most of them ask the current state at
 * the moment they are called. The attack route is the exception: ApplySiegeCombat sets it, so it
 * has to run after a change of siege phase or rider. Two frame ticks advance the siege state and
 * read the jump key, and the destructor takes the hooks back.
 */
#include "App/Play/VehiclePolicy.h"

#include "App/Core/LoginContext.h"
#include "App/Core/SessionScope.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "Base/Numbers.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Player/PlayerSteering.h"
#include "Game/World/WorldModel.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"
#include "UI/Input/ZqInput.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqSiegeVisual.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The arrow keys of the keyboard scheme, as the key map numbers them.
constexpr int32_t VkUp = 38, VkDown = 40;

std::string_view PhaseName(SiegePhase phase) {
    // Indexed by the enum's value, so the names must stay in the order of SiegePhase; a value past
    // the end gives "?".
    constexpr std::string_view Names[] = {"Off", "Requested", "Deploying", "Deployed", "ReleaseRequested", "Releasing"};
    const auto at = static_cast<size_t>(phase);
    return at < std::size(Names) ? Names[at] : "?";
}

}  // namespace

uint8_t AttackTargetKind(const WorldEntity& target) {
    // The kind that came with the entity wins; without one, a player counts as 0 and everything
    // else as 1.
    if (target.WireKind != WorldEntity::NoWire) return target.WireKind;
    return target.Kind == ObjKind::Player ? 0 : 1;
}

VehiclePolicy::VehiclePolicy(LoginContext& context, ItemUseFeature& items, AutofarmFeature& autofarm, LootFeature& loot,
                             CastEntry& cast)
    : _context(context), _items(items), _autofarm(autofarm), _loot(loot), _cast(cast) {
    AppContext& app = context.App;
    context.Wiring += app.Frame.Add(TickRank::Siege, "siege", [this] { TickSiege(); });
    // A jump is input: it waits, like the other keys, while the loading gate holds them.
    context.Wiring += app.Frame.Add(TickRank::Jump, "jump", [this] { TickJump(); }, true);
    context.Wiring += app.Life.MapEntry.Connect([this](const BaseInfo&) { SiegeOnEnterMap(); });
    // A release needs no item; a request without one changes nothing in the siege state. The
    // combat settings are applied again in either case.
    items.SiegeRequestedHook = [this](const ItemRef& item, bool release) {
        if (release) {
            Siege.RequestRelease(SiegeNow());
        } else if (item) {
            Siege.Request(static_cast<int32_t>(item->Serial), SiegeNow());
        }
        ApplySiegeCombat();
    };
    items.SiegeResultHook = [this](ZqOp result, uint8_t code) { OnSiegeResult(result, code); };
    autofarm.SiegeState = [this] { return &Siege; };
    autofarm.Riding = [this] { return Riding(); };
    autofarm.UnitNoRounds = [this] { return UnitNoRounds(); };
    // A rider of a battle unit or a character in the siege kit cannot bend down to a box.
    loot.TakeBlocked = [this] { return Riding() || Siege.TakeBlocked(); };
    // The kit's two skills only in the kit, the others only out of it; none while it comes off.
    cast.SiegeRule = [this](uint32_t key) { return Siege.SfRuleNow(key); };
    InstallLoopHooks();
    ApplySiegeCombat();
}

VehiclePolicy::~VehiclePolicy() {
    _items.SiegeRequestedHook = nullptr;
    _items.SiegeResultHook = nullptr;
    _autofarm.SiegeState = nullptr;
    _autofarm.Riding = nullptr;
    _autofarm.UnitNoRounds = nullptr;
    _loot.TakeBlocked = nullptr;
    _cast.SiegeRule = nullptr;
    // The combat model lives a little longer than the login's features; its hooks must not reach this one.
    ZqAttackLoop& loop = _context.Combat.Loop;
    loop.SiegeAttack = nullptr;
    loop.ReachOverride = nullptr;
    loop.DelayOverride = nullptr;
    loop.AmmoCheck = nullptr;
    // The lock captures this object, so it must not stay on a player that outlives it.
    if (LocalPlayer* local = _context.Local()) local->Locked = nullptr;
}

double VehiclePolicy::SiegeNow() const {
    return _context.App.Clock.Real;
}

void VehiclePolicy::OnSiegeResult(ZqOp result, uint8_t code) {
    const double now = SiegeNow();
    ZqWorldView* world = _context.World();
    CharacterView* avatar = world ? world->Avatar().Get() : nullptr;
    if (result == Op::transform_siege_mode_result_zocl) {
        Siege.OnTransformResult(code, _items.SiegeKitIndex, now);
        if (code == 0) {
            if (avatar) ZqSiegeVisual::Of(avatar, true)->Deploy(_items.SiegeKitIndex);
            // An avatar still walking when the kit is accepted is stopped here.
            if (LocalPlayer* local = _context.Local(); local && local->Moving()) local->Halt();
        }
    } else if (result == Op::release_siege_mode_result_zocl) {
        // The release went out with the kit's serial cleared; a refusal leaves the kit on, so the next use of it
        // must ask for the release again rather than deploy once more. Code 11 means the kit is already off.
        const int32_t kit = Siege.KitSerial;
        Siege.OnReleaseResult(code, now);
        // With kit serial 120 and a refusal code other than 11, 120 goes back into the item
        // feature. Codes 0 and 11 leave the serial cleared, and a negative serial is never
        // restored.
        if (code != 0 && code != 11 && kit >= 0) _items.SiegeKitSerial = kit;
        if (code == 0 && avatar) {
            if (const Handle<ZqSiegeVisual> visual = ZqSiegeVisual::Of(avatar, false)) visual->Release();
        }
    }
    _context.App.Log.Info("siege", "{0} {1}: {2}", result, code, PhaseName(Siege.Phase));
    ApplySiegeCombat();
}

void VehiclePolicy::SetRider(std::optional<Rider> rider) {
    _rider = std::move(rider);
    // The attack hook depends on whether there is a rider, so it is chosen again at once.
    ApplySiegeCombat();
}

// Installed once and not touched by phase or rider changes: each hook asks Riding() when the loop
// calls it. Out of the saddle, reach and delay give 0.
void VehiclePolicy::InstallLoopHooks() {
    ZqAttackLoop& loop = _context.Combat.Loop;
    loop.ReachOverride = [this](const WorldEntity& target) { return Riding() ? _rider->Reach(target) : 0.0f; };
    loop.DelayOverride = [this] { return Riding() ? _rider->DelayMs() : 0; };
    // The one gate of the blows' ammunition: a rider's magazine while it rides, else the arrows or shells that the
    // character's worn weapon needs.
    loop.AmmoCheck = [this] { return Riding() ? _rider->Ammo() : _context.Step3.Casting.AmmoCheck(); };
}

// Picks one of three attack routes: the siege frame in siege attack mode, the rider's own attack
// while riding, or no hook at all. Siege mode is tested first and wins if both hold. It can be
// called repeatedly, as each call sets all three loop fields afresh.
void VehiclePolicy::ApplySiegeCombat() {
    ZqAttackLoop& loop = _context.Combat.Loop;
    const bool siege = Siege.SiegeAttackMode();
    if (siege) {
        loop.SiegeAttack = [this](const WorldEntity& target, uint8_t part, uint16_t bullet) {
            return SendSiegeAttack(target, part, bullet);
        };
    } else if (Riding()) {
        loop.SiegeAttack = [this](const WorldEntity& target, uint8_t part, uint16_t bullet) {
            // The rider is checked again at the time of the blow, because the optional may be
            // empty by then.
            return _rider && _rider->Attack(target, part, bullet);
        };
    } else {
        loop.SiegeAttack = nullptr;
    }
    // Set on all three routes, so leaving siege mode also takes back the ban on approaching and
    // the added range.
    loop.NoApproach = siege;
    loop.ExtraRange = siege ? ZqSiegeState::KitRange : 0;
}

bool VehiclePolicy::SendSiegeAttack(const WorldEntity& target, uint8_t part, uint16_t bullet) {
    // A blow that comes too early is counted as held and sends nothing; false tells the loop so.
    if (!Siege.CanSiegeAttack(SiegeNow())) {
        ++Siege.AttacksHeld;
        return false;
    }
    ZqAttackLoop& loop = _context.Combat.Loop;
    const uint32_t count = loop.AttackCount + 1;
    // A target beyond the 16-bit range is sent at the range's edge, never wrapped to the map's other side.
    const Bytes frame =
        ZqSiegeState::BuildAttack(count, AttackTargetKind(target), target.Index, WireCoordinate(target.Pos.x),
                                  WireCoordinate(target.Pos.z), part, bullet);
    if (!_context.Step3.Send || !_context.Step3.Send(frame)) return false;
    // The counter moves only after a successful send. From 7 the frame carries 8; if the send
    // fails, the counter stays at 7 and the next try carries 8 again.
    loop.AttackCount = count;
    ++SiegeAttacksSent;
    if (LocalPlayer* local = _context.Local()) local->FaceTo(target.Pos);
    return true;
}

void VehiclePolicy::TickSiege() {
    const SiegePhase before = Siege.Phase;
    Siege.Tick(SiegeNow());
    // The tick can change the phase by time alone, with no server result to trigger the update, so
    // the attack route is renewed here.
    if (Siege.Phase != before) {
        ApplySiegeCombat();
        _context.App.Log.Info("siege", "phase {0} -> {1}", PhaseName(before), PhaseName(Siege.Phase));
    }
    // Tried on every tick, because the local player may not exist yet when this object is built,
    // and a new one comes without the lock.
    InstallLock();
}

void VehiclePolicy::InstallLock() {
    LocalPlayer* local = _context.Local();
    if (local && !local->Locked) local->Locked = [this] { return MoveLocked(); };
}

// Movement is held while either side asks for it: the siege state, or a clip of the rider that is
// still playing.
bool VehiclePolicy::MoveLocked() const {
    return !Siege.CanMove() || (_rider && _rider->ClipPlays());
}

void VehiclePolicy::SiegeOnEnterMap() {
    const double now = SiegeNow();
    if (Siege.Active()) {
        Siege.ForceOff(now);
        // The state is ticked with a time ten seconds ahead of the clock, instead of leaving the
        // rest to later frames.
        Siege.Tick(now + 10);
    }
    // Forgotten on every map entry, even when no siege was active; -1 stands for no kit.
    _items.SiegeKitSerial = -1;
    ApplySiegeCombat();
}

void VehiclePolicy::TickJump() {
    AppContext& app = _context.App;
    ZqInput* keys = app.Input;
    LocalPlayer* local = _context.Local();
    if (app.KeyMode != 1 || !keys || keys->TextFocus || !keys->KeyHeld(ZqAction::MoveJump) || !local || local->Flying())
        return;
    const double now = SiegeNow();
    if (now - _lastJump < ZqJumpRules::CooldownMs / 1000.0) return;
    // The cooldown starts before the checks below, so a blocked attempt uses it up too. A held key
    // therefore jumps, or logs an ignored jump, at most once per cooldown.
    _lastJump = now;
    const CombatModel& combat = _context.Combat;
    const bool kitForbids = !Siege.CanJump();
    // Collected rather than returned on, so that a refused jump still reaches the count and the
    // log entry at the end.
    const bool blocked = kitForbids || combat.Dead || _context.Model.SelfSitting() || Riding() ||
                         (_rider && _rider->ClipPlays()) || app.Queries.Any(Query::AvatarCannotAct) ||
                         (combat.MotionBusy && combat.MotionBusy()) || local->JumpBusy() ||
                         (local->Locked && local->Locked());
    // Of two opposite keys one wins, up over down and left over right, so the bits never hold
    // both. Up with left gives 1 | 4 = 5, down with right 2 | 8 = 10.
    const bool up = keys->KeyHeld(ZqAction::MoveUp) || keys->VkHeld(VkUp);
    const bool down = !up && (keys->KeyHeld(ZqAction::MoveDown) || keys->VkHeld(VkDown));
    const bool left = keys->KeyHeld(ZqAction::MoveLeft);
    const bool right = !left && keys->KeyHeld(ZqAction::MoveRight);
    const uint8_t bits = uint8_t((up ? 1 : 0) | (down ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0));
    const bool noRun = local->NoRun && local->NoRun();
    const ZqJumpRules::Kind kind = ZqJumpRules::Decide(bits, true, local->Mode, local->Moving(), blocked, noRun);
    if (kind == ZqJumpRules::Kind::InPlace) {
        constexpr uint8_t JumpGesture = 17;
        // A jump on the spot travels as a gesture request and counts only when it was sent.
        if (_context.Step3.Send && _context.Step3.Send(ZqWire::Build(_gesture_request_clzo{.byGesture = JumpGesture})))
            ++JumpsSent;
    } else if (kind == ZqJumpRules::Kind::Leap) {
        ZqWorldView* world = _context.World();
        const ThirdPersonCamera* rig = world ? world->CamRig().Get() : nullptr;
        // Without a camera rig the directions fall back to the fixed scene axes, z forward and x
        // to the right.
        const Vec3 forward = rig ? rig->FlatForward() : Vec3(0, 0, 1);
        const Vec3 side = rig ? rig->FlatRight() : Vec3(1, 0, 0);
        // Up with right gives forward plus side in scene axes; DirToServer then turns it into the
        // server axes, of which Leap takes x and z.
        const Vec3 scene = (up ? 1.0f : 0.0f) * forward + (left ? -1.0f : right ? 1.0f : 0.0f) * side;
        const glm::vec3 server = ZqCoords::DirToServer(scene);
        // Leap can refuse; only a leap that starts is counted and breaks off the attack.
        if (local->Leap({server.x, server.z}, bits)) {
            ++JumpsSent;
            _context.Combat.StopAttack();
        }
    } else if (blocked) {
        if (kitForbids) ++Siege.JumpsIgnored;
        _context.App.Log.Info("jump", "jump ignored (siege {0}, busy {1})", PhaseName(Siege.Phase), local->JumpBusy());
    }
}

}  // namespace zq
