#include "Tours/ZqTours.h"

#include <memory>

#include "App/Core/ZqGameApp.h"
#include "App/Play/KeyCheckRun.h"
#include "Engine/Core/Engine.h"
#include "Platform/Launch.h"
#include "Tours/Bench/ZqPhysicsBench.h"
#include "Tours/Items/ZqItemQa.h"
#include "Tours/Keys/ZqKeyCheck.h"
#include "Tours/Lobby/ZqLobbyTour.h"
#include "Tours/Ship/ZqShipQa.h"

namespace zq {
namespace {

/// The tours of one run, made at its start from the command line and dropped before the controller goes.
struct RunTours {
    std::unique_ptr<ZqLobbyTour> Lobby;
    std::unique_ptr<ZqItemQa> Items;
    std::unique_ptr<ZqShipQa> Ship;

    void Start(ZqGameApp& app, std::span<const std::string> arguments) {
        if (!app.App.Config.LobbyShots.empty())
            Lobby = std::make_unique<ZqLobbyTour>(app, app.App.Config.LobbyShots, arguments);
        if (TourHarness::Arg(arguments, ZqItemQa::Option)) Items = std::make_unique<ZqItemQa>(app, arguments);
        if (TourHarness::Arg(arguments, ZqShipQa::Option)) Ship = std::make_unique<ZqShipQa>(app, arguments);
    }
    void End() {
        Ship.reset();
        Items.reset();
        Lobby.reset();
    }
};

}  // namespace

ClientHooks TourHooks() {
    auto tours = std::make_shared<RunTours>();
    ClientHooks hooks;
    hooks.Started = [tours](ZqGameApp& app) {
        const std::vector<std::string>& arguments = Launch::Current().Arguments;
        if (Engine::Exists()) ZqPhysicsBench::StartUp(Engine::Current().GetScene(), arguments);
        tours->Start(app, arguments);
    };
    // The controller is about to go: nothing of a tour may outlive it.
    hooks.Attached = [tours](ZqGameApp* app) {
        if (!app) {
            tours->End();
            return;
        }
        // Before start-up ends, where the controller looks for the keyboard-shortcut check's option.
        app->KeyCheck.Check = [app](std::string folder) { return RunKeyCheck(app, std::move(folder)); };
    };
    return hooks;
}

}  // namespace zq
