/*
 * Keeps one login's state of its units: boarding, riding, firing, reloading, leaving and returning
 * them, with Units as the state that packets write and that gauges, movement and combat read. A
 * request is sent first and its state follows: a pending flag or count once the send succeeds,
 * riding or leaving only when the server's answer arrives in OnUnitPacket. Combat does not call
 * this class by name but reaches it through the rider callbacks given to VehiclePolicy and the
 * throw hook on the casting model. TickUnits does the frame's work: finishing a walk to a unit,
 * advancing clips, and stopping a run the booster cannot feed.
 */
#include "App/Features/UnitFeature.h"

#include <algorithm>
#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Play/AvatarDress.h"
#include "App/Play/VehiclePolicy.h"
#include "App/Session/TextTemplates.h"
#include "Base/Numbers.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqFeatures.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitWire.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Position.h"
#include "Protocol/Records/UnitRecords.h"
#include "Protocol/ZqWire.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Measures on the ground plane only, so a height difference never counts: from (0, 5, 0) to (3,
// 40, 4) is 5.
float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// A magazine word keeps its rounds in the high 16 bits and the rest in the low 16, which stay as
// they were. For example 0x00640007 with 99 rounds becomes 0x00630007.
uint32_t WithRounds(uint32_t word, uint16_t rounds) {
    return (word & 0xFFFF) | uint32_t(rounds) << 16;
}

// The code of a special shell's answer for the log; an empty body has none.
int8_t Code(ByteView body) {
    // The signed cast turns codes above 127 negative, so a 255 in the log reads -1, just like a
    // body without a code.
    return Holds(body, &_throw_unit_result_one_zocl::byErrCode)
               ? int8_t(DecodeRecord<_throw_unit_result_one_zocl>(body).byErrCode)
               : -1;
}

}  // namespace

// The callbacks set up here capture this object directly, so those placed on other features have
// to be taken back in the destructor. The HUD's callbacks go through _self instead, which expires
// with the object.
UnitFeature::UnitFeature(LoginContext& context, ItemUseFeature& items, VehiclePolicy& vehicle, AvatarDress& dress)
    : ZoneOpen([&context] { return context.Session.Zone != nullptr; }),
      _context(context),
      _items(items),
      _vehicle(vehicle),
      _dress(dress),
      _self(std::make_shared<UnitFeature*>(this)),
      _looks(context, Units,
             {.SelectWeapon = [this](int part) { UnitSelectWeapon(part); }, .Leave = [this] { UnitLeave(); }}) {
    AppContext& app = context.App;
    context.Wiring += app.Router.Add(ZoneRank::Unit, this, &UnitFeature::OnUnitPacket);
    context.Wiring += app.Frame.Add(TickRank::Units, "units", [this] { TickUnits(); });
    // A click on a unit is the units' own, before every other click handler.
    context.Wiring += app.Interceptors.Add(InterceptRank::World, [this, &app] {
        // The Clicked test comes first, so UnitClicked runs only when an entity was hit.
        return app.Interceptors.Clicked && UnitClicked(app.Interceptors.Clicked, app.Interceptors.ClickedCtrl);
    });
    // Item use asks through these hooks whether a unit is ridden or merely out. The second is true
    // for a parked unit as well, since it looks at the delivered slot and not at Riding.
    _items.RidingUnitHook = [this] { return Units.Riding; };
    context.Wiring += app.Queries.Add(Query::RidingUnit, [this] { return FeatureOn() && Units.Riding; });
    _items.UnitDeliveredHook = [this] { return Units.DeliveredSlot >= 0; };
    // While a unit is ridden these answers stand for its weapon rather than the character's.
    // SendUnitAttack takes the part and bullet arguments but ignores them, because the unit's
    // selected weapon decides both.
    _vehicle.SetRider(
        VehiclePolicy::Rider{.Riding = [this] { return FeatureOn() && Units.Riding; },
                             .Reach = [this](const WorldEntity& target) { return UnitReach(target); },
                             .DelayMs = [this] { return UnitDelayMs(); },
                             .Ammo = [this] { return UnitAmmoCheck(); },
                             .Attack = [this](const WorldEntity& target, uint8_t part,
                                              uint16_t bullet) { return SendUnitAttack(target, part, bullet); },
                             .ClipPlays = [this] { return UnitMoveLocked(); },
                             .NoRounds = [this] { return UnitNoRounds(); }});
    // A first try only: the HUD may not exist yet or the feature may still be off, so packets and
    // frames repeat the call.
    EnsureUnitHooks();
}

