/*
 * Turns battle-unit messages into changes on world entities and, frame by frame, plays the
 * one-shot clips those changes call for. A message may arrive before its model is built, so the
 * handlers for appearing and boarding only note a time under the entity's serial, and `TickClips`
 * later finds the rig, plays the clip and drops the note. The avatar's own boarding goes another
 * way: `StartRidingClip` asks the world view for the dressed model and plays the clip in its
 * callback. Both ways feed the two fields behind `MoveLocked`, so each path that sets them must
 * also lead to their being cleared. The control board is made late, and its rounds are copied from
 * the ridden slot.
 */
#include "App/Features/UnitLooks.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "App/Core/LoginContext.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Presentation/ZqHudRules.h"
#include "Game/Units/ZqUnitFx.h"
#include "Game/World/WorldModel.h"
#include "Platform/Settings.h"
#include "UI/Hud/ZqHud.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The board's place is kept under these keys; `BoardOffset` reads them and the board's `Moved`
// request writes them, so renaming one loses the places already saved.
constexpr std::string_view BoardX = "zq.unitboard.x", BoardY = "zq.unitboard.y";

}  // namespace

// The token in `_self` holds this object's address and dies with it, which is how a late callback
// learns that the looks are gone. Copying the object would leave a token that points at the wrong
// one.
UnitLooks::UnitLooks(LoginContext& context, ZqUnitState& units, BoardAsks board)
    : _context(context), _units(units), _boardAsks(std::move(board)), _self(std::make_shared<UnitLooks*>(this)) {}

// Every time stamp and age in these looks comes from this one clock, so they can be subtracted
// from each other.
double UnitLooks::Now() const {
    return _context.App.Clock.Real;
}

// Parked units and riders.

void UnitLooks::UnitAppear(const ZqUnitWire::Parked& parked, bool create) {
    WorldModel& model = _context.Model;
    model.OnAppear({.Kind = ObjKind::Unit,
                    .Index = parked.Index,
                    .Serial = parked.Serial,
                    .X = float(parked.X),
                    .Y = float(parked.Y),
                    .Z = float(parked.Z),
                    .Arriving = true});
    // The model has to take the entity in first, because the unit's parts, frame and owner are
    // written onto the entity it then holds.
    const EntityRef unit = model.TryGet(ObjKind::Unit, parked.Serial);
    if (!unit) return;
    unit->UnitParts = parked.Parts;
    unit->UnitFrame = parked.Frame;
    unit->Name.clear();
    unit->MasterSerial = parked.Owner;
    // The zero test matters while the own serial is still unknown: an ownerless unit with owner 0
    // would otherwise pass for the player's own.
    if (parked.Owner == model.SelfSerial && model.SelfSerial != 0) {
        _units.ParkedSerial = parked.Serial;
        // Only a newly created unit takes over the avatar's heading; one that is merely fixed in
        // place keeps the heading it has.
        if (create) {
            if (const LocalPlayer* local = _context.Local()) unit->Yaw = local->Yaw;
        }
        // A slot already known to be out is not searched for again. Otherwise the first slot with
        // the same frame and the same parts is taken, so of two identical slots the earlier one
        // wins.
        if (_units.DeliveredSlot < 0) {
            for (const ZqUnitSlot& slot : _units.Slots) {
                if (slot.Exists() && slot.Frame == parked.Frame && slot.Parts == parked.Parts) {
                    _units.DeliveredSlot = slot.Slot;
                    break;
                }
            }
        }
    }
    // The clip cannot start here, since the model may not be there yet; `TickClips` picks the time
    // up by serial.
    if (create && parked.CreateType != 0) _unitGetOff[parked.Serial] = Now();
    if (ZqWorldView* world = _context.World()) {
        // A view without a rig may have been made before the parts were known, so it is built
        // again now that they are set. A view that has its rig is left alone.
        if (CharacterView* view = world->ViewOf(unit.get()); view && !view->Rig()) world->Rebuild(unit);
    }
}

void UnitLooks::OnUnitGone(ByteView body) {
    uint32_t serial = 0;
    uint8_t code = 0;
    if (!ZqUnitWire::ParseDestroy(body, serial, code)) return;
    // A pending clip must go with its unit, or a later unit with the same serial could play it.
    _unitGetOff.erase(serial);
    _context.Model.OnRemove({.Kind = ObjKind::Unit, .Serial = serial, .Code = code});
}

