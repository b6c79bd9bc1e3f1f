/*
 * Plays the fighting part of the beta tour against a live session: kills, loot, level-up, skill
 * and force casts, and a hovering monster. Steps go through the pointer, windows and commands
 * where a player would, with console commands filling in what chance may not supply. Fight comes
 * first, since it stores the starting level that ExpLevel compares with, and the kill count runs
 * on through Loot, Skills and Hover. Fights share one path: Pick brings the monster on screen and
 * clicks it, FightOne follows the attack and the corpse. Server answers are awaited with time
 * limits, and results are judged by how far counters moved.
 */
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/CastEntry.h"
#include "App/Features/SfListsFeature.h"
#include "App/Play/PointerInput.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/SfDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Beta/ZqBetaTour.h"
#include "UI/Hud/HudLinkBar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Skills/ZqSfList.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqCorpseVanish.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// One code for each monster to spawn, repeats included: map 1 gets four, other maps three. Maps
// other than 0 and 1 share the last list.
std::vector<std::string_view> StarterCodes(int map) {
    if (map == 0) return {"00001", "00001", "00001"};
    if (map == 1) return {"00002", "00002", "00002", "00102"};
    return {"00000", "00000", "00000"};
}

// Maps without an entry return nothing, which makes Hover skip its checks.
std::optional<glm::vec3> WingSpawn(int map) {
    if (map == 0) return glm::vec3(-4059, 333, 5876);
    if (map == 1) return glm::vec3(7181, -124, 2926);
    return std::nullopt;
}

// Turns around the vertical axis and keeps the height: (45, 0, 0) by 70 degrees becomes about
// (15.4, 0, 42.3).
glm::vec3 Turned(glm::vec3 v, float degrees) {
    const float a = glm::radians(degrees);
    return {v.x * std::cos(a) - v.z * std::sin(a), v.y, v.x * std::sin(a) + v.z * std::cos(a)};
}

std::string Last(const std::deque<std::string>& lines) {
    return lines.empty() ? std::string() : lines.back();
}

/// The same world object, whichever record of it the model holds now.
bool Same(const EntityRef& a, const EntityRef& b) {
    // False when either side is null, so a pick that hit nothing never counts as a match.
    return a && b && a->Kind == b->Kind && a->Serial == b->Serial;
}

/// Presses the left button on the element under an element's centre, as a pointer would.
void PressOn(Element* element) {
    // A missing element or canvas makes this a no-op, which lets callers pass a null slot; their
    // own check afterwards then reports the failure. Only a press is played, with no release: in
    // Skills one press picks the skill up and a second one puts it down.
    if (!element || !CanvasSystem::Exists()) return;
    EventSystem& events = CanvasSystem::Current().Events();
    const Vec2 at = TourHarness::Centre(*element);
    PointerEvent event{.Button = PointerButton::Left, .Position = at, .PressPosition = at, .ClickCount = 1};
    if (Element* handler = EventSystem::Nearest(element, PointerEventKind::Press))
        events.Play(*handler, PointerEventKind::Press, event);
}

}  // namespace

Task<> ZqBetaTour::OnScreen(EntityRef entity) {
    // A slow frame rate leaves the drawn body behind the pause: up to 5 s more, turning after it, until it shows.
    const double start = Tour.Now();
    // Ends quietly at the time limit too, so the caller has to ask ScreenOf again before it uses a
    // position.
    while (!ScreenOf(*entity) && Tour.Now() - start < 5) {
        LookAt(*entity);
        co_await NextFrame();
    }
}

bool ZqBetaTour::HasModel(const WorldEntity& entity) const {
    ZqWorldView* world = _app.World();
    const CharacterView* view = world ? world->ViewOf(&entity) : nullptr;
    return view && view->HasModel();
}

// Gives a point inside the window to click the entity at, or nothing when it has no view or
// neither the middle nor the head shows.
std::optional<Vec2> ZqBetaTour::ScreenOf(const WorldEntity& entity) const {
    ZqWorldView* world = _app.World();
    const CharacterView* view = world ? world->ViewOf(&entity) : nullptr;
    if (!view) return std::nullopt;
    const Vec2i size = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    // The middle of the drawn body, half its height below the head; for a body so near that its middle lies below
    // the screen's edge, the head, which a player would click then.
    for (const float below : {view->Height / 2, 0.0f}) {
        // The offset is negative to go down from the head: a body 20 high is tried at -10, then at
        // 0. Window edges count as inside.
        Vec3 screen{};
        if (!world->HeadScreen(&entity, screen, -below) || screen.z <= 0) continue;
        if (screen.x >= 0 && screen.y >= 0 && screen.x <= float(size.x) && screen.y <= float(size.y))
            return Vec2(screen.x, screen.y);
    }
    return std::nullopt;
}

