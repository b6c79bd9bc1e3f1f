#include "App/Features/UnitFeature.h"

#include <algorithm>
#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Play/AvatarDress.h"
#include "App/Play/EffectHooks.h"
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
#include "Protocol/Position.h"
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

constexpr ZqOp DeliveryResult{23, 14};

float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

uint32_t WithRounds(uint32_t word, uint16_t rounds) {
    return (word & 0xFFFF) | uint32_t(rounds) << 16;
}

int8_t Code(ByteView body) {
    return body.empty() ? -1 : int8_t(body[0]);
}

}  // namespace

UnitFeature::UnitFeature(LoginContext& context, EffectHooks& effects, ItemUseFeature& items, VehiclePolicy& vehicle,
                         AvatarDress& dress)
    : ZoneOpen([&context] { return context.Session.Zone != nullptr; }),
      _context(context),
      _effects(effects),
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
        return app.Interceptors.Clicked && UnitClicked(app.Interceptors.Clicked, app.Interceptors.ClickedCtrl);
    });
    // The effect hooks live for the run: the next login's units take them over before this login is gone, so the
    // hook asks through a token and is never cleared from here.
    _effects.Riding = [self = std::weak_ptr<UnitFeature*>(_self)] {
        const auto alive = self.lock();
        return alive && (*alive)->Units.Riding;
    };
    _items.RidingUnitHook = [this] { return Units.Riding; };
    context.Wiring += app.Queries.Add(Query::RidingUnit, [this] { return FeatureOn() && Units.Riding; });
    _items.UnitDeliveredHook = [this] { return Units.DeliveredSlot >= 0; };
    _vehicle.SetRider({.Riding = [this] { return FeatureOn() && Units.Riding; },
                       .Reach = [this](const WorldEntity& target) { return UnitReach(target); },
                       .DelayMs = [this] { return UnitDelayMs(); },
                       .Ammo = [this] { return UnitAmmoCheck(); },
                       .Attack = [this](const WorldEntity& target, uint8_t part,
                                        uint16_t bullet) { return SendUnitAttack(target, part, bullet); },
                       .ClipPlays = [this] { return UnitMoveLocked(); },
                       .NoRounds = [this] { return UnitNoRounds(); }});
    EnsureUnitHooks();
}

UnitFeature::~UnitFeature() {
    _items.RidingUnitHook = nullptr;
    _items.UnitDeliveredHook = nullptr;
    _vehicle.SetRider({});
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
    return _context.Step3.Send && _context.Step3.Send(frame);
}

void UnitFeature::UnitSay(int32_t text, int code) {
    if (text == 0) return;
    const std::vector<TextTemplates::Argument> args{std::to_string(code)};
    const std::string line = TextTemplates::UseFmt(ZqStep3Data::Text(text), &args);
    if (!line.empty()) _context.Say(line);
}

void UnitFeature::EnsureUnitHooks() {
    if (!FeatureOn() || _hooked) return;
    _hooked = true;
    if (ZqHud* hud = _context.Hud(); hud && !hud->Login().GaugeOverride) {
        std::weak_ptr<UnitFeature*> self = _self;
        hud->SetGaugeOverride([self] {
            const auto alive = self.lock();
            return alive ? (*alive)->UnitGauges() : std::vector<int>{};
        });
    }
    _context.Step3.Casting.UnitThrow = [this](CombatKind kind, uint16_t index, uint32_t serial, uint8_t attack) {
        return UnitThrowFrame(static_cast<uint8_t>(kind), index, serial, attack);
    };
}

