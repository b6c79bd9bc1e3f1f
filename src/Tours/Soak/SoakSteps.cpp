/*
 * Plays the soak's steps as a player would, through the lobby, the pointer, commands and walks.
 * Enter and Logout go between the login screen and the world; the others need a character in the
 * world. FightNearest may first have SpawnNear ask for a monster, and Roam and UsePortal both move
 * through WalkTo. The steps give no result to their caller: they raise the shared counters that
 * the totals print and write their outcome to the log. Nearly everything waits with a time limit,
 * and since a login can be replaced during a wait, models are fetched again afterwards.
 */
#include <algorithm>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/DarkHoleDoors.h"
#include "App/Features/PortalPrompts.h"
#include "App/Play/PointerInput.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Format.h"
#include "Base/Random.h"
#include "Base/Scheduler.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Navigation/ZqPortals.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Soak/SoakWalk.h"
#include "Tours/Soak/ZqSoak.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Lobby/ZqLobby.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;
using ZqCoords::DistXZ;

std::optional<int> SlotNamed(const ZqSession& session, const std::string& name) {
    for (int slot = 0; slot < SessionData::SlotCount; ++slot) {
        if (session.Characters[size_t(slot)] && session.Characters[size_t(slot)]->Name == name) return slot;
    }
    return std::nullopt;
}

// The generator is static, so calls continue one random sequence instead of starting a new one
// each time.
float Uniform(float least, float most) {
    static Random random = Random::Unseeded();
    return least + (most - least) * random.NextFloat();
}

std::string CodeOf(int map) {
    const MapEntry* entry = ZqTables::Map(map);
    return entry ? entry->code : std::string();
}

}  // namespace

// Login and logout.