// Builds the text that explains a failed pick; it changes nothing in the scene or the model.
std::string ZqBetaTour::Offscreen(const WorldEntity& entity) const {
    ZqWorldView* world = _app.World();
    const CharacterView* view = world ? world->ViewOf(&entity) : nullptr;
    const bool stored = Tour.Login().Model.Contains(&entity);
    // Contains asks for this very record, TryGet for whichever record has the same kind and serial
    // now. Comparing the two tells a monster that has left ("none") from one whose record was
    // exchanged ("replaced").
    const EntityRef now = Tour.Login().Model.TryGet(entity.Kind, entity.Serial);
    std::string text = Format("in model {0}, record {1}, dead {2}, {3:0} units from the avatar", TrueFalse(stored),
                              now ? (now.get() == &entity ? "same" : "replaced") : "none", TrueFalse(entity.Dead),
                              ZqCoords::DistXZ(entity.Pos, Tour.Local().Pos));
    if (!view) return text + ", no view";
    Vec3 head{};
    world->HeadScreen(&entity, head, 0);
    const Vec2i size = Engine::Exists() ? Engine::Current().GetWindow().Size() : Vec2i(0);
    const Handle<ThirdPersonCamera> rig = world->CamRig();
    return text +
           Format(", head at ({0:0} {1:0} {2:0.00}) on {3}x{4}, active {5}, camera yaw {6:0} pitch {7:0} dist {8:0.0}",
                  head.x, head.y, head.z, size.x, size.y, TrueFalse(view->GetNode().IsActiveInHierarchy()),
                  rig ? rig->CurrentYaw() : 0.0f, rig ? rig->CurrentPitch() : 0.0f,
                  rig ? rig->CurrentDistance() : 0.0f);
}

// Tells whether a part of the body is being rendered now, and returns a short text for the log.
// The out value is cleared first, so the early returns all leave it false.
std::string ZqBetaTour::Drawn(const WorldEntity& entity, bool& visible) const {
    visible = false;
    ZqWorldView* world = _app.World();
    CharacterView* view = world ? world->ViewOf(&entity) : nullptr;
    if (!view) return "no view";
    if (!view->GetNode().IsActiveInHierarchy()) return "view inactive";
    int counted = 0, drawn = 0;
    for (const Handle<Renderer>& renderer : view->GetNode().GetAllInChildren<Renderer>(Search::Active)) {
        if (!renderer) continue;
        const Node& node = renderer->GetNode();
        // The pick shape and the name and bar sprites are no part of the body.
        if (node.Layer() == CharacterView::PickLayer || dynamic_cast<const SpriteRenderer*>(renderer.Get())) continue;
        // An enabled placeholder counts as a visible body and settles the answer at once; a
        // disabled one is left out of the count.
        if (node.Name == "Placeholder") {
            if (!renderer->IsEnabled()) continue;
            visible = true;
            return "placeholder";
        }
        ++counted;
        if (renderer->IsEnabled() && !renderer->ForcedOff) ++drawn;
    }
    // One drawn renderer is enough: three of five give "model 3/5" and visible. The flag doesn't
    // depend on HasModel, so callers that need the real model must ask for that separately.
    visible = drawn > 0;
    return view->HasModel() ? Format("model {0}/{1}", drawn, counted) : "no model";
}

