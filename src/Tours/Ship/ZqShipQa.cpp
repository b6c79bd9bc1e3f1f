/*
 * Plays a ship voyage from the headquarters dock to Ether and back, and checks what the client
 * shows at each stage. The constructor starts Run, which waits for the world, hands over to Trip
 * and then writes the summary. Trip moves the ship on by server commands through StepTo and Phase,
 * and goes through portals with UsePortal, which gets a starting point from Approach and walks in
 * with WalkTo. Many checks compare a counter, of map changes, ship lines or refusals, with a copy
 * taken before the action, so the copy has to come first.
 */
#include "Tours/Ship/ZqShipQa.h"

#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/ShipNotices.h"
#include "App/Startup/LoadingGate.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Game/Navigation/ZqPortals.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/RaceCode.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Map/MapView.h"

namespace zq {
namespace {

TourParams ShipParams(std::span<const std::string> arguments) {
    const std::string tag = TourHarness::Arg(arguments, ZqShipQa::TagOption).value_or("run");
    return PlainTourParams(ZqShipQa::Option, ZqShipQa::AdminOption, "ZQ ship qa", "[zq] shipqa ", "ship_qa", "ship",
                           tag);
}

// Height is left out, so a target on a slope or a deck counts as reached by x and z alone.
float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

std::string Height(std::optional<float> ground) {
    return ground ? Format("{0:0.0}", *ground) : std::string("none");
}

// One way to probe for a path: the sideways offsets of its parallel lanes, how many of them are
// used, and how far the ground may rise or fall between two probes.
struct Attempt {
    std::array<float, 3> Lanes;
    int Count;
    float Tolerance;
};
// Tried in this order, the strictest first: a path 20 units wide with steps of at most 4, then its
// centre line alone, then the centre line with steps of up to 9.
constexpr std::array<Attempt, 3> Attempts{{{{-10, 0, 10}, 3, 4}, {{0, 0, 0}, 1, 4}, {{0, 0, 0}, 1, 9}}};

/// The line of the ship's arrival at a headquarters dock, said to those ashore.
constexpr int32_t HqArrivalText = 1812;

}  // namespace

ZqShipQa::ZqShipQa(ZqGameApp& app, std::span<const std::string> arguments)
    : Tour(ShipParams(arguments), arguments), _app(app), _plant(TourHarness::Arg(arguments, PlantOption).value_or("")) {
    // Set before Run is spawned, as Run works through Tour from its first line.
    Tour.App = &app;
    _tasks.Spawn(Run());
}

ZqShipQa::~ZqShipQa() {
    // The tasks are cancelled first, since they reach the game through Tour.App.
    _tasks.CancelAll();
    Tour.App = nullptr;
}

// Searches outwards from `aim` for a point outside the portal with unbroken ground all the way
// between, so that a straight walk back leads into the portal. Gives none when there is no ground
// at `aim` or each direction fails in all attempts.
std::optional<glm::vec3> ZqShipQa::Approach(const ZqPortal& portal, glm::vec3 aim, const GroundFn& ground) {
    const std::optional<float> start = ground(aim, 20, 60);
    if (!start) return std::nullopt;
    for (const Attempt& attempt : Attempts) {
        // The 32 directions lie 11.25 degrees apart: k = 0 runs along x, k = 8 gives pi / 2 and
        // runs along z.
        for (int k = 0; k < 32; ++k) {
            const float angle = float(k) * std::numbers::pi_v<float> / 16;
            const float cos = std::cos(angle);
            const float sin = std::sin(angle);
            // Each lane carries its own last height, so a probe is measured against the ground
            // just before it. A long slope passes this way, while a sudden drop or wall ends the
            // direction.
            std::array<float, 3> heights{*start, *start, *start};
            std::optional<int> exit;
            bool lost = false;
            for (int h = 3; h <= 399 && !lost; h += 3) {
                for (int lane = 0; lane < attempt.Count && !lost; ++lane) {
                    const float o = attempt.Lanes[size_t(lane)];
                    // The lane is shifted at a right angle to the direction: for k = 0, h = 6 and
                    // o = 10 the probe lies at aim.x + 6, aim.z + 10.
                    const glm::vec3 point{aim.x + cos * float(h) - sin * o, heights[size_t(lane)],
                                          aim.z + sin * float(h) + cos * o};
                    const std::optional<float> found = ground(point, attempt.Tolerance, attempt.Tolerance);
                    if (!found)
                        lost = true;
                    else
                        heights[size_t(lane)] = *found;
                }
                if (lost) break;
                const float centre = heights[attempt.Count == 3 ? 1 : 0];
                const glm::vec3 at{aim.x + cos * float(h), centre, aim.z + sin * float(h)};
                if (!exit && !portal.Contains(at)) exit = h;
                // The point must lie at least 25 units beyond the first probe outside the portal.
                // With the exit at 12 the limit is 37, and the first probe to reach it is 39.
                if (exit && h >= *exit + 25) return at;
            }
        }
    }
    return std::nullopt;
}

// Gives 0 when no character is selected. Trip uses the number as an index into its tables.
int ZqShipQa::Race() const {
    const std::optional<CharacterSlot>& selected = Tour.Session().Selected;
    return selected ? RaceOfCode(selected->RaceSex) : 0;
}

int ZqShipQa::Map() const {
    return Tour.Session().Base.MapIndex;
}

// A running count, of use only when compared with an earlier reading.
int ZqShipQa::Lines() const {
    return FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).ShipLines;
}