UnitFeature::~UnitFeature() {
    // The login's units end with it; a unit still ridden or out is worth a line, since the next login starts on foot.
    if (Units.Riding || Units.DeliveredSlot >= 0)
        _context.App.Log.Info("unit", "state reset (riding {0}, slot {1})", Units.Riding, Units.DeliveredSlot);
    // These functions hold a plain pointer to this object and would call into freed memory if they
    // outlived it.
    _items.RidingUnitHook = nullptr;
    _items.UnitDeliveredHook = nullptr;
    _vehicle.SetRider(std::nullopt);
    _context.Step3.Casting.UnitThrow = nullptr;
}

bool UnitFeature::FeatureOn() const {
    return ZqFeatures::Units();
}

double UnitFeature::Now() const {
    return _context.App.Clock.Real;
}

// Every request goes through the character model's send, which answers false without a zone connection.
bool UnitFeature::Send(const Bytes& frame) const {
    // An unset send function counts as a failed send. Callers change pending flags, magazines and
    // the attack count only after true.
    return _context.Step3.Send && _context.Step3.Send(frame);
}

// Text 0 means there is nothing to say, so a result code without a message stays silent. The code
// itself is passed as the template's argument, for texts that print it.
void UnitFeature::UnitSay(int32_t text, int code) {
    if (text == 0) return;
    const std::vector<TextTemplates::Argument> args{std::to_string(code)};
    const std::string line = TextTemplates::UseFmt(ZqStep3Data::Text(text), &args);
    if (!line.empty()) _context.Say(line);
}

void UnitFeature::EnsureUnitHooks() {
    // The HUD's gauges ask for the ridden unit's figures from the login's start, before the game's tables say
    // whether it has units at all; they get none while it has not.
    if (ZqHud* hud = _context.Hud(); hud && !hud->Login().GaugeOverride) {
        // The HUD may still hold this function after the login's feature is gone; the weak pointer
        // then fails to lock and the gauges get an empty list.
        std::weak_ptr<UnitFeature*> self = _self;
        hud->SetGaugeOverride([self] {
            const auto alive = self.lock();
            return alive ? (*alive)->UnitGauges() : std::vector<int>{};
        });
    }
    // _hooked is set only once the feature is on, so calls made before that do not use up the
    // single installation of the throw hook.
    if (!FeatureOn() || _hooked) return;
    _hooked = true;
    _context.Step3.Casting.UnitThrow = [this](CombatKind kind, uint16_t index, uint32_t serial, uint8_t attack) {
        return UnitThrowFrame(static_cast<uint8_t>(kind), index, serial, attack);
    };
}