Task<> ZqBetaTour::Fight() {
    CombatModel& combat = Tour.Login().Combat;
    Step3Model& step3 = Tour.Login().Step3;
    // These starting values must be taken before the first hit. The checks at the end of this
    // method and in ExpLevel compare with them.
    _mastery0 = step3.Masteries[0] + step3.Masteries[1];
    _exp0 = combat.ExpRate;
    _level0 = combat.Level;
    const int map = MapIndex();
    const glm::vec3 field = FieldOf(map);
    EntityRef merchant = _shopNpc ? _shopNpc : Merchant();
    // Goes by way of the merchant only when the avatar is more than 100 units from him and also
    // farther from the field than he is. With the merchant 400 from the field, an avatar at 500
    // goes back to him first and one at 300 walks straight on.
    if (merchant && ZqCoords::DistXZ(merchant->Pos, Tour.Local().Pos) > 100 &&
        ZqCoords::DistXZ(Tour.Local().Pos, field) > ZqCoords::DistXZ(merchant->Pos, field))
        co_await WalkTo(merchant->Pos, 120, 40, "back to merchant " + merchant->Name);
    const bool arrived = co_await WalkTo(field, 240, 40, "to the starter field");
    const glm::vec3 at = Tour.Local().Pos;
    Tour.Check("4 walk HQ -> starter field", arrived, Format("at ({0:0} {1:0} {2:0})", at.x, at.y, at.z));
    if (arrived) {
        co_await Tour.Wait(2);
    } else {
        co_await Tour.Shot("16b_stuck_spot");
        const glm::vec3 p = Tour.Local().Pos;
        glm::vec3 d(field.x - p.x, 0, field.z - p.z);
        // An avatar standing on the field point leaves no direction to normalise, so the x axis
        // stands in for it.
        d = glm::length(d) < 1 ? glm::vec3(1, 0, 0) : glm::normalize(d);
        // Tries towards the field, away from it and to one side, 40 units each, and stops at the
        // first step that moves the avatar more than 10. The result goes to the log as
        // information, not as a check.
        for (const glm::vec3& q : {d, -d, glm::vec3(d.z, 0, -d.x)}) {
            glm::vec3 target = p + q * 40.0f;
            target.y = Ground(target);
            Tour.Local().MoveTo(target);
            co_await Tour.Wait(3);
            const float moved = ZqCoords::DistXZ(Tour.Local().Pos, p);
            Tour.Info("4 stuck spot",
                      Format("short click {0:0.0},{1:0.0} x40: moved {2:0.0} units, paths {3}, moving {4}", q.x, q.z,
                             moved, Tour.Local().PathsFound, TrueFalse(Tour.Local().Moving())));
            if (moved > 10) break;
        }
    }
    // On the field the tour fights the field's own monsters, as a player does; only a walk that never got there has
    // the starter monsters spawned next to the avatar, where the camera's turn finds them.
    if (!arrived) {
        const std::vector<std::string_view> codes = StarterCodes(map);
        for (size_t i = 0; i < codes.size(); ++i) {
            // Spreads the monsters 45 units around the avatar at 0, 70, 140 and 210 degrees, so
            // they don't stand inside one another.
            glm::vec3 point = Tour.Local().Pos + Turned({45, 0, 0}, static_cast<float>(i) * 70);
            // The height is looked up for each point, since the ground there may differ from the
            // avatar's.
            point.y = Ground(point);
            Tour.Admin(
                Format("/monster spawn {0} {1} {2:0.0} {3:0.0} {4:0.0}", codes[i], map, point.x, point.y, point.z));
        }
        Tour.Info("4 fight", Format("starter monsters spawned next to the avatar at ({0:0} {1:0}) because the field "
                                    "was not reached",
                                    Tour.Local().Pos.x, Tour.Local().Pos.z));
        co_await Tour.Wait(5);
    }

    bool died = false;
    for (int fight = 0; fight < 3 && !died; ++fight) {
        co_await Tour.Until([this] { return Ordinary() != nullptr; }, 20);
        const EntityRef mob = Ordinary();
        if (!mob) {
            Tour.Check("4 monster in view", false);
            // Without a monster the method ends here, so the sturdier fight and the mastery and
            // experience checks are not run.
            co_return;
        }
        // Within 60 units, where the camera shows the ground (see Pick).
        co_await WalkTo(mob->Pos, 60, 60, "to " + mob->Name);
        // The first fight alone asks for the screenshots.
        co_await Nested([=, this] { return FightOne(mob, fight == 0, false); });
        if (combat.Dead) {
            Tour.Info("4 fight", "the avatar died");
            died = true;
        }
    }
    // The sturdier fight needs a living avatar. The matchless mode is switched on just for it and
    // off again below, even if the monster never appeared.
    if (!died) {
        Tour.Admin(Format("/gm as {0} matchless", Opt.Name));
        glm::vec3 a = Tour.Local().Pos + glm::vec3(22, 0, 0);
        a.y = Ground(a);
        Tour.Admin(Format("/monster spawn 00F00 {0} {1:0.0} {2:0.0} {3:0.0}", map, a.x, a.y, a.z));
        // Measures from the spawn point, not from the avatar, so that the Ratmoth just spawned is
        // preferred to another one roaming nearby. The point is captured by value.
        const auto sturdier = [this, a] {
            return Nearest([this](const WorldEntity& e) { return !e.Dead && Kind(e, SturdierMonster); }, a);
        };
        Tour.Check("4 sturdier monster spawned (Ratmoth)",
                   co_await Tour.Until([&sturdier] { return sturdier() != nullptr; }, 15));
        const EntityRef sturdy = sturdier();
        if (sturdy) co_await Nested([=, this] { return FightOne(sturdy, false, true); });
        Tour.Admin(Format("/gm as {0} no matchless", Opt.Name));
    }
    combat.AutoAttack = false;
    const uint32_t mastery = step3.Masteries[0] + step3.Masteries[1];
    // The sum of the first two masteries must have grown, so a gain in either one passes.
    Tour.Check("4 mastery (ПТ) gain from hits", _mastery0 < mastery,
               Format("melee+range mastery {0} -> {1}", _mastery0, mastery));
    // The rate is tested for a difference and not for growth, and a higher level passes by itself,
    // so a rate that is lower after a level-up doesn't fail the check.
    Tour.Check("4 exp from kills", combat.ExpRate != _exp0 || combat.Level > _level0,
               Format("exp rate {0} -> {1}, level {2} -> {3}, kills {4}", _exp0, combat.ExpRate, _level0, combat.Level,
                      _kills));
}

// Returns the last thing picked, which may be another monster or nothing, so callers have to
// compare it with Same. The position of that last try is left in `at` and is empty if the monster
// wasn't on screen.
Task<EntityRef> ZqBetaTour::Pick(EntityRef mob, std::optional<Vec2>& at) {
    // Other monsters roam and may stand in front of this one for a while, and on slow frames the camera's turn may
    // not have brought it in yet: the pick is tried again for a few seconds, the camera turned to it each time.
    // The turn only swings the camera round, it does not tilt it: at the camera's pitch the ground shows up to some
    // 50 to 60 units ahead (a monster at 45 shows near the top, a hovering one at 50 at the very edge), and one that
    // roamed farther off stands above the screen's top edge whichever way the camera faces. On slow frames a
    // monster gets there between the walk to it and the pick. The avatar then walks up to it, as a player would, and
    // the pick is tried from there.
    constexpr float Reach = 30;
    EntityRef picked;
    for (int attempt = 0; attempt < 6; ++attempt) {
        if (attempt > 0) {
            LookAt(*mob);
            co_await Tour.Wait(1);
        }
        // Two frames let the camera's late step place it at the new yaw before the screen is asked.
        LookAt(*mob);
        co_await Tour.Frames(2);
        // Walking up makes sense only for a living monster that is still in the model and more
        // than 30 units off; in other cases the camera's turn has to do.
        if (!ScreenOf(*mob) && !mob->Dead && Tour.Login().Model.Contains(mob.get()) &&
            ZqCoords::DistXZ(mob->Pos, Tour.Local().Pos) > Reach) {
            Tour.Info("4 pick", Format("{0} not on screen: {1}; walking up to it", mob->Name, Offscreen(*mob)));
            // To a spot short of it: one underfoot shows at the screen's bottom edge, behind the avatar's body.
            glm::vec3 u(Tour.Local().Pos.x - mob->Pos.x, 0, Tour.Local().Pos.z - mob->Pos.z);
            u = glm::length(u) < 1 ? glm::vec3(1, 0, 0) : glm::normalize(u);
            co_await WalkTo(mob->Pos + u * (Reach - 10), 15, 10, "up to " + mob->Name);
            LookAt(*mob);
        }
        co_await OnScreen(mob);
        // Asked again after the wait, because both the body and the camera may have moved. Without
        // a position nothing is picked, and the next attempt follows.
        at = ScreenOf(*mob);
        picked = at ? _app.Pointer.PickObject(*at) : nullptr;
        if (Same(picked, mob)) break;
    }
    co_return picked;
}