std::string ZqShipQa::LastLine() const {
    return FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).LastShipLine;
}

bool ZqShipQa::Ready() const {
    return TourHarness::SafeBool([this] {
        // Being in the world is not enough: the map has to be loaded and the loading screen gone
        // before the tour looks or walks.
        return Tour.Session().State == SessionState::InWorld && Tour.Game().MapReady() && !Tour.Game().Gate.Visible();
    });
}

void ZqShipQa::Admin(const std::string& command) {
    // Without an admin port no command is sent, and the callers go on as if it had been.
    if (Tour.AdminPort < 1) return;
    const TourAdmin console{.Port = Tour.AdminPort, .ReadTimeoutMs = Tour.Params.AdminReadMs};
    Tour.Info("admin", console.RawLine(command, TourAdmin::Raw::ToTheEnd));
}

void ZqShipQa::SetPos(glm::vec3 point) {
    Admin(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", Tour.Session().Base.ZoneIndex, point.x, point.y, point.z));
}

void ZqShipQa::CloseWindows() {
    try {
        if (LoginFeatures* features = _app.OfLogin()) {
            if (ZqWindows* windows = FeatureOf<PlayWindows>(*features).EnsureWindows()) windows->CloseAll();
        }
    } catch (const std::exception&) {
        // Nothing to close before the windows exist.
    }
    // A block of its own, so that a failure with the windows above does not keep the quest windows
    // open.
    try {
        if (LoginFeatures* features = _app.OfLogin()) {
            if (ZqQuestWindows* quests = FeatureOf<QuestFeature>(*features).QuestWindows()) quests->CloseAll();
        }
    } catch (const std::exception&) {
    }
}

Task<> ZqShipQa::Run() {
    // The player's keyboard and mouse are off from the start, so that nothing of theirs reaches the lobby either.
    Tour.DisableRealInput();
    // A refused start ends the run here, without the summary line.
    if (!co_await Tour.AwaitPlainStart("in the world", NotLocalExit)) co_return;
    // The wait may also end by its 300 seconds running out, so the state is checked again below.
    co_await Tour.Until([this] { return Ready() && Tour.Game().Local() != nullptr; }, 300);
    if (Tour.Check("in the world",
                   TourHarness::SafeBool([this] { return Tour.Session().State == SessionState::InWorld; }))) {
        co_await Tour.Wait(5);
        CloseWindows();
        // Trip leaves early when a stage that the rest depends on fails; the summary is still
        // written afterwards.
        co_await Tour.Guard("trip", [this] { return Trip(); });
    }
    Tour.Finish("SUMMARY pass {0} fail {1}");
}

// Moves the ship on by one state and waits up to 5 seconds for the client to hear of it. The count
// is read before the command, so that a quick answer is not overlooked. Nothing tells the caller
// whether the change came.
Task<> ZqShipQa::Phase() {
    const int states = FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).Ship.States;
    Admin("/ship step");
    co_await Tour.Until([this, states] { return FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).Ship.States > states; },
                        5);
}

