// The load-time bench's steps in the field: walking, a shop visit, a portal trip and a short fight.

#include <cmath>

#include <glm/trigonometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Play/PointerInput.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Navigation/ZqPortals.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Bench/ZqLoadBench.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// Ends a walk that gets nowhere even before its time is up: with the 0.6 s pause after each leg,
// 40 legs take at least 24 s.
constexpr int MaxLegs = 40;

/// The nearest living entity of a kind that the test accepts, or none.
EntityRef Nearest(const SessionScope& login, glm::vec3 from, ObjKind kind,
                  const std::function<bool(const WorldEntity&)>& test = {}) {
    // `best` means something only once `nearest` is set, hence the double test below. Of two at
    // the same distance the earlier in the list stays.
    EntityRef nearest;
    float best = 0;
    for (const EntityRef& entity : login.Model.Entities()) {
        // An empty test accepts every living entity of the kind.
        if (!entity || entity->Kind != kind || entity->Dead || (test && !test(*entity))) continue;
        const float distance = ZqCoords::DistXZ(entity->Pos, from);
        if (!nearest || distance < best) {
            nearest = entity;
            best = distance;
        }
    }
    return nearest;
}

// Asks the menu table for the first code whose action is the shop, so no code number is fixed
// here. The search starts at 1, and -1 means there is none.
int StoreMenuCode() {
    for (int code = 1; code < ZqNpcMenu::LabelCodes; ++code) {
        if (ZqNpcMenu::ActionOf(code) == NpcAction::Shop) return code;
    }
    return -1;
}

}  // namespace

// Walks in legs, aiming anew from the current position each time. It reports no success: it also
// ends on a timeout, the leg limit, a map change or a missing player, so callers test for
// themselves what they need.
Task<> ZqLoadBench::Walk(glm::vec3 to, float within, double seconds) {
    const double start = Now();
    int legs = 0;
    // A map change makes `to` meaningless, as it is a position on the old map. The session's
    // counter is compared with its value at the start, and a lost session counts as a change.
    const int changes = _app.Session() ? _app.Session()->MapChanges : 0;
    const auto sameMap = [this, changes] { return _app.Session() && _app.Session()->MapChanges == changes; };
    while (_app.Local() && ZqCoords::DistXZ(_app.Local()->Pos, to) > within && Now() - start < seconds &&
           legs < MaxLegs && sameMap()) {
        _app.Local()->MoveTo(LegAim(_app.Local()->Pos, to, within));
        ++legs;
        const double leg = Now();
        // `seconds` is tested only between legs, so a leg begun just before the limit may add up
        // to 30 s and the pause.
        while (_app.Local() && _app.Local()->Moving() && Now() - leg < 30 && sameMap())
            co_await NextFrame();
        co_await Wait(0.6);
        if (!InWorld()) co_return;
    }
}

Task<> ZqLoadBench::ShopStep() {
    const SessionScope& login = *_app.Login();
    // Takes the nearest living NPC of any sort; without a player or an NPC the step records 0 and
    // ends.
    const EntityRef npc = _app.Local() ? Nearest(login, _app.Local()->Pos, ObjKind::Npc) : EntityRef();
    if (!npc) {
        Note("shop: no merchant in view");
        R.Set("shop_ok", 0);
        co_return;
    }
    _app.Pointer.ClickObject(npc, false);
    // The click starts the walk, and this waits until the player stands within 32 units. After 60
    // s the step goes on anyway; the window test below decides the result.
    co_await Until(
        [this, npc] {
            const LocalPlayer* local = _app.Local();
            return local && ZqCoords::DistXZ(local->Pos, npc->Pos) <= 32 && !local->Moving();
        },
        60);
    co_await Wait(1.5);
    NpcFeature& npcs = FeatureOf<NpcFeature>(*_app.OfLogin());
    // The planted fault leaves out just this request, so the step runs on and "shop_ok" becomes 0.
    if (_settings.Plant != ShutPlant) npcs.NpcMenu(npc, StoreMenuCode());
    // Fetches the windows at each poll and treats missing ones as closed.
    const auto shown = [this] {
        const ZqWindows* windows = FeatureOf<PlayWindows>(*_app.OfLogin()).Windows();
        return windows && windows->IsOpen(ZqWindows::Kind::Shop);
    };
    co_await Until(shown, 10);
    const bool open = shown();
    R.Set("shop_ok", open ? 1 : 0);
    const float distance = _app.Local() ? ZqCoords::DistXZ(_app.Local()->Pos, npc->Pos) : 0.0f;
    Note(Format("shop: merchant store {0} at {1:0} units, window {2}", npc->StoreIndex, distance,
                open ? "open" : "NOT open"));
    co_await Wait(2);
    // The picture is taken whether or not the window opened, so a failure can be looked at too.
    Capture(Format("shop_{0}.png", _settings.Stamp));
    co_await Wait(1);
    if (!open) co_return;
    ZqWindows* windows = FeatureOf<PlayWindows>(*_app.OfLogin()).Windows();
    if (!windows) co_return;
    // `Toggle` flips the state, so it closes the shop only because the window was found open. The
    // inventory is asked first for the same reason.
    windows->Toggle(ZqWindows::Kind::Shop);
    npcs.CloseDialog();
    if (windows->IsOpen(ZqWindows::Kind::Inventory)) windows->Toggle(ZqWindows::Kind::Inventory);
}