// Fights one monster from the first click to the vanishing of its corpse. `shots` asks for the
// fight and death screenshots; `sustained` gives other check names, a longer time limit and a
// screenshot of its own.
Task<> ZqBetaTour::FightOne(EntityRef mob, bool shots, bool sustained) {
    CombatModel& combat = Tour.Login().Combat;
    const std::string t = sustained ? "4 sustained fight: " : "4 ";
    // The result isn't tested here: if the model never loads, the pick and the drawn-frames check
    // show it.
    co_await Tour.Until([&] { return HasModel(*mob); }, 20);
    LookAt(*mob);
    co_await Tour.Wait(0.5);
    std::optional<Vec2> s;
    const EntityRef picked = co_await Pick(mob, s);
    Tour.Check(
        t + "click-pick monster " + mob->Name, Same(picked, mob),
        s ? Format("at ({0:0} {1:0}), picked {2}", s->x, s->y, picked ? picked->Name : "nothing") : "not on screen");
    combat.AutoAttack = true;
    _app.Pointer.ClickObject(mob, false);
    co_await Tour.Until([&combat] { return combat.TargetConfirmed; }, 5);
    Tour.Check(t + "target confirmed ((13,27))", combat.TargetConfirmed);
    // Remembered before the click, so that a click which merely changed the mode can be told from
    // one that started the attack.
    const int modes0 = combat.ModeChanges;
    _app.Pointer.ClickObject(mob, false);
    if (!combat.Attacking && combat.ModeChanges > modes0) {
        // Out of combat mode the click on the target only switches it on, as the player's own click does.
        Tour.Info(t + "attack", "the click switched to combat mode (text 1124); clicking again");
        co_await Tour.Wait(0.3);
        _app.Pointer.ClickObject(mob, false);
    }
    // The counters run on through the whole session, so results are judged by difference: 12
    // attacks before and 20 after count as 8.
    const int sent0 = combat.Loop.AttacksSent, results0 = combat.AttackResults, errors0 = combat.AttackErrors;
    const double t0 = Tour.Now();
    // Kept apart from the record, since the model is asked by serial whether it still holds this
    // monster.
    const uint32_t serial = mob->Serial;
    int restarts = 0, frames = 0, unseen = 0;
    std::string firstUnseen;
    bool fightShot = false;
    const double limit = sustained ? 150 : 90;
    while (!mob->Dead && Tour.Now() - t0 < limit && !combat.Dead && Tour.Session().State == SessionState::InWorld) {
        // Compares the record itself, so a monster whose record was replaced counts as no longer
        // in the model, and the loop ends below.
        const bool inModel = Tour.Login().Model.TryGet(ObjKind::Monster, serial) == mob;
        bool drawn = false;
        Drawn(*mob, drawn);
        ++frames;
        if (!inModel || !drawn) {
            // Every missed frame is counted, but the text keeps only the first one, with its time
            // into the fight.
            if (unseen++ == 0) firstUnseen = Format("{0:0.0} s in model {1}", Tour.Now() - t0, TrueFalse(inModel));
        }
        // Restarts an attack that stopped while the monster is still the target, so that the fight
        // can finish. Only the first three restarts are logged but all are counted: five restarts
        // give three lines, and the check after the loop fails with 5.
        if (!combat.Attacking && combat.Target == mob) {
            if (restarts++ < 3)
                Tour.Info(t + "auto-attack", Format("stopped after {0} attacks, last error {1}; restarted",
                                                    combat.Loop.AttacksSent - sent0, combat.LastError));
            combat.StartAttack();
        }
        // Waits for two answers, so that the picture shows a fight under way. The flag keeps it to
        // one picture.
        if ((shots || sustained) && !fightShot && combat.AttackResults - results0 >= 2) {
            fightShot = true;
            co_await Tour.Shot(sustained ? "17b_fight_sustained" : "17_fight");
        }
        if (!inModel) break;
        co_await NextFrame();
    }
    // A fight that ended before the second answer still gets its picture; the sustained fight goes
    // without.
    if (shots && !fightShot) co_await Tour.Shot("17_fight");
    Tour.Check(t + "kill " + mob->Name, mob->Dead,
               Format("{0:0.0} s, attacks {1}, results {2}, errors {3} (last {4}), dead self {5}", Tour.Now() - t0,
                      combat.Loop.AttacksSent - sent0, combat.AttackResults - results0, combat.AttackErrors - errors0,
                      combat.LastError, TrueFalse(combat.Dead)));
    Tour.Check(t + "auto-attack keeps going (no restart needed)", restarts == 0,
               Format("{0} restarts over {1} attacks", restarts, combat.Loop.AttacksSent - sent0));
    Tour.Check(
        t + "fought monster drawn every frame", unseen == 0,
        Format("{0}/{1} frames not drawn{2}", unseen, frames, firstUnseen.empty() ? "" : ", first " + firstUnseen));
    // Covers the time limit, the avatar's death, a lost session and a monster that left the model.
    // The attack is stopped, so it can't run on into the next step, and there is no corpse to
    // watch.
    if (!mob->Dead) {
        combat.AutoAttack = false;
        combat.StopAttack();
        co_return;
    }
    ++_kills;
    const double watch = Tour.Now();
    int undrawn = 0;
    std::string firstUndrawn = "none";
    bool clipEnded = false, deathShot = false;
    // Follows the corpse by serial until the model drops it, for 11 s at most.
    while (Tour.Login().Model.TryGet(ObjKind::Monster, serial) && Tour.Now() - watch < 11) {
        ZqWorldView* world = _app.World();
        CharacterView* view = world ? world->ViewOf(mob.get()) : nullptr;
        bool drawn = false;
        Drawn(*mob, drawn);
        // Set once and kept, since the view may be gone by the time of the check.
        if (view && view->Rig() && view->Rig()->InCorpse) clipEnded = true;
        // Once the vanish component is on the view the body is meant to go, so an undrawn frame no
        // longer counts against it.
        const bool fading = view && view->GetNode().Get<ZqCorpseVanish>();
        if (!fading && !drawn && undrawn++ == 0)
            firstUndrawn = Format("{0:0.00} s after the death", Tour.Now() - mob->DeathTime);
        // Timed from the monster's own death time rather than from the start of this loop, 0.6 s
        // into the death animation.
        if (shots && !deathShot && Tour.Now() - mob->DeathTime >= 0.6) {
            deathShot = true;
            co_await Tour.Shot("18_death_anim");
        }
        co_await NextFrame();
    }
    // Needs both parts: no undrawn frame before the vanishing, and a death clip seen to reach its
    // end. Either one alone could hold for a corpse removed too early.
    Tour.Check(t + "corpse visible until the death animation ends", undrawn == 0 && clipEnded,
               Format("not drawn {0} ({1}), die clip ended {2}, removed after {3:0.0} s", undrawn, firstUndrawn,
                      TrueFalse(clipEnded), Tour.Now() - mob->DeathTime));
}