// Steps the ship until it sails, or lies still, in the wanted direction; nothing is sent if it
// already does. It gives up after five phases without a word, so the callers' own checks have to
// show the result.
Task<> ZqShipQa::StepTo(bool sailing, int direct) {
    for (int i = 0; i < 5; ++i) {
        const ZqShip& ship = FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).Ship;
        if (ship.Known && ship.Sailing == sailing && ship.Direct == direct) co_return;
        co_await Phase();
        co_await Tour.Wait(0.5);
    }
}

Task<> ZqShipQa::Trip() {
    const int r = Race();
    const std::string name = Tour.Session().Selected ? Tour.Session().Selected->Name : std::string();
    const int zone = Tour.Session().Base.ZoneIndex;
    Tour.Info("character", Format("{0} race {1} map {2} socket {3}", name, r, Map(), zone));
    // A reference, so the later check at Ether reads the ship's state of that moment and not the
    // one at login.
    const ZqShip& ship = FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).Ship;
    Tour.Check("(33,1) ship state at login", ship.Known,
               Format("sailing {0} direct {1}", TrueFalse(ship.Sailing), int(ship.Direct)));
    const int home = HomeMap[size_t(r)];
    if (Map() != home) {
        // Read before the command, as the wait below looks for a higher count.
        const int changes = Tour.Session().MapChanges;
        Admin(Format("/gm as {0} port {1}", name, r));
        co_await Tour.Until([this, changes] { return Tour.Session().MapChanges > changes; }, 10);
        co_await Tour.Until([this] { return Ready(); }, 120);
        co_await Tour.Wait(3);
        CloseWindows();
        Tour.Check("GM port: (4,29) map change to the HQ dock", Map() == home, Format("map {0}", Map()));
    }
    Admin(Format("/gm as {0} lv 35", name));
    // One ticket for each way, handed out before the first boarding.
    Admin(Format("/player give {0} {1} 1", zone, TicketOut[size_t(r)]));
    Admin(Format("/player give {0} {1} 1", zone, TicketBack[size_t(r)]));
    // The ship is put to sea towards the headquarters, so that the first try at the dock must be
    // refused and one more phase brings it in.
    co_await StepTo(true, 0);

    // Fetched anew on each call, because the list belongs to the current map and the tour changes
    // maps between its uses.
    const auto portals = [this]() -> const std::vector<ZqPortal>& {
        return FeatureOf<PortalPrompts>(*Tour.Game().OfMap()).Portals;
    };
    // Only the list's codes are made lower case, so `code` must be given in lower case. The first
    // match wins; -1 means none.
    const auto find = [&portals](std::string_view code) {
        const std::vector<ZqPortal>& list = portals();
        for (size_t i = 0; i < list.size(); ++i) {
            if (ToLower(list[i].Code) == code) return int(i);
        }
        return -1;
    };
    const int dock = find(HqDock);
    if (!Tour.Check("HQ dock portal in the client's list", dock >= 0, Format("{0} portals", portals().size())))
        co_return;

    int lines = Lines();
    bool moved = co_await UsePortal(dock, "hq_sailing");
    co_await Tour.Wait(1);
    // A refusal needs both signs: no change of map and a new line. Either alone could have another
    // cause.
    Tour.Check("boarding while the ship sails refused (text 1802)", !moved && Lines() > lines, "line: " + LastLine());
    co_await Tour.Shot("01_hq_refused_sailing");

    // The line must be the one the arrival itself sent: a new line, and the dock's arrival text.
    lines = Lines();
    // With this plant no phase is sent, so the arrival check below runs without an arrival.
    if (_plant == StillPlant)
        Tour.Info("planted", "the ship is not moved on to its arrival");
    else
        co_await Phase();
    co_await Tour.Wait(1.5);
    const int32_t arrivalText = FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).LastShipText;
    Tour.Check("arrival message at the HQ (text 1812)", Lines() > lines && arrivalText == HqArrivalText,
               "line: " + LastLine());
    co_await Tour.Shot("02_hq_dock");

    moved = co_await UsePortal(dock, "hq_board");
    // All that follows takes place on the ship, so a failed boarding ends the trip.
    if (!Tour.Check("boarding at the HQ dock", moved && Map() == ShipMap, Format("map {0}", Map()))) co_return;
    co_await OnDeck("HQ anchored");
    co_await Tour.Shot("03_deck_at_hq");

    // Read before the ship leaves, since the departure has to bring two lines: the ticket's and
    // the voyage's.
    lines = Lines();
    co_await StepTo(true, 1);
    co_await Tour.Wait(1.5);
    Tour.Check("departure lines (1816 ticket used + 1813 travelling)", Lines() >= lines + 2 && Map() == ShipMap,
               "last: " + LastLine());
    co_await Tour.Shot("04_voyage");
    co_await OnDeck("sailing");

    lines = Lines();
    // On the deck the portal is known by its index for the race, not looked up by its code as at
    // the docks.
    moved = co_await UsePortal(DeckToEther[size_t(r)], "deck_sailing");
    Tour.Check("leaving while sailing refused (text 1802)", !moved && Lines() > lines, "line: " + LastLine());
    co_await Tour.Shot("05_refused_in_transit");

    // One phase turns the voyage into the arrival: the ship lies still, with the direction still
    // 1.
    co_await Phase();
    co_await Tour.Wait(1.5);
    Tour.Check("arrival at Ether (text 1811 on the deck)", !ship.Sailing && ship.Direct == 1, "line: " + LastLine());
    co_await Tour.Shot("06_deck_at_ether");

    moved = co_await UsePortal(DeckToEther[size_t(r)], "deck_to_ether");
    {
        const glm::vec3 at = Tour.Local().Pos;
        Tour.Check("walked off at Ether (Platform01)", moved && Map() == Ether,
                   Format("map {0} at ({1:0} {2:0} {3:0})", Map(), at.x, at.y, at.z));
    }
    co_await Tour.Shot("07_ether");
    co_await Tour.Wait(1);
    if (Map() != Ether) co_return;
    // The race's letter completes the code: a letter "a" would give "dpgoto_atransport01".
    const int etherDock = find(Format("dpgoto_{0}transport01", DockLetter[size_t(r)]));
    if (!Tour.Check("Ether dock portal in the client's list", etherDock >= 0)) co_return;
    co_await Tour.Shot("08_ether_dock");
    moved = co_await UsePortal(etherDock, "ether_board");
    if (!Tour.Check("boarding at Ether", moved && Map() == ShipMap, Format("map {0}", Map()))) co_return;

    // Taken before both the departure and the arrival, so the two lines asked for below may come
    // from either.
    lines = Lines();
    co_await StepTo(true, 0);
    co_await Phase();
    co_await Tour.Wait(1.5);
    Tour.Check("voyage home: lines", Lines() >= lines + 2, "last: " + LastLine());
    co_await Tour.Shot("09_deck_back_home");

    moved = co_await UsePortal(DeckToHq[size_t(r)], "deck_to_hq");
    Tour.Check("walked off at the HQ", moved && Map() == home, Format("map {0}", Map()));
    co_await Tour.Shot("10_hq_again");
}

