/*
 * Decides whether a skill or force call becomes a cast request, and holds calls that cannot go out
 * yet. Hot bar slots, aim clicks, macro steps and parked calls all pass through CastSf, which
 * checks the avatar's state, classes the target, and then sends, walks closer or waits for a
 * click. A call waits in _parked for a blow to end, in AimingSf for a target, or in
 * _castAfterApproach for a walk; TickCasts moves these on every frame. Early refusals leave an aim
 * and a pending walk as they are, while a call that passes every check replaces both.
 */
#include "App/Features/CastEntry.h"

#include "App/Core/LoginContext.h"
#include "App/Features/ItemUser.h"
#include "App/Play/SfEffects.h"
#include "App/Registry/CloseRegistry.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/ZqItemUse.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "UI/Kit/ZqCursor.h"

namespace zq {
namespace {

// The values are those LinkOf unpacks from a slot code, and the first three are passed on
// unchanged as the table kind, so they must not be renumbered. 3 and 5 have no entry and do
// nothing in UseLinkSlot.
enum LinkKind : int { LinkSkill = 0, LinkForce = 1, LinkClassSkill = 2, LinkItem = 4, LinkMacro = 6, LinkScenario = 7 };

/// Two players are of one race when their race-sex values differ at most in the sex bit.
bool SameRace(uint8_t a, uint8_t b) {
    // The lowest bit is the sex: 2 and 3 differ by 1 and match, while 1 and 2 give 3 and do not.
    return (a ^ b) < 2;
}

}  // namespace

CastEntry::CastEntry(LoginContext& context, SfEffects& effects, ItemUser& items)
    : _context(context), _effects(effects), _items(items) {
    AppContext& app = context.App;
    // The login's Wiring owns these subscriptions while the handlers point at this object, so they
    // must not run after it is destroyed.
    Subscriptions& wiring = context.Wiring;
    wiring += app.Frame.Add(TickRank::Casts, "casts", [this] { TickCasts(); });
    wiring += app.Commands.Add(Command::EndAim, [this](int) { return EndAim(); });
    wiring += app.Commands.Add(Command::CancelPendingCast, [this](int) {
        CancelPendingCast();
        return true;
    });
    wiring += app.Commands.Add(Command::ForgetPendingActions, [this](int) {
        ForgetPending();
        return true;
    });
    wiring += app.Commands.Add(Command::UseLinkSlot, [this](int slot) {
        UseLinkSlot(slot);
        return true;
    });
    wiring += app.Commands.Add(Command::AimClickSelf, [this](int) { return AimClickSelf(); });
    wiring += app.Queries.Add(Query::CastPending, [this] { return CastWaiting(); });
    wiring += app.Queries.Add(Query::AvatarCannotAct, [this] { return AvatarCannotAct(); });
    wiring += app.Queries.Add(Query::Aiming, [this] { return AimingSf != nullptr; });
    wiring += app.Queries.Add(Query::AimingForce,
                              [this] { return AimingSf != nullptr && AimingSf->Type == SfDef::ForceType; });
    wiring += app.Queries.Add(Query::AimingSkill,
                              [this] { return AimingSf != nullptr && AimingSf->Type != SfDef::ForceType; });
    // The click is claimed only while an aim is active; otherwise AimClick returns false.
    wiring += app.Interceptors.Add(InterceptRank::Aim, [this, &app] {
        const EntityRef clicked = app.Interceptors.Clicked;
        return clicked && AimClick(clicked);
    });
}

bool CastEntry::IsSelf(const WorldEntity& entity) const {
    // Kind and serial must both match, so a monster that happens to carry the avatar's serial is
    // not taken for the avatar.
    return entity.Kind == ObjKind::Player && entity.Serial == _context.Session.AvatarSerial;
}

bool CastEntry::SelfSitting() const {
    return _context.Model.SelfSitting();
}

bool CastEntry::AvatarCannotAct() const {
    return _context.Step3.Effects.NoAction() || _context.Model.SelfStunned();
}

bool CastEntry::IsOwnTrainingDummy(const WorldEntity& entity) const {
    // TrainingDummy is an optional hook; while it is unset, no monster counts as an own dummy.
    return entity.Kind == ObjKind::Monster && TrainingDummy && TrainingDummy(entity);
}

float CastEntry::ReachTo(const SfDef* sf, const WorldEntity& target) const {
    // Reach depends on the level of the ability, so it is worked out anew for each check instead
    // of being stored.
    return _context.Combat.Loop.SfReach(sf, _context.Step3.Abilities.LevelOf(sf), &target);
}

// Always returns false, so a check can record the refusal, show its text and leave in one
// statement.
bool CastEntry::Refuse(int text) {
    LastCastRefusal = text;
    _context.Combat.Message(ZqStep3Data::Text(text));
    return false;
}

// With press set, the cast is about the selected combat target; without it, about the clicked
// entity or the avatar itself. True means the call was accepted, which includes parking it and
// starting a walk, so it does not prove that a request was sent.
bool CastEntry::CastSf(const SfDef* sf, bool press, const EntityRef& clicked, bool clickedSelf) {
    LocalPlayer* local = _context.Local();
    if (!sf || !local) return false;
    CombatModel& combat = _context.Combat;
    Step3Model& step3 = _context.Step3;
    // Cleared first, so that afterwards the value speaks of this call and not of an earlier one.
    LastCastRefusal = 0;
    if (local->Flying()) return Refuse(TextFlying);
    if (SiegeRule) {
        // Zero lets the cast through, a positive number is a text shown to the player, and a
        // negative one is only recorded.
        if (const int32_t rule = SiegeRule(sf->Key); rule != 0) {
            if (rule > 0) return Refuse(rule);
            LastCastRefusal = rule;
            return false;
        }
    }
    if (AvatarCannotAct() || SelfSitting()) {
        LastCastRefusal = ActionRefusal;
        return false;
    }
    // Comes before the target is chosen, so a parked key press uses whatever is selected when it
    // is replayed, while a parked click keeps its entity.
    if (combat.MotionBusy && combat.MotionBusy()) {
        // The newest call waits for the blow to end; an older one waiting is forgotten.
        _parked = Parked{sf, _context.App.Clock.Real, press, clickedSelf, clicked};
        ++ParkedCasts;
        LastCastRefusal = MotionRefusal;
        return true;
    }
    const bool learned = step3.Abilities.Learned(sf);
    if (learned) {
        // The mastery rule is asked only for a learned ability; an unlearned one goes on to the
        // later checks.
        if (const int rule = step3.Abilities.ClassMasteryRule(sf); rule != 0) return Refuse(rule);
    }
    if (sf->Attack && !combat.CombatMode && !combat.Dead && sf->Active && learned) {
        // The combat model sends the mode change and says so; the caller casts again once it is on.
        combat.SetCombatMode(true, true);
        LastCastRefusal = CombatModeRefusal;
        return false;
    }

    // Which entity the cast is about, what class of target that is, and whether the cast keeps it.
    EntityRef entity = press ? combat.Target : clicked;
    // kind says what the player pointed at, while target is set only if the ability accepts that
    // class. An own-race ability on a monster therefore has kind Enemy and an empty target, and
    // CheckUse can still judge the real choice.
    EntityRef target;
    CastTarget kind = CastTarget::None;
    if (!entity) {
        kind = clickedSelf && !press ? CastTarget::Self : CastTarget::None;
    } else if (!press && clickedSelf) {
        kind = CastTarget::Self;
    } else if (entity->Kind == ObjKind::Npc) {
        kind = CastTarget::None;
    } else if (entity->Kind == ObjKind::Monster) {
        // An ability meant for other races but not for enemies treats the player's own training
        // dummy as a member of another race.
        if (!sf->OnEnemy() && sf->OnOtherRace() && IsOwnTrainingDummy(*entity)) {
            kind = CastTarget::OtherRace;
            target = entity;
        } else {
            kind = CastTarget::Enemy;
            if (sf->OnEnemy()) target = entity;
        }
    } else if (IsSelf(*entity)) {
        kind = CastTarget::Self;
    } else if (!SameRace(entity->RaceSex, step3.RaceSex)) {
        kind = CastTarget::OtherRace;
        if (sf->OnOtherRace()) target = entity;
    } else {
        kind = CastTarget::OwnRace;
        if (sf->OnOwnRace()) target = entity;
    }
    // Read from entity, not target, so a dead choice is noticed even when the ability did not keep
    // it.
    const bool targetDead = entity && entity->Dead;

    // A dead avatar skips this block, so no aim is started and CheckUse gives the answer.
    if (ZqSkillRules::OriginalSkills && !combat.Dead) {
        // True when the ability being aimed is pressed a second time, which SfTarget takes into
        // account.
        const bool again = press && SameSf(AimingSf, sf);
        switch (ZqSkillRules::SfTarget(sf, press, again, kind)) {
            case SfUse::Self:
                target.reset();
                kind = CastTarget::Self;
                break;
            case SfUse::Target: break;
            case SfUse::Wait:
                // A key press starts the aim. A click that does not fit only records the refusal,
                // and the aim stays on for another try because EndAim below is not reached.
                if (press) {
                    StartAim(sf);
                } else {
                    LastCastRefusal = AimRefusal;
                }
                return false;
        }
    } else if (!ZqSkillRules::OriginalSkills && !sf->Attack && !target) {
        // Outside the original rules there is no aiming: a non-attack ability without an accepted
        // target falls back on the avatar.
        kind = CastTarget::Self;
    }
    // Placed after the waiting case, which must keep the aim, and before CheckUse, so a refusal
    // there ends the aim too.
    EndAim();

    if (const int text = step3.Casting.CheckUse(sf, combat.Hp, combat.Fp, combat.Sp, combat.Dead, kind, targetDead);
        text != 0)
        return Refuse(text);

    // This cast goes ahead, so the one that waited for an earlier approach walk is superseded: it would otherwise
    // go out as well as soon as the walk halts, in the same frame.
    CancelPendingCast();
    if (target && !sf->OnSelf() && !IsSelf(*target)) {
        const float reach = ReachTo(sf, *target);
        // Only the ground distance counts, and the border itself is too far: with a reach of 50, a
        // target at 50 starts a walk and one at 49.9 is cast on directly.
        if (ZqCoords::DistXZ(local->Pos, target->Pos) >= reach) {
            local->MoveTo(ZqAttackLoop::ApproachPoint(local->Pos, target->Pos, reach));
            // Nothing has been sent yet; TickApproach picks these fields up once the walk has
            // ended. The count starts at 0 for each new cast.
            _castAfterApproach = sf;
            _castTarget = target;
            _castApproaches = 0;
            ++Approaches;
            return true;
        }
    }
    return SendCast(sf, target);
}

bool CastEntry::SendCast(const SfDef* sf, const EntityRef& target) {
    LocalPlayer* local = _context.Local();
    if (!sf || !local) return false;
    // The halt comes before the turn and before the position is read, so the request carries the
    // place where the avatar stopped.
    if (local->Moving() || local->Planning()) local->Halt();
    if (target) local->FaceTo(target->Pos);
    // These values describe the avatar itself and stay in force when there is no target.
    CombatKind kind = CombatKind::Player;
    uint16_t index = _context.Step3.SelfIndex;
    uint32_t serial = _context.Session.AvatarSerial;
    glm::vec3 at = local->Pos;
    if (target) {
        kind = CombatKind(target->TargetWire());
        index = target->Index;
        serial = target->Serial;
        at = target->Pos;
    }
    CombatModel& combat = _context.Combat;
    // Cast can change the attack counter, which the combat loop shares, so it is passed as a
    // signed copy and written back even when nothing was sent.
    auto counter = static_cast<int32_t>(combat.Loop.AttackCount);
    const bool sent = _context.Step3.Casting.Cast(sf, kind, index, serial, at.x, at.y, at.z, counter);
    combat.Loop.AttackCount = static_cast<uint32_t>(counter);
    if (!sent) return false;
    ++CastsSent;
    _effects.FxCastSent(sf, target);
    return true;
}

void CastEntry::StartAim(const SfDef* sf) {
    AimingSf = sf;
    LastCastRefusal = AimRefusal;
    // The entry on the Esc stack lets Esc end the aim. EndAim removes it under the same id, so the
    // two must stay paired.
    _context.App.Close.Stack().Push(ZqEscStack::Kind::Held, CloseRegistry::EscAimId);
    ZqCursor::Set(sf->Type == SfDef::ForceType ? ZqCursor::State::Force : ZqCursor::State::Skill);
    _context.App.Log.Info("app", "SF target cursor: {0} waits for a target", sf->NameEn);
}

// Returns whether an aim was on, which is also the answer of the EndAim command; calling it
// without one changes nothing.
bool CastEntry::EndAim() {
    if (!AimingSf) return false;
    AimingSf = nullptr;
    _context.App.Close.Stack().Remove(ZqEscStack::Kind::Held, CloseRegistry::EscAimId);
    ZqCursor::Set(ZqCursor::State::Basic);
    return true;
}

void CastEntry::TickAim() {
    if (_context.Combat.Dead) EndAim();
}

bool CastEntry::AimClick(const EntityRef& entity) {
    if (!entity || !AimingSf) return false;
    // A click on a dead entity is used up without a cast, and the aim goes on. The result of
    // CastSf is not passed on either: while aiming, the click never reaches anything else.
    if (!entity->Dead) CastSf(AimingSf, false, entity, IsSelf(*entity));
    return true;
}

bool CastEntry::AimClickSelf() {
    if (!AimingSf) return false;
    CastSf(AimingSf, false, nullptr, true);
    return true;
}

// Uses the selected target if the ability accepts it, otherwise the avatar where that makes sense.
// Both calls leave press unset, so a macro step never starts an aim. Sent covers everything CastSf
// accepts, including a parked cast or a walk.
MacroCast CastEntry::CastMacroStep(const SfDef* sf) {
    if (!sf) return MacroCast::NoTarget;
    const EntityRef& target = _context.Combat.Target;
    const uint8_t race = _context.Step3.RaceSex;
    const bool fits = target && target->Kind != ObjKind::Npc && !IsSelf(*target) && !target->Dead &&
                      ((target->Kind == ObjKind::Monster && sf->OnEnemy()) ||
                       (target->Kind == ObjKind::Player && !SameRace(target->RaceSex, race) && sf->OnOtherRace()) ||
                       (target->Kind == ObjKind::Player && SameRace(target->RaceSex, race) && sf->OnOwnRace()));
    if (fits) return CastSf(sf, false, target, false) ? MacroCast::Sent : MacroCast::Refused;
    // An own-race support ability used while a monster is selected lands here and goes to the
    // avatar. An attack that only takes enemies gives NoTarget.
    if (sf->OnSelf() || sf->OnArea() || (!sf->Attack && !sf->OnEnemy() && !sf->OnOtherRace()))
        return CastSf(sf, false, nullptr, true) ? MacroCast::Sent : MacroCast::Refused;
    return MacroCast::NoTarget;
}

bool CastEntry::MacroActionIdle() const {
    // The next step has to wait for a pending or aimed cast, an unanswered request and a blow in
    // progress.
    const CombatModel& combat = _context.Combat;
    return !CastWaiting() && !AimingSf && !_context.Step3.Casting.Pending &&
           !(combat.MotionBusy && combat.MotionBusy());
}

// Drops only the cast that waits for a walk. A parked one stays, which is why ForgetPending clears
// it separately.
void CastEntry::CancelPendingCast() {
    _castAfterApproach = nullptr;
    _castTarget.reset();
}

void CastEntry::ForgetPending() {
    CancelPendingCast();
    _parked.reset();
}

void CastEntry::UseLinkSlot(int slot) {
    if (slot < 0 || slot >= Step3HotBar::LinkSlots) return;
    Step3Model& step3 = _context.Step3;
    const uint16_t code = step3.HotBar.Links[static_cast<size_t>(slot)];
    // 0xFFFF marks an empty slot.
    if (code == 0xFFFF) return;
    const auto [kind, value] = Step3HotBar::LinkOf(code);
    switch (kind) {
        case LinkSkill:
        case LinkForce:
        case LinkClassSkill: CastSf(ZqStep3Data::Sf(kind, value)); return;
        case LinkItem:
            // The linked item may no longer be there; the slot then does nothing.
            if (const ItemRef item = ZqItemUse::LinkedItem(&step3, slot)) _items.UseItem(item);
            return;
        case LinkMacro:
            if (UseMacroItem) UseMacroItem(value);
            return;
        case LinkScenario:
            if (UseScenario) UseScenario(value);
            return;
        default: return;
    }
}

void CastEntry::TickCasts() {
    TickAim();
    if (!_context.Local()) return;
    if (_parked) {
        const double waited = _context.App.Clock.Real - _parked->At;
        const CombatModel& combat = _context.Combat;
        // Age is tested first, so a call that waited too long is forgotten even if the avatar has
        // just become free.
        if (waited > CastWhenFreeSeconds) {
            _parked.reset();
        } else if (!(combat.MotionBusy && combat.MotionBusy())) {
            // Taken out of _parked before the call, because CastSf may park again and a reset
            // afterwards would wipe the new entry.
            const Parked parked = std::move(*_parked);
            _parked.reset();
            CastSf(parked.Sf, parked.Press, parked.Clicked, parked.Self);
        }
    }
    TickApproach();
}

void CastEntry::TickApproach() {
    LocalPlayer* local = _context.Local();
    if (!_castAfterApproach || !local || local->Moving() || local->Planning()) return;
    // Emptied up front, so each return below drops the cast unless it is stored again for another
    // walk.
    const SfDef* sf = std::exchange(_castAfterApproach, nullptr);
    const EntityRef target = std::move(_castTarget);
    _castTarget.reset();
    // A target that died or left drops the cast without a word.
    if (!target || target->Dead || !_context.Model.Contains(target.get())) return;
    const float reach = ReachTo(sf, *target);
    const float distance = ZqCoords::DistXZ(local->Pos, target->Pos);
    // The target may have moved during the walk, so the avatar follows it, at most MaxReapproaches
    // times. After that the cast is sent from wherever the avatar stands.
    if (distance >= reach && _castApproaches < MaxReapproaches) {
        ++_castApproaches;
        ++Reapproaches;
        local->MoveTo(ZqAttackLoop::ApproachPoint(local->Pos, target->Pos, reach));
        _castAfterApproach = sf;
        _castTarget = target;
        return;
    }
    _context.App.Log.Info("app", "cast {0} after the approach: distance {1:0.0} / range {2:0.0}", sf->NameEn, distance,
                          reach);
    SendCast(sf, target);
}

}  // namespace zq