// The return value tells whether the packet ends here. Packets that others read too return false
// after their part is done, such as the delivery answer, whose money the workshop handles.
bool UnitFeature::OnUnitPacket(ZqOp op, ByteView body) {
    if (!FeatureOn()) {
        // The download is read even with the feature off, so the slots are already filled if it
        // turns on later.
        if (op == Op::unit_download_result_zocl) ZqUnitWire::ParseDownload(body, Units);
        return false;
    }
    EnsureUnitHooks();
    switch (op.Key()) {
        case Op::unit_download_result_zocl.Key(): ZqUnitWire::ParseDownload(body, Units); return false;
        case Op::unit_create.Key():
        case Op::unit_fixpositon.Key(): {
            ZqUnitWire::Parked parked;
            const bool create = op == Op::unit_create;
            // Both packets yield the same parked record and differ in parser; the flag tells the
            // looks whether the unit was just created or only reported in place. A body that does
            // not parse is still consumed.
            if (create ? ZqUnitWire::ParseCreate(body, parked) : ZqUnitWire::ParseFix(body, parked))
                _looks.UnitAppear(parked, create);
            return true;
        }
        case Op::unit_destroy.Key(): _looks.OnUnitGone(body); return true;
        case Op::unit_take_inform.Key(): _looks.OnRide(body); return true;
        case Op::attack_unit_result.Key():
            if (_looks.OnAttackResult(body)) ++UnitResults;
            return true;
        case Op::alter_unit_bullet_inform_zocl.Key(): OnRounds(body); return true;
        case Op::alter_unit_hp_inform_zocl.Key(): {
            using Gauge = _alter_unit_hp_inform_zocl;
            if (!Holds(body, &Gauge::dwLeftHP)) return true;
            const Gauge gauge = DecodeRecord<Gauge>(body);
            Units.Hp = gauge.dwLeftHP;
            // Units.Hp feeds the HUD, while the slot's own copy is what OnTake loads at the next
            // boarding. The index comes from the wire and is checked before it is used.
            if (gauge.bySlotIndex < ZqUnitState::SlotCount) Units.Slots[gauge.bySlotIndex].Gauge = Units.Hp;
            return true;
        }
        case Op::throw_unit_result_one_zocl.Key():
        case Op::throw_unit_inform.Key(): {
            using Shell = _throw_unit_result_one_zocl;
            const uint8_t failed = DecodeRecord<Shell>(body).byErrCode;
            // Only the answer to the player's own throw is announced, and only with a nonzero code
            // that is really in the body. The inform packet is just logged.
            if (op == Op::throw_unit_result_one_zocl && Holds(body, &Shell::byErrCode) && failed != 0)
                _context.Say(ZqLang::F(TextAttackFailed, "Attack failed (%d)", std::to_string(failed)));
            _context.App.Log.Info("unit", "{0} special shell {1}", op, Code(body));
            return false;
        }
        case Op::unit_delivery_result_zocl.Key(): OnDelivered(body); return false;
        case Op::unit_return_result_zocl.Key(): OnReturned(body); return true;
        case Op::unit_take_result_zocl.Key(): OnTake(body); return true;
        case Op::unit_leave_result_zocl.Key(): OnLeft(body); return true;
        case Op::unit_alter_fee_inform_zocl.Key(): ZqUnitWire::ParseAlterFee(body, &Units); return true;
        case Op::unit_bullet_replace_result_zocl.Key(): {
            using Refill = _unit_bullet_replace_result_zocl;
            // UnitRefill already moved the spare pack into the magazine when it sent the request,
            // so success needs no change here beyond the message.
            if (Holds(body, &Refill::byRetCode) && DecodeRecord<Refill>(body).byRetCode == 0)
                _context.Say(ZqStep3Data::Text(TextBoosterDone));
            return true;
        }
        case Op::unit_booster_charge_inform.Key(): {
            using Booster = unit_booster_charge_inform;
            const Booster booster = DecodeRecord<Booster>(body);
            if (Holds(body, &Booster::wBoosterGauge) && booster.bySlotIndex < ZqUnitState::SlotCount)
                Units.Slots[booster.bySlotIndex].Booster = booster.wBoosterGauge;
            return true;
        }
        case Op::unit_destroy_inform_zocl.Key(): OnDestroyed(body); return true;
        case Op::unit_force_return_inform_zocl.Key(): OnKept(body); return true;
        default: return false;
    }
}

// Boarding.

bool UnitFeature::UnitClicked(const EntityRef& e, bool ctrl) {
    // False lets other click handlers have the entity. A click on a unit is claimed even when it
    // does nothing, so it cannot fall through to them.
    if (!FeatureOn() || !e || e->Kind != ObjKind::Unit) return false;
    // The menu needs Ctrl and a unit whose master is the player; other clicks on units end here.
    if (!ctrl || e->MasterSerial != _context.Model.SelfSerial) return true;
    ZqHud* hud = _context.Hud();
    if (!hud) return true;
    // The entries hold the unit's serial, never the entity, which may leave while the menu is open.
    const uint32_t serial = e->Serial;
    std::weak_ptr<UnitFeature*> self = _self;
    hud->Menus->OpenObjectMenu(e.get(), {{MenuBoard,
                                          [self, serial] {
                                              const auto alive = self.lock();
                                              if (!alive) return;
                                              UnitFeature& units = **alive;
                                              // The unit is looked up again when the entry is
                                              // chosen. If it has left by then, UnitBoard gets an
                                              // empty reference and refuses.
                                              units.UnitBoard(units._context.Model.TryGet(ObjKind::Unit, serial));
                                          }},
                                         {MenuUnit, nullptr},
                                         {MenuReturn, [self] {
                                              if (const auto alive = self.lock()) (*alive)->UnitReturn();
                                          }}});
    return true;
}