// Looks for boxes from the kills so far, has the console add kills if there are none, then picks
// up the nearest box.
Task<> ZqBetaTour::Loot() {
    Step3Loot& loot = Tour.Login().Step3.Loot;
    co_await Tour.Wait(1);
    Tour.Info("4 loot", Format("{0} ground boxes after {1} kills", loot.Ground.size(), _kills));
    // Drops are a matter of chance, so with an empty ground up to twelve monsters nearby are
    // killed by the console and credited to the avatar.
    if (loot.Ground.empty()) {
        const glm::vec3 self = Tour.Local().Pos;
        const std::vector<std::string> reply =
            Tour.Admin(Format("/monster area {0} {1:0} {2:0} 400", MapIndex(), self.x, self.z));
        int kills = 0;
        for (const std::string& line : reply) {
            // Lines that don't begin with # hold no monster id. Wings are passed over, which keeps
            // alive the kind that Hover looks for.
            if (!line.starts_with("#") || line.find("Wing") != std::string::npos) continue;
            // Takes what stands between the # and the first space: "#42 Flem" gives "42". Without
            // a space the rest of the line is the id.
            const std::string id =
                line.substr(1, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 1);
            Tour.Admin(Format("/monster kill {0} die {1}", id, Idx()));
            if (++kills >= 12) break;
            co_await Tour.Wait(0.3);
        }
        co_await Tour.Until([&loot] { return !loot.Ground.empty(); }, 10);
        Tour.Info("4 loot",
                  Format("{0} boxes after {1} console kills credited to the avatar", loot.Ground.size(), kills));
    }
    if (!Tour.Check("4 loot drops (ground boxes)", !loot.Ground.empty())) co_return;
    GroundRef nearest;
    // Empty entries are skipped; the first real box is taken as it comes and then replaced by
    // nearer ones.
    for (const auto& [index, box] : loot.Ground) {
        if (box && (!nearest ||
                    ZqCoords::DistXZ(box->Pos, Tour.Local().Pos) < ZqCoords::DistXZ(nearest->Pos, Tour.Local().Pos)))
            nearest = box;
    }
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("19_loot");
    // A money pouch's pick-up has an answer of its own, counted apart from the items'.
    const Step3Model& step3 = Tour.Login().Step3;
    const int takes0 = loot.Takes + step3.MoneyPouches;
    // Both kinds of answer are added up, so the check passes whether the nearest box holds an item
    // or money.
    const auto takes = [&] { return loot.Takes + step3.MoneyPouches; };
    const float distance = ZqCoords::DistXZ(nearest->Pos, Tour.Local().Pos);
    _app.App.Commands.Run(Command::ClickBox, nearest->Box.BoxIndex);
    co_await Tour.Until([&] { return takes() > takes0 || loot.TakeErrors > 0; }, 25);
    // The definition may be missing, and the message then shows an empty name.
    const ItemDef* def = nearest->Def();
    Tour.Check("4 loot picked up", takes() > takes0,
               Format("box '{0}' x{1} at {2:0} units, take errors {3}", def ? def->Name() : "", nearest->Box.Amount,
                      distance, loot.TakeErrors));
}

