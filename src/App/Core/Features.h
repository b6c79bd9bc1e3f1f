#pragma once

// The features of the run, of a login and of a map entry, each list in construction order. A feature is given only
// what stands above it: its scope's context and the features that it really needs. A new feature is one line here.
// Only the controller's own unit includes this; every other file includes the header of what it uses (tests and tours
// reach a feature of a list through `FeatureOf.h`), so that editing one feature's header rebuilds a few units.

#include "App/Core/ZqGameApp.h"
#include "App/Features/AnimusFeature.h"
#include "App/Features/BugReportFeature.h"
#include "App/Features/CastEntry.h"
#include "App/Features/ChatInput.h"
#include "App/Features/DarkHoleDoors.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/HudFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "App/Features/NoticeFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PartyWindowFeature.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/ReviveFeature.h"
#include "App/Features/ShipNotices.h"
#include "App/Features/SiegeFeature.h"
#include "App/Features/Step3Feature.h"
#include "App/Features/TradeWindowFeature.h"
#include "App/Features/TrunkWindowFeature.h"
#include "App/Features/VoiceFeature.h"
#include "App/Features/WarFeature.h"
#include "App/Features/WindowsFeature.h"
#include "App/Features/WorldSound.h"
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

/// The controller's topics, for the whole run. They work on the controller's scopes as they come and go; while they
/// are made, the controller's names for them are not bound yet, so a topic is handed the topics above it that its
/// constructor needs.
struct RunFeatures {
    explicit RunFeatures(ZqGameApp& app) : App(app) {}

    ZqGameApp& App;
    AppContext& Run{App.App};
    const ScopeHost& Scopes{App.Host()};
    LauncherHold Launcher{App};
    AppStartup Startup{App};
    ZoneDispatch Zone{Run, Scopes};
    RememberedPositions Positions{Run, Scopes};
    LoadingGate Gate{App};
    WorldEntry Entry{Run, App.Scopes(), Zone, Positions, Gate};
    LobbyLink Lobby{Run, Scopes, Entry, Gate, Launcher, Positions};
    Autopilot Pilot{Run, Scopes, Entry, Lobby};
    WarmupLink Warmup{App};
    TimedQuit Automation{Run, Scopes};
    SelectPreload Preload{App};
    KeyLog Keys;
    ViewOptions View;
    EffectHooks Effects{Scopes};
    ShipSoundPlayer ShipSounds{Scopes};
    OptionsLink PlayerOptions{Scopes};
    BugReportFeature Bug{Run, Scopes, Zone};
    KeyActions KeysStep{Run, Scopes, Keys, View, Zone, Bug};
    PointerInput Pointer{Run, Scopes, Keys, View, KeysStep};
    ZqWindowLayout WindowLayout;
    LoginServices Services{Effects, Zone, WindowLayout};
    WorldSoundMemory SoundMemory;
    MapServices MapRun{Entry.LearnedRadii, SoundMemory};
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
    WindowsFeature Windows{Login, Run.WindowLayout, Step3, ItemUse};
    VoiceFeature Voice{Login, Run.Zone};
    ShipNotices Ship{Login};
    NpcFeature Npc{Login, Windows};
    DungeonFeature Dungeon{Login, Npc, Windows};
    LootFeature Loot{Login};
    ChatInput Chat{Login, Run.Zone, Notices};
    ReviveFeature Revive{Login};
    PartyWindowFeature Party{Login, Windows};
    TrunkWindowFeature Trunk{Login, Windows};
    TradeWindowFeature Trade{Login, Windows};
};

/// The features of one map entry, made with its avatar.
struct MapFeatures {
    MapFeatures(MapContext& map, LoginFeatures& login, MapServices& run) : Map(map), Login(login), Run(run) {}

    MapContext& Map;
    LoginFeatures& Login;
    MapServices& Run;
    AvatarObstacles Obstacles{Map, Run.LearnedRadii};
    PortalPrompts Portals{Map, Login.Ship};
    WorldSound Sound{Map, Login.Run.Effects, Run.Sound};
    DarkHoleDoors Doors{Map, Login.Dungeon, Portals};
};

}  // namespace zq
