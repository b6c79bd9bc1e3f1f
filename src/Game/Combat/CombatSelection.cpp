/*
 * Handles target selection and the switch between peace and combat mode. Select is the one path
 * that sets Target, and it resets everything tied to the previous one, so the other methods go
 * through it. Attacks build on that: StartAttack needs a target, turns combat mode on if necessary
 * and then sets Attacking, which the attack loop acts on.
 */
#include "Game/Combat/CombatModel.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Session/ZqMover.h"
#include "Protocol/Records/WorldRequestRecords.h"
#include "Protocol/ZqWire.h"

namespace zq {
namespace {

/// How target requests name an object.
uint8_t ObjectId(const WorldEntity& entity) {
    // A known wire kind wins. Otherwise a player is 0, a monster 1 and anything else 2.
    if (entity.WireKind != WorldEntity::NoWire) return entity.WireKind;
    if (entity.Kind == ObjKind::Player) return 0;
    return entity.Kind == ObjKind::Monster ? 1 : 2;
}

}  // namespace

// Choosing the current target again changes nothing, so a running attack goes on. Clearing is
// handled before the flying check and therefore works in flight too, while a refused choice keeps
// the old target.
void CombatModel::Select(const EntityRef& entity) {
    if (entity == Target) return;
    if (!entity) {
        Target.reset();
        TargetConfirmed = false;
        TargetHpRate = 10000;
        Attacking = false;
        if (Mover != nullptr) Mover->ReleaseTarget();
        return;
    }
    if (_world.SelfFlying()) {
        ++FlySelectRefusals;
        return;
    }
    Target = LatestTarget = entity;
    TargetConfirmed = false;
    TargetHpRate = 10000;
    Attacking = false;
    if (Mover != nullptr) Mover->SetTarget(ObjectId(*entity), entity->Index, entity->Serial);
}

bool CombatModel::SelectLatest() {
    if (!LatestTarget) return false;
    // Looked up afresh by serial, since the remembered object may have left the world. Holy
    // objects are found by wire kind instead of object kind.
    const EntityRef entity = LatestTarget->IsHoly() ? _world.TryGetHoly(LatestTarget->WireKind, LatestTarget->Serial)
                                                    : _world.TryGet(LatestTarget->Kind, LatestTarget->Serial);
    if (entity) Select(entity);
    // Select may refuse in flight, so the result is read from Target.
    return entity && Target == entity;
}

// From peace mode it takes three clicks on the same object: the first selects it, the second
// enters combat mode, the third attacks.
bool CombatModel::ClickMonster(const EntityRef& entity, bool) {
    if (!entity) return false;
    if (entity != Target) {
        Select(entity);
        return false;
    }
    if (Dead) return false;
    if (CombatMode) {
        StartAttack();
        return true;
    }
    SetCombatMode(true, true);
    return false;
}

void CombatModel::StartAttack() {
    if (!Target || Dead || Target->Kind == ObjKind::Npc || Answers(Sitting)) return;
    if (!CombatMode) SetCombatMode(true, true);
    Attacking = true;
}

void CombatModel::SetCombatMode(bool on, bool message) {
    if (on == CombatMode) return;
    // Changed at once, without waiting for the server to agree.
    CombatMode = on;
    if (Send) {
        Send(ZqWire::Build(_mode_change_request_clzo{.byCombatMode = static_cast<uint8_t>(on ? 1 : 0),
                                                     .bySit = static_cast<uint8_t>(Answers(Sitting) ? 1 : 0)}));
    }
    ++ModeChanges;
    if (message) Message(ZqStep3Data::Text(1123 + (on ? 1 : 0)));
}

bool CombatModel::ToggleCombatMode() {
    const int64_t now = _now();
    if (now - _lastToggleMs <= ToggleIntervalMs) return false;
    // Stamped before the checks below, so a refused try also starts the interval.
    _lastToggleMs = now;
    // Battle blocks just the way back to peace; a busy motion blocks both directions.
    if ((!CombatMode || !InBattle()) && !Answers(MotionBusy)) {
        SetCombatMode(!CombatMode, true);
        return true;
    }
    const std::string text = ZqStep3Data::Text(ZqBattleMode::TextPeace);
    Message(text.empty() ? "Currently in battle mode. Cannot switch to peace mode." : text);
    return false;
}

}  // namespace zq
