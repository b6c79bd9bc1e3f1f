/*
 * Runs the whole client headless in this process against a local server and leads it by a tour
 * coroutine. The Started hook builds the harness and the roads once there is an app and spawns the
 * coroutine, which writes what happened into a shared Seen and then finishes the tour. Only when
 * RunClient has returned do the tests judge the exit code, Seen and the tour's log. One tour is
 * meant to succeed, the other to fail at the console.
 */
#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/PortalPrompts.h"
#include "App/Integrity/ZqIntegrity.h"
#include "App/Shell/ClientMain.h"
#include "Base/Text.h"
#include "ClientRun.h"
#include "Game/Character/Step3Model.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Launch.h"
#include "Platform/ServerSecret.h"
#include "Support/ScopedPlatform.h"
#include "Support/Waiting.h"
#include "Tours/Harness/TourHarness.h"
#include "Tours/Harness/TourRoads.h"

namespace zq {
namespace {

// The option names and the log file's name here are repeated by hand in the tests' arguments and
// checks, so they have to change together.
TourParams RoadParams() {
    return {.MainOption = "-zqRoadQa",
            .AdminOption = "-zqRoadQaAdmin",
            .LogFile = "roadqa.log",
            .Lines = {.Lines = TourLines::Feature, .ConsolePrefix = "[zq roadqa] "},
            .ShotPrefix = "road",
            .IsLocalHost = TourHarness::Loopback,
            .AppWaitSeconds = 60};
}

/// What the road saw on the way, for the test to judge after the run.
struct Seen {
    // Each step starts as not done, so a road that returns early leaves the later ones false and
    // the test names them.
    bool Entered = false, Given = false, Walked = false, Talked = false, Ported = false;
    std::optional<uint32_t> Monster;
    // Both maps start equal, so a road that never enters the world also fails the check that the
    // map changed.
    int HomeMap = -1, NextMap = -1;
    bool GiftWithoutConsole = true;
};

Task<> Road(TourHarness& tour, TourRoads& roads, Seen& seen) {
    if (!co_await tour.AwaitApp()) co_return;
    seen.Entered = co_await roads.Enter({.Account = "roads1", .Password = "pw1", .Name = "Rhoda"});
    if (!seen.Entered) co_return;
    seen.HomeMap = tour.Session().Base.MapIndex;
    seen.Given = co_await roads.Give("irjwl51", 2);
    // Taken once, before she walks: the monster stands 40 along x from here and the walk ends 30
    // along z, which leaves 50 between them. The nearest NPC is measured from here too.
    const glm::vec3 at = tour.Local().Pos;
    seen.Monster = co_await roads.Spawn("00001", at + glm::vec3(40, 0, 0));
    seen.Walked = co_await roads.WalkTo(at + glm::vec3(0, 0, 30), 6);

    // Empty until the first NPC is met; after that only a strictly nearer one replaces it, so
    // distances of 12, 8 and 8 choose the second.
    EntityRef nearest;
    for (const EntityRef& entity : tour.Login().Model.Entities()) {
        if (entity->Kind == ObjKind::Npc &&
            (!nearest || glm::distance(entity->Pos, at) < glm::distance(nearest->Pos, at)))
            nearest = entity;
    }
    if (nearest) seen.Talked = co_await roads.GoToNpc(nearest->Serial);

    const PortalPrompts& portals = FeatureOf<PortalPrompts>(*tour.Game().OfMap());
    for (const ZqPortal& portal : portals.Portals) {
        // Passes over portals that her race and sex may not use and those without a known centre,
        // as there would be nowhere to walk to.
        if (!portal.Usable(tour.Local().RaceSex) || !portals.PortalCentre(portal.Index)) continue;
        seen.Ported = co_await roads.UsePortal(portal.Index);
        // One attempt is enough, whether it succeeded or not: the list belongs to the map she was
        // on when the loop began.
        break;
    }
    seen.NextMap = tour.Session().Base.MapIndex;
    tour.Finish();
}

/// The shared roads of the tours carry a fresh character from the lobby into the world, fetch a gift and a monster
/// from the console, walk, talk to an NPC and pass a portal, each ending on what it waited for.
TEST(TourRoads, AFreshCharacterIsLedIntoTheWorldAndThroughItsFirstSteps) {
    LocalServer server;
    GameFolder game;
    TempDir home;
    TempDir out;
    game.WriteList(ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
    // Has to stand until RunClient is done, since the Started hook reads its arguments again
    // through Launch::Current().
    const ScopedPlatform platform(
        {"zqclient", "--headless", "--home", home.Root().string(), "--data", game.Root().string(), "-zqHost",
         "127.0.0.1", "-zqPort", std::to_string(server.Server->LoginPort()), "-zqRoadQa", out.Root().string(),
         "-zqRoadQaAdmin", std::to_string(server.Server->AdminPort())},
        {{ServerSecretVariable, server.Server->ConsoleSecret()}});
    // Both stay empty until Started, because the harness is given a running app.
    std::unique_ptr<TourHarness> tour;
    std::unique_ptr<TourRoads> roads;
    Seen seen;
    // Declared after the harness, the roads and Seen, so it is destroyed before them; the
    // coroutine holds references to all three.
    TaskScope tasks;
    ClientHooks hooks;
    // A null app means that the client lets go of it: the tasks are cancelled so that none goes on
    // with an app that is gone. The harness may not exist yet when this is called.
    hooks.Attached = [&](ZqGameApp* app) {
        if (tour) tour->App = app;
        if (!app) tasks.CancelAll();
    };
    hooks.Started = [&](ZqGameApp& app) {
        tour = std::make_unique<TourHarness>(RoadParams(), Launch::Current().Arguments);
        tour->App = &app;
        roads = std::make_unique<TourRoads>(*tour);
        tasks.Spawn(Road(*tour, *roads, seen));
    };
    // A ceiling for a tour that hangs. The code 7 differs from the 0 and 1 that the tests expect,
    // so running out of time shows in the exit code.
    hooks.EachFrame = [&](ZqGameApp& app) {
        if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
    };
    const int code = RunClient(hooks);
    const std::string log = Join(tour->Log.Lines(), "\n");
    EXPECT_EQ(code, 0) << log;
    EXPECT_TRUE(seen.Entered) << log;
    EXPECT_TRUE(seen.Given) << log;
    EXPECT_TRUE(seen.Monster.has_value()) << log;
    EXPECT_TRUE(seen.Walked) << log;
    EXPECT_TRUE(seen.Talked) << log;
    EXPECT_TRUE(seen.Ported) << log;
    EXPECT_NE(seen.NextMap, seen.HomeMap);
    EXPECT_EQ(tour->Log.Failed(), 0) << log;
    for (const std::string_view line : {"QA login -> PASS", "QA enter world -> PASS", "GM /player give"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_TRUE(Files::IsFile(out.Root() / "roadqa.log"));
}

// The name is taken by value so that the coroutine keeps its own copy across its waits; the other
// arguments are references that must outlive it.
Task<> GiftWithoutConsole(TourHarness& tour, TourRoads& roads, Seen& seen, std::string name) {
    if (!co_await tour.AwaitApp()) co_return;
    seen.Entered = co_await roads.Enter({.Account = name, .Password = "pw2", .Name = name});
    const double before = tour.Now();
    seen.Given = co_await roads.Give("irjwl51", 2);
    // Under one second of the tour's clock means that the gift was refused outright and not waited
    // for.
    seen.GiftWithoutConsole = tour.Now() - before < 1;
    tour.Finish();
}

/// Without the console's port, or with a login host that is not this machine's loopback address, a road that needs
/// the console fails at once and says why, no command goes out, and the tour ends with 1.
TEST(TourRoads, AGiftWithoutTheConsoleFailsTheTourAndSaysWhy) {
    LocalServer server;
    // The second case has the console's port, so only the spelling of the host can fail it; the
    // login itself still works through that name.
    const struct {
        std::string Host;
        bool Port;
        std::string Failure;
    } cases[] = {
        {"127.0.0.1", false, "QA console: the test server's console is off: pass -zqRoadQaAdmin PORT -> FAIL"},
        {"localhost", true, "QA console: the login host is not this machine -> FAIL"},
    };
    int account = 0;
    for (const auto& [host, port, failure] : cases) {
        GameFolder game;
        TempDir home;
        TempDir out;
        game.WriteList(
            ZqIntegrity::BuildManifest(SampleGameFolder() / "ZqData", SampleGameFolder() / "Assets" / "out"));
        std::vector<std::string> arguments{"zqclient",  "--headless",
                                           "--home",    home.Root().string(),
                                           "--data",    game.Root().string(),
                                           "-zqHost",   host,
                                           "-zqPort",   std::to_string(server.Server->LoginPort()),
                                           "-zqRoadQa", out.Root().string()};
        if (port) arguments.insert(arguments.end(), {"-zqRoadQaAdmin", std::to_string(server.Server->AdminPort())});
        const ScopedPlatform platform(arguments, {{ServerSecretVariable, server.Server->ConsoleSecret()}});
        std::unique_ptr<TourHarness> tour;
        std::unique_ptr<TourRoads> roads;
        Seen seen;
        TaskScope tasks;
        ClientHooks hooks;
        hooks.Attached = [&](ZqGameApp* app) {
            if (tour) tour->App = app;
            if (!app) tasks.CancelAll();
        };
        // Both cases share one server, so each needs an account of its own: the counter gives
        // roads2 and then roads3.
        const std::string name = Format("roads{0}", ++account + 1);
        hooks.Started = [&](ZqGameApp& app) {
            tour = std::make_unique<TourHarness>(RoadParams(), Launch::Current().Arguments);
            tour->App = &app;
            roads = std::make_unique<TourRoads>(*tour);
            tasks.Spawn(GiftWithoutConsole(*tour, *roads, seen, name));
        };
        hooks.EachFrame = [&](ZqGameApp& app) {
            if (app.App.Clock.Real > 5 * TestPatience.count()) app.App.Quit(7);
        };
        EXPECT_EQ(RunClient(hooks), 1) << host;
        const std::string log = Join(tour->Log.Lines(), "\n");
        EXPECT_TRUE(seen.Entered) << log;
        EXPECT_FALSE(seen.Given);
        EXPECT_TRUE(seen.GiftWithoutConsole) << "no wait for what cannot come";
        EXPECT_NE(log.find(failure), std::string::npos) << log;
        EXPECT_EQ(log.find("GM "), std::string::npos) << "no console line: " << log;
        // Exactly one failure: entering the world passed, and the refused gift was counted once.
        EXPECT_EQ(tour->Log.Failed(), 1);
    }
}

}  // namespace
}  // namespace zq