// Tries portals until the map changes, and records times under `key` only for a trip that was
// made. With no fitting portal, or out of time, it returns without results.
Task<> ZqLoadBench::Portal(std::function<bool(const ZqPortal&)> pick, std::string key) {
    const int home = _app.Session() ? _app.Session()->Base.MapIndex : -1;
    const double start = Now();
    for (;;) {
        // The way out of the retries: the world left, another map reached, or 400 s gone. It is
        // tested once per try, so a try under way is finished first.
        if (!InWorld() || _app.Session()->Base.MapIndex != home || Now() - start >= 400) co_return;
        // Prompts, player position and portal choice are fetched anew for each try, since a failed
        // one may leave the player elsewhere.
        PortalPrompts& prompts = FeatureOf<PortalPrompts>(*_app.OfMap());
        const uint8_t race = _app.Login()->Step3.RaceSex;
        const glm::vec3 self = _app.Local()->Pos;
        std::optional<ZqPortal> chosen;
        float best = 0;
        for (const ZqPortal& portal : prompts.Portals) {
            if (!portal.HasBox || !portal.Usable(race) || !pick(portal)) continue;
            // A portal without a known centre is placed a million units out along each axis, so
            // one with a centre nearby wins over it.
            const float distance =
                ZqCoords::DistXZ(self, prompts.PortalCentre(portal.Index).value_or(glm::vec3(1000000)));
            if (!chosen || distance < best) {
                chosen = portal;
                best = distance;
            }
        }
        if (!chosen) {
            Note(key + ": no portal");
            co_return;
        }
        const glm::vec3 centre = prompts.PortalCentre(chosen->Index).value_or(glm::vec3(1000000));
        const int changes = _app.Session()->MapChanges;
        // Compares the change counter and not the map index, so the waits below end as soon as a
        // change is counted.
        const auto changed = [this, changes] { return _app.Session() && _app.Session()->MapChanges != changes; };
        // A player already inside the box is first led out, so that the next walk enters it from
        // outside. With Min.x 100 and Max.x 140 the aim lies 20 + 25 = 45 units along X from the
        // centre.
        if (chosen->Contains(_app.Local()->Pos))
            co_await Walk(centre + glm::vec3((chosen->Max.x - chosen->Min.x) * 0.5f + 25, 0, 0), 6, 60);
        co_await Walk(centre, 4, 200);
        const auto listOpen = [this] { return _app.Hud && _app.Hud->Menus && _app.Hud->Menus->MapMoveOpen(); };
        const double asked = Now();
        // Gives the portal 3 s either to move the player directly or to open its list of maps.
        while (!changed() && !listOpen() && Now() - asked < 3)
            co_await NextFrame();
        // If the list is open, picks the entry of the portal that was walked to; the change then
        // has 10 s to come before the next try.
        if (listOpen()) _app.Hud->Menus->ChooseMapMove(chosen->Index);
        const double chose = Now();
        while (!changed() && Now() - chose < 10)
            co_await NextFrame();
        if (!changed()) continue;

        // The times count from the frame in which the change was noticed, so walking and choosing
        // are not part of them.
        const double tc = Now();
        std::optional<double> visible;
        std::optional<double> complete;
        int shot = 0;
        double lastShot = -1;
        while (Now() - tc < 120) {
            if (_settings.Strip && (!visible || Now() - *visible < 1) && (lastShot < 0 || Now() - lastShot >= 0.25)) {
                Capture(Format("{0}_{1}_{2:00}_{3:00000}.png", key, _settings.Stamp, shot++,
                               static_cast<int64_t>((Now() - tc) * 1000)));
                lastShot = Now();
            }
            if (InWorld() && _app.MapReady()) {
                if (!visible && !_app.Gate.Visible()) visible = Now();
                if (!complete && _app.Gate.WorldComplete) complete = Now();
            }
            // Ends once the map is visible and complete, or 60 s after it became visible without
            // completing. The outer limit of 120 s covers a map that never shows.
            if (visible && (complete || Now() - *visible >= 60)) break;
            co_await NextFrame();
        }
        R.Set(key + "_visible_s", visible ? *visible - tc : -1);
        R.Set(key + "_complete_s", complete ? *complete - tc : -1);
        // The session may have gone meanwhile; the note then carries an empty map code.
        const MapEntry* map = _app.Session() ? ZqTables::Map(_app.Session()->Base.MapIndex) : nullptr;
        Note(Format("{0}: map {1}: visible {2:0.00} s, complete {3:0.00} s after (8,2); gate: {4}", key,
                    map ? map->code : std::string(), visible ? *visible - tc : -1.0, complete ? *complete - tc : -1.0,
                    _app.Gate.LoadingReport));
        co_await Wait(1);
        co_return;
    }
}

