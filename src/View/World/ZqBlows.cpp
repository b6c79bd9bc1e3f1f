/*
 * Turns attack messages into visible swings and hits. For the own avatar, OnAvatarAttackSent
 * starts a swing at once and keeps it as a PendingSwing; OnAttacked later joins the result to it.
 * Other attackers, and results that cannot join, get a new swing whose hit events run the step
 * that shows the hits; if that swing is refused, the hits show immediately. Bind connects both
 * signals and must run again whenever the world, combat model or player is replaced. OnAttackCut
 * is static and finds the avatar through _current, the instance created last.
 */
#include "View/World/ZqBlows.h"

#include <cmath>

#include "Base/Console.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/EntityViews.h"
#include "View/World/FxPort.h"
#include "View/World/ZqFxSequence.h"

namespace zq {

namespace {

// A damage entry with this value is a block and not an amount; OnAttacked sorts it apart from the
// hits.
constexpr uint16_t BlockDamage = 0xFFFE;
// A result joins the avatar's swing only if that swing started less than this many seconds ago.
constexpr float JoinSeconds = 3;

Vec3 EntityPos(const EntityRef& entity) {
    return entity ? entity->Pos : Vec3(0);
}

}  // namespace

ZqBlows::ZqBlows(EntityViews& views, std::function<Handle<CharacterView>()> avatar, std::function<float()> realNow)
    : _views(views), _avatar(std::move(avatar)), _realNow(std::move(realNow)) {
    _cut = CharacterRig::AttackCut().Connect(&ZqBlows::OnAttackCut);
    _current = this;
}

ZqBlows::~ZqBlows() {
    // A newer instance may already have taken over _current, and it must keep it.
    if (_current == this) _current = nullptr;
}

void ZqBlows::Bind(WorldModel* world, CombatModel* combat, LocalPlayer* local) {
    // Dropping the old connections first keeps a second bind to the same combat model from
    // handling every attack twice.
    _bound.Clear();
    _session = std::make_shared<int>(0);
    _world = world;
    _combat = combat;
    _local = local;
    _avatarSwing.reset();
    if (!combat) return;
    _bound += combat->Attacked.Connect(this, &ZqBlows::OnAttacked);
    _bound += combat->AttackSent.Connect(this, &ZqBlows::OnAvatarAttackSent);
}

// Compares the middles of the two bodies, with a tolerance that grows with distance. At distance
// 45 it is int((45 / 30 + 1) * 3) = 7: an attacker whose middle is more than 7 higher gets 2, more
// than 7 lower gets 0. In between, a target that is no player gets 1, and for a player the
// attacked part decides, with 1 for a part outside the table.
int ZqBlows::AttackHeight(Vec3 attacker, float attackerHeight, Vec3 target, float targetHeight, bool targetIsPlayer,
                          int part) {
    const float dy = (attacker.y + attackerHeight * 0.5f) - (target.y + targetHeight * 0.5f);
    const auto threshold = float(int((glm::length(attacker - target) / 30 + 1) * 3));
    if (dy > threshold) return 2;
    if (dy < -threshold) return 0;
    if (!targetIsPlayer) return 1;
    constexpr int ByPart[] = {0, 1, 2, 1, 2};
    return part >= 0 && part < 5 ? ByPart[part] : 1;
}

EntityRef ZqBlows::EntityOf(CombatKind kind, uint32_t serial) const {
    return _world ? _world->FindCombat(kind, serial) : nullptr;
}

CharacterView* ZqBlows::ViewOf(CombatKind kind, uint32_t serial) const {
    // The own serial leads straight to the avatar's view, without a search among the world's
    // entities. The result is null when there is no view to show, and callers must check it.
    if (kind == CombatKind::Player && _combat && serial == _combat->SelfSerial) return _avatar().Get();
    return _views.ViewOf(EntityOf(kind, serial).get());
}

// Covers every target of the result, also those without a view or with zero damage, so their
// numbers do not depend on a hit being drawn.
void ZqBlows::Release(const AttackResult& result) const {
    if (!_combat) return;
    for (const DamageEntry& target : result.Targets)
        _combat->Popups.ReleasePopups(target.Kind, target.Serial);
}

void ZqBlows::OnAvatarAttackSent(const EntityRef& target, uint8_t part) {
    if (!target || !_local) return;
    // Stopping comes before the swing starts, because a move can cut an attack motion short.
    if (_local->Moving() && CharacterView::PlantDuringOneShot) _local->StopHere();
    _local->FaceTo(target->Pos);
    const Handle<CharacterView> avatar = _avatar();
    const Handle<CharacterRig> rig = avatar ? avatar->Rig() : Handle<CharacterRig>();
    // A rig with neither race nor unit skeleton gets no swing. The pending one is forgotten, so
    // the coming result cannot join an outdated swing.
    if (!rig || (rig->Race.empty() && rig->UnitSkel.empty())) {
        _avatarSwing.reset();
        return;
    }
    CharacterView* targetView = _views.ViewOf(target.get());
    // A target without a view borrows the avatar's height, which cancels out and leaves the plain
    // difference in y to decide.
    const int height =
        AttackHeight(_local->Pos, avatar->Height, target->Pos, targetView ? targetView->Height : avatar->Height,
                     target->Kind == ObjKind::Player, part);
    auto swing = std::make_shared<PendingSwing>();
    swing->Started = _realNow();
    if (BlowDiag > 0) {
        --BlowDiag;
        LogSwing(*avatar, targetView, *target);
    }
    // The callback holds the swing weakly, so once _avatarSwing is replaced or reset, late events
    // of the old clip find nothing and do nothing.
    const std::weak_ptr<PendingSwing> weak = swing;
    const bool started = avatar->Attack(
        height,
        [weak](int event) {
            const auto held = weak.lock();
            // When a cut flushes the remaining events before the result has joined, they are not
            // counted. Otherwise Events would claim that the blow had landed, and the result would
            // show its hits on a swing that was never finished.
            if (!held || (CharacterRig::FlushingCut() && !held->Joined)) return;
            ++held->Events;
            // Hits is still empty if the result has not come yet; the raised Events count then
            // tells OnAttacked to show the hits at once.
            if (held->Hits) held->Hits(event);
        },
        !rig->Race.empty());
    // Only a swing that really started becomes the pending one; a refused one ends with this call.
    if (started) {
        _avatarSwing = swing;
        ++BlowsStarted;
    }
}

void ZqBlows::LogSwing(const CharacterView& avatar, const CharacterView* targetView, const WorldEntity& target) const {
    const Vec3 avatarDrawn = ZqCoords::ToServer(avatar.GetNode().Position());
    // Drawn positions are converted to server coordinates, so that they can be measured against
    // the logic positions.
    const Vec3 targetDrawn = targetView ? ZqCoords::ToServer(targetView->GetNode().Position()) : target.Pos;
    // The avatar's drawn yaw, as scene yaws count: about up, from +z towards +x.
    const Vec3 ahead = avatar.GetNode().Rotation() * Axis::Forward;
    const float drawnYaw = std::atan2(ahead.x, ahead.z) * 57.29578f;
    float off = ZqCoords::FacingVantor(avatarDrawn, targetDrawn) - drawnYaw;
    // Wraps the angle into the range above -180 up to 180, so the log shows the shorter turn: -350
    // becomes 10, and 350 becomes -10.
    off -= std::floor(off / 360) * 360;
    if (off > 180) off -= 360;
    Console::Info(
        "[zq blow] avatar swing at {0}: logic distance {1:0.0}, drawn distance {2:0.0} (avatar drawn {3:0.0} from its "
        "logic position, target {4:0.0}), drawn facing off {5:0} deg, target {6} moving {7}",
        target.Name, ZqCoords::DistXZ(_local->Pos, target.Pos), ZqCoords::DistXZ(avatarDrawn, targetDrawn),
        ZqCoords::DistXZ(avatarDrawn, _local->Pos), ZqCoords::DistXZ(targetDrawn, target.Pos), off, target.Kind,
        target.Moving);
}

void ZqBlows::OnAttacked(CombatKind kind, uint32_t serial, const AttackResult& result) {
    CharacterView* attacker = ViewOf(kind, serial);
    if (attacker) Reveal(*attacker);
    for (const DamageEntry& target : result.Targets)
        if (CharacterView* view = ViewOf(target.Kind, target.Serial)) Reveal(*view);
    // Such a result only reveals the characters; swing, hits and damage numbers are not handled
    // here.
    if (result.Sf) return;
    if (!attacker) {
        if (!result.Targets.empty()) BlowMissing(nullptr, Format("no view of attacker {0} {1}", kind, serial));
        // With no attacker there is no swing to wait for, so the numbers are released now.
        Release(result);
        return;
    }
    if (result.Targets.empty()) return;
    const bool selfAttacker = attacker == _avatar().Get();
    // The first target alone decides facing and swing height; the others only receive hits or
    // blocks.
    const DamageEntry& first = result.Targets.front();
    CharacterView* main = ViewOf(first.Kind, first.Serial);
    const bool mainIsAvatar = main && main == _avatar().Get();
    // The avatar's position and yaw live in LocalPlayer, so its entity stays null here and the
    // steps for other attackers skip it.
    const EntityRef attackerEntity = selfAttacker ? nullptr : EntityOf(kind, serial);
    const EntityRef mainEntity = mainIsAvatar ? nullptr : EntityOf(first.Kind, first.Serial);
    const Vec3 mainPos = mainIsAvatar && _local ? _local->Pos : EntityPos(mainEntity);
    if (attackerEntity) {
        // At a distance of 0.5 or less the attacker keeps its yaw, as two nearly equal points give
        // no useful direction.
        if (main && ZqCoords::DistXZ(attackerEntity->Pos, mainPos) > 0.5f)
            attackerEntity->Yaw = ZqCoords::FacingVantor(attackerEntity->Pos, mainPos);
        if (CharacterView::PlantDuringOneShot) attackerEntity->Moving = false;
    }
    if (selfAttacker && _local && mainEntity) _local->FaceTo(mainEntity->Pos);

    const Handle<CharacterRig> rig = attacker->Rig();
    bool hitStop = false;
    // The raw part serves as height for rigs without a race; the others get a height computed from
    // the positions.
    int height = result.Part;
    if (rig && !rig->Race.empty()) {
        hitStop = true;
        const Vec3 from = selfAttacker && _local ? _local->Pos : EntityPos(attackerEntity);
        height = AttackHeight(from, attacker->Height, mainPos, main ? main->Height : 0,
                              first.Kind == CombatKind::Player, result.Part);
    }

    std::vector<Handle<CharacterView>> hits, blocks;
    for (const DamageEntry& target : result.Targets) {
        CharacterView* view = ViewOf(target.Kind, target.Serial);
        // Zero damage shows neither a flinch nor a block, though Release still covers its numbers.
        if (!view || target.Damage == 0) continue;
        (target.Damage == BlockDamage ? blocks : hits).emplace_back(view);
    }
    // The step can run long after this call, so it holds handles that can be tested for views
    // destroyed meanwhile, and a copy of the result.
    const Handle<CharacterView> from(attacker);
    const std::weak_ptr<int> session = _session;
    const auto showHits = [this, session, result, hits, blocks, from](float delay) {
        if (session.expired()) return;
        Release(result);
        for (const Handle<CharacterView>& view : hits) {
            if (!view) continue;
            view->Hit(from ? std::optional<Vec3>(from->GetNode().Position()) : std::nullopt, result.Critical);
            PlayAttackHit(from.Get(), view.Get(), result.Critical, result.Part, delay);
            ++HitsShown;
        }
        for (const Handle<CharacterView>& view : blocks) {
            if (!view) continue;
            Block(*view);
            ++BlocksShown;
        }
    };
    const HitStep hitStep = [showHits](int) { showHits(0); };

    HitStep eventStep = hitStep;
    // A shot may wrap the hit step in its own; with no answer the hits stay on the clip's events.
    if (EventStepOf) {
        if (std::optional<HitStep> shot = EventStepOf(attacker, main, result, hitStep)) eventStep = std::move(*shot);
    }

    if (selfAttacker && _avatarSwing) {
        PendingSwing& swing = *_avatarSwing;
        // The swing can be joined if one of its events has passed or its motion is still playing.
        // Joined lets each swing take one result only, so a second result goes on to a swing of
        // its own.
        const bool begun = swing.Events > 0 || (rig && rig->InAttackMotion());
        if (begun && !swing.Joined && _realNow() - swing.Started < JoinSeconds) {
            swing.Joined = true;
            ++BlowsJoined;
            // The hit moment is already over, so the step runs now. Hits stays empty in that case,
            // and later events of the clip do not show the same result again.
            if (swing.Events > 0) {
                eventStep(0);
            } else {
                swing.Hits = eventStep;
            }
            return;
        }
    }
    PlaySwing(attacker, result.Part);
    if (attacker->Attack(height, eventStep, hitStop)) {
        ++BlowsStarted;
        return;
    }
    std::string reason = "result";
    if (selfAttacker) {
        // The reason matters only for the warning; it tells a swing never sent from one already
        // used or over.
        reason = !_avatarSwing          ? "avatar result without a swing sent"
                 : _avatarSwing->Joined ? "avatar swing already joined"
                                        : "avatar swing over";
    }
    BlowMissing(attacker, reason);
    // No clip to time the hit: it shows now, with its effect at the time a swing would have reached it.
    showHits(-1);
}

void ZqBlows::PlaySwing(CharacterView* attacker, int part) {
    const Handle<CharacterRig> rig = attacker ? attacker->Rig() : Handle<CharacterRig>();
    // A unit rig, with a skeleton but no race, makes no swing sound here.
    if (!attacker || (rig && rig->Race.empty() && !rig->UnitSkel.empty())) return;
    const float now = attacker->GetScene().Time.Now;
    // One blow can ask for its sound several times: a refused swing with three hits calls this
    // once from OnAttacked and three times from PlayAttackHit. Within 0.15 s the same attacker is
    // heard once. A negative _lastSwingAt means that no swing has sounded yet.
    if (_lastSwing == Handle<CharacterView>(attacker) && _lastSwingAt >= 0 && now - _lastSwingAt <= 0.15f) return;
    SwingSound(*attacker, part);
    _lastSwing = attacker;
    _lastSwingAt = now;
}

namespace {

/// The hit effect of an attacker's blow and the time into its clip at which it lands.
std::pair<const FxRef*, float> HitOf(const CharacterView* attacker) {
    // The pointer form of any_cast gives null when the tag holds another type, and such attackers
    // take the weapon path below.
    const auto* entity = attacker ? std::any_cast<EntityRef>(&attacker->Tag) : nullptr;
    if (entity && *entity && (*entity)->Kind == ObjKind::Monster) {
        const SfFx* monster = ZqFxData::Monster((*entity)->RecIndex);
        if (!monster) return {nullptr, 0.25f};
        const FxRef* hit = nullptr;
        for (const FxRef& e : monster->Effects) {
            if (e.Phase && *e.Phase == "damage" && !e.None) {
                hit = &e;
                break;
            }
        }
        const bool timed = !monster->AttackClips.empty() && !monster->AttackClips.front().Events.empty();
        // The first event of the first attack clip gives the time; without one it is 0.25 s.
        return {hit, timed ? monster->AttackClips.front().Events.front() : 0.25f};
    }
    const Handle<CharacterRig> rig = attacker ? attacker->Rig() : Handle<CharacterRig>();
    const std::string weapon = rig && !rig->Weapon.empty() ? rig->Weapon : "NONE";
    float at = 0.25f;
    if (const auto data = ZqFxData::Data(); data && rig) {
        if (const auto clips = data->AttackClips.find(rig->Race); clips != data->AttackClips.end()) {
            for (const FxClip& clip : clips->second) {
                if (!clip.Weapon || !EqualsIgnoreCase(*clip.Weapon, weapon)) continue;
                if (!clip.Events.empty()) at = clip.Events.front();
                // The first clip for the weapon settles the search even if it has no events, which
                // leaves the time at 0.25 s.
                break;
            }
        }
    }
    return {ZqFxData::GeneralHit(weapon), at};
}

}  // namespace

void ZqBlows::PlayAttackHit(CharacterView* attacker, CharacterView* target, bool critical, int part, float delay) {
    // While UnitHitNow holds, even the sound is left out.
    if (!attacker || !target || (UnitHitNow && UnitHitNow())) return;
    if (delay < 0) PlaySwing(attacker, part);
    // Without effect data there is no script and no clip time, so only the sound plays, and at
    // once.
    if (!ZqFxData::Ready()) {
        HitSound(attacker, *target, critical);
        return;
    }
    if (delay >= 0) {
        PlayHitNow(attacker, target, critical);
        return;
    }
    const auto [hit, at] = HitOf(attacker);
    if (!Root) return;
    const Handle<ZqFxSequence> seq = Root->CreateChild("FX attack hit")->Add<ZqFxSequence>();
    seq->What = "attack hit";
    const std::optional<std::string> script = hit ? hit->Script : std::nullopt;
    const Handle<CharacterView> from(attacker), to(target);
    seq->At(at, [this, from, to, critical, script] {
        // The target may be gone by the time the step runs, and then nothing plays. A missing
        // attacker does not stop it.
        if (!to) return;
        HitSound(from.Get(), *to, critical);
        if (!script) return;
        FxPort::Start({.Script = *script, .At = to, .Target = from, .Essential = true});
        ++FxHits;
    });
}

void ZqBlows::PlayHitNow(CharacterView* attacker, CharacterView* target, bool critical) {
    if (!target) return;
    const FxRef* hit = HitOf(attacker).first;
    // The sound comes before the checks, so NoGeneralHitMagic suppresses only the effect.
    HitSound(attacker, *target, critical);
    if (!hit || !hit->Script || (NoGeneralHitMagic && NoGeneralHitMagic())) return;
    FxPort::Start({.Script = *hit->Script, .At = target, .Target = attacker, .Essential = true});
    ++FxHits;
}

void ZqBlows::BlowMissing(CharacterView* attacker, const std::string& where) {
    ++BlowsMissing;
    ++_blowLogs;
    // While both counters rise together, reports 1 to 20 are written, then 50, 100 and so on;
    // BlowsMissing counts the silent ones too.
    if (!FirstThenEvery50(_blowLogs, BlowsMissing)) return;
    std::string who = "-";
    std::string why = "no view";
    std::string rigText;
    if (attacker) {
        who = attacker == _avatar().Get() ? "avatar" : attacker->GetNode().Name;
        const Handle<CharacterRig> rig = attacker->Rig();
        // The checks go from the model to its rig to the rig's own refusal, so the log names the
        // earliest obstacle.
        if (!attacker->HasModel()) {
            why = "no model yet";
        } else if (!rig) {
            why = "no rig";
        } else if (rig->LastRefusal) {
            why = *rig->LastRefusal;
        } else {
            why = attacker->SiegeOwnsMotion() ? "siege visual" : "?";
        }
        if (rig) {
            std::string attacks;
            for (const std::string& clip : rig->Attacks)
                attacks += (attacks.empty() ? "" : ",") + clip;
            rigText = ", race " + (rig->Race.empty() ? std::string("-") : rig->Race) + ", weapon " + rig->Weapon +
                      ", attacks [" + attacks + "]";
        }
    }
    Console::Warning("[zq blow] no blow #{0} ({1}): {2}, {3}{4}", BlowsMissing, where, who, why, rigText);
}

void ZqBlows::OnAttackCut(CharacterRig& rig, int eventsPassed, int events, float clipTime) {
    // A cut after the last hit event costs nothing: with 2 of 2 events passed it is ignored, with
    // 1 of 2 it is counted. A clip without events always counts.
    if (events >= 1 && eventsPassed >= events) return;
    ZqBlows* blows = _current;
    const Handle<CharacterView> avatar = blows ? blows->_avatar() : Handle<CharacterView>();
    const bool isAvatar = avatar && avatar->Rig() && avatar->Rig().Get() == &rig;
    if (isAvatar) {
        ++CutsAvatar;
        // For the avatar a cut counts as lost only if a result had joined and no event had run.
        // Before joining, the result can still get a swing of its own.
        if (blows->_avatarSwing && blows->_avatarSwing->Joined && blows->_avatarSwing->Events == 0) ++CutsLost;
    } else {
        ++CutsOthers;
        ++CutsLost;
    }
    ++_cutLogs;
    const std::string clip = rig.CurrentClip().value_or("-");
    if (FirstThenEvery50(_cutLogs, CutsAvatar + CutsOthers)) {
        Console::Warning("[zq blow] {0} attack motion {1} cut by a move at {2:0.00} s, hit events {3}/{4}",
                         isAvatar ? std::string("avatar") : rig.GetNode().Name, clip, clipTime, eventsPassed, events);
    }
    // AvatarMoveSource knows only what moved the avatar, so cuts of others end here.
    if (!isAvatar) return;
    const std::string by = AvatarMoveSource();
    LastCutBy = by.empty() ? "-" : by;
    ++_cutByLogs;
    if (FirstThenEvery50(_cutByLogs, CutsAvatar)) {
        Console::Warning(
            "[zq blow] cut by {0}: avatar attack motion {1} at {2:0.00} s, hit events {3}/{4} (avatar cuts {5})",
            LastCutBy, clip, clipTime, eventsPassed, events, CutsAvatar);
    }
}

}  // namespace zq