bool UnitFeature::OnUnitPacket(ZqOp op, ByteView body) {
    if (!FeatureOn()) {
        if (op == ZqOp{3, 14}) ZqUnitWire::ParseDownload(body, Units);
        return false;
    }
    EnsureUnitHooks();
    const size_t n = body.size();
    const auto slotOk = [&](size_t need) { return n >= need && body[0] < ZqUnitState::SlotCount; };
    switch (op.Key()) {
        case ZqOp{3, 14}.Key(): ZqUnitWire::ParseDownload(body, Units); return false;
        case ZqOp{3, 21}.Key():
        case ZqOp{4, 16}.Key(): {
            ZqUnitWire::Parked parked;
            const bool create = op == ZqOp{3, 21};
            if (create ? ZqUnitWire::ParseCreate(body, parked) : ZqUnitWire::ParseFix(body, parked))
                _looks.UnitAppear(parked, create);
            return true;
        }
        case ZqOp{3, 29}.Key(): _looks.OnUnitGone(body); return true;
        case ZqOp{3, 35}.Key(): _looks.OnRide(body); return true;
        case ZqOp{5, 10}.Key():
            if (_looks.OnAttackResult(body)) ++UnitResults;
            return true;
        case ZqOp{5, 22}.Key(): OnRounds(body); return true;
        case ZqOp{5, 23}.Key():
            if (n < 5) return true;
            Units.Hp = ByteReader(body).U32At(1);
            if (body[0] < ZqUnitState::SlotCount) Units.Slots[body[0]].Gauge = Units.Hp;
            return true;
        case ZqOp{17, 103}.Key():
        case ZqOp{17, 104}.Key():
            if (op == ZqOp{17, 103} && n > 0 && body[0] != 0)
                _context.Say(ZqLang::F(TextAttackFailed, "Attack failed (%d)", std::to_string(body[0])));
            _context.App.Log.Info("unit", "({0},{1}) special shell {2}", op.Type, op.Sub, Code(body));
            return false;
        case DeliveryResult.Key(): OnDelivered(body); return false;
        case ZqOp{23, 16}.Key(): OnReturned(body); return true;
        case ZqOp{23, 18}.Key(): OnTake(body); return true;
        case ZqOp{23, 20}.Key(): OnLeft(body); return true;
        case ZqOp{23, 21}.Key(): ZqUnitWire::ParseAlterFee(body, &Units); return true;
        case ZqOp{23, 24}.Key():
            if (n >= 1 && body[0] == 0) _context.Say(ZqStep3Data::Text(TextBoosterDone));
            return true;
        case ZqOp{23, 25}.Key():
            if (slotOk(3)) Units.Slots[body[0]].Booster = ByteReader(body).U16At(1);
            return true;
        case ZqOp{23, 26}.Key(): OnDestroyed(body); return true;
        case ZqOp{23, 27}.Key(): OnKept(body); return true;
        default: return false;
    }
}

// Boarding.

bool UnitFeature::UnitClicked(const EntityRef& e, bool ctrl) {
    if (!FeatureOn() || !e || e->Kind != ObjKind::Unit) return false;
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
                                              units.UnitBoard(units._context.Model.TryGet(ObjKind::Unit, serial));
                                          }},
                                         {MenuUnit, nullptr},
                                         {MenuReturn, [self] {
                                              if (const auto alive = self.lock()) (*alive)->UnitReturn();
                                          }}});
    return true;
}

bool UnitFeature::UnitBoard(const EntityRef& e) {
    LocalPlayer* local = _context.Local();
    if (!FeatureOn() || !e || !local || !ZoneOpen() || _context.Combat.Dead || Units.Riding || Units.TakePending)
        return false;
    if (Flat(local->Pos, e->Pos) > TakeApproach) {
        _boardSerial = e->Serial;
        _boardSince = Now();
        local->MoveTo(ZqAttackLoop::ApproachPoint(local->Pos, e->Pos, TakeApproach));
        _context.App.Log.Info("unit", "walking to unit {0} to board", e->Serial);
        return true;
    }
    _boardSerial = 0;
    return UnitTake(*e);
}

void UnitFeature::TickUnitBoarding() {
    if (_boardSerial == 0) return;
    const EntityRef unit = _context.Model.TryGet(ObjKind::Unit, _boardSerial);
    LocalPlayer* local = _context.Local();
    if (!unit || !local || Units.Riding || Now() - _boardSince > BoardGiveUpSeconds) {
        _boardSerial = 0;
        return;
    }
    if (Flat(local->Pos, unit->Pos) <= BoardArrival) {
        _boardSerial = 0;
        UnitTake(*unit);
        return;
    }
    // The walk has not begun while its route is still being planned.
    if (!local->Moving() && !local->Planning() && !local->Searching()) _boardSerial = 0;
}

bool UnitFeature::UnitTake(const WorldEntity& e) {
    LocalPlayer* local = _context.Local();
    if (!local) return false;
    if (local->Mode == MoveType::Run) {
        local->ToggleRun();
        _unitSavedRun = true;
    } else {
        _unitSavedRun = local->Flying();
    }
    CombatModel& combat = _context.Combat;
    if (combat.CombatMode) combat.SetCombatMode(false, true);
    combat.StopAttack();
    local->Pos.x = e.Pos.x;
    local->Pos.z = e.Pos.z;
    local->StopHere();
    const float yaw = glm::radians(e.Yaw);
    local->FaceTo({e.Pos.x - std::sin(yaw) * 10, local->Pos.y, e.Pos.z - std::cos(yaw) * 10});
    if (!Send(ZqUnitWire::BuildTake())) return false;
    Units.TakePending = true;
    ++UnitBoardRequests;
    _context.App.Log.Info("unit", "(23,17) take {0} (saved run {1})", e.Serial, _unitSavedRun);
    return true;
}

