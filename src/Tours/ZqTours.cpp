/*
 * Joins the QA tours to a run of the client through hooks that share one RunTours object.
 * Attaching a controller prepares the login and the key check and, when asked for, makes the
 * environment bench with its two helpers. The started hook makes the other tours the launch
 * settings ask for, and the frame hook passes the time to the beta tour. Tours are built on a
 * reference to the controller, so a null controller means it is going, and End then drops them in
 * a fixed order.
 */
#include "Tours/ZqTours.h"

#include <memory>

#include "App/Core/ZqGameApp.h"
#include "App/Play/KeyCheckRun.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/FrameLog.h"
#include "Game/Services/AppVersion.h"
#include "Net/Session/ZqSession.h"
#include "Platform/Launch.h"
#include "Tours/Armour/ZqArmorQa.h"
#include "Tours/Bench/ZqLoadBench.h"
#include "Tours/Bench/ZqPhysicsBench.h"
#include "Tours/Beta/ZqBetaTour.h"
#include "Tours/CashShop/ZqCashShopQa.h"
#include "Tours/Combine/ZqCombineQa.h"
#include "Tours/Env/GhostProbes.h"
#include "Tours/Env/ZqEnvBench.h"
#include "Tours/Env/ZqGlintRun.h"
#include "Tours/ItemStack/ZqStackQa.h"
#include "Tours/Items/ZqItemQa.h"
#include "Tours/Keys/ZqKeyCheck.h"
#include "Tours/Lobby/ZqLobbyTour.h"
#include "Tours/MailAuction/ZqMailQa.h"
#include "Tours/Mastery/ZqMasteryQa.h"
#include "Tours/NpcMenu/ZqNpcMenuQa.h"
#include "Tours/Ship/ZqShipQa.h"
#include "Tours/Smoke/ZqMorningQa.h"
#include "Tours/Soak/ZqSoak.h"
#include "Tours/Teleport/ZqTeleportQa.h"

namespace zq {
namespace {

/// The tours of one run, made at its start from the command line and dropped before the controller goes.
struct RunTours {
    std::unique_ptr<ZqLobbyTour> Lobby;
    std::unique_ptr<ZqItemQa> Items;
    std::unique_ptr<ZqArmorQa> Armour;
    std::unique_ptr<ZqLoadBench> Load;
    std::unique_ptr<ZqSoak> Soak;
    // Its callback holds a plain pointer to the soak. Being declared after Soak, it is also
    // destroyed first when the struct itself goes, as members are destroyed in reverse order.
    Subscription SoakFrames;
    std::unique_ptr<FrameLog> Frames;
    std::unique_ptr<ZqBetaTour> Beta;
    std::unique_ptr<ZqTeleportQa> Teleport;
    std::unique_ptr<ZqShipQa> Ship;
    std::unique_ptr<ZqEnvBench> Env;
    // The bench's replacements go before it, and the glint run, which runs ghost passes, before those.
    std::unique_ptr<GhostProbes> Ghosts;
    std::unique_ptr<ZqGlintRun> Glints;
    std::unique_ptr<ZqMasteryQa> Mastery;
    std::unique_ptr<ZqMorningQa> Morning;
    std::unique_ptr<ZqCashShopQa> CashShop;
    std::unique_ptr<ZqNpcMenuQa> NpcMenu;
    std::unique_ptr<ZqStackQa> Stack;
    std::unique_ptr<ZqMailQa> MailAuction;
    std::unique_ptr<ZqCombineQa> Combine;