// Checks first that the character stays on the ground, then that it can walk there. `key` is taken
// by value, so it lives in the coroutine across its waits.
Task<> ZqShipQa::OnDeck(std::string key) {
    // Two positions 3 seconds apart show a slow fall or rise that a single look at the ground
    // would not.
    const glm::vec3 p0 = Tour.Local().Pos;
    co_await Tour.Wait(3);
    const glm::vec3 p1 = Tour.Local().Pos;
    const std::optional<float> ground = MapView::GroundAt(p1, 30, 200);
    Tour.Check(key + ": standing on the deck",
               Map() == ShipMap && ground && std::abs(p1.y - *ground) < 8 && std::abs(p1.y - p0.y) < 8,
               Format("map {0} pos ({1:0.0} {2:0.0} {3:0.0}) ground {4}", Map(), p1.x, p1.y, p1.z, Height(ground)));
    // Aims 60 units towards the point (0, 150). From (90, 30) the way is (-90, 120), 150 long, so
    // the step is (-36, 48) and the target (54, 78). A length of 0 gives no step, which avoids a
    // division by zero.
    const glm::vec2 towards = glm::vec2(0, 150) - glm::vec2(p1.x, p1.z);
    const float length = glm::length(towards);
    const glm::vec2 step = length > 0 ? towards / length * 60.0f : glm::vec2(0);
    co_await WalkTo({p1.x + step.x, p1.y, p1.z + step.y}, 8, 4);
    co_await Tour.Wait(1);
    const glm::vec3 now = Tour.Local().Pos;
    const std::optional<float> under = MapView::GroundAt(now, 30, 200);
    // More than 20 of the 60 units are enough, so an obstacle on the deck does not fail the check
    // by itself.
    Tour.Check(key + ": walking on the deck", under && std::abs(now.y - *under) < 8 && Flat(now, p1) > 20,
               Format("walked {0:0} units to ({1:0.0} {2:0.0} {3:0.0})", Flat(now, p1), now.x, now.y, now.z));
}