void UnitFeature::OnTake(ByteView body) {
    ++UnitPackets;
    Units.TakePending = false;
    const int code = body.empty() ? 0 : body[0];
    if (code != 0) return UnitSay(ZqUnitWire::ResultText(code), code);
    Units.Riding = true;
    Units.WeaponPart = UnitPart::Arms;
    if (const ZqUnitSlot* ridden = Units.Ridden()) {
        Units.Hp = ridden->Gauge;
        _looks.StartRidingClip(*ridden);
    } else {
        Units.Hp = 0;
    }
    _vehicle.ApplySiegeCombat();
    _looks.ShowBoard(true);
    if (ZqHud* hud = _context.Hud(); hud && hud->LinkBar) hud->LinkBar->Show(false);
    _context.App.Log.Info("unit", "(23,18) riding slot {0}", Units.DeliveredSlot);
}

// Leaving and returning.

bool UnitFeature::UnitLeave() {
    LocalPlayer* local = _context.Local();
    if (!Units.Riding || Units.LeavePending || !local || _looks.RidingClip()) return false;
    if (!Send(ZqUnitWire::BuildLeave(WireCoordinate(local->Pos.x), WireCoordinate(local->Pos.y),
                                     WireCoordinate(local->Pos.z))))
        return false;
    Units.LeavePending = true;
    _context.App.Log.Info("unit", "(23,19) leave");
    return true;
}

void UnitFeature::OnLeft(ByteView body) {
    ++UnitPackets;
    Units.LeavePending = false;
    const int code = body.empty() ? 0 : body[0];
    if (code != 0) return UnitSay(ZqUnitWire::ResultText(code), code);
    UnitOff(true);
    _context.App.Log.Info("unit", "(23,20) left the unit");
}

void UnitFeature::UnitOff(bool restoreMode) {
    const bool wasRiding = Units.Riding;
    Units.Riding = false;
    _looks.StopRidingClip();
    _looks.ShowBoard(false);
    if (ZqHud* hud = _context.Hud(); hud && hud->LinkBar) hud->LinkBar->Show(true);
    _vehicle.ApplySiegeCombat();
    if (wasRiding) {
        Redress();
        LocalPlayer* local = _context.Local();
        if (restoreMode && _unitSavedRun && local && local->Mode == MoveType::Walk) local->ToggleRun();
    }
    _unitSavedRun = false;
}

void UnitFeature::Redress() {
    if (ZqWorldView* world = _context.World()) world->RedressAvatar(_context.Combat);
}

bool UnitFeature::UnitReturn() {
    if (Units.DeliveredSlot < 0 && Units.ParkedSerial == 0) {
        _context.Say(ZqStep3Data::Text(TextNotOut));
        return false;
    }
    _context.App.Log.Info("unit", "(23,15) return");
    return Send(ZqUnitWire::BuildReturn());
}

void UnitFeature::OnReturned(ByteView body) {
    if (body.empty()) return;
    if (body[0] != 0) return UnitSay(ZqUnitWire::ResultText(body[0]), body[0]);
    UnitOff(false);
    Units.DeliveredSlot = -1;
    Units.ParkedSerial = 0;
    if (body.size() >= 9) _context.Step3.OnMoney(_context.Step3.Gold, ByteReader(body).U32At(5));
}

void UnitFeature::OnDestroyed(ByteView body) {
    if (body.empty() || body[0] >= ZqUnitState::SlotCount) return;
    Units.Slots[body[0]].Frame = NoFrame;
    if (body[0] == Units.DeliveredSlot) {
        UnitOff(false);
        Units.DeliveredSlot = -1;
        Units.ParkedSerial = 0;
    }
    _context.Say(ZqStep3Data::Text(TextDestroyed));
}

void UnitFeature::OnKept(ByteView body) {
    if (body.empty() || body[0] >= ZqUnitState::SlotCount) return;
    if (body[0] == Units.DeliveredSlot && !Units.Riding) {
        Units.DeliveredSlot = -1;
        Units.ParkedSerial = 0;
    }
    if (body.size() >= 5) {
        const uint32_t fee = ByteReader(body).U32At(1);
        Step3Model& step3 = _context.Step3;
        step3.OnMoney(step3.Gold, step3.Rizazi > fee ? step3.Rizazi - fee : 0);
    }
    _context.Say(ZqStep3Data::Text(TextKept));
}

// Riding.

uint8_t UnitFeature::SelectedIndex() const {
    const ZqUnitSlot* ridden = Units.Ridden();
    if (!ridden) return UnitPart::NoPart;
    return ridden->Parts[Units.WeaponPart == UnitPart::Shoulder ? UnitPart::Shoulder : UnitPart::Arms];
}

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
    return range > 0 ? range + target.Radius() : 0;
}

int UnitFeature::UnitDelayMs() const {
    return ZqUnitData::WeaponDelayMs(Units.WeaponPart, SelectedIndex()) + ExtraDelayMs;
}

