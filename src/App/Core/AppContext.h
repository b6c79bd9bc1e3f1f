#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "App/Integrity/ZqIntegrity.h"
#include "App/Registry/CloseRegistry.h"
#include "App/Registry/Commands.h"
#include "App/Registry/FrameSchedule.h"
#include "App/Registry/Lifecycle.h"
#include "App/Registry/LoadGate.h"
#include "App/Registry/ZoneRouter.h"
#include "Base/Hook.h"
#include "Base/NetLog.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Services/ZqGameConfig.h"
#include "Game/World/GameClock.h"
#include "Net/Session/SessionCore.h"
#include "Platform/Launch.h"

namespace zq {

class InputSystem;
class ZqInput;
class ZqOptionWindow;
class ZqUiWindow;

/// Entries of a menu: the text and what choosing it does.
using MenuEntries = std::vector<std::pair<std::string, std::function<void()>>>;

/// How the shell runs the client.
struct RunOptions {
    /// How a login reaches its servers; empty, over the network.
    ConnectionFactory Connect;
    /// Run the start-up stages one a frame after the start; off, they all run inside it.
    bool Deferred = true;
    bool Phone = false;
    bool Developer = false;
    /// Where the release's digest list lies; empty skips the data check.
    Path IntegrityList;
    Path DataFolder;
};

/// What the whole run shares: the configuration, the log, the clocks and the registries that features sign in to.
/// The controller makes it first and destroys it last.
struct AppContext {
    explicit AppContext(INetLog& log, ZqGameConfig config, RunOptions options = {})
        : Config(std::move(config)),
          Settings(std::move(options)),
          Log(log),
          Frame(log),
          Integrity(Launch::Current().CacheFolder() / "integrity_cache.txt") {}
    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    ZqGameConfig Config;
    const RunOptions Settings;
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
    /// Raised every frame of a started run right after the lobby's update, outside the guard of the ticks, for the
    /// tools that step through the lobby's pages.
    Signal<> LobbyUpdated;
    /// A press on the ground: the actions that wait for the avatar to arrive somewhere are forgotten.
    Signal<> GroundPressed;
    /// Entries that features add after the character menu's own, for another player.
    Signal<const WorldEntity&, MenuEntries&> CharMenuExtra;
    /// Decorates a member's panel of the party window each time the window fills it.
    Signal<ZqUiWindow&, uint32_t> PartyMemberHook;
    /// The options window of the run, once the in-world screen has one; the voice page of a login hangs on it.
    ZqOptionWindow* OptionWindow = nullptr;

    /// The keyboard, mouse and touches, when the run has them.
    const InputSystem* Devices = nullptr;
    /// The key map's view of the keyboard, once start-up has made it.
    ZqInput* Input = nullptr;
    int KeyMode = 0;  ///< 1 the keyboard scheme, 0 the mouse scheme
    /// The run plays by touch: on the phone, or with "-zqTouch".
    const bool TouchScheme = Settings.Phone || Launch::Current().HasArgument("-zqTouch");
    /// Fingers are on the glass, or the run plays by touch: the mouse steps stand aside.
    bool TouchActive = TouchScheme;
    /// Frames a second, over the last half second.
    float Fps = 0;
    /// The password of the next login, as the player or the configuration gave it.
    std::string Password;
    /// Ends the run with an exit code; the shell decides how and binds it.
    Hook<void(int)> Quit{"AppContext.Quit"};
    /// Writes what the screen shows to a file, when there is a screen; the shell binds it.
    Hook<void(const Path&)> Screenshot{"AppContext.Screenshot"};
    /// The picture of the loading screen while that screen shows, none otherwise; the controller binds it.
    Hook<std::optional<std::string>()> LoadingPicture{"AppContext.LoadingPicture"};
};

}  // namespace zq