// Boards at once when close enough, otherwise starts a walk that TickUnitBoarding completes. True
// therefore means that boarding is under way, not that a request was sent.
bool UnitFeature::UnitBoard(const EntityRef& e) {
    LocalPlayer* local = _context.Local();
    if (!FeatureOn() || !e || !local || !ZoneOpen() || _context.Combat.Dead || Units.Riding || Units.TakePending)
        return false;
    if (Flat(local->Pos, e->Pos) > TakeApproach) {
        _boardSerial = e->Serial;
        _boardSince = Now();
        // The walk aims at a point TakeApproach short of the unit rather than its centre.
        local->MoveTo(ZqAttackLoop::ApproachPoint(local->Pos, e->Pos, TakeApproach));
        _context.App.Log.Info("unit", "walking to unit {0} to board", e->Serial);
        return true;
    }
    // Forgets an earlier walk, which could otherwise send a second take from the next frame's
    // tick.
    _boardSerial = 0;
    return UnitTake(*e);
}

// A serial of 0 means no walk is waiting. The unit is found anew each frame, since it may leave
// the world during the walk.
void UnitFeature::TickUnitBoarding() {
    if (_boardSerial == 0) return;
    const EntityRef unit = _context.Model.TryGet(ObjKind::Unit, _boardSerial);
    LocalPlayer* local = _context.Local();
    // The time limit ends a walk that keeps moving without arriving.
    if (!unit || !local || Units.Riding || Now() - _boardSince > BoardGiveUpSeconds) {
        _boardSerial = 0;
        return;
    }
    if (Flat(local->Pos, unit->Pos) <= BoardArrival) {
        // Cleared before the request, so a failed send is not repeated every frame.
        _boardSerial = 0;
        UnitTake(*unit);
        return;
    }
    // The walk has not begun while its route is still being planned.
    if (!local->Moving() && !local->Planning() && !local->Searching()) _boardSerial = 0;
}

// Readies the avatar before asking: running and fighting stop and the player is placed on the
// unit, so the request goes out from there. TakePending is set only after a successful send,
// leaving a failed attempt free to be tried again.
bool UnitFeature::UnitTake(const WorldEntity& e) {
    LocalPlayer* local = _context.Local();
    if (!local) return false;
    // A run is switched to a walk and remembered, so that UnitOff can restore it on leaving.
    // Flying is remembered the same way but not switched off here.
    if (local->Mode == MoveType::Run) {
        local->ToggleRun();
        _unitSavedRun = true;
    } else {
        _unitSavedRun = local->Flying();
    }
    CombatModel& combat = _context.Combat;
    if (combat.CombatMode) combat.SetCombatMode(false, true);
    combat.StopAttack();
    // Only the ground position is copied; the player's height stays.
    local->Pos.x = e.Pos.x;
    local->Pos.z = e.Pos.z;
    local->StopHere();
    const float yaw = glm::radians(e.Yaw);
    // Faces a point 10 units away, against the direction (sin yaw, cos yaw). For a unit at x 100,
    // z 50 with a yaw of 90 degrees the point is x 90, z 50.
    local->FaceTo({e.Pos.x - std::sin(yaw) * 10, local->Pos.y, e.Pos.z - std::cos(yaw) * 10});
    if (!Send(ZqUnitWire::BuildTake())) return false;
    Units.TakePending = true;
    ++UnitBoardRequests;
    _context.App.Log.Info("unit", "{0} take {1} (saved run {2})", Op::unit_take_request_clzo, e.Serial, _unitSavedRun);
    return true;
}