Task<> ZqSoak::Enter() {
    // Goes from the login page to a loaded world, creating the character if the account has none
    // by that name. A failure raises EnterFails and returns early; callers look at the session
    // state to learn the outcome.
    Phase = "login";
    const double t0 = Now();
    // After a logout the page may be back before the session is at rest, so both are waited for. A
    // timeout is not treated as a failure: the login is tried anyway and its own check decides.
    co_await Until(
        [this] {
            const SessionState state = Tour.Session().State;
            return Tour.Lobby().Current == Page::Login && Tour.Lobby().SceneReady() &&
                   (state == SessionState::Offline || state == SessionState::Failed || state == SessionState::Closed);
        },
        90);
    co_await Wait(1);
    // A message box left over from the previous session is logged and answered before the login is
    // sent.
    if (Tour.Lobby().BoxOpen()) {
        const std::string error = Tour.Session().Error;
        Write(Format("message box at the login screen: '{0}' (session error {1})", Tour.Lobby().BoxText(),
                     error.empty() ? std::string("-") : error));
        Tour.Lobby().AnswerBox(true);
        co_await Wait(1);
    }
    Tour.Lobby().TourLogin(_app->App.Config.Account, _app->App.Password);
    // Failed and Closed end the wait as well, so a refused login does not cost the full 60 s. A
    // true result therefore means only that something was decided, and the line after the wait
    // narrows it to WorldSelect.
    bool ok = co_await Until(
        [this] {
            const SessionState state = Tour.Session().State;
            return state == SessionState::WorldSelect || state == SessionState::Failed || state == SessionState::Closed;
        },
        60);
    ok = ok && Tour.Session().State == SessionState::WorldSelect;
    if (!ok) {
        ++EnterFails;
        Write(Format("FAIL login: state {0} {1}", Tour.Session().State, Tour.Session().Error));
        co_await Wait(5);
        co_return;
    }
    Tour.Lobby().ChooseWorld(0);
    co_await Until([this] { return Tour.Lobby().Current == Page::Menu; }, 30);
    co_await Wait(1);
    Tour.Lobby().Start();
    const auto selecting = [this] { return Tour.Lobby().Current == Page::Select && Tour.Lobby().TrackDone(); };
    co_await Until(selecting, 40);
    Phase = "select";
    std::optional<int> slot = SlotNamed(Tour.Session(), _name);
    if (!slot) {
        // Finds the first empty slot; -1 stands for none and also keeps the loop going until one
        // is found.
        int free = -1;
        for (int i = 0; i < SessionData::SlotCount && free < 0; ++i) {
            if (!Tour.Session().Characters[size_t(i)]) free = i;
        }
        if (free < 0) {
            ++EnterFails;
            Write("FAIL no free slot");
            co_return;
        }
        const std::string type = Options.Class ? *Options.Class : std::string(ZqTables::StartClass(Options.Race));
        Tour.Session().CreateCharacter(free, _name, Options.Race, type, 0);
        // Creation counts as done when the name shows up in the character list. The slot is then
        // looked up by name instead of being taken from the number asked for.
        co_await Until([this] { return SlotNamed(Tour.Session(), _name).has_value(); }, 30);
        slot = SlotNamed(Tour.Session(), _name);
        Write(Format("character {0} created: {1}", _name, slot.has_value()));
        if (!slot) {
            ++EnterFails;
            co_return;
        }
        co_await Until(selecting, 30);
    }
    // The world is refused only for a check that has failed and does not allow it. One still
    // running after 120 s does not hold up the entry here.
    co_await Until([this] { return _app->App.Integrity.State() != ZqIntegrity::Status::Checking; }, 120);
    if (_app->App.Integrity.State() == ZqIntegrity::Status::Failed && !_app->App.Integrity.WorldAllowed()) {
        ++EnterFails;
        Write("FAIL data integrity: " + _app->App.Integrity.Published().Problem.value_or(""));
        co_await Wait(30);
        co_return;
    }
    Tour.Lobby().SelectSlot(*slot);
    co_await Wait(1.5);
    Phase = "enter";
    // Splits the time in two. With t0 at 100, this at 112 and the world shown at 130, the log
    // tells login 12.0 s and enter 18.0 s.
    const double te = Now();
    Tour.Lobby().ClickEnter();
    ok = co_await Until(
        [this] {
            const SessionState state = Tour.Session().State;
            // InWorld alone is too early: the map may still be loading behind the gate. Steps that
            // walk or fight need all three conditions.
            return (state == SessionState::InWorld && _app->MapReady() && !_app->Gate.Visible()) ||
                   state == SessionState::Failed || state == SessionState::Closed;
        },
        300);
    ok = ok && Tour.Session().State == SessionState::InWorld;
    if (!ok) {
        ++EnterFails;
        Write(Format("FAIL enter: state {0} {1}", Tour.Session().State, Tour.Session().Error));
        co_return;
    }
    const double entered = Now() - te;
    // Only successful entries are recorded, so timeouts do not distort the average in the totals.
    // The two waits below come after the time is taken and are not part of it.
    EnterTimes.push_back(static_cast<float>(entered));
    co_await Until([this] { return _app->Gate.WorldComplete; }, 60);
    co_await Until(
        [this] {
            const Step3Model& step3 = Tour.Login().Step3;
            return step3.CumLoaded && step3.HotBar.LinkLoaded && ZqStep3Data::ItemsReady();
        },
        30);
    const ZqSession& session = Tour.Session();
    Write(Format("in world: {0} map {1}, enter {2:0.0} s (login {3:0.0} s)",
                 session.Selected ? session.Selected->Name : std::string(), CodeOf(session.Base.MapIndex), entered,
                 te - t0));
    if (Options.AdminPort > 0) Admin(Format("/gm as {0} matchless", _name));
    Phase = "world";
}

Task<> ZqSoak::Logout() {
    Phase = "logout";
    ZqSession* session = &Tour.Session();
    // Read before the logout, so that a login which has taken this one's place can be told apart
    // by its number.
    const int generation = Tour.Login().Generation;
    session->Logout();
    // The controller replaces the login at the next login; the kept one is only read while it still stands.
    const auto kept = [this, generation]() -> const ZqSession* {
        return _app->Login() && _app->Login()->Generation == generation ? _app->Session() : nullptr;
    };
    bool ok = co_await Until(
        [kept] {
            const ZqSession* now = kept();
            // A null session means that the login is gone or replaced, which counts as logged out.
            return !now || now->State == SessionState::Closed || now->State == SessionState::Offline;
        },
        15);
    // The wait stands before "&& ok" on purpose: the other way round, a timeout above would skip
    // it, and the next step would start before the login page is back.
    ok = co_await Until([this] { return Tour.Lobby().Current == Page::Login && Tour.Lobby().SceneReady(); }, 60) && ok;
    if (ok) {
        ++Relogs;
    } else {
        ++RelogFails;
        const ZqSession* now = kept();
        std::string page;
        try {
            page = Format("{0}", Tour.Lobby().Current);
        } catch (const std::exception&) {
        }
        Write(
            Format("FAIL logout: state {0}, page {1}", now ? Format("{0}", now->State) : std::string("Closed"), page));
    }
    // The sum numbers the logouts: after 3 good and 1 failed one this reads "logout 4".
    Write(Format("logout {0}: {1}", Relogs + RelogFails, ok ? "ok" : "FAILED"));
    co_await Wait(2);
}