    // A pointer left null means that the tour was not asked for, and the other code tests for
    // that. Env, Ghosts and Glints are not made here but in the attached hook.
    void Start(ZqGameApp& app, std::span<const std::string> arguments) {
        if (!app.App.Config.LobbyShots.empty())
            Lobby = std::make_unique<ZqLobbyTour>(app, app.App.Config.LobbyShots, arguments);
        if (TourHarness::Arg(arguments, ZqItemQa::Option)) Items = std::make_unique<ZqItemQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqArmorQa::Option)) Armour = std::make_unique<ZqArmorQa>(app, arguments);
        // Unlike its neighbours, this one is decided by the bench's own current settings: without
        // a Dir there is no load bench.
        if (ZqLoadBench::Current().Dir) Load = std::make_unique<ZqLoadBench>(app, ZqLoadBench::Current());
        if (TourHarness::Arg(arguments, ZqBetaTour::Option)) Beta = std::make_unique<ZqBetaTour>(app, arguments);
        if (TourHarness::Arg(arguments, ZqTeleportQa::Option))
            Teleport = std::make_unique<ZqTeleportQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqShipQa::Option)) Ship = std::make_unique<ZqShipQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqMasteryQa::Option)) Mastery = std::make_unique<ZqMasteryQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqMorningQa::Option)) Morning = std::make_unique<ZqMorningQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqCashShopQa::Option))
            CashShop = std::make_unique<ZqCashShopQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqNpcMenuQa::Option)) NpcMenu = std::make_unique<ZqNpcMenuQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqStackQa::Option)) Stack = std::make_unique<ZqStackQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqMailQa::Option)) MailAuction = std::make_unique<ZqMailQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqCombineQa::Option)) Combine = std::make_unique<ZqCombineQa>(app, arguments);
        // A run may have no engine. The soak is then still made but gets no frames from here, and
        // the frame log is handed a null engine.
        Engine* engine = Engine::Exists() ? &Engine::Current() : nullptr;
        if (std::optional<SoakOptions> options = SoakOptions::From(arguments)) {
            Soak = std::make_unique<ZqSoak>(app, std::move(*options));
            if (engine) {
                SoakFrames = engine->On(FramePhase::Update, [soak = Soak.get(), engine] {
                    // The delta is multiplied by 1000 before it is handed on, so 0.016 arrives as
                    // 16.
                    soak->Frame(engine->Time().UnscaledDelta * 1000);
                });
            }
        }
        // The log gets a function instead of a session, because the session may be missing now and
        // another one later; each call asks the controller afresh. The function keeps a reference
        // to the controller, so the log must be gone before it.
        Frames = FrameLog::FromArguments(
            arguments, engine,
            [&app] {
                const ZqSession* session = app.Session();
                // Without a session the defaults are reported, and no field of a null session is
                // read.
                if (!session) return FrameLogSession{};
                return FrameLogSession{.Present = true,
                                       .State = Format("{0}", session->State),
                                       .InWorld = session->State == SessionState::InWorld,
                                       .MapChanges = session->MapChanges};
            },
            std::string(AppVersion()));
    }
    // Users go before what they use: the glint run was given the ghost probes and the bench, and
    // the probes were given the bench. Resetting a null pointer does nothing, so tours that were
    // not made need no test and a second call is harmless.
    void End() {
        Glints.reset();
        Ghosts.reset();
        Stack.reset();
        MailAuction.reset();
        Env.reset();
        Morning.reset();
        Mastery.reset();
        NpcMenu.reset();
        Combine.reset();
        CashShop.reset();
        Ship.reset();
        Teleport.reset();
        Beta.reset();
        Frames.reset();
        // Assigning an empty subscription lets go of the frame callback. This has to stay above
        // the soak's reset, or a frame could call into a destroyed soak.
        SoakFrames = {};
        Soak.reset();
        Load.reset();
        Armour.reset();
        Items.reset();
        Lobby.reset();
    }
};

}  // namespace

ClientHooks TourHooks() {
    // Shared, because three of the hooks capture it: the object lives as long as any copy of them
    // does, even after End has emptied it.
    auto tours = std::make_shared<RunTours>();
    ClientHooks hooks;
    hooks.LogFilePath = [] { return ZqLoadBench::LogPathFromArgs(Launch::Current().Arguments).value_or(Path()); };
    hooks.Started = [tours](ZqGameApp& app) {
        const std::vector<std::string>& arguments = Launch::Current().Arguments;
        // The physics bench needs a scene, so it is passed over when there is no engine; the tours
        // start either way.
        if (Engine::Exists()) ZqPhysicsBench::StartUp(Engine::Current().GetScene(), arguments);
        tours->Start(app, arguments);
    };
    hooks.EachFrame = [tours](ZqGameApp&) {
        // After End the pointer is null, so a late frame does nothing.
        if (tours->Beta && Engine::Exists()) tours->Beta->Frame(Engine::Current().RealTime());
    };
    // The controller is about to go: nothing of a tour may outlive it.
    hooks.Attached = [tours](ZqGameApp* app) {
        if (!app) {
            tours->End();
            return;
        }
        // The load-time bench measures the automatic login, which plays only against the local stack.
        if (ZqLoadBench::Current().Dir && !TourHarness::Loopback(app->App.Config.Host)) app->App.Config.Auto = false;
        // Before start-up ends, where the controller looks for the keyboard-shortcut check's option.
        app->KeyCheck.Check = [app](std::string folder) {
            // The console port is read from the arguments when the check runs, not when it is
            // installed here.
            return RunKeyCheck(app, std::move(folder), ZqKeyCheck::ConsolePortOf(Launch::Current().Arguments));
        };
        // The bench starts at the end of start-up, which the controller's bench hold calls.
        if (EnvShared::Arg(ZqEnvBench::Option) && !tours->Env) {
            // The test for an existing Env keeps a second attach from replacing a running bench
            // under its helpers. The order of the three lines matters, since each constructor
            // takes references to the objects made before it.
            tours->Env = std::make_unique<ZqEnvBench>(*app);
            tours->Ghosts = std::make_unique<GhostProbes>(*app, *tours->Env);
            tours->Glints = std::make_unique<ZqGlintRun>(*tours->Env, *app, *tours->Ghosts);
        }
    };
    return hooks;
}

}  // namespace zq
