/*
 * Runs the automatic attack: each frame it checks whether the avatar may strike, whether the
 * target is within reach and whether the delay since the last blow has passed. Tick drives this,
 * and either returns a point to walk to, waits, or calls Strike to send one blow. Reach and delay
 * come from the item tables, the worn parts in the combat model and optional callbacks that add
 * effects or replace a rule. Attacking and Target belong to the combat model and may change during
 * any callback.
 */
#include "Game/Combat/ZqAttackLoop.h"

#include <cmath>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/World/ZqGameFeed.h"

namespace zq {
namespace {

constexpr size_t WeaponSlot = 6;
// 2400 is 2048 + 256 + 64 + 32, that is bits 11, 8, 6 and 5.
constexpr int RangedMask = 2400;  // weapon types 5, 6, 8 and 11
constexpr int AreaAttackType = 4;
constexpr float ApproachInside = 2;
constexpr int64_t ApproachLogEveryMs = 2000;
constexpr int64_t MinuteMs = 60000;
constexpr float ServerRuleBase = 40;

// A callback that is not set answers with 0 or false, so hooks are optional and mean no change by
// default.
template <class R, class... Args>
R Ask(const std::function<R(Args...)>& function, Args... args) {
    return function ? function(args...) : R{};
}

}  // namespace

namespace ZqMeleeRules {

// Adds the Speed of the parts in slots 0 to 6 to the base delay; slot 7 does not count. Empty
// slots and unknown items add nothing, and the sum does not go below 0.
int GeneralAttackDelayMs(const std::array<uint16_t, 8>* codes, const SpeedLookup& lookup) {
    if (codes == nullptr) return BaseDelayMs;
    int delay = BaseDelayMs;
    for (int slot = 0; slot <= 6; ++slot) {
        const uint16_t code = (*codes)[slot];
        if (code == 0xFFFF) continue;
        if (lookup) {
            delay += lookup(slot, code).value_or(0);
        } else if (const ItemDef* def = ZqStep3Data::ItemOf(static_cast<ServerItemTable>(slot), code)) {
            delay += def->Speed;
        }
    }
    return std::max(0, delay);
}

}  // namespace ZqMeleeRules

const ItemDef* ZqAttackLoop::WeaponDef() const {
    const uint16_t code = _combat.SelfEquip[WeaponSlot];
    if (code == 0xFFFF || !ZqStep3Data::ItemsReady()) return nullptr;
    return ZqStep3Data::ItemOf(ServerItemTable::Weapon, code);
}

// Returns -1 without a known weapon, which the range rules then treat as melee.
int ZqAttackLoop::WeaponType() const {
    const ItemDef* def = WeaponDef();
    return def != nullptr ? def->WeaponType : -1;
}

bool ZqAttackLoop::RangedClass(int type) {
    // The bounds come first, because a shift by -1 is undefined. For type 8, 2400 >> 8 is 9, which
    // is odd, so it is ranged; for type 7 it is 18, so it is not.
    return type >= 0 && type < 12 && ((RangedMask >> type) & 1) != 0;
}

// A NaN must not get through: it would make the test of distance against reach false, and blows
// would go out at any distance.
float ZqAttackLoop::Plus(int index) const {
    const float value = Ask(RangePlus, index);
    return std::isfinite(value) ? value : 0;
}

int ZqAttackLoop::GenIndex(int type) const {
    if (type == LauncherType) return PlusLauncherRange;
    return RangedClass(type) ? PlusGenRangeRanged : PlusGenRangeMelee;
}

float ZqAttackLoop::TargetHalfWidth(const WorldEntity* target) const {
    if (target == nullptr) return 0;
    if (target->Kind != ObjKind::Monster) return target->Radius();
    const float width = target->Width();
    // Converting a NaN or infinity to an integer is undefined, so those end here.
    if (!std::isfinite(width)) return 0;
    // Just the whole part modulo 256 counts: a width of 300 gives 44 and thus a half width of 22.
    return static_cast<float>(static_cast<int64_t>(width) % 256) / 2;
}

// Takes the first rule that yields a positive reach: the override, then the weapon range from the
// tables, then the model's plain Range with the target's radius less a margin.
float ZqAttackLoop::Reach(const WorldEntity* target) const {
    if (ReachOverride && target != nullptr) {
        const float reach = ReachOverride(*target);
        if (reach > 0) return reach;
    }
    if (!LegacyApproach) {
        const float g = ZqStep3Data::GeneralAttackRange(_combat.RaceSex, _combat.SelfEquip[WeaponSlot]);
        if (g > 0) return g + ExtraRange + Plus(GenIndex(WeaponType())) + TargetHalfWidth(target);
    }
    return _combat.Range + ExtraRange + (target != nullptr ? target->Radius() : 0) - RangeMargin;
}

float ZqAttackLoop::SfReach(const SfDef* sf, int level, const WorldEntity* target) const {
    if (sf == nullptr) return Reach(target);
    // The grade check also guards the index into AreaSfRange. These skills have a fixed reach that
    // ignores the target's size.
    if (sf->Attack && sf->AttackTypeAt(level) == AreaAttackType && sf->Grade >= 0 && sf->Grade <= 3) {
        return AreaSfRange[sf->Grade];
    }
    if (sf->Type == SfDef::ForceType) return TargetHalfWidth(target) + sf->Range + Plus(PlusForceRange);
    if (!LegacyApproach) {
        const float g = ZqStep3Data::GeneralAttackRange(_combat.RaceSex, _combat.SelfEquip[WeaponSlot]);
        if (g > 0) {
            const int type = WeaponType();
            const int index = type == LauncherType ? PlusLauncherRange
                              : RangedClass(type)  ? PlusSkillRangeRanged
                                                   : PlusSkillRangeMelee;
            return TargetHalfWidth(target) + Plus(index) + g + sf->Range + ExtraRange;
        }
    }
    // A skill without a range of its own falls back to the model's Range.
    return (sf->Range > 0 ? sf->Range : _combat.Range) + (target != nullptr ? target->Radius() : 0);
}

int ZqAttackLoop::EffectDelayMs() const {
    const float v = Ask(DelayPlus);
    if (v == 0 || !std::isfinite(v)) return 0;
    const int limit =
        ZqStep3Data::ItemsReady() ? ZqMeleeRules::GeneralAttackDelayMs(&_combat.SelfEquip) : ZqMeleeRules::BaseDelayMs;
    // A bonus can cancel the weapon delay but not turn it negative: with a delay of 1500, an
    // effect of -2000 counts as -1500, and GeneralDelayMs is left with the send margin.
    return std::max(-limit, static_cast<int>(v));
}

int ZqAttackLoop::GeneralDelayMs() const {
    const int base = ZqStep3Data::ItemsReady() ? ZqMeleeRules::GeneralAttackDelayMs(&_combat.SelfEquip) + SendMarginMs
                                               : AttackDelayMs;
    return base + EffectDelayMs();
}

glm::vec3 ZqAttackLoop::ApproachPoint(glm::vec3 from, glm::vec3 to, float reach) {
    const float dx = to.x - from.x;
    const float dz = to.z - from.z;
    const float n = std::sqrt(dx * dx + dz * dz);
    // Too close to have a direction; dividing by this length would give useless coordinates.
    if (n < 0.001f) return from;
    // Stops slightly inside the reach. At distance 100 with reach 40, k is 0.62, which leaves 38
    // to the target.
    const float k = std::max(0.0f, n - reach + ApproachInside) / n;
    return {from.x + dx * k, to.y, from.z + dz * k};
}

// A comparison figure for the approach log; Tick decides by Reach. It is -1 when it cannot be
// worked out.
float ZqAttackLoop::ServerRuleRange(const WorldEntity* target) const {
    if (target == nullptr || !ZqStep3Data::ItemsReady()) return -1;
    float w = ServerRuleBase;
    int index = PlusGenRangeMelee;
    if (const ItemDef* weapon = WeaponDef()) {
        w = weapon->Range < 0 ? ServerRuleBase : std::trunc(weapon->Range + ServerRuleBase);
        index = GenIndex(weapon->WeaponType);
    }
    return target->Radius() + w + (RangePlus ? Plus(index) : 0);
}

std::optional<glm::vec3> ZqAttackLoop::Tick(glm::vec3 self) {
    // A copy: the callbacks below may change the selection while this frame still works on its target.
    const EntityRef target = _combat.Target;
    if (!_combat.Attacking || !target) return std::nullopt;
    // Ends the attack for good, whereas the waits below leave Attacking set and try again next
    // frame.
    if (_combat.Dead || target->Dead || !_combat.World().Contains(target.get())) {
        _combat.Attacking = false;
        return std::nullopt;
    }
    if (Ask(CannotAct)) return ++ActionWaits, std::nullopt;
    if (_combat.MotionBusy && _combat.MotionBusy()) return ++MotionWaits, std::nullopt;
    if (Ask(HoldBlows)) return ++HeldWaits, std::nullopt;
    // The callback's nonzero answer is the id of the text to show.
    if (const int refusal = Ask(AmmoCheck); refusal != 0) {
        _combat.Message(ZqStep3Data::Text(refusal));
        _combat.Attacking = false;
        return std::nullopt;
    }

    const float d = ZqCoords::DistXZ(self, target->Pos);
    float reach = Reach(target.get());
    const float blocked = BlockedWithin ? BlockedWithin(*target) : 0;
    // Within the blocked distance no blow is possible, so the reach is raised just past it: reach
    // 50 and blocked 60 give 61.
    if (blocked > 0) reach = std::max(reach, blocked + 1);
    if (d > reach) {
        LogApproach(*target, self, d, reach, blocked);
        if (NoApproach) return std::nullopt;
        return LegacyApproach ? target->Pos : ApproachPoint(self, target->Pos, reach);
    }

    // Back in reach, so the next approach starts its log timer anew.
    _approachSince = -1;
    const int64_t now = _combat.NowMs();
    const int overridden = Ask(DelayOverride);
    const int delay = overridden >= 1 ? overridden : GeneralDelayMs();
    if (now - _lastAttackMs < delay) return std::nullopt;
    if (Ask(SfHoldMs) > 0) return ++SfHoldWaits, std::nullopt;
    if (Ask(SelfMoving)) {
        if (StopSelf) StopSelf();
        // If the avatar is still moving after the stop, the blow waits for a later frame.
        if (Ask(SelfMoving)) return std::nullopt;
        // Halting may end the attack or pick another target; the blow is then not this frame's to send.
        if (!_combat.Attacking || _combat.Target != target) return std::nullopt;
    }
    Strike(target, now);
    return std::nullopt;
}

void ZqAttackLoop::Strike(const EntityRef& target, int64_t now) {
    // Stamped before sending, so a general attack that fails to go out also waits the full delay.
    _lastAttackMs = now;
    const uint8_t kind = target->WireKind != WorldEntity::NoWire ? target->WireKind
                         : target->Kind == ObjKind::Player       ? 0
                                                                 : 1;
    const uint8_t part = static_cast<uint8_t>(std::uniform_int_distribution<int>(0, 4)(PartRng));
    const uint16_t bullet = Bullet ? Bullet() : 0xFFFF;
    if (SiegeAttack) {
        if (SiegeAttack(*target, part, bullet)) {
            ++AttacksSent;
            if (GeneralSent) GeneralSent(now);
            if (!_combat.AutoAttack) _combat.Attacking = false;
        } else {
            // A siege attack that was not sent gives the stamp back, so it can be tried again next
            // frame.
            _lastAttackMs = LongAgoMs;
        }
        return;
    }
    if (_combat.Send) {
        // Raised before the frame is built, so a failed send uses up a number too.
        ++AttackCount;
        const Bytes frame =
            ZqGameFeed::BuildAttackGen(AttackCount, static_cast<CombatKind>(kind), target->Index, part, bullet);
        if (_combat.Send(frame)) {
            ++AttacksSent;
            if (GeneralSent) GeneralSent(now);
            _combat.AttackSent.Emit(target, part);
        }
    }
    // Without AutoAttack one try ends the attack, even if nothing was sent.
    if (!_combat.AutoAttack) _combat.Attacking = false;
}

void ZqAttackLoop::LogApproach(const WorldEntity& t, glm::vec3 self, float d, float reach, float blocked) {
    const int64_t now = _combat.NowMs();
    // The first frame of an approach, or a change of target, just starts the timer; a line follows
    // after two seconds at the earliest.
    if (_approachSince < 0 || _approachSerial != t.Serial) {
        _approachSince = now;
        _approachNextLog = now + ApproachLogEveryMs;
        _approachSerial = t.Serial;
        return;
    }
    if (now < _approachNextLog) return;
    _approachNextLog = now + ApproachLogEveryMs;
    // The limit per minute counts from the first line of each window, and a new window opens once
    // 60000 ms have passed.
    if (now - _approachMinute > MinuteMs - 1) {
        _approachMinute = now;
        _approachMinuteCount = 0;
    }
    if (_approachMinuteCount >= ApproachLogPerMinute) return;
    ++_approachMinuteCount;

    // Without a position from the server, this and the drift read -1.
    const float server = t.HasNet ? ZqCoords::DistXZ(self, t.NetPos) : -1;
    const float drift = t.HasNet ? ZqCoords::DistXZ(t.Pos, t.NetPos) : -1;
    const bool serverWalks = t.HasNet && ZqCoords::DistXZ(t.NetPos, t.NetTarget) > 0.5f;
    const std::string info = SelfMoveInfo ? " " + SelfMoveInfo() : std::string();
    LastApproachLog = Format("[zq blow] approach {0} {1} serial {2} for {3:0.0} s: drawn {4:0.0} server {5:0.0} ",
                             static_cast<int>(t.Kind), t.Name, t.Serial,
                             static_cast<double>(now - _approachSince) / 1000, d, server) +
                      Format("(drawn-server {0:0.0}), reach {1:0.0} (blocked {2:0.0}), server rule {3:0.0}, ", drift,
                             reach, blocked, ServerRuleRange(&t)) +
                      Format("target walks drawn {0} server {1}, avatar moving {2}{3}", t.Moving ? 1 : 0,
                             serverWalks ? 1 : 0, Ask(SelfMoving) ? 1 : 0, info);
    ++ApproachLogs;
    // The text is kept in LastApproachLog and counted even when console output is off.
    if (ApproachLog) Console::Info(LastApproachLog);
}

}  // namespace zq