void UnitFeature::OnTake(ByteView body) {
    ++UnitPackets;
    // Cleared before the code is looked at, so a refusal also lets UnitBoard work again.
    Units.TakePending = false;
    const int code = DecodeRecord<_unit_take_result_zocl>(body).byRetCode;
    if (code != 0) return UnitSay(ZqUnitWire::ResultText(code), code);
    Units.Riding = true;
    // Each ride begins with the arm weapon, whatever was selected on the last one.
    Units.WeaponPart = UnitPart::Arms;
    if (const ZqUnitSlot* ridden = Units.Ridden()) {
        Units.Hp = ridden->Gauge;
        _looks.StartRidingClip(*ridden);
    } else {
        // Without a known slot there is no stored gauge, and zero replaces the figure left from an
        // earlier unit.
        Units.Hp = 0;
    }
    _vehicle.ApplySiegeCombat();
    _looks.ShowBoard(true);
    if (ZqHud* hud = _context.Hud(); hud && hud->LinkBar) hud->LinkBar->Show(false);
    _context.App.Log.Info("unit", "{0} riding slot {1}", Op::unit_take_result_zocl, Units.DeliveredSlot);
}

// Leaving and returning.

bool UnitFeature::UnitLeave() {
    LocalPlayer* local = _context.Local();
    // A ride's clip must finish first, and a pending leave blocks a second request until OnLeft
    // clears it.
    if (!Units.Riding || Units.LeavePending || !local || _looks.RidingClip()) return false;
    if (!Send(ZqUnitWire::BuildLeave(WireCoordinate(local->Pos.x), WireCoordinate(local->Pos.y),
                                     WireCoordinate(local->Pos.z))))
        return false;
    Units.LeavePending = true;
    _context.App.Log.Info("unit", "{0} leave", Op::unit_leave_request_clzo);
    return true;
}

void UnitFeature::OnLeft(ByteView body) {
    ++UnitPackets;
    Units.LeavePending = false;
    const int code = DecodeRecord<_unit_leave_result_zocl>(body).byRetCode;
    if (code != 0) return UnitSay(ZqUnitWire::ResultText(code), code);
    // Leaving on foot is the one way off that restores the saved run; return and destruction pass
    // false.
    UnitOff(true);
    _context.App.Log.Info("unit", "{0} left the unit", Op::unit_leave_result_zocl);
}

// The common way off a unit, also called when the unit was only parked. The board, link bar and
// clip are reset in either case, but the avatar is redressed only after a real ride.
void UnitFeature::UnitOff(bool restoreMode) {
    // Read before the flag is cleared, or the redress below would never happen.
    const bool wasRiding = Units.Riding;
    Units.Riding = false;
    _looks.StopRidingClip();
    _looks.ShowBoard(false);
    if (ZqHud* hud = _context.Hud(); hud && hud->LinkBar) hud->LinkBar->Show(true);
    _vehicle.ApplySiegeCombat();
    if (wasRiding) {
        Redress();
        LocalPlayer* local = _context.Local();
        // Someone who boarded running was put to a walk by UnitTake and runs again here. The
        // toggle is made only from a walk, since from a run it would do the opposite.
        if (restoreMode && _unitSavedRun && local && local->Mode == MoveType::Walk) local->ToggleRun();
    }
    _unitSavedRun = false;
}

void UnitFeature::Redress() {
    if (ZqWorldView* world = _context.World()) world->RedressAvatar(_context.Combat);
}

bool UnitFeature::UnitReturn() {
    // Either sign of a unit being out is enough to ask. Both are cleared by OnReturned, not here,
    // so a refused return leaves the unit out.
    if (Units.DeliveredSlot < 0 && Units.ParkedSerial == 0) {
        _context.Say(ZqStep3Data::Text(TextNotOut));
        return false;
    }
    _context.App.Log.Info("unit", "{0} return", Op::unit_return_request_clzo);
    return Send(ZqUnitWire::BuildReturn());
}

void UnitFeature::OnReturned(ByteView body) {
    using Returned = _unit_return_result_zocl;
    if (!Holds(body, &Returned::byRetCode)) return;
    const Returned returned = DecodeRecord<Returned>(body);
    if (returned.byRetCode != 0) return UnitSay(ZqUnitWire::ResultText(returned.byRetCode), returned.byRetCode);
    // A return may arrive while the player is still riding, so the ride is ended along with it.
    UnitOff(false);
    Units.DeliveredSlot = -1;
    Units.ParkedSerial = 0;
    // The money field is checked apart from the code: a shorter body still returns the unit and
    // leaves the purse alone.
    if (Holds(body, &Returned::dwLeftDalant)) _context.Step3.OnMoney(_context.Step3.Gold, returned.dwLeftDalant);
}