// Play.

EntityRef ZqSoak::NearestMonster(float within) const {
    // Keeps the closest living monster, judged by DistXZ. One at exactly the limit still counts,
    // and of two at equal distance the first stays. The result is null when none qualifies.
    const glm::vec3 self = Tour.Local().Pos;
    EntityRef best;
    float bestDistance = 0;
    for (const EntityRef& entity : Tour.Login().Model.Entities()) {
        if (!entity || entity->Kind != ObjKind::Monster || entity->Dead) continue;
        const float distance = DistXZ(entity->Pos, self);
        if (distance > within) continue;
        if (!best || distance < bestDistance) {
            best = entity;
            bestDistance = distance;
        }
    }
    return best;
}

Task<> ZqSoak::SpawnNear() {
    const int map = Tour.Session().Base.MapIndex;
    // Picks a random direction at a fixed distance and sets the height to the ground where there
    // is any. It only sends the command; the caller has to wait for the monster to appear.
    glm::vec3 at = Around(Tour.Local().Pos, Uniform(0, 360), SpawnDistance);
    if (const std::optional<float> ground = MapView::GroundAt(at, 60, 400)) at.y = *ground;
    Admin(SpawnCommand(map, at));
    co_return;
}

// Fights one monster until it or the character is dead, the session leaves the world or the time
// is up. Without an admin port a monster out of reach is still taken, and with none at all the
// step ends quietly.
Task<> ZqSoak::FightNearest(float seconds) {
    EntityRef monster = NearestMonster();
    if (!monster || DistXZ(monster->Pos, Tour.Local().Pos) > FightReach) {
        if (Options.AdminPort >= 1) {
            co_await SpawnNear();
            // Waiting for any monster would end at once on the far one that made the spawn needed: wait for one
            // within reach, and fight the nearest at all only when none comes.
            co_await Until([this, &monster] { return (monster = NearestMonster(FightReach)) != nullptr; }, 8);
            if (!monster) monster = NearestMonster();
        }
    }
    if (!monster) co_return;
    // The combat model is asked for anew on every frame: the login that owns it may end during the fight.
    Combat().AutoAttack = true;
    _app->Pointer.ClickObject(monster, false);
    // Up to 5 s are given for the target to be confirmed before the second click, which is sent
    // either way.
    co_await Until([this] { return Combat().TargetConfirmed; }, 5);
    _app->Pointer.ClickObject(monster, false);
    const double began = Now();
    while (!monster->Dead && Now() - began < seconds && Tour.Session().State == SessionState::InWorld &&
           !Combat().Dead) {
        // An attack that has lapsed is started again, but only while this monster is still the
        // target.
        if (!Combat().Attacking && Combat().Target == monster) Combat().StartAttack();
        co_await NextFrame();
    }
    // This reference is used only up to the next co_await; beyond it the login that owns the model
    // may be gone.
    CombatModel& after = Combat();
    after.AutoAttack = false;
    if (monster->Dead) {
        ++Kills;
    } else {
        after.StopAttack();
    }
    // A dead character is revived before the step ends, because the steps that follow need to walk
    // and fight.
    if (after.Dead) {
        _app->App.Commands.Run(Command::Revive);
        co_await Until([this] { return !Combat().Dead && _app->MapReady(); }, 60);
    }
    co_await Wait(1.5);
}