Task<> ZqBetaTour::ExpLevel() {
    CombatModel& combat = Tour.Login().Combat;
    const int l1 = combat.Level;
    // True when the kills have brought no level since Fight stored _level0; only then is
    // experience given by the console.
    const bool gm = l1 == _level0;
    if (gm) {
        Tour.Admin(Format("/player exp {0} 2000", Idx()));
        co_await Tour.Until([&combat, l1] { return combat.Level > l1; }, 8);
    }
    Tour.Check("4 level up", combat.Level > _level0,
               Format("level {0} -> {1} ({2}), last system '{3}'", _level0, combat.Level, gm ? "GM exp" : "from kills",
                      Last(combat.System)));
    co_await Tour.Wait(1);
    co_await Tour.Shot("20_levelup");
}

// Takes one attack skill from the skill window to the first quick slot and casts it on a monster,
// then does the like with a force on the second slot where the race allows, and at last finishes
// the monster off.
Task<> ZqBetaTour::Skills() {
    CombatModel& combat = Tour.Login().Combat;
    Step3Model& step3 = Tour.Login().Step3;
    co_await Tour.Until([this] { return Ordinary() != nullptr; }, 30);
    const EntityRef mob = Ordinary();
    if (!Tour.Check("4 monster for skills", mob != nullptr)) co_return;
    co_await WalkTo(mob->Pos, 60, 50, "to " + mob->Name);
    _app.Pointer.ClickObject(mob, true);
    co_await Tour.Until([&] { return combat.Target == mob; }, 5);

    const HeldItem weapon = step3.Casting.EquippedOf(ServerItemTable::Weapon);
    // -1 means no weapon or no definition for it, and the weapon test in the loop below is then
    // skipped.
    const int w = weapon && weapon->Def() ? weapon->Def()->WeaponType : -1;
    const SfDef* skill = nullptr;
    for (const SfDef& def : ZqStep3Data::SfList(SfDef::SkillType)) {
        if (!def.Active || !def.Attack || !def.UsableBy(step3.RaceSex) || def.Index > 47 || def.NameEn == "Blank")
            continue;
        // The skill's table is indexed by weapon type, and a zero entry rules the skill out. The
        // size is tested first, so that a type beyond the table can't be read.
        if (w >= 0 && (w >= static_cast<int>(def.Weapon.size()) || def.Weapon[static_cast<size_t>(w)] == 0)) continue;
        if (combat.Fp < def.Fp) continue;
        // Keeps the lowest grade, then the lowest index: grade 1 index 9 wins over grade 2 index
        // 3.
        if (!skill || std::pair(def.Grade, def.Index) < std::pair(skill->Grade, skill->Index)) skill = &def;
    }
    if (!Tour.Check("4 attack skill for the weapon", skill != nullptr, Format("weapon type {0}", w))) co_return;
    Tour.Info("4 skill", Format("{0} #{1} FP {2}, learned {3}", skill->Name(), skill->Index, skill->Fp,
                                TrueFalse(step3.Abilities.Learned(skill))));
    ZqWindows& windows = Tour.Windows();
    if (!windows.IsOpen(ZqWindows::Kind::Skill)) windows.Toggle(ZqWindows::Kind::Skill);
    step3.HotBar.SetPage(0);
    // Both slots used below are emptied first, so a link left from an earlier session can't pass
    // for the one dropped here.
    step3.HotBar.SetLink(0, -1, 0);
    step3.HotBar.SetLink(1, -1, 0);
    ZqSfList* list = FeatureOf<SfListsFeature>(Tour.OfLogin()).Skills();
    // The list is made to show the skill and gets an update and a frame before its row is asked
    // for. A missing list ends in the same failed check as a missing row.
    if (list) list->ShowSf(skill);
    windows.Update(0);
    co_await NextFrame();
    Element* row = list ? list->SfRow(skill) : nullptr;
    if (!Tour.Check("4 skill row in the skill window", row != nullptr)) co_return;
    PressOn(row);
    co_await Tour.Frames(2);
    const HeldPtr held = windows.Hold.Held();
    const HeldObject model = held ? held->Model() : HeldObject{};
    // Null when the cursor holds something else or nothing, and the check tests that before it
    // looks at the skill.
    const SfDef* const* heldSf = std::get_if<const SfDef*>(&model);
    Tour.Check("4 skill picked up from the window", heldSf && *heldSf == skill,
               Format("held {0}", held ? held->Text() : "nothing"));
    co_await Tour.Shot("21_skill_drag");
    ScanTexts("skill window");
    PressOn(_app.Hud && _app.Hud->LinkBar ? _app.Hud->LinkBar->LinkSlotRect(0) : nullptr);
    co_await NextFrame();
    const auto [code, index] = Step3HotBar::LinkOf(step3.HotBar.Links[0]);
    const HeldPtr still = windows.Hold.Held();
    const bool icon = windows.Hold.CursorShown();
    // The drop counts when the slot links to this skill and the cursor has let go of it, both in
    // the held state and in the icon drawn.
    Tour.Check("4 skill dropped on quick slot 1", code == 0 && index == skill->Index && !still && !icon,
               Format("link ({0} {1}), held {2}, drag icon {3}", code, index, still ? still->Text() : "nothing",
                      TrueFalse(icon)));
    if (windows.IsOpen(ZqWindows::Kind::Skill)) windows.Toggle(ZqWindows::Kind::Skill);

    // A cast is possible once the cooldown has run out and no earlier cast awaits its answer; both
    // the skill and the force wait for this.
    const auto ready = [&](const SfDef* def) {
        return step3.Cooldowns.Remaining(def, Tour.Session().NowMs()) <= 0 && !step3.Casting.Pending;
    };
    co_await Tour.Until([&] { return ready(skill); }, 15);
    CastEntry& cast = FeatureOf<CastEntry>(Tour.OfLogin());
    // Taken before the key press, because an answer may come in during the waits that follow.
    const int results0 = step3.Casting.CastResults, attacks0 = step3.Casting.SfAttackResults;
    const int casts0 = step3.Casting.Casts;
    _app.App.Commands.Run(Command::UseLinkSlot, 0);
    co_await Tour.Wait(0.3);
    // The unchanged cast count proves that the press was used up by the mode switch, so pressing
    // again can't cast twice.
    if (cast.LastCastRefusal == 1124 && step3.Casting.Casts == casts0) {
        Tour.Info("4 skill", "first press switched to combat mode (text 1124); pressing again");
        co_await Tour.Wait(0.5);
        _app.App.Commands.Run(Command::UseLinkSlot, 0);
    }
    co_await Tour.Until([&] { return step3.Casting.CastResults > results0; }, 15);
    // Asks for an attack result, not just a cast answer, so a cast that was answered without
    // hitting fails here.
    Tour.Check("4 skill used from the hot-key bar", step3.Casting.SfAttackResults > attacks0,
               Format("casts {0}, results {1}, (5,8) {2}, errors {3} (last {4}), refusal {5} '{6}', system '{7}'",
                      step3.Casting.Casts - casts0, step3.Casting.CastResults - results0,
                      step3.Casting.SfAttackResults - attacks0, step3.Casting.CastErrors, step3.Casting.LastSfError,
                      cast.LastCastRefusal,
                      cast.LastCastRefusal >= 1 ? ZqStep3Data::Text(cast.LastCastRefusal) : std::string(),
                      Last(combat.System)));
    co_await Tour.Wait(0.3);
    co_await Tour.Shot("22_skill_cast");

    // The force part is limited to race codes 0 to 3; 0 and 1 get one item, 2 and 3 the other.
    if (Opt.RaceSex <= 3) {
        Tour.Admin(Format("/player give {0} {1} 1", Idx(), Opt.RaceSex < 2 ? "ichls01" : "icdls01"));
        const auto forceItem = [this] {
            return Bag([](const InvItem& item) { return item.Table == ServerItemTable::Force; });
        };
        co_await Tour.Until([&] { return forceItem() != nullptr; }, 6);
        const HeldItem item = forceItem();
        if (Tour.Check("4 force item given", item != nullptr)) {
            std::string clicked;
            // The callback writes into the local `clicked`, which stays alive because the nested
            // task is awaited here.
            co_await Nested(
                [&] { return RightClickBag(item, [&clicked](const std::string& name) { clicked = name; }); });
            co_await Tour.Until([&item] { return item->Storage == StorageCode::Force; }, 6);
            Tour.Check("4 force registered by right click", item->Storage == StorageCode::Force,
                       Format("storage {0}, clicked '{1}'", item->Storage, clicked));
            if (windows.IsOpen(ZqWindows::Kind::Inventory)) windows.Toggle(ZqWindows::Kind::Inventory);
            const SfDef* force = ZqStep3Data::Sf(SfDef::ForceType, Step3Abilities::ForceRecordOf(item->Index));
            // Goes on only if the item has a force record and was really registered; otherwise
            // there is nothing to put on the slot.
            if (force && item->Storage == StorageCode::Force) {
                // Link code 1 stands for a force, where the skill's link above has code 0.
                step3.HotBar.SetLink(1, 1, force->Index);
                step3.HotBar.FlushLinks(true);
                // The monster targeted at the start is let go, since this cast is meant for the
                // avatar.
                combat.CancelTarget();
                co_await Tour.Until([&] { return ready(force); }, 10);
                // The skill may have used up the points, so there is up to a minute for them to
                // come back before the cast.
                if (combat.Fp < force->Fp) {
                    Tour.Info("4 force", Format("waiting for FP {0}/{1} (the force needs {2})", combat.Fp, combat.MaxFp,
                                                force->Fp));
                    co_await Tour.Until([&] { return combat.Fp >= force->Fp; }, 60);
                }
                const int forceResults0 = step3.Casting.CastResults, errors0 = step3.Casting.CastErrors;
                const size_t buffs0 = step3.Effects.Buffs.size();
                _app.App.Commands.Run(Command::UseLinkSlot, 1);
                co_await Tour.Wait(0.3);
                bool second = false;
                // No refusal, and the force now being aimed, means that the first press only
                // opened the target cursor; a second press on the same slot completes the cast.
                if (cast.LastCastRefusal == -1 && cast.AimingSf == force) {
                    Tour.Info("4 force", "first press: the force target cursor; pressing again casts it on the avatar");
                    _app.App.Commands.Run(Command::UseLinkSlot, 1);
                    second = true;
                }
                co_await Tour.Until([&] { return step3.Casting.CastResults > forceResults0; }, 10);
                // A force with a negative buff class brings no buff, so neither this wait nor the
                // buff part of the check applies to it.
                if (force->BuffClass >= 0) co_await Tour.Until([&] { return step3.Effects.Buffs.size() > buffs0; }, 5);
                Tour.Check("4 force cast from the hot-key bar",
                           step3.Casting.CastResults > forceResults0 && step3.Casting.CastErrors == errors0 &&
                               (force->BuffClass < 0 || step3.Effects.Buffs.size() > buffs0),
                           Format("'{0}' results {1}, errors {2} (last {3}), refusal {4}, buffs {5}, target cursor "
                                  "first {6}, FP {7}/{8} (needs {9}), dead {10}",
                                  force->Name(), step3.Casting.CastResults - forceResults0, step3.Casting.CastErrors,
                                  step3.Casting.LastSfError, cast.LastCastRefusal, step3.Effects.Buffs.size(),
                                  TrueFalse(second), combat.Fp, combat.MaxFp, force->Fp, TrueFalse(combat.Dead)));
            }
        }
    }

    // The monster has already been hit by the skill; if it is still alive it is fought for up to
    // 60 s, and its death counts as a kill.
    if (mob->Dead) co_return;
    combat.AutoAttack = true;
    _app.Pointer.ClickObject(mob, false);
    const double start = Tour.Now();
    while (!mob->Dead && Tour.Now() - start < 60 && !combat.Dead) {
        if (!combat.Attacking && combat.Target == mob) combat.StartAttack();
        co_await NextFrame();
    }
    combat.AutoAttack = false;
    if (mob->Dead) ++_kills;
}