void UnitFeature::OnDestroyed(ByteView body) {
    using Destroyed = _unit_destroy_inform_zocl;
    const uint8_t slot = DecodeRecord<Destroyed>(body).bySlotIndex;
    if (!Holds(body, &Destroyed::bySlotIndex) || slot >= ZqUnitState::SlotCount) return;
    // The frame is removed from the slot even when another unit is the one out; the riding state
    // below is touched only for the delivered slot.
    Units.Slots[slot].Frame = NoFrame;
    if (slot == Units.DeliveredSlot) {
        UnitOff(false);
        Units.DeliveredSlot = -1;
        Units.ParkedSerial = 0;
    }
    _context.Say(ZqStep3Data::Text(TextDestroyed));
}

void UnitFeature::OnKept(ByteView body) {
    using Kept = _unit_force_return_inform_zocl;
    const Kept kept = DecodeRecord<Kept>(body);
    if (!Holds(body, &Kept::bySlotIndex) || kept.bySlotIndex >= ZqUnitState::SlotCount) return;
    // A unit being ridden keeps its delivered state; only a parked one is marked as put away.
    if (kept.bySlotIndex == Units.DeliveredSlot && !Units.Riding) {
        Units.DeliveredSlot = -1;
        Units.ParkedSerial = 0;
    }
    if (Holds(body, &Kept::dwDebt)) {
        const uint32_t fee = kept.dwDebt;
        Step3Model& step3 = _context.Step3;
        // The debt is taken from Rizazi with a floor of zero: 1000 less a fee of 800 leaves 200,
        // while 500 leaves 0. Gold is passed back unchanged.
        step3.OnMoney(step3.Gold, step3.Rizazi > fee ? step3.Rizazi - fee : 0);
    }
    _context.Say(ZqStep3Data::Text(TextKept));
}

// Riding.

uint8_t UnitFeature::SelectedIndex() const {
    const ZqUnitSlot* ridden = Units.Ridden();
    // NoPart goes on to the weapon tables as the index when nothing is ridden.
    if (!ridden) return UnitPart::NoPart;
    return ridden->Parts[Units.WeaponPart == UnitPart::Shoulder ? UnitPart::Shoulder : UnitPart::Arms];
}

// Shoulder is refused unless the ridden unit carries a weapon there; every other value selects the
// arms. The choice is stored even when no avatar is there to show it.
bool UnitFeature::UnitSelectWeapon(int part) {
    const ZqUnitSlot* ridden = Units.Ridden();
    if (part == UnitPart::Shoulder &&
        (!ridden || !ZqUnitData::HasWeapon(UnitPart::Shoulder, ridden->Parts[UnitPart::Shoulder])))
        return false;
    Units.WeaponPart = part == UnitPart::Shoulder ? UnitPart::Shoulder : UnitPart::Arms;
    if (ZqWorldView* world = _context.World()) {
        const Handle<CharacterView> avatar = world->Avatar();
        if (CharacterRig* rig = avatar ? avatar->Rig().Get() : nullptr)
            CharacterFactory::SelectUnitWeapon(*rig, Units.WeaponPart == UnitPart::Shoulder);
    }
    return true;
}

float UnitFeature::UnitReach(const WorldEntity& target) const {
    const float range = ZqUnitData::WeaponRange(Units.WeaponPart, SelectedIndex());
    // The target's radius is added so that range counts to its edge: range 30 and radius 2 reach
    // 32. A weapon without range stays at 0 instead of reaching by the radius alone.
    return range > 0 ? range + target.Radius() : 0;
}

int UnitFeature::UnitDelayMs() const {
    return ZqUnitData::WeaponDelayMs(Units.WeaponPart, SelectedIndex()) + ExtraDelayMs;
}

