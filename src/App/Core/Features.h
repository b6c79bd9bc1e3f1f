#pragma once

// The features of the run, of a login and of a map entry, each list in construction order. A feature is given only
// what stands above it: its scope's context and the features that it really needs. A new feature is one line here.
// Only the controller's own files and tests include this; everyone else includes the header of what it uses.

#include "App/Core/ZqGameApp.h"
#include "App/Features/AnimusFeature.h"
#include "App/Features/BugReportFeature.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ChatInput.h"
#include "App/Features/HudFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "App/Features/NoticeFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/ReviveFeature.h"
#include "App/Features/ShipNotices.h"
#include "App/Features/SiegeFeature.h"
#include "App/Features/Step3Feature.h"
#include "App/Features/WarFeature.h"
#include "App/Features/WindowsFeature.h"
#include "App/Lobby/LobbyLink.h"
#include "App/Play/AuraTicks.h"
#include "App/Play/Autopilot.h"
#include "App/Play/AvatarDress.h"
#include "App/Play/AvatarObstacles.h"
#include "App/Play/DeathSounds.h"
#include "App/Play/EffectHooks.h"
#include "App/Play/GroundItems.h"
#include "App/Play/KeyActions.h"
#include "App/Play/KeyLog.h"
#include "App/Play/OptionsLink.h"
#include "App/Play/PointerInput.h"
#include "App/Play/RememberedPositions.h"
#include "App/Play/SfEffects.h"
#include "App/Play/ShipSoundPlayer.h"
#include "App/Play/TargetMemory.h"
#include "App/Play/TimedQuit.h"
#include "App/Play/ViewOptions.h"
#include "App/Session/WorldEntry.h"
#include "App/Session/ZoneDispatch.h"
#include "App/Startup/AppStartup.h"
#include "App/Startup/LauncherHold.h"
#include "App/Startup/LoadingGate.h"
#include "App/Startup/SelectPreload.h"
#include "App/Startup/WarmupLink.h"

namespace zq {

/// What the features of a login may use of the run's topics. Small on purpose: a login reaches the run through its
/// context first, and a test can make these without a controller.
struct LoginServices {
    EffectHooks& Effects;
    ZoneDispatch& Zone;
    /// What the player arranged of the play windows, kept from one login to the next.
    ZqWindowLayout& WindowLayout;
};

/// The controller's topics, for the whole run. They work on the controller's scopes as they come and go; while they
/// are made, the controller's names for them are not bound yet, so a topic is handed the topics above it that its
/// constructor needs.
struct RunFeatures {
    explicit RunFeatures(ZqGameApp& app) : App(app) {}

    ZqGameApp& App;
    LauncherHold Launcher{App};
    AppStartup Startup{App};
    WorldEntry Entry{App};
    ZoneDispatch Zone{App.App, App.Host()};
    Autopilot Pilot{App};
    LoadingGate Gate{App};
    WarmupLink Warmup{App};
    TimedQuit Automation{App};
    LobbyLink Lobby{App};
    RememberedPositions Positions{App.App, App.Host()};
    SelectPreload Preload{App};
    KeyLog Keys;
    ViewOptions View;
    KeyActions KeysStep{App};
    PointerInput Pointer{App};
    EffectHooks Effects{App.App, App.Host()};
    ShipSoundPlayer ShipSounds{App.Host()};
    OptionsLink PlayerOptions{App};
    BugReportFeature Bug{App, Zone};
    ZqWindowLayout WindowLayout;
    LoginServices Services{Effects, Zone, WindowLayout};
};

/// The features of one login, made once its models are wired and destroyed with it.
struct LoginFeatures {
    LoginFeatures(LoginContext& login, LoginServices& run) : Login(login), Run(run) {}

    LoginContext& Login;
    LoginServices& Run;
    Step3Feature Step3{Login};
    AnimusFeature Animus{Login};
    WarFeature War{Login};
    NoticeFeature Notices{Login, Run.Effects, Run.Zone};
    SiegeFeature Siege{Login};
    SfEffects SfFx{Login, Run.Effects};
    ItemUseFeature ItemUse{Login, Step3};
    CastEntry Cast{Login, SfFx, ItemUse};
    AvatarDress Dress{Login, Run.Effects};
    AuraTicks Auras{Login, War};
    GroundItems Ground{Login};
    DeathSounds Deaths{Login, Run.Effects};
    TargetMemory Targets{Login};
    HudFeature Hud{Login, Run.Zone};
    WindowsFeature Windows{Login, Run.WindowLayout};
    ShipNotices Ship{Login};
    NpcFeature Npc{Login, Windows};
    LootFeature Loot{Login};
    ChatInput Chat{Login, Run.Zone, Notices};
    ReviveFeature Revive{Login};
};

/// The features of one map entry, made with its avatar.
struct MapFeatures {
    MapFeatures(MapContext& map, LoginFeatures& login, RunFeatures& run) : Map(map), Login(login), Run(run) {}

    MapContext& Map;
    LoginFeatures& Login;
    RunFeatures& Run;
    AvatarObstacles Obstacles{Map, Run.Entry};
    PortalPrompts Portals{Map, Login.Ship};
};

}  // namespace zq
