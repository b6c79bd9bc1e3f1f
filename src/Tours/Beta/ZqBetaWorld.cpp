/*
 * Runs three steps of the tour: from the login screen to a new character standing in the world, a
 * walk round the home map, and the use of a potion and a weapon. The steps are coroutines that
 * give one command to the lobby, avatar or admin channel, wait for the expected state with a time
 * limit, and log what they then find as a check. Most failed checks let the step go on, so one run
 * reports as much as possible. `LoginCreate` must come first: it brings about the session, login
 * models and map that the other two read, and stores the spawn point and home map in the tour's
 * members.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Features/TrunkWindowFeature.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/PointerInput.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/TableRecords.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Net/Session/ZqSession.h"
#include "Tours/Beta/HeldWeapon.h"
#include "Tours/Beta/ZqBetaTour.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Lobby/ZqLobby.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/Trunk/ZqTrunkWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Environment/ZqSeasonDecor.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

using Page = ZqLobby::Page;

// Finds the first occupied slot with exactly this name, skipping empty slots. `LoginCreate` polls
// it too: a deletion is complete once it returns nothing, a creation once it returns a slot.
std::optional<int> SlotOf(const ZqSession& session, std::string_view name) {
    for (size_t i = 0; i < session.Characters.size(); ++i) {
        if (session.Characters[i] && session.Characters[i]->Name == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

// The casts give the variadic call the plain int and unsigned that its format expects. A date with
// a four-digit year takes 10 characters plus the terminator, and `snprintf` would cut off a longer
// text rather than overrun the buffer.
std::string DateText(const ZqSeasonDecor::Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", int(d.year()), unsigned(d.month()), unsigned(d.day()));
    return text;
}

// `HqWalk` indexes this by the numeric value of `Season`, so the order here has to follow that
// enum.
constexpr std::string_view SeasonNames[] = {"Spring", "Summer", "Autumn", "Winter"};

}  // namespace

// Ends early in two cases, when no slot is free and when the character does not appear in the
// list. `_spawn` and `_homeMap` then keep their initial values, zero and -1.
Task<> ZqBetaTour::LoginCreate() {
    const ZqGameConfig& config = _app.App.Config;
    // Builds a condition for `Until`: the wanted page is current and its track is done, so that
    // the next click does not come in the middle of a page change. The inner lambda copies
    // `wanted` because it outlives the call that made it.
    const auto reached = [this](Page wanted) {
        return [this, wanted] { return Tour.Lobby().Current == wanted && Tour.Lobby().TrackDone(); };
    };

    const double loginAt = Tour.Now();
    Tour.Lobby().TourLogin(config.Account, _app.App.Password);
    // A failed or ended session stops the wait as well, so a refused login does not cost the full
    // 60 s. Which of the outcomes it was is read from the state afterwards.
    co_await Tour.Until(
        [this] {
            const SessionState s = Tour.Session().State;
            return s == SessionState::WorldSelect || s == SessionState::Failed || Tour.Session().HasEnded();
        },
        60);
    const bool loggedIn = TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::WorldSelect; });
    // A failed login is this check's failure; the step goes on, and the runner stops at "2 in world".
    Tour.Check("2 login", loggedIn, Format("{0:0.0} s, state {1}", Tour.Now() - loginAt, SessionText()));

    co_await Tour.Wait(1.5);
    co_await Tour.Shot("02_worlds");
    Tour.Lobby().ChooseWorld(0);
    Tour.Check("2 world chosen", co_await Tour.Until([this] { return Tour.Lobby().Current == Page::Menu; }, 30),
               "page " + LobbyPage());
    co_await Tour.Wait(2);
    Tour.Lobby().Start();
    Tour.Check("2 character select", co_await Tour.Until(reached(Page::Select), 40), "page " + LobbyPage());
    co_await Tour.Wait(2);

    // A character left by an earlier run holds the name this run wants, so it goes first. The
    // outcome is only an information line and does not count as a failed check.
    if (const std::optional<int> old = SlotOf(Tour.Session(), Opt.Name)) {
        Tour.Lobby().SelectSlot(*old);
        co_await Tour.Wait(2);
        Tour.Lobby().ClickDelete();
        co_await Tour.Wait(1);
        if (Tour.Lobby().BoxOpen()) Tour.Lobby().AnswerBox(true);
        const bool deleted = co_await Tour.Until([this] { return !SlotOf(Tour.Session(), Opt.Name).has_value(); }, 20);
        Tour.Info("2 old character", Format("deleted {0}", deleted ? "True" : "False"));
        co_await Tour.Wait(2);
    }
    // Takes the first empty slot, after the deletion so that the slot just freed counts too. With
    // slots {taken, empty, empty} the result is 1; -1 means that none is empty.
    int free = -1;
    for (size_t i = 0; i < Tour.Session().Characters.size() && free < 0; ++i) {
        if (!Tour.Session().Characters[i]) free = static_cast<int>(i);
    }
    if (free < 0) {
        Tour.Check("2 free slot", false, "3 characters on the account");
        co_return;
    }
    Tour.Lobby().SelectSlot(free);
    co_await Tour.Wait(1.5);
    Tour.Lobby().ClickCreate();
    Tour.Check("2 race page", co_await Tour.Until(reached(Page::Race), 20));
    co_await Tour.Wait(1);
    Tour.Lobby().ChooseRace(RaceIndex(Opt.RaceSex));
    co_await Tour.Wait(1);
    co_await Tour.Shot("03_race");
    Tour.Lobby().TourNext();
    Tour.Check("2 class page", co_await Tour.Until(reached(Page::Attribute), 20));
    co_await Tour.Wait(1);
    ScanTexts("class page");
    Tour.Lobby().TourNext();
    Tour.Check("2 appearance page", co_await Tour.Until(reached(Page::Create), 20));
    co_await Tour.Wait(1);
    // Codes 0 to 3 carry the sex in their lowest bit: 2 gives race 1 with gender 0, and 3 gives
    // race 1 with gender 1. Code 4 is race 2, for which no gender is set.
    if (Opt.RaceSex <= 3) Tour.Lobby().SetGender(Opt.RaceSex & 1);
    co_await Tour.Wait(1.5);
    Tour.Check("2 race / sex chosen", Tour.Lobby().RaceSex() == Opt.RaceSex,
               Format("lobby race-sex {0}, wanted {1}", Tour.Lobby().RaceSex(), Opt.RaceSex));
    co_await Tour.Shot("04_create");

    // Number of occupied slots, compared before and after the refused name to show that no
    // character was made.
    const auto count = [this] {
        return std::ranges::count_if(Tour.Session().Characters, [](const auto& slot) { return slot.has_value(); });
    };
    // Runs only when a mixed name was given. The check wants an open box, a text in it and an
    // unchanged character count; the wording of text 1952 goes into the detail for comparison but
    // is not judged.
    if (!Opt.Mixed.empty()) {
        const auto before = count();
        Tour.Lobby().SetName(Opt.Mixed);
        Tour.Lobby().CreateOk();
        co_await Tour.Wait(1);
        const bool box = Tour.Lobby().BoxOpen();
        Tour.Check("2 mixed-script name refused with a message",
                   box && !Tour.Lobby().BoxText().empty() && count() == before,
                   Format("'{0}' -> box '{1}' (text 1952 = '{2}')", Opt.Mixed, box ? Tour.Lobby().BoxText() : "",
                          ZqStep3Data::Text(1952)));
        co_await Tour.Shot("05_name_refused");
        co_await Tour.Wait(0.5);
        // The box has to be gone before the real name is tried, because the wait after the next
        // `CreateOk` also ends on an open box and would take this old one for its answer.
        if (Tour.Lobby().BoxOpen()) Tour.Lobby().AnswerBox(true);
        co_await Tour.Wait(1);
    }

    Tour.Lobby().SetName(Opt.Name);
    const double createAt = Tour.Now();
    Tour.Lobby().CreateOk();
    // Ends on either answer: the character in the list, or a message box, whose text then goes
    // into the check's detail.
    co_await Tour.Until([&] { return SlotOf(Tour.Session(), Opt.Name).has_value() || Tour.Lobby().BoxOpen(); }, 30);
    const std::optional<int> slot = SlotOf(Tour.Session(), Opt.Name);
    Tour.Check("2 character created", slot.has_value(),
               Format("'{0}' in {1:0.0} s{2}", Opt.Name, Tour.Now() - createAt,
                      Tour.Lobby().BoxOpen() ? ", message '" + Tour.Lobby().BoxText() + "'" : std::string()));
    if (!slot) {
        co_await Tour.Shot("05_create_failed");
        co_return;
    }
    // Refers into the session's own character list, which changes while the tour waits, so it is
    // used before the next `co_await` and not after it.
    const CharacterSlot& made = *Tour.Session().Characters[static_cast<size_t>(*slot)];
    Tour.Check("2 created race-sex", made.RaceSex == Opt.RaceSex, made.ToString());
    co_await Tour.Until([&] { return reached(Page::Select)() && Tour.Lobby().LobbyModels() > 0; }, 30);
    co_await Tour.Wait(3);
    Tour.Check("2 lobby preview model", Tour.Lobby().LobbyModels() > 0,
               Format("lobby models {0}, preview {1}", Tour.Lobby().LobbyModels(),
                      Tour.Lobby().PreviewHolder() ? "yes" : "no"));
    co_await Tour.Shot("06_select_preview");
    ScanTexts("select");
    Tour.Lobby().SelectSlot(*slot);
    co_await Tour.Wait(1.5);

    const double enterAt = Tour.Now();
    Tour.Lobby().ClickEnter();
    bool loadingSeen = false;
    const auto shown = [this] {
        return Tour.Session().State == SessionState::InWorld && _app.MapReady() && !_app.Gate.Visible();
    };
    // Polls frame by frame instead of using `Until`, because the loading screen has to be caught
    // while it is up. The loop ends when the map is shown without the gate, after 300 s, or when
    // the session has ended.
    while (!TourHarness::SafeBool(shown) && Tour.Now() - enterAt < 300 &&
           !TourHarness::SafeBool([this] { return Tour.Session().HasEnded(); })) {
        if (!loadingSeen && _app.Gate.Visible()) {
            // Set before the screenshot is awaited, so the loading screen is taken once per entry.
            loadingSeen = true;
            co_await Tour.Shot("07_loading");
        }
        co_await NextFrame();
    }
    Tour.Check("2 loading screen on ENTER", loadingSeen);
    // Leaves the gate out, unlike the loop's condition: a loading screen that is still up after
    // 300 s does not by itself fail this check.
    const bool entered =
        TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld && _app.MapReady(); });
    Tour.Check("2 entered the world", entered,
               Format("{0:0.0} s, state {1}, map {2}", Tour.Now() - enterAt, SessionText(),
                      MapCode(Tour.Session().Base.MapIndex)));
    co_await Tour.Until([this] { return _app.Gate.WorldComplete; }, 60);
    // Being in the world is not enough for the later steps: `ItemUse` counts and searches the
    // items that this data describes.
    Tour.Check("2 character data downloaded", co_await Tour.Until(
                                                  [this] {
                                                      const Step3Model& s = Tour.Login().Step3;
                                                      return s.CumLoaded && s.HotBar.LinkLoaded &&
                                                             ZqStep3Data::ItemsReady();
                                                  },
                                                  30));
    co_await Tour.Wait(3);
    _spawn = Tour.Local().Pos;
    _homeMap = MapIndex();
    const CombatModel& combat = Tour.Login().Combat;
    Tour.Info("2 in world",
              Format("{0} socket {1} map {2} at ({3:0} {4:0} {5:0}), level {6}, HP {7}/{8}, money {9}/{10}", Opt.Name,
                     Idx(), MapCode(_homeMap), _spawn.x, _spawn.y, _spawn.z, combat.Level, combat.Hp, combat.MaxHp,
                     Tour.Login().Step3.Rizazi, Tour.Login().Step3.Gold));
    co_await Tour.Shot("08_world");
    ScanTexts("world HUD");
}

// Visits up to three NPCs, nearest first, and then the nearest portal that the character can use.
// At each NPC it tries three kinds of movement: a planned walk, a move straight at the NPC, and a
// held direction.
Task<> ZqBetaTour::HqWalk() {
    const std::string map = MapCode(MapIndex());
    const Season season = ZqEnvironment::EffectiveSeason();
    const ZqSeasonDecor::Date today = ZqSeasonDecor::Today();
    size_t firs = 0;
    // An exception from the decoration data becomes an information line and leaves the count at 0,
    // so the check below fails but the walk still takes place.
    try {
        firs = ZqSeasonDecor::Active(ZqSeasonDecor::Data(), map, season, today).size();
    } catch (const std::exception& error) {
        Tour.Info("3 firs", error.what());
    }
    // Passes in winter only, so the result depends on the effective season of the run. The mask
    // keeps the index within the four names.
    Tour.Check("3 winter season", season == Season::Winter,
               Format("effective season {0} ({1})", SeasonNames[static_cast<size_t>(season) & 3], DateText(today)));
    Tour.Check("3 season decoration (firs) active on the home map", firs > 0,
               Format("{0} decoration places on {1}", firs, map));

    // Builds a new list at each call, sorted by horizontal distance. The avatar's position is
    // copied once so that the whole sort compares against the same point, and the serial settles
    // equal distances, which keeps the order repeatable.
    const auto npcs = [this] {
        std::vector<EntityRef> found;
        for (const EntityRef& entity : Tour.Login().Model.Entities()) {
            if (entity && entity->Kind == ObjKind::Npc) found.push_back(entity);
        }
        const glm::vec3 self = Tour.Local().Pos;
        std::ranges::sort(found, [&self](const EntityRef& a, const EntityRef& b) {
            const float da = ZqCoords::DistXZ(a->Pos, self), db = ZqCoords::DistXZ(b->Pos, self);
            return da < db || (da == db && a->Serial < b->Serial);
        });
        return found;
    };
    // Waits for at least three NPCs, but goes on after 30 s with however many there are.
    co_await Tour.Until([&] { return npcs().size() > 2; }, 30);
    std::vector<EntityRef> visit = npcs();
    if (visit.size() > 3) visit.resize(3);
    std::vector<std::string> listed;
    for (const EntityRef& npc : visit)
        listed.push_back(Format("{0} {1:0}", npc->Name, ZqCoords::DistXZ(npc->Pos, Tour.Local().Pos)));
    Tour.Check("3 NPCs in view", !visit.empty(), Join(listed, ", "));

    // Both counters are running totals, so the check after the loop compares them with these
    // starting values.
    const int corrections0 = Tour.Local().Corrections;
    const int refused0 = Tour.Login().Model.SelfMoveErrors;
    int reversals = 0;
    for (const EntityRef& npc : visit) {
        // Aims at a point 28 units from the NPC on the avatar's side, inside the talk range of 40.
        // With the NPC at x 100 and the avatar at x 200 on the same z, the target is x 128. Height
        // is cleared so that it does not shorten the horizontal offset. Closer than 1 unit there
        // is no reliable direction to normalise, so +x is used.
        glm::vec3 away = Tour.Local().Pos - npc->Pos;
        away.y = 0;
        const glm::vec3 dir = glm::length(away) < 1 ? glm::vec3(1, 0, 0) : glm::normalize(away);
        const bool arrived = co_await WalkTo(npc->Pos + dir * 28.0f, 90, 12, "to " + npc->Name);
        const double settle = Tour.Now();
        while (Tour.Local().Moving() && Tour.Now() - settle < 20)
            co_await NextFrame();
        // The distance to the NPC decides, not `arrived`: a walk that stopped 35 units away is
        // only noted and the visit goes on, while one that stopped 45 away fails the check and
        // skips this NPC.
        const float apart = ZqCoords::DistXZ(Tour.Local().Pos, npc->Pos);
        if (apart > 40) {
            Tour.Check("3 walk to NPC " + npc->Name, false, Format("stuck / timeout, {0:0} units from it", apart));
            continue;
        }
        if (!arrived)
            Tour.Info("walk", Format("to {0}: stopped {1:0} units from it (talk range 40)", npc->Name, apart));
        Tour.Local().MoveTo(npc->Pos);
        co_await NextFrame();
        const double click = Tour.Now();
        while (Tour.Local().Moving() && Tour.Now() - click < 10)
            co_await NextFrame();
        const float clickStop = ZqCoords::DistXZ(Tour.Local().Pos, npc->Pos);

        glm::vec3 toward = npc->Pos - Tour.Local().Pos;
        toward.y = 0;
        // The direction to the NPC turned by 8 degrees in the x/z plane, so that the avatar pushes
        // slightly past its centre: (1, 0) becomes about (0.990, 0.139). When both stand on the
        // same spot it stays zero, which avoids normalising a zero vector.
        glm::vec2 held(0);
        if (glm::length(toward) > 0) {
            const glm::vec3 unit = glm::normalize(toward);
            const float turn = glm::radians(8.0f);
            held = {unit.x * std::cos(turn) - unit.z * std::sin(turn),
                    unit.x * std::sin(turn) + unit.z * std::cos(turn)};
        }
        int flips = 0, lastSign = 0;
        glm::vec3 last = Tour.Local().Pos;
        const double hold = Tour.Now();
        while (Tour.Now() - hold < 2.5) {
            Tour.Local().SetDirection(held, 0, false, 0);
            co_await NextFrame();
            const glm::vec3 now = Tour.Local().Pos;
            // Cross product of this frame's movement with the held direction. As that has length
            // 1, the value is the sideways distance moved: held (1, 0) and a move of (0.5, 0.2)
            // give -0.2.
            const float side = (now.x - last.x) * held.y - (now.z - last.z) * held.x;
            // Sideways movement of 0.05 units or less counts as noise and leaves the last sign
            // alone. The signs +, +, -, + make two flips.
            if (std::abs(side) > 0.05f) {
                const int sign = side > 0 ? 1 : -1;
                if (lastSign != 0 && sign != lastSign) ++flips;
                lastSign = sign;
            }
            last = now;
        }
        // Lets go of the held direction before the approach is measured and the next walk begins.
        Tour.Local().SetDirection({0, 0}, 0, false, 0);
        co_await Tour.Wait(0.6);
        reversals += flips;
        Tour.Info("3 NPC approach", Format("{0}: click stop at {1:0.0}, side reversals {2}, held stop at {3:0.0}",
                                           npc->Name, clickStop, flips, ZqCoords::DistXZ(Tour.Local().Pos, npc->Pos)));
    }
    // Allows one reversal per listed NPC on average: with three NPCs a total of 3 passes and 4
    // fails.
    Tour.Check("3 no ping-pong at NPCs", reversals <= static_cast<int>(visit.size()),
               Format("side reversals {0} at {1} NPCs", reversals, visit.size()));
    // Covers the movement at the NPCs only, since the walk to the portal comes later.
    Tour.Check("3 no refused moves in the HQ",
               Tour.Local().Corrections == corrections0 && Tour.Login().Model.SelfMoveErrors == refused0,
               Format("corrections {0}, (4,3) {1}", Tour.Local().Corrections - corrections0,
                      Tour.Login().Model.SelfMoveErrors - refused0));

    PortalPrompts& portals = FeatureOf<PortalPrompts>(Tour.OfMap());
    // Looks for the nearest portal that has a box and is usable for the character's race-sex code;
    // the strict comparison keeps the first of a tie.
    const ZqPortal* portal = nullptr;
    float best = 1e30f;
    const glm::vec3 self = Tour.Local().Pos;
    for (const ZqPortal& p : portals.Portals) {
        if (!p.HasBox || !p.Usable(Tour.Login().Step3.RaceSex)) continue;
        const glm::vec3 centre = portals.PortalCentre(p.Index).value_or(glm::vec3(1000000));
        if (const float d = ZqCoords::DistXZ(centre, self); d < best) {
            best = d;
            portal = &p;
        }
    }
    if (!portal) {
        Tour.Check("3 HQ portal found", false);
    } else {
        const glm::vec3 centre = portals.PortalCentre(portal->Index).value();
        glm::vec3 out = self - centre;
        out.y = 0;
        const glm::vec3 dir = glm::length(out) < 1 ? glm::vec3(1, 0, 0) : glm::normalize(out);
        // Half the longer horizontal side of the box plus a margin of 40: a box of 60 by 20 gives
        // 70. The walk thus aims at a point in front of the portal, on the side the avatar comes
        // from.
        const float r = std::max(portal->Max.x - portal->Min.x, portal->Max.z - portal->Min.z) / 2 + 40;
        // Copied before the walk because `portal` points into the map's portal list, and a walk
        // can end with a change of map.
        const std::string name = portal->Name;
        Tour.Check("3 walk to the HQ portal (no stuck spot)",
                   co_await WalkTo(centre + dir * r, 150, 70, "to portal " + name), name);
        // `LookAt` takes an entity, so a temporary one that has only a position stands in for the
        // portal's centre.
        WorldEntity mark;
        mark.Pos = centre;
        LookAt(mark);
        co_await Tour.Wait(1.5);
        co_await Tour.Shot("09_portal_firs");
    }
    co_await Tour.Wait(0.5);
    co_await Tour.Shot("10_hq");
}

// Gives the character a weapon and potions by admin command, lowers its health so that healing can
// be seen, and then uses both by right-click. The references to the login's models are held across
// the waits, so the same login has to last for the whole step.
Task<> ZqBetaTour::ItemUse() {
    Step3Model& step3 = Tour.Login().Step3;
    CombatModel& combat = Tour.Login().Combat;
    // The count and the serials have to be taken before the gifts are requested: the count shows
    // that they arrived, the serials tell the new potions from older ones.
    const size_t items0 = step3.Items.Size();
    std::set<uint16_t> before;
    for (const HeldItem& item : step3.Inventory.InStorage(StorageCode::Bag))
        before.insert(item->Serial);
    Tour.Admin(Format("/player give {0} iwknd21 1", Idx()));
    Tour.Admin(Format("/player give {0} ipbhp01 5", Idx()));
    // Counts item entries and not pieces, so the five potions need to add only one entry besides
    // the weapon.
    Tour.Check("3 GM items arrive ((17,15))",
               co_await Tour.Until([&step3, items0] { return step3.Items.Size() >= items0 + 2; }, 8));
    // A third of the maximum health, but at least 10: a maximum of 240 loses 80, and a maximum of
    // 24 loses 10 instead of 8.
    Tour.Admin(Format("/player damage {0} {1}", Idx(), std::max(10, combat.MaxHp / 3)));
    co_await Tour.Until([&combat] { return combat.Hp < combat.MaxHp; }, 5);

    // The first of the potions just given: those bought in the shop may restore something else than health.
    HeldItem potion = Bag([&before](const InvItem& item) {
        return item.Table == ServerItemTable::Potion && !before.contains(item.Serial);
    });
    // Without a new potion any potion in the bag will do, so the right-click is still tried.
    if (!potion) potion = Bag([](const InvItem& item) { return item.Table == ServerItemTable::Potion; });
    if (potion) {
        const int hp0 = combat.Hp;
        const int requests0 = step3.Inventory.Potions;
        // Grown since the click, not merely above zero: an earlier refusal must not end this wait.
        const int errors0 = step3.Inventory.PotionErrors;
        std::string clicked;
        // `Nested` turns an exception in the click sequence into a failed check, and the heal
        // check below still runs. The lambdas may refer to local variables because the sequence is
        // awaited here, while those are alive.
        co_await Nested([&] { return RightClickBag(potion, [&clicked](const std::string& name) { clicked = name; }); });
        co_await Tour.Until([&] { return combat.Hp > hp0 || step3.Inventory.PotionErrors > errors0; }, 6);
        Tour.Check("3 right-click potion heals", combat.Hp > hp0,
                   Format("HP {0} -> {1}/{2}, requests {3}, errors {4}, clicked '{5}'", hp0, combat.Hp, combat.MaxHp,
                          step3.Inventory.Potions - requests0, step3.Inventory.PotionErrors - errors0, clicked));
    } else {
        Tour.Check("3 potion in the bag", false);
    }

    // Takes a weapon from the bag, not necessarily the one just given. The test for a definition
    // also matters below, where the detail uses `Def()` without checking it again.
    const HeldItem knife = Bag([](const InvItem& item) {
        const ItemDef* def = item.Def();
        return item.Table == ServerItemTable::Weapon && def && !def->NameEn.empty();
    });
    if (knife) {
        std::string clicked;
        co_await Nested([&] { return RightClickBag(knife, [&clicked](const std::string& name) { clicked = name; }); });
        // Watches the storage of the same item object: equipping shows as a change from the bag to
        // worn.
        co_await Tour.Until([&knife] { return knife->Storage == StorageCode::Worn; }, 6);
        const ItemUseFeature& use = FeatureOf<ItemUseFeature>(Tour.OfLogin());
        Tour.Check("3 right-click weapon equips it", knife->Storage == StorageCode::Worn,
                   Format("'{0}' storage {1}, clicked '{2}', use busy {3}, holding {4}, last system '{5}'",
                          knife->Def()->Name(), knife->Storage, clicked, use.UseBusy(), Tour.Windows().Holding(),
                          combat.System.empty() ? std::string() : combat.System.back()));
        co_await Tour.Wait(2);
        // Drawn as the player's key draws it: at peace the holster keeps it off, so only a drawn weapon shows where
        // the hand holds it.
        combat.SetCombatMode(true, false);
        // Looks up the world, avatar and model again at each call, so the wait sees a model that
        // appears or changes meanwhile. Without a world or avatar it inspects an empty node.
        const auto held = [this] {
            ZqWorldView* world = _app.World();
            return HeldWeapon::Of(world && world->Avatar() ? world->Avatar()->Model() : NodeHandle());
        };
        co_await Tour.Until([&] { return held().InHand; }, 3);
        const HeldWeapon weapon = held();
        Tour.Check("3 weapon drawn in the hand", weapon.InHand, weapon.Detail);
        // Puts the avatar back at peace, so that the screenshot and what follows do not start in
        // combat mode.
        combat.SetCombatMode(false, false);
        co_await Tour.Wait(0.5);
    } else {
        co_await Tour.Wait(0.5);
    }
    co_await Tour.Shot("16_inventory");
    ScanTexts("inventory");
    // Toggling a closed window would open it, so it is toggled only when open. This comes last
    // because the screenshot and the text scan are meant to show the inventory.
    if (ZqWindows* windows = FeatureOf<PlayWindows>(Tour.OfLogin()).Windows();
        windows && windows->IsOpen(ZqWindows::Kind::Inventory))
        windows->Toggle(ZqWindows::Kind::Inventory);
}

}  // namespace zq