// Zero means the attack may go on. This check can change state: an empty magazine is refilled from
// a spare pack on the spot, and AmmoRefusal is returned only if that fails.
int UnitFeature::UnitAmmoCheck() {
    ZqUnitSlot* ridden = Units.Ridden();
    if (!Units.Riding || !ridden) return 0;
    const int weapon = Units.WeaponPart == UnitPart::Shoulder ? 1 : 0;
    if (ZqUnitSlot::BulletFilled(ridden->Bullet[size_t(weapon)])) return 0;
    return UnitRefill(ridden->Slot, weapon) ? 0 : AmmoRefusal;
}

bool UnitFeature::UnitNoRounds() const {
    const ZqUnitSlot* ridden = Units.Ridden();
    // Unlike UnitAmmoCheck this only looks and never starts a refill. Weapon 0 is the arms and 1
    // the shoulder, as in the Bullet array.
    return Units.Riding && ridden && ridden->OutOfRounds(Units.WeaponPart == UnitPart::Shoulder ? 1 : 0);
}

// Uses the first filled spare pack. False covers a bad slot or weapon, no filled pack and a failed
// send, and in each case the magazine and packs stay unchanged.
bool UnitFeature::UnitRefill(int slot, int weapon) {
    if (slot < 0 || slot >= ZqUnitState::SlotCount || weapon < 0 || weapon > 1) return false;
    ZqUnitSlot& unit = Units.Slots[size_t(slot)];
    const auto spare = std::ranges::find_if(unit.Spare, ZqUnitSlot::BulletFilled);
    if (spare == unit.Spare.end()) return false;
    // The pack is sent by its position, so the third spare goes out as 2.
    const auto pack = static_cast<uint8_t>(spare - unit.Spare.begin());
    // The magazine changes only once the server has been told, or the two would count different rounds.
    if (!Send(ZqUnitWire::BuildBulletReplace(uint8_t(slot), pack, uint8_t(weapon)))) return false;
    // The whole word moves, kind and rounds together, and the pack is then emptied so that it
    // cannot be loaded twice.
    unit.Bullet[size_t(weapon)] = *spare;
    *spare = ZqUnitSlot::EmptyBullet;
    _context.App.Log.Info("unit", "{0} refill slot {1} weapon {2} from pack {3}", Op::unit_bullet_replace_request_clzo,
                          slot, weapon, pack);
    return true;
}

void UnitFeature::OnRounds(ByteView body) {
    ZqUnitSlot* ridden = Units.Ridden();
    using Rounds = _alter_unit_bullet_inform_zocl;
    if (!Holds(body, &Rounds::wLeftBullet) || !ridden) return;
    const Rounds left = DecodeRecord<Rounds>(body);
    // Part 0 is the arms; any higher value is taken as the shoulder, which keeps the index inside
    // the two magazines.
    const size_t weapon = std::min<size_t>(1, left.byPart);
    const uint16_t rounds = left.wLeftBullet;
    if (rounds != 0) {
        ridden->Bullet[weapon] = WithRounds(ridden->Bullet[weapon], rounds);
        return;
    }
    // Emptied before the refill, so without a spare pack it stays empty and the next UnitAmmoCheck
    // refuses the attack.
    ridden->Bullet[weapon] = ZqUnitSlot::EmptyBullet;
    UnitRefill(ridden->Slot, int(weapon));
}

bool UnitFeature::SendUnitAttack(const WorldEntity& target, uint8_t, uint16_t) {
    if (!Units.Riding || _looks.RidingClip()) return false;
    ZqAttackLoop& loop = _context.Combat.Loop;
    // The next number is sent but stored only after success. With a count of 7 the request carries
    // 8, and a failed send leaves 7, so the next try uses 8 again.
    const uint32_t count = loop.AttackCount + 1;
    const uint8_t weapon = Units.WeaponPart == UnitPart::Shoulder ? 1 : 0;
    if (!Send(ZqUnitWire::BuildAttack(count, AttackTargetKind(target), weapon, target.Index))) return false;
    loop.AttackCount = count;
    ++UnitAttacksSent;
    if (LocalPlayer* local = _context.Local()) local->FaceTo(target.Pos);
    if (ZqWorldView* world = _context.World()) {
        // The blow is shown only for a target the world model still knows; the attack counts as
        // sent either way.
        if (const EntityRef shown = _context.Model.TryGet(target.Kind, target.Serial))
            world->Blows.UnitAttackSent(shown);
    }
    return true;
}