void UnitLooks::OnRide(ByteView body) {
    ZqUnitWire::Ride ride;
    if (!ZqUnitWire::ParseRide(body, ride)) return;
    WorldModel& model = _context.Model;
    const EntityRef player = model.TryGet(ObjKind::Player, ride.Serial);
    if (!player) return;
    if (ride.Take) {
        // The rider is drawn from its own fields, so the look is copied while the parked unit is
        // still in the model. If that unit is not known, the player's earlier parts stay.
        if (const EntityRef unit = model.TryGet(ObjKind::Unit, ride.Unit)) {
            player->UnitParts = unit->UnitParts;
            player->UnitFrame = unit->UnitFrame;
        }
    }
    // Without parts there is nothing to draw, so such a player does not count as riding even when
    // the message says so.
    player->RidingUnit = ride.Take && player->UnitParts.has_value();
    // Position and target are set together, so the player does not walk on towards a target from
    // before the ride.
    player->Pos = player->Target = {float(ride.X), float(ride.Y), float(ride.Z)};
    if (player->RidingUnit) {
        _riderClip[ride.Serial] = Now();
    } else {
        _riderClip.erase(ride.Serial);
    }
    ++player->ShapeVersion;
    if (ZqWorldView* world = _context.World()) world->Rebuild(player);
}

bool UnitLooks::OnAttackResult(ByteView body) {
    ZqUnitWire::Attack attack;
    if (!ZqUnitWire::ParseAttack(body, attack)) return false;
    // Other riders only: the avatar's own weapon is not touched here, while the blows below are
    // passed on for everyone.
    if (attack.Serial != _context.Model.SelfSerial) {
        ZqWorldView* world = _context.World();
        const EntityRef player = _context.Model.TryGet(ObjKind::Player, attack.Serial);
        CharacterView* view = world && player ? world->ViewOf(player.get()) : nullptr;
        if (CharacterRig* rig = view ? view->Rig().Get() : nullptr) CharacterFactory::SelectUnitWeapon(*rig, false);
    }
    AttackResult result{.AttackerKind = CombatKind::Player,
                        .AttackerSerial = attack.Serial,
                        .Part = attack.Part,
                        .Critical = attack.Critical};
    for (const ZqUnitWire::AttackTarget& target : attack.List)
        result.Targets.push_back({.Kind = CombatKind(target.Kind), .Serial = target.Serial, .Damage = target.Damage});
    _context.Combat.OnAttack(result);
    return true;
}

// Clips.

void UnitLooks::StartRidingClip(const ZqUnitSlot& ridden) {
    // The lock is set before the model is asked for, so it also covers the loading time. With no
    // world view no callback would come to lift it, so it is lifted at once.
    _ridingClip = true;
    _ridingSince = Now();
    ZqWorldView* world = _context.World();
    if (!world) {
        _ridingClip = false;
        return;
    }
    const std::vector<uint8_t> parts(ridden.Parts.begin(), ridden.Parts.end());
    // The model may come after these looks are gone with their login, so the callback asks through a token.
    std::weak_ptr<UnitLooks*> self = _self;
    world->DressAvatarUnit(&parts, [self, world](NodeHandle) {
        const auto alive = self.lock();
        if (!alive) return;
        UnitLooks& looks = **alive;
        const Handle<CharacterView> avatar = world->Avatar();
        CharacterRig* rig = avatar ? avatar->Rig().Get() : nullptr;
        if (rig) CharacterFactory::SelectUnitWeapon(*rig, false);
        // If there is no rig, no riding clip or the clip will not start, the lock ends here
        // instead of holding the avatar until the cap.
        if (rig && !rig->UnitRiding.empty() && rig->PlayOnceClip(rig->UnitRiding)) {
            world->UnitShots.UnitSpecialFx(avatar.Get(), ZqUnitFx::Riding, rig);
        } else {
            looks._ridingClip = false;
        }
    });
}