// Picks up the nearest box if it lies within LootReach; it does not walk to one farther off. The
// counts before the click are copied, as the wait may outlive the model they came from.
Task<> ZqSoak::LootNear() {
    const Step3Loot& loot = Tour.Login().Step3.Loot;
    if (loot.Ground.empty()) co_return;
    const glm::vec3 self = Tour.Local().Pos;
    std::optional<uint16_t> best;
    float bestDistance = 0;
    for (const auto& [index, box] : loot.Ground) {
        if (!box) continue;
        const float distance = DistXZ(box->Pos, self);
        if (!best || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    if (!best || bestDistance > LootReach) co_return;
    const int takes0 = loot.Takes;
    // Counted from here: an error of an earlier pick-up says nothing about this one.
    const int errors0 = loot.TakeErrors;
    _app->App.Commands.Run(Command::ClickBox, *best);
    co_await Until(
        [this, takes0, errors0] {
            const Step3Loot& now = Tour.Login().Step3.Loot;
            // An error ends the wait early as well, but only a higher Takes adds to Loots.
            return now.Takes > takes0 || now.TakeErrors > errors0;
        },
        20);
    if (Tour.Login().Step3.Loot.Takes > takes0) ++Loots;
}

Task<> ZqSoak::Roam(glm::vec3 centre, float radius, float seconds) {
    // The distance starts at 0.3 of the radius so that the walk is worth making: a radius of 200
    // gives points 60 to 200 away.
    glm::vec3 point = Around(centre, Uniform(0, 360), Uniform(0.3f * radius, radius));
    const std::optional<float> ground = MapView::GroundAt(point, 60, 400);
    point.y = ground ? *ground : centre.y;
    co_await WalkTo(point, seconds, 6);
}

// Returns on arrival, on a map change, on leaving the world, when the time is up or at the edge of
// an object that holds the target. It does not say which, so a caller that cares checks for
// itself.
Task<> ZqSoak::WalkTo(glm::vec3 target, float seconds, float near) {
    const double start = Now();
    const int changes = Tour.Session().MapChanges;
    // Dates the last ask to before the walk, so that the WalkReissue pause is not counted from its
    // start.
    double issued = -10;
    float closest = DistXZ(Tour.Local().Pos, target);
    double closerAt = start;
    // The avatar's own walk may go straight and stop at a still object; the soak then walks round it.
    SoakWalk walk(target);
    for (;;) {
        const LocalPlayer& local = Tour.Local();
        const float distance = DistXZ(local.Pos, target);
        if (distance <= near) co_return;
        if (Tour.Session().MapChanges != changes || Tour.Session().State != SessionState::InWorld) co_return;
        if (Now() - start >= seconds) co_return;
        // Only a gain of more than 1 counts as progress. With closest at 50, a distance of 49.5
        // leaves the stall clock running and 48.9 resets it, so small jitter cannot hide a stall.
        if (distance < closest - 1) {
            closest = distance;
            closerAt = Now();
        } else if (Now() - closerAt >= WalkStall) {
            // Told, so that a walk that gets nowhere can be read from the log; the walk is asked for again.
            ++WalkStalls;
            Write(
                Format("walk: no closer for {0:0} s at ({1:0} {2:0}), {3:0} from ({4:0} {5:0}); moving {6} "
                       "planning {7} path {8} corrections {9} plan '{10}'",
                       Now() - closerAt, local.Pos.x, local.Pos.z, distance, target.x, target.z, local.Moving(),
                       local.Planning(), local.Path().size(), local.Corrections, local.LastPlan));
            // Restarting the clock limits the message to one per WalkStall. Clearing the last ask
            // lets a character that stands still be sent off again in this same pass.
            closerAt = Now();
            issued = -10;
            // One that walks on without getting closer plans its way again.
            if (local.Moving() && !local.Planning()) Tour.Local().MoveTo(target);
        }
        // A path search spread over frames is still under way: asking again would start it over, and a search
        // that needs more frames than the wait between two asks would never end.
        if (!local.Moving() && !local.Planning() && Now() - issued > WalkReissue) {
            Combat().StopAttack();
            const int detours = walk.Detours;
            // Gives either the target itself or a point on the way round an obstacle. Comparing
            // the detour count before and after shows whether a new detour was begun, and only
            // that is logged.
            glm::vec3 next = walk.Next(local.Pos, local.Obstacles);
            if (walk.Reached) {
                Write(Format("walk: ({0:0} {1:0}) lies within an object; stopped at its edge, {2:0} from it", target.x,
                             target.z, distance));
                co_return;
            }
            // A detour point needs its height from the ground; the target keeps the height the
            // caller gave it.
            if (next != target) {
                if (const std::optional<float> ground = MapView::GroundAt(next, 60, 400)) next.y = *ground;
            }
            if (walk.Detours != detours) {
                Write(
                    Format("walk: stopped at ({0:0} {1:0}), {2:0} from ({3:0} {4:0}); round the object ahead by "
                           "({5:0} {6:0})",
                           local.Pos.x, local.Pos.z, distance, target.x, target.z, next.x, next.z));
            }
            Tour.Local().MoveTo(next);
            issued = Now();
        }
        co_await NextFrame();
    }
}

// Goes out to another map and back. If the way out fails, the map index is unchanged and the trip
// ends here. If the way back fails, the character stays where it is, and the next trip takes that
// map as its home.
Task<> ZqSoak::PortalTrip() {
    const int home = Tour.Session().Base.MapIndex;
    co_await UsePortal(
        [home](const ZqPortal& portal) { return portal.LinkMapIndex >= 0 && portal.LinkMapIndex != home; }, "out");
    if (Tour.Session().Base.MapIndex == home) co_return;
    co_await Wait(5);
    co_await UsePortal([home](const ZqPortal& portal) { return portal.LinkMapIndex == home; }, "back");
}

// Takes the nearest portal that the character can use and that pick accepts, walks in and waits
// for the new map. Finding none is logged but not counted as a failure.
Task<> ZqSoak::UsePortal(std::function<bool(const ZqPortal&)> pick, std::string key) {
    const int startMap = Tour.Session().Base.MapIndex;
    PortalPrompts& prompts = FeatureOf<PortalPrompts>(*_app->OfMap());
    const uint8_t raceSex = Tour.Login().Step3.RaceSex;
    const glm::vec3 self = Tour.Local().Pos;
    const glm::vec3 nowhere(1000000);
    std::optional<ZqPortal> chosen;
    float best = 0;
    for (const ZqPortal& portal : prompts.Portals) {
        if (!portal.HasBox || !portal.Usable(raceSex) || !pick(portal)) continue;
        // A portal that wants a higher level turns her away, as the server does the cauldron's below its level.
        if (!DarkHoleDoors::LevelAllows(portal, Tour.Login().Combat.Level)) continue;
        // A portal without a known centre is ranked as very far away, so it wins only when there
        // is no other. The throw below then reports it.
        const float distance = DistXZ(self, prompts.PortalCentre(portal.Index).value_or(nowhere));
        if (!chosen || distance < best) {
            chosen = portal;
            best = distance;
        }
    }
    if (!chosen) {
        Write(Format("portal {0}: none on {1}", key, CodeOf(startMap)));
        co_return;
    }
    const std::optional<glm::vec3> centreOf = prompts.PortalCentre(chosen->Index);
    if (!centreOf) throw std::runtime_error(Format("portal {0} has no centre", chosen->Name));
    const glm::vec3 centre = *centreOf;
    const int changes = Tour.Session().MapChanges;
    const double start = Now();
    // Compares the change counter rather than the map index, so a move that lands on the same map
    // is noticed too.
    const auto changed = [this, changes] { return Tour.Session().MapChanges != changes; };
    for (int attempt = 0; attempt <= 2; ++attempt) {
        if (changed() || Tour.Session().State != SessionState::InWorld) break;
        // A character already inside the box is first led out, so that the next walk enters it
        // afresh. For a box 40 wide the point lies 20 + 25 = 45 from the centre, which is 25 past
        // the edge.
        if (chosen->Contains(Tour.Local().Pos))
            co_await WalkTo(centre + glm::vec3((chosen->Max.x - chosen->Min.x) / 2 + 25, 0, 0), 60, 6);
        co_await WalkTo(centre, 240, 4);
        const auto dialog = [this] { return _app->Hud && _app->Hud->Menus && _app->Hud->Menus->MapMoveOpen(); };
        // Waits for either outcome: the map changes by itself, or a dialog asks first and is then
        // answered with this portal. The HUD pointers are tested each time because they may be
        // null.
        co_await Until([&] { return changed() || dialog(); }, 3);
        if (!changed() && dialog()) _app->Hud->Menus->ChooseMapMove(chosen->Index);
        co_await Until(changed, 10);
    }
    if (!changed()) {
        ++PortalFails;
        Write(Format("FAIL portal {0} {1}: not accepted, at ({2:0} {3:0})", key, chosen->Name, Tour.Local().Pos.x,
                     Tour.Local().Pos.z));
        co_return;
    }
    const double changedAt = Now();
    const bool loaded = co_await Until(
        [this] { return Tour.Session().State == SessionState::InWorld && _app->MapReady() && !_app->Gate.Visible(); },
        120);
    const int nowMap = Tour.Session().Base.MapIndex;
    // Success takes both a finished load and a different map; a return to the starting map counts
    // as a failure.
    ++(loaded && nowMap != startMap ? Portals : PortalFails);
    // With the walk begun at 100, the change seen at 130 and the map ready at 142, this reads "in
    // 12.0 s (walk 30 s)".
    Write(Format("portal {0}: {1} -> {2} {3} in {4:0.0} s (walk {5:0} s)", key, CodeOf(startMap), CodeOf(nowMap),
                 loaded ? "loaded" : "NOT loaded", Now() - changedAt, changedAt - start));
    co_await Wait(2);
}

}  // namespace zq