Task<> ZqBetaTour::Hover() {
    CombatModel& combat = Tour.Login().Combat;
    // Searches afresh at each call and takes living Wings only, so it can serve as a wait
    // condition and again for the final choice.
    const auto wing = [this] {
        return Nearest([this](const WorldEntity& e) { return !e.Dead && Kind(e, "Wing"); }, Tour.Local().Pos);
    };
    // A Wing already in view saves the walk. Otherwise the avatar goes to the spawn and gives one
    // 20 s to appear.
    if (!wing()) {
        const std::optional<glm::vec3> spawn = WingSpawn(MapIndex());
        if (!spawn) {
            Tour.Info("4 hovering monster", "no Wing on this race's starter field (NeutralA): skipped");
            co_return;
        }
        co_await WalkTo(*spawn, 120, 60, "to the Wing spawn");
        co_await Tour.Until([&] { return wing() != nullptr; }, 20);
    }
    const EntityRef mob = wing();
    if (!Tour.Check("4 Wing (Вертобот) in view", mob != nullptr)) co_return;
    // Aims for a spot 50 units from the Wing on the avatar's side, so the avatar doesn't end up
    // beneath a body that hovers. If both stand on one spot the x axis is used, as normalising
    // needs a length.
    glm::vec3 u(Tour.Local().Pos.x - mob->Pos.x, 0, Tour.Local().Pos.z - mob->Pos.z);
    u = glm::length(u) < 1 ? glm::vec3(1, 0, 0) : glm::normalize(u);
    co_await WalkTo(mob->Pos + u * 50.0f, 60, 20, "to " + mob->Name);
    co_await Tour.Until([&] { return HasModel(*mob); }, 20);
    LookAt(*mob);
    co_await Tour.Wait(0.8);
    std::optional<Vec2> s;
    // The pick tests that a click on the drawn body in the air finds the Wing; the clicks that
    // start the fight below name the monster directly and don't depend on it.
    const EntityRef picked = co_await Pick(mob, s);
    Tour.Check("4 click on the hovering Wing selects it", Same(picked, mob),
               s ? Format("model centre ({0:0} {1:0}), picked {2}", s->x, s->y, picked ? picked->Name : "nothing")
                 : "not on screen");
    co_await Tour.Shot("23_wing");
    combat.AutoAttack = true;
    _app.Pointer.ClickObject(mob, false);
    co_await Tour.Until([&combat] { return combat.TargetConfirmed; }, 5);
    // The first click selects the Wing, and the second, after the confirmation, attacks it.
    _app.Pointer.ClickObject(mob, false);
    const int results0 = combat.AttackResults, hits0 = combat.Hits, errors0 = combat.AttackErrors;
    const double start = Tour.Now();
    while (!mob->Dead && Tour.Now() - start < 60 && !combat.Dead) {
        // Starts the attack again whenever it has stopped on this target. Restarts aren't counted
        // here, unlike in FightOne.
        if (!combat.Attacking && combat.Target == mob) combat.StartAttack();
        co_await NextFrame();
    }
    combat.AutoAttack = false;
    // Needs an answer to an attack as well as the death, so a Wing killed by something else in the
    // meantime doesn't pass.
    Tour.Check("4 attack the hovering Wing", combat.AttackResults > results0 && mob->Dead,
               Format("results {0}, hits {1}, errors {2} (last {3}), dead {4}", combat.AttackResults - results0,
                      combat.Hits - hits0, combat.AttackErrors - errors0, combat.LastError, TrueFalse(mob->Dead)));
    if (mob->Dead) ++_kills;
}

}  // namespace zq
