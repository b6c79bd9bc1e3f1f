/*
 * Installs the callbacks through which the combat loop, the world view and the avatar read state
 * that they do not hold themselves. The callbacks of WireQueries and WireAvatar capture the login
 * scope they are given and must not be called once it is gone. Those of WireWorld outlive logins,
 * so they look the login up at each call and give a neutral answer when there is none. WireQueries
 * runs for each new login, WireWorld when the world view is made, and WireAvatar at each map
 * entry, where AvatarRestriction is hooked to the avatar as well.
 */
#include "App/Core/SessionScope.h"
#include "App/Session/WorldEntry.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqBlows.h"
#include "View/World/ZqWorldView.h"

// What the combat model, the world view and the avatar ask of the rest of a login. Every answer looks the current
// character model, avatar and obstacle set up when it is asked, because those come and go within the login.
namespace zq {

void WorldEntry::WireQueries(SessionScope& login) {
    CombatModel& combat = login.Combat;
    ZqAttackLoop& loop = combat.Loop;
    const QueryRegistry& queries = _app.Queries;
    const auto character = [&login]() -> Step3Model* { return &login.Step3; };

    // Without a world view, an avatar or its rig the answer is false, so an avatar that is not
    // shown never holds combat up. The same goes while PlantDuringOneShot is off.
    combat.MotionBusy = [this] {
        if (!CharacterView::PlantDuringOneShot || !_world) return false;
        const Handle<CharacterView> avatar = _world->Avatar();
        const Handle<CharacterRig> rig = avatar ? avatar->Rig() : Handle<CharacterRig>();
        return rig && rig->InAttackMotion();
    };
    // A move that is still being planned counts as moving. With PlantDuringOneShot off the loop is
    // told that the avatar stands still, whatever it does.
    loop.SelfMoving = [this] {
        const LocalPlayer* local = _scopes.Local();
        return CharacterView::PlantDuringOneShot && local && (local->Moving() || local->Planning());
    };
    loop.StopSelf = [this] {
        if (LocalPlayer* local = _scopes.Local()) local->Halt();
    };
    loop.RangePlus = [character](int index) { return character() ? character()->Effects.RangePlus(index) : 0.0f; };
    loop.HoldBlows = [&queries] { return queries.Any(Query::CastPending); };
    // Reads the same Cooldowns that GeneralSent below reports each general attack to, measured at
    // the session's present time.
    loop.SfHoldMs = [character, &login] {
        return character() ? float(character()->Cooldowns.GeneralHold(login.Session.NowMs())) : 0.0f;
    };
    loop.GeneralSent = [character](int64_t at) {
        if (character()) character()->Cooldowns.GeneralAttack(at);
    };
    loop.CannotAct = [&queries] { return queries.Any(Query::AvatarCannotAct); };
    loop.SelfMoveInfo = [this] {
        const LocalPlayer* local = _scopes.Local();
        if (!local) return std::string("-");
        return Format("({0} {1:0} u/s{2})", local->Mode, local->Speed(),
                      local->NoRunOn() ? ", no running (effect 7)" : "");
    };
    loop.DelayPlus = [character] { return character() ? character()->Effects.GeneralDelayPlus() : 0.0f; };
    // Finds the obstacle circle that carries the entity's key and answers its radius plus a margin
    // of 0.5: a circle of radius 1.5 gives 2.0. Without an avatar, an obstacle set or a matching
    // circle the answer is 0.
    loop.BlockedWithin = [this](const WorldEntity& entity) {
        const auto key = static_cast<int64_t>(entity.Key());
        const LocalPlayer* local = _scopes.Local();
        if (!local || !local->Obstacles) return 0.0f;
        for (const ZqObstacles::Circle& circle : local->Obstacles->Items) {
            if (circle.Key == key) return circle.R + 0.5f;
        }
        return 0.0f;
    };
    loop.Bullet = [character] { return character() ? character()->Casting.BulletSerial() : uint16_t(0xFFFF); };
}

void WorldEntry::WireWorld() {
    // Bound once for the run: each answer reads the login of the moment, and without one the character is nobody's
    // party, neither lies nor sits, and sees as far as the map lets it.
    const auto character = [this]() -> const Step3Model* {
        const SessionScope* login = _scopes.Login();
        return login ? &login->Step3 : nullptr;
    };
    const QueryRegistry& queries = _app.Queries;
    _world->StealthParty = [character](uint32_t serial) { return character() && character()->Group.IsParty(serial); };
    _world->StealthSelfRiding = [&queries] { return queries.Any(Query::RidingUnit); };
    _world->AvatarLying = [character] { return character() && character()->Effects.FeignDeath(); };
    _world->AvatarSitting = [this] {
        const SessionScope* login = _scopes.Login();
        return login && login->Model.SelfSitting();
    };
    _world->SightPlus = [character] {
        return character() ? character()->Effects.EffectPlus(Step3Effects::PlusSight) : 0.0f;
    };
    _world->SightBlind = [character] { return character() && character()->Effects.HasState(Step3Effects::StateBlind); };
    // OnEnterMap assigns this callback again with the same lookup, so a change made here alone
    // lasts only until the next map entry.
    _world->Shots.AvatarBullet = [character] { return character() ? character()->Casting.BulletIndex() : -1; };
}

// Both callbacks read the effects at each call, so a bonus that starts or ends in the middle of a
// map counts without wiring the avatar again.
void WorldEntry::WireAvatar(SessionScope& login, LocalPlayer& local) {
    const auto character = [&login]() -> Step3Model* { return &login.Step3; };
    local.AddSpeed = [character] { return character() ? character()->Effects.RunSpeedBonus() : 0.0f; };
    local.NoRun = [character] { return character() && character()->Effects.NoRun(); };
}

// The first match wins, from the widest restriction to the narrowest: an avatar that sits while a
// no-move effect is on gets NoAction, not NoMove.
LocalPlayer::MoveBlock WorldEntry::AvatarRestriction() const {
    const SessionScope* login = _scopes.Login();
    if (!login) return LocalPlayer::MoveBlock::None;
    if (_app.Queries.Any(Query::AvatarCannotAct) || login->Model.SelfSitting()) return LocalPlayer::MoveBlock::NoAction;
    if (login->Step3.Effects.NoMove()) return LocalPlayer::MoveBlock::NoMove;
    return LocalPlayer::MoveBlock::None;
}

}  // namespace zq