std::optional<Bytes> UnitFeature::UnitThrowFrame(uint8_t kind, uint16_t index, uint32_t serial,
                                                 uint8_t attackSerial) const {
    // No value on foot tells the caster that there is no unit frame for this throw.
    if (!Units.Riding) return std::nullopt;
    return ZqUnitWire::BuildThrow(kind, index, serial, attackSerial);
}

// Gives current and maximum in pairs: hit points first, booster third, with the second and fourth
// pairs zero. An empty list means no unit is ridden.
std::vector<int> UnitFeature::UnitGauges() const {
    const ZqUnitSlot* ridden = Units.Ridden();
    if (!FeatureOn() || !ridden) return {};
    // Hit points are unsigned 32-bit on the wire, so 3000000000 is capped at 2147483647 instead of
    // turning negative.
    const int hp = static_cast<int>(std::min<uint32_t>(Units.Hp, INT32_MAX));
    // At least 1, so a frame without a listed maximum does not give the gauge a zero to divide by.
    const int hpMax = std::max(1, ZqUnitData::FrameHp(ridden->Frame));
    const int booster = ridden->Booster;
    const int boosterMax = ZqUnitData::BoosterMax(ridden->Parts[UnitPart::Back]);
    return {hp, hpMax, 0, 0, booster, boosterMax, 0, 0};
}

bool UnitFeature::UnitMoveLocked() const {
    return FeatureOn() && _looks.MoveLocked();
}

// Ends a run the unit cannot keep up. A booster with charge lets it go on, an empty one stops it
// silently, and a unit without a booster stops it with a message.
void UnitFeature::TickRunning() {
    const ZqUnitSlot* ridden = Units.Ridden();
    LocalPlayer* local = _context.Local();
    if (!ridden || !local || local->Mode != MoveType::Run) return;
    const int boosterMax = ZqUnitData::BoosterMax(ridden->Parts[UnitPart::Back]);
    if (boosterMax >= 1 && ridden->Booster != 0) return;
    if (local->ToggleRun() && boosterMax < 1) _context.Say(ZqStep3Data::Text(TextNoBooster));
}

// The frame.

void UnitFeature::TickUnits() {
    if (!FeatureOn()) return;
    EnsureUnitHooks();
    // Checked every frame because the local player may appear after this feature, and a new one
    // needs its own override.
    if (LocalPlayer* local = _context.Local(); local && !local->SpeedOverride) {
        local->SpeedOverride = [this] {
            const ZqUnitSlot* ridden = Units.Ridden();
            const LocalPlayer* avatar = _context.Local();
            // Zero stands for no unit speed, on foot or without an avatar.
            if (!ridden || !avatar) return 0.0f;
            // The faster speed needs both run mode and booster charge, so it drops as soon as the
            // charge is gone, even before TickRunning changes the mode.
            const bool run = avatar->Mode == MoveType::Run && ridden->Booster != 0;
            return ZqUnitData::Speed(ridden->Frame, ridden->Parts, run);
        };
    }
    TickUnitBoarding();
    _looks.TickClips();
    TickRunning();
    _looks.RefreshBoard();
}

// The delivery's answer puts the unit out; its money and refusal are the workshop's.
void UnitFeature::OnDelivered(ByteView body) {
    using Delivery = _unit_delivery_result_zocl;
    if (!Holds(body, &Delivery::dwLeftDalant)) return;
    const Delivery delivery = DecodeRecord<Delivery>(body);
    // A refusal changes nothing here, so a unit already out keeps its slot and serial.
    if (delivery.byRetCode != 0) return;
    // An index outside the slots leaves the delivered slot as it was, but the serial is still
    // taken, and that alone is enough for UnitReturn to ask.
    if (delivery.bySlotIndex < ZqUnitState::SlotCount) Units.DeliveredSlot = delivery.bySlotIndex;
    Units.ParkedSerial = delivery.dwParkingUnitSerial;
    _context.App.Log.Info("unit", "{0} delivered slot {1} as unit {2}", Op::unit_delivery_result_zocl,
                          delivery.bySlotIndex, Units.ParkedSerial);
}

}  // namespace zq
