#pragma once

#include <functional>
#include <memory>

#include "App/Integrity/ZqIntegrity.h"
#include "App/Registry/CloseRegistry.h"
#include "App/Registry/Commands.h"
#include "App/Registry/FrameSchedule.h"
#include "App/Registry/Lifecycle.h"
#include "App/Registry/LoadGate.h"
#include "App/Registry/ZoneRouter.h"
#include "Base/NetLog.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Services/ZqGameConfig.h"
#include "Game/World/GameClock.h"
#include "Platform/Launch.h"

namespace zq {

class InputSystem;

/// What the whole run shares: the configuration, the log, the clocks and the registries that features sign in to.
/// The controller makes it first and destroys it last.
struct AppContext {
    explicit AppContext(INetLog& log, ZqGameConfig config)
        : Config(std::move(config)),
          Log(log),
          Frame(log),
          Integrity(Launch::Current().CacheFolder() / "integrity_cache.txt") {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    ZqGameConfig Config;
    INetLog& Log;
    GameClock Clock;
    double FrameSeconds = 0;        ///< The unscaled time of the current frame.
    double ScaledFrameSeconds = 0;  ///< The scaled one.
    double StartedAt = 0;           ///< Real seconds at construction.

    Lifecycle Life;
    ZoneRouter Router;
    FrameSchedule Frame;
    CloseRegistry Close;
    CommandRegistry Commands;
    QueryRegistry Queries;
    InputInterceptors Interceptors;
    LoadGateRegistry Gate;
    ZqIntegrity Integrity;
    /// The player-facing questions and notices that features add and the HUD shows.
    ZqEventQueue Events;
    /// A press on the ground: the actions that wait for the avatar to arrive somewhere are forgotten.
    Signal<> GroundPressed;

    /// The keyboard, mouse and touches, when the run has them.
    const InputSystem* Devices = nullptr;
    /// Ends the run with an exit code; the shell decides how.
    std::function<void(int)> Quit;
    /// Writes what the screen shows to a file, when there is a screen.
    std::function<void(const Path&)> Screenshot;
};

}  // namespace zq