Task<> ZqLoadBench::FightStep() {
    CombatModel& combat = _app.Login()->Combat;
    _attacksSent = 0;
    // The subscription is a local of the coroutine, so it lasts across the waits and ends with the
    // step, early returns included.
    const Subscription counting = combat.AttackSent.Connect([this](const EntityRef&, uint8_t) { ++_attacksSent; });
    // The model's counters run on from earlier fights, so the step keeps their start values and
    // reports differences.
    const int results0 = combat.AttackResults;
    const int hits0 = combat.Hits;
    const int errors0 = combat.AttackErrors;
    std::set<uint32_t> tried;
    bool pictured = false;
    const auto anyMonster = [this] {
        return _app.Local() && Nearest(*_app.Login(), _app.Local()->Pos, ObjKind::Monster);
    };
    // Searches for a monster in up to eight legs of 250 units, each turned 45 degrees from the
    // last: leg 0 heads along +Z, leg 2 along +X. Each starts where the previous one ended, so
    // full legs trace an octagon back to the start.
    for (int leg = 0; leg < 8 && !anyMonster(); ++leg) {
        const float angle = glm::radians(45.0f * static_cast<float>(leg));
        const glm::vec3 self = _app.Local()->Pos;
        co_await Walk(self + glm::vec3(std::sin(angle), 0, std::cos(angle)) * 250.0f, 20, 25);
        co_await Wait(1.5);
        // Leaving the world during the search ends the step without any fight results.
        if (!InWorld()) co_return;
    }
    // Up to three monsters, until one of them has answered a blow; one that answers none is left for the next.
    for (int fought = 0; fought < 3 && combat.AttackResults == results0; ++fought) {
        // Serials already tried are left out, so a monster that gave no answer is not chosen
        // again.
        const EntityRef monster =
            Nearest(*_app.Login(), _app.Local()->Pos, ObjKind::Monster,
                    [&tried](const WorldEntity& entity) { return !tried.contains(entity.Serial); });
        if (!monster) {
            Note("fight: no monster in view");
            break;
        }
        tried.insert(monster->Serial);
        // A second set of start values, for this monster alone; those above cover the whole step.
        const int sent0 = _attacksSent;
        const int got0 = combat.AttackResults;
        const int failed0 = combat.AttackErrors;
        combat.AutoAttack = true;
        _app.Pointer.ClickObject(monster, false);
        _app.Pointer.ClickObject(monster, false);
        const double began = Now();
        // A fight lasts at most 40 s and ends early when either side dies or the world is left.
        while (Now() - began < 40 && !monster->Dead && InWorld() && !combat.Dead) {
            // Waits for two results so that the picture shows a fight in progress; `pictured`
            // keeps it to one for the whole step.
            if (!pictured && combat.AttackResults - results0 >= 2) {
                Capture(Format("fight_{0}.png", _settings.Stamp));
                pictured = true;
            }
            // Starts the attack again whenever it has lapsed while the monster lives.
            if (!combat.Attacking && !monster->Dead) combat.StartAttack();
            // Six attacks without one result mean this monster does not answer: with `sent0` at 6,
            // the fight is dropped when the count reaches 12.
            if (_attacksSent - sent0 >= 6 && combat.AttackResults == got0) break;
            co_await NextFrame();
        }
        // Automatic attacking is switched off before the stop and stays off for the rest of the
        // run's steps here.
        combat.AutoAttack = false;
        combat.StopAttack();
        Note(Format("fight: monster '{0}' {1} rec {2}: {3} attacks sent, {4} results, ", monster->Name, monster->Serial,
                    monster->RecIndex, _attacksSent - sent0, combat.AttackResults - got0) +
             Format("{0} errors (last {1}), killed {2}, {3:0.0} s", combat.AttackErrors - failed0,
                    int(combat.LastError), monster->Dead, Now() - began));
        co_await Wait(1);
    }
    // Without two results the picture is taken now, so a step that gets this far asks for one in
    // any case.
    if (!pictured) Capture(Format("fight_{0}.png", _settings.Stamp));
    // Totals over all monsters tried; zeros are recorded too when none was found.
    R.Set("fight_attacks", _attacksSent);
    R.Set("fight_results", combat.AttackResults - results0);
    R.Set("fight_hits", combat.Hits - hits0);
    R.Set("fight_errors", combat.AttackErrors - errors0);
    co_await Wait(2);
}

}  // namespace zq
