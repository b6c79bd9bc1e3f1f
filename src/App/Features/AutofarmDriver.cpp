// The autofarm's driver: five decisions a second while the server reports the farm active.
#include <algorithm>
#include <cmath>

#include "App/Core/LoginContext.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "App/Features/PremiumFeature.h"
#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Siege/ZqSiegeState.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"

namespace zq {
namespace {

// These kind numbers match the ones AutofarmStartBlock derives from the stop reasons: 0 is HP, 1
// is FP and 2 is SP.
constexpr int PotionOrder[] = {0, 1, 2};

}  // namespace

// Height is left out, so every range in this driver is horizontal: from (0, 50, 0) to (3, 0, 4)
// the result is 5.
float AutofarmFeature::GroundDist(glm::vec3 a, glm::vec3 b) const {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// The combat model's MotionBusy is a callable that may be unset; an unset one counts as not busy.
bool AutofarmFeature::MotionBusy() const {
    const CombatModel& combat = _context.Combat;
    return combat.MotionBusy && combat.MotionBusy();
}

bool AutofarmFeature::CastPending() const {
    return _cast.CastWaiting();
}

// The monster is looked up by serial at each call instead of being held. The result can therefore
// be null while _afTarget is still set, once the monster has left the model; Decide clears the
// serial in that case. Serial 0 means no target.
EntityRef AutofarmFeature::AutofarmTarget() const {
    return _afTarget != 0 ? _context.Model.TryGet(ObjKind::Monster, _afTarget) : nullptr;
}

// The map holds the time of the last hit, so an entry stops counting by age alone and needs no
// removal when it grows old.
bool AutofarmFeature::AfAttackedMe(const ZqFarmEntity& e, double now) const {
    const auto found = _afAttackers.find(e.Serial);
    return found != _afAttackers.end() && now - found->second < AttackerMemory;
}

// Unlike _afAttackers, this map holds the time at which the mark ends, so the hold length is fixed
// when the entry is written.
bool AutofarmFeature::AfUnreachable(const ZqFarmEntity& e, double now) const {
    const auto found = _afUnreachable.find(e.Serial);
    return found != _afUnreachable.end() && found->second > now;
}

bool AutofarmFeature::AfAttackedLately(double now, double within) const {
    return std::ranges::any_of(_afAttackers, [&](const auto& entry) { return now - entry.second < within; });
}

bool AutofarmFeature::AfHeld(uint16_t code, double now) const {
    const auto found = _afHold.find(code);
    return found != _afHold.end() && found->second > now;
}

// A code without a hold gives minus infinity, which lies before every possible now, so a
// comparison needs no separate case for it.
double AutofarmFeature::AfHoldUntil(uint16_t code) const {
    const auto found = _afHold.find(code);
    return found != _afHold.end() ? found->second : -std::numeric_limits<double>::infinity();
}

// Housekeeping comes first because it must run when no play is on: the machine digest, the lapse
// of a pending request and the retry of a refused start. Only then do the play checks and the
// decision rate apply.
void AutofarmFeature::TickAutofarm() {
    const double now = Now();
    if (_af.Known()) SendMachineId();
    _af.ExpirePending(FarmPacing::PendingLapse);
    // The true marks a retry, so RequestAutofarmStart does not report it to the pacing as a start
    // by the player.
    if (_pacing.RetryDue(now)) RequestAutofarmStart(true);
    if (!_afPlaying) return;
    // Any of these conditions ends the play on this side only; EndAutofarmPlay posts no autofarm
    // stop. Decide relies on this check, as it dereferences the local player without testing it.
    if (!_af.Active || !_context.Local() || _context.Combat.Dead || !_context.MapReady()) {
        EndAutofarmPlay();
        return;
    }
    if (now < _afNextDecision) return;
    // The next time is counted from now and not from the time that was due, so a long frame costs
    // decisions instead of causing a burst of them.
    _afNextDecision = now + DecisionStep;
    Decide(now);
}

// Refilling _world invalidates the pointers that Snapshot and PickTarget returned, so they may be
// used only within the decision that took them.
void AutofarmFeature::TakeWorld() {
    _world.clear();
    for (const EntityRef& entity : _context.Model.Entities()) {
        if (entity && entity->Kind == ObjKind::Monster) _world.push_back(ZqFarmEntity::Of(*entity));
    }
}

// Matches by identity and gives a pointer into _world. It is null for a null entity and for one
// that TakeWorld did not copy, such as anything that is not a monster.
const ZqFarmEntity* AutofarmFeature::Snapshot(const WorldEntity* entity) const {
    if (!entity) return nullptr;
    for (const ZqFarmEntity& e : _world) {
        if (e.Entity == entity) return &e;
    }
    return nullptr;
}

// One decision goes down a list of priorities: stop conditions, potion, return to the zone, siege
// changes, target upkeep, buffs, loot, a new target, then approach or attack. A step that acts
// usually returns, and the next decision starts again from the top with fresh state, so moving a
// step changes what it takes precedence over.
void AutofarmFeature::Decide(double now) {
    ++Decisions;
    CombatModel& combat = _context.Combat;
    LocalPlayer& local = *_context.Local();
    ZqAutofarmSettings& s = AutofarmSettings();
    const ZqAutofarm::Zone* zone = _af.ZoneById(_af.SessionZone);
    const bool riding = IsRiding();
    // Boxes are not walked to while riding, nor while the premium's AutoLoot is on.
    const bool pickup = !riding && s.Pickup && !_premium.Premium.AutoLoot;
    // Free slots mean something only once the inventory has loaded; without that test a bag still
    // on its way could end the farm as full.
    const bool bagFull = _context.Step3.Inventory.InventoryLoaded && _context.Step3.Inventory.FreeBagSlot() < 0;
    _bag.Take(_context.Step3);
    const auto count = [this](int kind) { return _bag.Count(kind); };
    // The request ends the play, so the decision must return here; going on would pick a target
    // for a farm that is already over.
    if (const ZqAutofarm::LocalStop why = ZqAutofarmBrain::CheckStop(s, count, bagFull, pickup, riding, NoRounds());
        why != ZqAutofarm::LocalStop::None) {
        RequestAutofarmStop(why);
        return;
    }
    // Potions: at most one a decision, HP first.
    if (!riding && now >= _afPotionUntil) {
        const auto wanted = [&](int kind) {
            return ZqAutofarmBrain::NeedsPotion(FarmPoints(combat, kind), FarmMaxPoints(combat, kind), s.Pct(kind));
        };
        // The pause starts only when a potion was really used. If nothing was drunk, the next
        // decision may try again at once.
        if (const std::optional<FarmPotion> used = DrinkPotion(PotionOrder, wanted, _bag, _items, _context.Step3)) {
            _afPotionUntil = now + PotionPause;
            ++PotionsUsed;
            _context.App.Log.Info("autofarm", "potion kind {0} ({1}/{2} < {3}%): item {4}:{5} serial {6}", used->Kind,
                                  FarmPoints(combat, used->Kind), FarmMaxPoints(combat, used->Kind), s.Pct(used->Kind),
                                  int(used->Item->Table), used->Item->Index, used->Item->Serial);
        }
    }
    // Without a known session zone there is no place to fight or return to, so potions are all
    // that such a decision handles.
    if (!zone) return;

    HookAutofarmStep3();
    AfSiegeWatch(now);
    ZqSiegeState* siege = Siege();
    const bool deployed = siege && siege->Active();
    const glm::vec3 self = local.Pos;
    // The target goes first, so that its attack does not compete with the walk back. While the
    // siege state is active no walk is ordered: this decision asks for the end of the deployment,
    // and the walk follows in a later one, when the state is no longer active.
    if (ZqAutofarmBrain::MustReturn(zone, self)) {
        if (_afTarget != 0) DropAutofarmTarget();
        if (deployed) {
            if (siege->Phase == SiegePhase::Deploying || siege->Phase == SiegePhase::Deployed)
                AfSiegeOff("outside the zone");
        } else {
            AfWalk(ZqAutofarmBrain::ReturnPoint(*zone, self), now);
        }
        return;
    }
    // Between request and full deployment the driver waits: no target, cast or walk is started in
    // these phases.
    if (deployed && siege->Phase != SiegePhase::Deployed) return;

    TakeWorld();
    const auto plainUnreachable = [this, now](const ZqFarmEntity& e) { return AfUnreachable(e, now); };
    // A deployed character is not walked to its target by this driver, so a monster outside the
    // siege reach counts as unreachable, even without a mark in _afUnreachable.
    const auto siegeUnreachable = [this, now](const ZqFarmEntity& e) {
        return AfUnreachable(e, now) || !e.Entity || !AfInSiegeReach(*e.Entity);
    };
    const ZqAutofarmBrain::EntityTest unreachable =
        deployed ? ZqAutofarmBrain::EntityTest(siegeUnreachable) : ZqAutofarmBrain::EntityTest(plainUnreachable);
    const auto untouchable = [this](const ZqFarmEntity& e) { return AfUntouchable(e); };

    // The player's own choice of a monster in the zone becomes the target.
    if (combat.Target && combat.Target->Kind == ObjKind::Monster && combat.Target->Serial != _afTarget) {
        const ZqFarmEntity* chosen = Snapshot(combat.Target.get());
        if (ZqAutofarmBrain::Valid(chosen, zone, untouchable, deployed ? unreachable : ZqAutofarmBrain::EntityTest{}))
            AfTake(combat.Target, now);
    }
    EntityRef target = AutofarmTarget();
    // A target fails here when it left the model, left the zone, became untouchable or was marked
    // unreachable. Deployed, the attack and the selection are cancelled as well; otherwise only
    // the serial is cleared.
    if (_afTarget != 0 &&
        (!target || !ZqAutofarmBrain::Valid(Snapshot(target.get()), zone, untouchable, unreachable))) {
        if (deployed) {
            DropAutofarmTarget();
        } else {
            _afTarget = 0;
        }
        target = nullptr;
    }
    // A recent hit counts as a fight even without a target, which matters to BuffDue when it
    // weighs whether to renew a buff now.
    const bool inFight = target != nullptr || AfAttackedLately(now, FightLookBack);
    if (AfBuffStep(s, inFight, now)) return;
    // Looting waits until there is no target, and it is left out while deployed because it may
    // need a walk.
    if (pickup && !target && !deployed && AfLoot(*zone, now)) return;
    if (!target) {
        const auto attackedMe = [this, now](const ZqFarmEntity& e) { return AfAttackedMe(e, now); };
        const ZqFarmEntity* picked =
            ZqAutofarmBrain::PickTarget(_world, self, zone, untouchable, attackedMe, s.OnlyAttackers, unreachable);
        if (!picked) {
            if (deployed) {
                // With nothing to fight, the character drifts back only from the outer half of the
                // zone: at a Radius of 100 it walks when Dist is 60 and stays when it is 40.
                AfSiegeIdle(*zone, s, pickup, now);
            } else if (zone->Dist(self) > zone->Radius / 2) {
                AfWalk(ZqAutofarmBrain::ReturnPoint(*zone, self), now);
            }
            return;
        }
        target = _context.Model.TryGet(ObjKind::Monster, picked->Serial);
        if (!target) return;
        AfTake(target, now);
    }
    _afSiegeIdleSince = -1;
    // Select may leave another target or none in place. The serial is then cleared, so the next
    // decision chooses anew instead of attacking something that is not selected.
    if (combat.Target != target) {
        combat.Select(target);
        if (combat.Target != target) {
            _afTarget = 0;
            return;
        }
    }
    const float d = GroundDist(self, target->Pos);
    // Progress is either coming closer by more than the margin or a drop in the monster's health.
    // If the margin were 2 and the best distance 30, then 29 would not count and 27 would. The min
    // keeps the best distance from growing when only the health fell.
    if (d < _afBestDist - ProgressMargin || target->HpRate < _afBestHp) {
        _afBestDist = std::min(_afBestDist, d);
        _afProgressAt = now;
        _afBestHp = target->HpRate;
    }
    if (!deployed) {
        const bool wanted = AfSiegeWanted(s, now);
        // Giving up takes all of this: no progress for NoProgressS, a distance beyond attack reach
        // plus margin, and no wanted siege that could hit from here. A tough monster within reach
        // is therefore kept however slowly it loses health.
        if (now - _afProgressAt > NoProgressS && d > combat.Loop.Reach(target.get()) + ProgressMargin &&
            !(wanted && d < AfSiegeReach(*target))) {
            _afUnreachable[target->Serial] = now + UnreachableHold;
            ++Unreachables;
            _context.App.Log.Info("autofarm", "monster {0} {1} unreachable (distance {2:0}), left alone {3:0} s",
                                  target->Name, target->Serial, d, UnreachableHold);
            // Cancelling the selection matters here: a monster left selected would look like the
            // player's own choice in the next decision, and that step ignores the unreachable
            // marks while not deployed.
            DropAutofarmTarget();
            return;
        }
        if (wanted) {
            const float reach = AfSiegeReach(*target);
            // Walking goes on until the monster is inside the reach by the margin, and the goal
            // lies 15 closer than the reach. With a reach of 100 and a margin of 2, it walks above
            // 98 and heads for 85, so small movements of the monster do not undo the approach.
            if (d > reach - ProgressMargin) {
                combat.StopAttack();
                AfWalk(ZqAttackLoop::ApproachPoint(self, target->Pos, reach - 15), now);
            } else if (!CastPending() && !MotionBusy()) {
                AfSiegeOn(now);
            }
            // While a siege is wanted, the ordinary attack is held back until the deployment is
            // complete.
            return;
        }
    }
    AfAttack(s, d, deployed, now);
}

// Starts the progress watch afresh, so the time spent on an earlier monster does not count against
// this one. Without a local player the best distance is the largest float, and the first measured
// distance then counts as progress.
void AutofarmFeature::AfTake(const EntityRef& t, double now) {
    _afTarget = t->Serial;
    ++TargetsTaken;
    _afProgressAt = now;
    const LocalPlayer* local = _context.Local();
    _afBestDist = local ? GroundDist(local->Pos, t->Pos) : std::numeric_limits<float>::max();
    _afBestHp = t->HpRate;
    if (_context.Combat.Target != t) _context.Combat.Select(t);
}

// A walk that is turned down here is not queued; the caller asks again in a later decision. A goal
// within WalkSame of the current one is skipped while still moving or planning, and any other new
// walk must wait for WalkPause, which keeps path planning from restarting five times a second.
void AutofarmFeature::AfWalk(glm::vec3 to, double now) {
    LocalPlayer* local = _context.Local();
    if (!local) return;
    if ((local->Moving() || local->Planning()) && GroundDist(local->Goal, to) <= WalkSame) return;
    if (now - _afMoveAt < WalkPause) return;
    _afMoveAt = now;
    ++Walks;
    local->MoveTo(to);
}

// The selection is cancelled only if it is still the farm's own monster; something else the player
// selected stays. The serial is cleared in either case.
void AutofarmFeature::DropAutofarmTarget() {
    CombatModel& combat = _context.Combat;
    if (_afTarget != 0 && combat.Target && combat.Target->Kind == ObjKind::Monster &&
        combat.Target->Serial == _afTarget) {
        combat.StopAttack();
        combat.CancelTarget();
    }
    _afTarget = 0;
}

// Returns true only when a cast went out, which ends the decision. Buffs that are not due, not
// usable or refused are passed over, so one of them does not block those after it.
bool AutofarmFeature::AfBuffStep(const ZqAutofarmSettings& s, bool inFight, double now) {
    if (IsRiding() || s.Buffs().empty() || now < _afCastUntil || CastPending() || MotionBusy()) return false;
    const Step3Model& step3 = _context.Step3;
    const CombatModel& combat = _context.Combat;
    ZqSiegeState* siege = Siege();
    // A buff's Start is measured on the step-3 model's clock, while holds and pauses use now; the
    // two must not be mixed.
    const double realNow = double(step3.RealNow());
    for (const uint16_t code : s.Buffs()) {
        const SfDef* sf = AfUsable(code);
        if (!ZqAutofarmBrain::BuffSf(sf) || (siege && siege->SfRuleNow(sf->Key) != 0)) continue;
        const Buff* buff = nullptr;
        for (const Buff& b : step3.Effects.Buffs) {
            if (b.Code == code) {
                buff = &b;
                break;
            }
        }
        double left = 0;
        // A Duration of 0 or less means the buff has no end. Otherwise, with Duration 60, Start
        // 1000 and a real time of 1045, 15 seconds are left.
        if (buff)
            left = buff->Duration > 0 ? double(buff->Duration) + buff->Start - realNow
                                      : std::numeric_limits<double>::max();
        const int level = step3.Abilities.LevelOf(sf);
        double total = 0;
        // The level is checked before it becomes an index into the seven durations, which are in
        // milliseconds: 300000 gives 300 seconds. Without a usable entry, the duration of the
        // running buff serves, or 0 when there is none.
        if (level >= 1 && level <= 7 && sf->DurationMs[size_t(level - 1)] != 0) {
            total = sf->DurationMs[size_t(level - 1)] / 1000.0;
        } else if (buff) {
            total = buff->Duration;
        }
        if (!ZqAutofarmBrain::BuffDue(buff && left > 0, left, total, inFight, now, AfHoldUntil(code))) continue;
        if (step3.Casting.CheckUse(sf, combat.Hp, combat.Fp, combat.Sp, combat.Dead, CastTarget::Self, false) != 0)
            continue;
        // The hold bridges the time until the buff shows up in the effects, so it is not cast
        // twice. Recording it in flight lets the SfOneResult handler put a refusal hold in its
        // place if the server says no.
        if (_cast.CastSf(sf, false, nullptr, true)) {
            _afHold[code] = now + BuffSentHold;
            _afInFlight = sf;
            _afInFlightAt = now;
            _afCastUntil = now + CastPause;
            ++BuffsCast;
            return true;
        }
        _afHold[code] = now + BuffRefusedHold;
        _context.App.Log.Info("autofarm", "buff {0} not cast (refusal {1}), held {2:0} s", sf->NameEn,
                              _cast.LastCastRefusal, BuffRefusedHold);
    }
    return false;
}

// Considers only boxes the player may take, inside the zone and not paused by an earlier try. The
// second half of the distance test admits a first box at exactly BoxRadius, which the strict
// comparison alone would leave out.
std::shared_ptr<GroundItem> AutofarmFeature::AfNearestBox(const ZqAutofarm::Zone& zone, double now) const {
    const LocalPlayer* local = _context.Local();
    if (!local) return nullptr;
    const Step3Loot& loot = _context.Step3.Loot;
    GroundRef best;
    float bestDist = BoxRadius;
    for (const auto& [index, box] : loot.Ground) {
        if (!box || !loot.MayTake(box.get()) || !zone.Contains(box->Pos)) continue;
        const auto paused = _afBoxes.find(index);
        if (paused != _afBoxes.end() && paused->second.Until > now) continue;
        const float d = GroundDist(local->Pos, box->Pos);
        if (d < bestDist || (!best && d <= BoxRadius)) {
            best = box;
            bestDist = d;
        }
    }
    return best;
}

// Only looks: the try counters and pauses, which AfLoot changes, stay as they are.
bool AutofarmFeature::AfAnyBox(const ZqAutofarm::Zone& zone, double now) const {
    return AfNearestBox(zone, now) != nullptr;
}

// Returns true when the decision is spent on a box, either by asking for one or by still walking
// to one. A recent hit puts looting off, so that the attacker is dealt with first.
bool AutofarmFeature::AfLoot(const ZqAutofarm::Zone& zone, double now) {
    if (AfAttackedLately(now, FightLookBack)) return false;
    const LocalPlayer* local = _context.Local();
    // While the character is still on the way to a box, the walk continues and no further try is
    // counted.
    if (_loot.TakeAfterApproach() && local && (local->Moving() || local->Planning())) return true;
    const GroundRef box = AfNearestBox(zone, now);
    if (!box) return false;
    BoxTry& entry = _afBoxes[box->Box.BoxIndex];
    // From 0 the counter goes 1, 2, 3 and back to 0, with pauses of 2, 2, 30 and 30 seconds. The
    // pause is written before the box is asked for, so a box that cannot be had soon gives way to
    // the next nearest.
    entry.Tries = entry.Tries >= 3 ? 0 : entry.Tries + 1;
    entry.Until = now + (entry.Tries == 0 || entry.Tries >= 3 ? 30.0 : 2.0);
    CombatModel& combat = _context.Combat;
    if (_afTarget != 0 && combat.Target && combat.Target->Serial == _afTarget) combat.StopAttack();
    ++BoxesTried;
    _loot.TakeBox(box, false);
    return true;
}

// Settings without an order yet take it from the player's bar. The returned list is the member
// _series, refilled at each call, so a reference from an earlier call shows the new content.
std::vector<const SfDef*>& AutofarmFeature::AfSeries(ZqAutofarmSettings& s) {
    if (!s.Ordered) {
        const std::vector<uint16_t> bar = AutofarmBarCodes();
        s.NormalizeOrder(&bar);
    }
    _series.clear();
    for (const uint16_t code : s.Sfs()) {
        const SfDef* sf = AfUsable(code);
        if (ZqAutofarmBrain::AttackSf(sf)) _series.push_back(sf);
    }
    return _series;
}

// Reach is tested only while deployed, when the character does not walk closer, and a skill with
// OnArea is exempt from that test. A held code or any nonzero refusal makes the step not ready,
// and the series can move on to another.
bool AutofarmFeature::AfAttackReady(const SfDef* sf, const WorldEntity& t, float d, bool deployed, double now) {
    if (!sf || AfHeld(sf->Code(), now)) return false;
    if (ZqSiegeState* siege = Siege(); siege && siege->SfRuleNow(sf->Key) != 0) return false;
    const CombatModel& combat = _context.Combat;
    const Step3Model& step3 = _context.Step3;
    if (step3.Casting.CheckUse(sf, combat.Hp, combat.Fp, combat.Sp, combat.Dead, CastTarget::Enemy, t.Dead) != 0)
        return false;
    return !deployed || sf->OnArea() || d < combat.Loop.SfReach(sf, step3.Abilities.LevelOf(sf), &t);
}

// At most one skill is cast per call: debuffs first, then the next ready step of the series. If
// neither goes out, the ordinary attack is started. Riding leaves only the ordinary attack.
void AutofarmFeature::AfAttack(ZqAutofarmSettings& s, float d, bool deployed, double now) {
    if (CastPending() || MotionBusy()) return;
    CombatModel& combat = _context.Combat;
    const EntityRef target = AutofarmTarget();
    if (!target) return;
    if (IsRiding()) {
        if (!combat.Attacking) combat.StartAttack();
        return;
    }
    // A new monster restarts the series at its first step and makes every debuff available again,
    // since _afDebuffed records what was tried on the previous one.
    if (target->Serial != _afSeriesOf) {
        _afSeriesOf = target->Serial;
        _afLastCode = -1;
        _afDebuffed.clear();
    }
    if (now >= _afCastUntil) {
        const Step3Model& step3 = _context.Step3;
        ZqSiegeState* siege = Siege();
        for (const uint16_t code : s.Debuffs()) {
            if (_afDebuffed.contains(code) || AfHeld(code, now)) continue;
            const SfDef* sf = AfUsable(code);
            if (!ZqAutofarmBrain::DebuffSf(sf) || (siege && siege->SfRuleNow(sf->Key) != 0)) continue;
            if (step3.Casting.CheckUse(sf, combat.Hp, combat.Fp, combat.Sp, combat.Dead, CastTarget::Enemy,
                                       target->Dead) != 0)
                continue;
            // Marked before the cast, so a debuff is tried once per monster whatever the outcome.
            // One turned away by CheckUse above is not marked and stays available, for example
            // until there are enough points.
            _afDebuffed.insert(code);
            if (_cast.CastSf(sf, false, target, false)) {
                _afInFlight = sf;
                _afInFlightAt = now;
                _afCastUntil = now + CastPause;
                ++DebuffsCast;
                return;
            }
            _afHold[code] = now + SfFailHold;
            _context.App.Log.Info("autofarm", "debuff {0} not cast (refusal {1})", sf->NameEn, _cast.LastCastRefusal);
        }
        const std::vector<const SfDef*>& steps = AfSeries(s);
        // If the last code is no longer in the series, last stays -1 and the search begins as for
        // a new monster.
        int last = -1;
        for (size_t i = 0; i < steps.size(); ++i) {
            if (steps[i]->Code() == _afLastCode) last = int(i);
        }
        // The test holds two references, so that the step search allocates nothing.
        struct Ask {
            const std::vector<const SfDef*>& Steps;
            const WorldEntity& Target;
            float D;
            bool Deployed;
            double Now;
        } ask{steps, *target, d, deployed, now};
        const auto ready = [this, &ask](int i) {
            return AfAttackReady(ask.Steps[size_t(i)], ask.Target, ask.D, ask.Deployed, ask.Now);
        };
        const int next = steps.empty() ? -1 : ZqAutofarmBrain::NextStep(int(steps.size()), last, ready);
        if (next >= 0) {
            const SfDef* sf = steps[size_t(next)];
            if (!combat.CombatMode) combat.SetCombatMode(true, true);
            if (_cast.CastSf(sf, true, nullptr, false)) {
                // Only a cast that went out moves the series on. After a refusal the code is held
                // and the ordinary attack below still gets its turn.
                _afLastCode = sf->Code();
                _afCastUntil = now + CastPause;
                ++SeriesCast;
                return;
            }
            _afHold[sf->Code()] = now + SfFailHold;
            _context.App.Log.Info("autofarm", "series step {0} {1} not cast (refusal {2}), held {3:0} s", next + 1,
                                  sf->NameEn, _cast.LastCastRefusal, SfFailHold);
        }
    }
    // While deployed the ordinary attack is used even if the player switched it off in the
    // settings.
    if ((s.NormalAttack || deployed) && !combat.Attacking) {
        if (!combat.CombatMode) combat.SetCombatMode(true, true);
        combat.StartAttack();
    }
}

// Connected once per feature: the flag keeps a second play from adding the handlers again. Hits
// are recorded even between plays, which is why BeginAutofarmPlay empties the list.
void AutofarmFeature::HookAutofarmCombat() {
    if (_afHookedCombat) return;
    _afHookedCombat = true;
    CombatModel& combat = _context.Combat;
    _context.Wiring += combat.Attacked.Connect([this](CombatKind kind, uint32_t serial, const AttackResult& result) {
        if (kind != CombatKind::Monster) return;
        const uint32_t self = _context.Combat.SelfSerial;
        const bool onMe = std::ranges::any_of(
            result.Targets, [self](const DamageEntry& e) { return e.Kind == CombatKind::Player && e.Serial == self; });
        if (onMe) _afAttackers[serial] = Now();
    });
    _context.Wiring += combat.EngagedRefused.Connect([this](const EntityRef& entity) {
        if (!entity) return;
        _af.RefusedByError(entity->Index, entity->Serial);
        if (entity->Serial == _afTarget) DropAutofarmTarget();
    });
}

void AutofarmFeature::HookAutofarmStep3() {
    if (_afHookedStep3) return;
    _afHookedStep3 = true;
    _context.Wiring += _context.Step3.SfOneResult.Connect([this](uint8_t type, uint8_t error) {
        const double now = Now();
        // A result carries only the skill's type, so it is matched to the last recorded buff or
        // debuff and only within InFlightWindow. A late answer, or one for another skill, leaves
        // the holds alone.
        if (!_afPlaying || !_afInFlight || _afInFlight->Type != type || now - _afInFlightAt > InFlightWindow) return;
        const SfDef* sf = _afInFlight;
        _afInFlight = nullptr;
        if (error == 0) return;
        _afHold[sf->Code()] = now + BuffRefusedHold;
        _context.App.Log.Info("autofarm", "{0} ({1:x4}) refused, error {2}: held {3:0} s", sf->NameEn, sf->Code(),
                              error, BuffRefusedHold);
    });
}

// Runs when the server has accepted a start. Everything tied to the last play is cleared, and the
// zeroed times allow a potion, a cast and a decision at the next tick.
void AutofarmFeature::BeginAutofarmPlay() {
    _afPlaying = true;
    _afTarget = 0;
    _afAttackers.clear();
    _afUnreachable.clear();
    _afBoxes.clear();
    _afDebuffed.clear();
    _afHold.clear();
    _afSeriesOf = 0;
    _afPotionUntil = _afCastUntil = _afNextDecision = 0;
    _afLastCode = -1;
    _afInFlight = nullptr;
    ResetSiege();
    HookAutofarmCombat();
    HookAutofarmStep3();
    _context.App.Log.Info("autofarm", "play starts in zone {0}", _af.SessionZone);
}

// Safe to call repeatedly, as a second call returns at once. It changes only this side's state for
// the farm; telling the server is the task of RequestAutofarmStop.
void AutofarmFeature::EndAutofarmPlay() {
    if (!_afPlaying) return;
    _afPlaying = false;
    CombatModel& combat = _context.Combat;
    if (_afTarget != 0 && combat.Target && combat.Target->Serial == _afTarget) combat.StopAttack();
    _afTarget = 0;
    _afInFlight = nullptr;
    // Only a deployment the farm itself began is ended; one the player made stays. The flags are
    // cleared afterwards because this test still reads _afSiegeByAf.
    if (ZqSiegeState* siege = Siege(); siege && _afSiegeByAf && !combat.Dead && _context.MapReady() &&
                                       (siege->Phase == SiegePhase::Requested ||
                                        siege->Phase == SiegePhase::Deploying || siege->Phase == SiegePhase::Deployed))
        AfSiegeOff("autofarm stop");
    _afSiegeWaiting = _afSiegeByAf = false;
    _context.App.Log.Info("autofarm", "play ends");
}

// Monster serials and box indices belong to the map just left, so they are dropped. Clearing
// MachineSent makes TickAutofarm send the digest again once the new map is ready.
void AutofarmFeature::AutofarmOnEnterMap() {
    EndAutofarmPlay();
    MachineSent = false;
    _afAttackers.clear();
    _afBoxes.clear();
    _afUnreachable.clear();
    _af.ClearMonsters();
}

void AutofarmFeature::AutofarmManualMove() {
    if (_afPlaying) RequestAutofarmStop(ZqAutofarm::LocalStop::ManualMove);
}

}  // namespace zq