// Ends when the target is near, the time is up, the map changes or the session leaves the world.
// It does not tell which, so the caller has to look at the state.
Task<> ZqShipQa::WalkTo(glm::vec3 target, double seconds, float near) {
    const double start = Tour.Now();
    const int changes = Tour.Session().MapChanges;
    std::optional<double> ordered;
    for (;;) {
        const bool done = TourHarness::SafeBool([&] {
            return Flat(Tour.Local().Pos, target) <= near || Tour.Session().MapChanges != changes ||
                   Tour.Session().State != SessionState::InWorld;
        });
        if (done || Tour.Now() - start >= seconds) co_return;
        LocalPlayer* local = _app.Local();
        // The order is given again when the character stands still, but not within 0.8 seconds of
        // the last one, which leaves it time to set off.
        if (local && !local->Moving() && (!ordered || Tour.Now() - *ordered > 0.8)) {
            Tour.Login().Combat.StopAttack();
            local->MoveTo(target);
            ordered = Tour.Now();
        }
        co_await NextFrame();
    }
}

// Walks into a portal and sees its outcome through. True only when a map change was counted and
// the map's number differs from the one before.
Task<bool> ZqShipQa::UsePortal(int index, std::string key) {
    const int map0 = Map();
    const int changes = Tour.Session().MapChanges;
    const ShipNotices& notices = FeatureOf<ShipNotices>(*Tour.Game().OfLogin());
    const int refusals = notices.PortalRefusals;
    PortalPrompts& prompts = FeatureOf<PortalPrompts>(*Tour.Game().OfMap());
    const int requests = prompts.PortalRequests;
    const bool inList = index >= 0 && size_t(index) < prompts.Portals.size();
    const std::optional<glm::vec3> centre = inList ? prompts.PortalCentre(index) : std::nullopt;
    if (!centre) {
        Tour.Check(Format("portal {0}: {1} on map {2}", key, index, map0), false,
                   Format("{0} portals", prompts.Portals.size()));
        co_return false;
    }
    // A copy, since the list can change with the map while this coroutine waits.
    const ZqPortal portal = prompts.Portals[size_t(index)];
    // Standing inside already, the character is led out and back to the same spot; otherwise the
    // portal's centre is the goal.
    const glm::vec3 aim = portal.Contains(Tour.Local().Pos) ? Tour.Local().Pos : *centre;
    const std::optional<glm::vec3> from = Approach(
        portal, aim, [](glm::vec3 at, float above, float below) { return MapView::GroundAt(at, above, below); });
    Tour.Info("portal " + key, Format("{0} -> {1} ({2}) at ({3:0} {4:0} {5:0}), approach from ", portal.Code,
                                      portal.LinkMap, portal.Name, centre->x, centre->y, centre->z) +
                                   (from ? Format("({0:0} {1:0} {2:0})", from->x, from->y, from->z) : "here"));
    // Without a starting point the walk simply begins where the character stands.
    if (from) {
        SetPos(*from);
        co_await Tour.Wait(2);
    }
    co_await WalkTo(aim, 40, 3);

    const auto mapMoveOpen = [this] { return !FeatureOf<PortalPrompts>(*Tour.Game().OfMap()).Prompt.empty(); };
    // Four things end this wait: a map change, an open choice window, a refusal or a portal
    // request. The features are fetched anew each time, as the map may have changed meanwhile.
    co_await Tour.Until(
        [&] {
            return Tour.Session().MapChanges != changes || mapMoveOpen() ||
                   FeatureOf<ShipNotices>(*Tour.Game().OfLogin()).PortalRefusals != refusals ||
                   FeatureOf<PortalPrompts>(*Tour.Game().OfMap()).PortalRequests != requests;
        },
        5);
    if (TourHarness::SafeBool(mapMoveOpen)) {
        std::vector<std::string> items;
        for (const PortalPrompts::Choice& choice : FeatureOf<PortalPrompts>(*Tour.Game().OfMap()).Prompt)
            items.push_back(Format("{0}:{1}", choice.Index, choice.Name));
        Tour.Info("portal " + key + ": map move window", Join(items, ", "));
        co_await Tour.Shot(key + "_mapmove");
        co_await Tour.Wait(0.5);
        // Asked again, because the window may have closed during the picture and the pause.
        if (TourHarness::SafeBool(mapMoveOpen)) _app.App.Commands.Run(Command::ChoosePortal, index);
    } else if (TourHarness::SafeBool(
                   [&] { return FeatureOf<PortalPrompts>(*Tour.Game().OfMap()).PortalRequests == requests; })) {
        const glm::vec3 at = Tour.Local().Pos;
        Tour.Info("portal " + key, Format("the walk-in sent no (8,1) (at ({0:0} {1:0} {2:0}), inside {3})", at.x, at.y,
                                          at.z, TrueFalse(portal.Contains(at))));
    }
    // A refusal with the retry code does not end the wait, so a later answer can still decide
    // within the 10 seconds.
    co_await Tour.Until(
        [&] {
            const ShipNotices& now = FeatureOf<ShipNotices>(*Tour.Game().OfLogin());
            return Tour.Session().MapChanges != changes ||
                   (now.PortalRefusals != refusals && now.LastPortalRefusal != ShipNotices::RetryCode);
        },
        10);
    const ShipNotices& after = FeatureOf<ShipNotices>(*Tour.Game().OfLogin());
    if (after.PortalRefusals != refusals)
        Tour.Info("portal " + key,
                  Format("refusals {0}, last {1}", after.PortalRefusals - refusals, int(after.LastPortalRefusal)));
    if (Tour.Session().MapChanges == changes) co_return false;
    // The change is counted before the new map can be used, so the tour waits until it is loaded
    // and then clears the windows.
    co_await Tour.Until([this] { return Ready(); }, 120);
    co_await Tour.Wait(2.5);
    CloseWindows();
    co_return Map() != map0;
}

}  // namespace zq