void UnitLooks::TickClips() {
    ZqWorldView* world = _context.World();
    const double now = Now();
    if (_ridingClip) {
        const Handle<CharacterView> avatar = world ? world->Avatar() : Handle<CharacterView>();
        const CharacterRig* rig = avatar ? avatar->Rig().Get() : nullptr;
        if (!rig || !_units.Riding) {
            // A rig with an empty `UnitSkel` is still the body from before boarding, so that state
            // keeps waiting. Once the unit skeleton is there and no one-shot runs, the clip is
            // over. If the model never comes, the first frame past 8 seconds frees the avatar.
            _ridingClip = false;
        } else if (!rig->UnitSkel.empty() && !rig->InOneShot()) {
            _ridingClip = false;
        } else if (now - _ridingSince > RidingClipCapSeconds) {
            _ridingClip = false;
        }
    }
    // Worked out anew each frame and cleared before the world check, so a unit that vanishes in
    // mid-clip cannot leave the avatar locked.
    _getOffPlaying = 0;
    if (!world) return;
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (entity->Kind != ObjKind::Unit) continue;
        CharacterView* view = world->ViewOf(entity.get());
        CharacterRig* rig = view ? view->Rig().Get() : nullptr;
        if (!rig || rig->UnitSkel.empty()) continue;
        if (const auto found = _unitGetOff.find(entity->Serial); found != _unitGetOff.end()) {
            const double since = found->second;
            // The note is dropped before the clip is tried, so there is one try per unit. With a
            // unit seen at 100.0, a model ready at 103.0 plays the clip, and one ready at 105.5
            // shows the unit without it.
            _unitGetOff.erase(found);
            if (now - since < GetOffWindowSeconds && !rig->UnitGetOff.empty() && rig->PlayOnceClip(rig->UnitGetOff)) {
                world->UnitShots.UnitSpecialFx(view, ZqUnitFx::GetOff, rig);
                if (entity->MasterSerial == _context.Model.SelfSerial) _getOffSerial = entity->Serial;
            }
        }
        // Tested after the start above, so the lock already holds in the frame in which the clip
        // begins.
        if (entity->Serial == _getOffSerial) {
            if (rig->InOneShot()) {
                _getOffPlaying = entity->Serial;
            } else {
                _getOffSerial = 0;
            }
        }
    }
    if (_riderClip.empty()) return;
    // The loop erases from `_riderClip`, which would invalidate the iterator of a loop over the
    // map itself, so it walks a copy.
    const auto riders = _riderClip;
    for (const auto& [serial, since] : riders) {
        const EntityRef player = _context.Model.TryGet(ObjKind::Player, serial);
        if (!player || now - since > RiderClipWaitSeconds) {
            _riderClip.erase(serial);
            continue;
        }
        CharacterView* view = world->ViewOf(player.get());
        CharacterRig* rig = view ? view->Rig().Get() : nullptr;
        // The rider still wears the old body; the entry stays and is tried again next frame, up to
        // the 10-second limit.
        if (!rig || rig->UnitSkel.empty()) continue;
        _riderClip.erase(serial);
        if (!rig->UnitRiding.empty() && rig->PlayOnceClip(rig->UnitRiding))
            world->UnitShots.UnitSpecialFx(view, ZqUnitFx::Riding, rig);
    }
}

// The board.

void UnitLooks::RefreshBoard() {
    const ZqUnitSlot* ridden = _units.Ridden();
    if (!_board || !_board->Visible() || !ridden) return;
    ZqUnitBoard::Shown shown{.WeaponPart = _units.WeaponPart};
    for (size_t k = 0; k < 2; ++k) {
        if (ZqUnitSlot::BulletFilled(ridden->Bullet[k])) shown.Rounds[k] = ZqUnitSlot::BulletLeft(ridden->Bullet[k]);
    }
    _board->Refresh(shown);
}

Vec2 UnitLooks::BoardOffset() {
    // Settings are read once; after that the cached offset counts, and `Moved` updates it together
    // with the settings.
    if (!_boardOffset) {
        const Settings& settings = Settings::Current();
        _boardOffset = Vec2{settings.GetFloat(BoardX, 0), settings.GetFloat(BoardY, 0)};
    }
    return *_boardOffset;
}

void UnitLooks::ShowBoard(bool on) {
    ZqHud* hud = _context.Hud();
    if (!hud || !hud->Root()) return;
    if (!_board) {
        // Hiding a board that was never made must not create one.
        if (!on) return;
        ZqUnitBoard::Requests requests{
            .SelectWeapon = _boardAsks.SelectWeapon, .Leave = _boardAsks.Leave, .Moved = [this](Vec2 offset) {
                _boardOffset = offset;
                Settings& settings = Settings::Current();
                settings.SetFloat(BoardX, offset.x);
                settings.SetFloat(BoardY, offset.y);
            }};
        _board = std::make_unique<ZqUnitBoard>(hud->Ui, *hud->Root(), std::move(requests), BoardOffset());
    }
    // The default place is 45 above the bottom; a taller hot-key bar would hide it, so it rests on the bar's top.
    _board->BottomGap = std::max(ZqUnitBoard::DefaultBottomGap, ZqHudRules::BarH * hud->BarScale() + 2);
    _board->Show(on);
    // Comes after `Show`, because `RefreshBoard` skips a hidden board.
    if (on) RefreshBoard();
}

}  // namespace zq