int UnitFeature::UnitAmmoCheck() {
    ZqUnitSlot* ridden = Units.Ridden();
    if (!Units.Riding || !ridden) return 0;
    const int weapon = Units.WeaponPart == UnitPart::Shoulder ? 1 : 0;
    if (ZqUnitSlot::BulletFilled(ridden->Bullet[size_t(weapon)])) return 0;
    return UnitRefill(ridden->Slot, weapon) ? 0 : AmmoRefusal;
}

bool UnitFeature::UnitNoRounds() const {
    const ZqUnitSlot* ridden = Units.Ridden();
    return Units.Riding && ridden && ridden->OutOfRounds(Units.WeaponPart == UnitPart::Shoulder ? 1 : 0);
}

bool UnitFeature::UnitRefill(int slot, int weapon) {
    if (slot < 0 || slot >= ZqUnitState::SlotCount || weapon < 0 || weapon > 1) return false;
    ZqUnitSlot& unit = Units.Slots[size_t(slot)];
    const auto spare = std::ranges::find_if(unit.Spare, ZqUnitSlot::BulletFilled);
    if (spare == unit.Spare.end()) return false;
    const auto pack = static_cast<uint8_t>(spare - unit.Spare.begin());
    // The magazine changes only once the server has been told, or the two would count different rounds.
    if (!Send(ZqUnitWire::BuildBulletReplace(uint8_t(slot), pack, uint8_t(weapon)))) return false;
    unit.Bullet[size_t(weapon)] = *spare;
    *spare = ZqUnitSlot::EmptyBullet;
    _context.App.Log.Info("unit", "(23,23) refill slot {0} weapon {1} from pack {2}", slot, weapon, pack);
    return true;
}

void UnitFeature::OnRounds(ByteView body) {
    ZqUnitSlot* ridden = Units.Ridden();
    if (body.size() < 3 || !ridden) return;
    const size_t weapon = std::min<size_t>(1, body[0]);
    const uint16_t rounds = ByteReader(body).U16At(1);
    if (rounds != 0) {
        ridden->Bullet[weapon] = WithRounds(ridden->Bullet[weapon], rounds);
        return;
    }
    ridden->Bullet[weapon] = ZqUnitSlot::EmptyBullet;
    UnitRefill(ridden->Slot, int(weapon));
}

bool UnitFeature::SendUnitAttack(const WorldEntity& target, uint8_t, uint16_t) {
    if (!Units.Riding || _looks.RidingClip()) return false;
    ZqAttackLoop& loop = _context.Combat.Loop;
    const uint32_t count = loop.AttackCount + 1;
    const uint8_t weapon = Units.WeaponPart == UnitPart::Shoulder ? 1 : 0;
    if (!Send(ZqUnitWire::BuildAttack(count, AttackTargetKind(target), weapon, target.Index))) return false;
    loop.AttackCount = count;
    ++UnitAttacksSent;
    if (LocalPlayer* local = _context.Local()) local->FaceTo(target.Pos);
    if (ZqWorldView* world = _context.World()) {
        if (const EntityRef shown = _context.Model.TryGet(target.Kind, target.Serial))
            world->Blows.UnitAttackSent(shown);
    }
    return true;
}

std::optional<Bytes> UnitFeature::UnitThrowFrame(uint8_t kind, uint16_t index, uint32_t serial,
                                                 uint8_t attackSerial) const {
    if (!Units.Riding) return std::nullopt;
    return ZqUnitWire::BuildThrow(kind, index, serial, attackSerial);
}

std::vector<int> UnitFeature::UnitGauges() const {
    const ZqUnitSlot* ridden = Units.Ridden();
    if (!FeatureOn() || !ridden) return {};
    const int hp = static_cast<int>(std::min<uint32_t>(Units.Hp, INT32_MAX));
    const int hpMax = std::max(1, ZqUnitData::FrameHp(ridden->Frame));
    const int booster = ridden->Booster;
    const int boosterMax = ZqUnitData::BoosterMax(ridden->Parts[UnitPart::Back]);
    return {hp, hpMax, 0, 0, booster, boosterMax, 0, 0};
}

bool UnitFeature::UnitMoveLocked() const {
    return FeatureOn() && _looks.MoveLocked();
}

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
    if (LocalPlayer* local = _context.Local(); local && !local->SpeedOverride) {
        local->SpeedOverride = [this] {
            const ZqUnitSlot* ridden = Units.Ridden();
            const LocalPlayer* avatar = _context.Local();
            if (!ridden || !avatar) return 0.0f;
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
    if (body.size() < 15 || body[0] != 0) return;
    if (body[1] < ZqUnitState::SlotCount) Units.DeliveredSlot = body[1];
    Units.ParkedSerial = ByteReader(body).U32At(3);
    _context.App.Log.Info("unit", "(23,14) delivered slot {0} as unit {1}", body[1], Units.ParkedSerial);
}

}  // namespace zq
