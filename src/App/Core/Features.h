/*
 * Builds and owns the controller's parts as three structs nested by lifetime: the run, a login in
 * it and a map entry in that login. Their constructors just bind references; the member
 * initialisers do the rest, so C++ makes the members from top to bottom and destroys them from
 * bottom to top. What a feature is handed is therefore made before it and gone after it. A map
 * entry holds references to its login's features and these to the run's services, while the run
 * asks a `ScopeHost` for the current login and map. The controller accordingly destroys maps
 * before logins, and logins before the run.
 */
#pragma once

// The features of the run, of a login and of a map entry, each list in construction order. A feature is given only
// what stands above it: its scope's context and the features that it really needs. A new feature is one line here:
// as it is made it signs in to its list's index, through which tests and tours find it by its type (`FeatureOf.h`).
// Only the controller's own unit includes this (`./dev lint` refuses it anywhere else); tours and tests include
// `FeatureOf.h` and the headers of the features that they use, so that editing one feature's header rebuilds that
// feature, the controller and the units that use it.

#include "App/Core/FeatureOf.h"
#include "App/Core/ZqGameApp.h"
#include "App/Features/AnimusFeature.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/BuddiesFeature.h"
#include "App/Features/BugReportFeature.h"
#include "App/Features/CashShopFeature.h"
#include "App/Features/CastEntry.h"
#include "App/Features/CharInfoFeature.h"
#include "App/Features/ChatInput.h"
#include "App/Features/CombineFeature.h"
#include "App/Features/DarkHoleDoors.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/ExchangeWindowFeature.h"
#include "App/Features/FieldClass.h"
#include "App/Features/FieldMachine.h"
#include "App/Features/FieldMiner.h"
#include "App/Features/FieldMining.h"
#include "App/Features/FieldStructures.h"
#include "App/Features/FollowFeature.h"
#include "App/Features/GestureFeature.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/GuildNpcFeature.h"
#include "App/Features/HudFeature.h"
#include "App/Features/ItemUseFeature.h"
#include "App/Features/LootFeature.h"
#include "App/Features/MacroFeature.h"
#include "App/Features/MailFeature.h"
#include "App/Features/MakeFeature.h"
#include "App/Features/MenuMemory.h"
#include "App/Features/MutantFeature.h"
#include "App/Features/NoticeFeature.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/NpcStubSender.h"
#include "App/Features/NpcStubsFeature.h"
#include "App/Features/NuclearFeature.h"
#include "App/Features/OptionsFeature.h"
#include "App/Features/OreFeature.h"
#include "App/Features/PartyExtrasFeature.h"
#include "App/Features/PartyWindowFeature.h"
#include "App/Features/PassFeature.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/PremiumFeature.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/RaceInfoFeature.h"
#include "App/Features/RaceManagerFeature.h"
#include "App/Features/ReviveFeature.h"
#include "App/Features/RewardItems.h"
#include "App/Features/ScenarioFeature.h"
#include "App/Features/ServerEventsFeature.h"
#include "App/Features/ServerMenuFeature.h"
#include "App/Features/SfListsFeature.h"
#include "App/Features/ShipNotices.h"
#include "App/Features/ShopWindowFeature.h"
#include "App/Features/SiegeFeature.h"
#include "App/Features/SocialFeature.h"
#include "App/Features/Step3Feature.h"
#include "App/Features/StreamersFeature.h"
#include "App/Features/TouchFeature.h"
#include "App/Features/TradeWindowFeature.h"
#include "App/Features/TrainingFeature.h"
#include "App/Features/TrunkWindowFeature.h"
#include "App/Features/UnitFeature.h"
#include "App/Features/UnitWorkshopFeature.h"
#include "App/Features/UpgradeWindowFeature.h"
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
#include "App/Play/KeyCheckRun.h"
#include "App/Play/KeyLog.h"
#include "App/Play/OptionsLink.h"
#include "App/Play/PointerInput.h"
#include "App/Play/RankAuraGuilds.h"
#include "App/Play/RememberedPositions.h"
#include "App/Play/SfEffects.h"
#include "App/Play/ShipSoundPlayer.h"
#include "App/Play/TargetMemory.h"
#include "App/Play/TimedQuit.h"
#include "App/Play/VehiclePolicy.h"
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
    // Binds `App` alone; the initialisers below read it, so it has to stay the first member. The
    // controller's host must exist by now, because `App.Host()` dereferences it.
    explicit RunFeatures(ZqGameApp& app) : App(app) {}

    ZqGameApp& App;
    AppContext& Run{App.App};
    // A topic's constructor may keep this but must not ask it for `World()`: that answer goes
    // through the controller's `Entry` reference, which is bound only after this whole struct is
    // made. Later answers change with each login and map entry, and can be null.
    const ScopeHost& Scopes{App.Host()};
    // Stands above the `Listed` members because each signs in to it while being made; for the same
    // reason it is destroyed after them.
    FeatureIndex Index;
    // The frame ticks this one before it looks at whether the controller is enabled or started,
    // and the world's input is skipped while it is in front.
    Listed<LauncherHold> Launcher{Index, App};
    Listed<AppStartup> Startup{Index, App};
    Listed<ZoneDispatch> Zone{Index, Run, Scopes};
    Listed<RememberedPositions> Positions{Index, Run, Scopes};
    Listed<LoadingGate> Gate{Index, App};
    // `App.Scopes()` is the same object as `Scopes`, but seen as `ScopeChanges`, whose calls
    // replace the login and the map entry; through a `ScopeHost` a topic can just ask about them.
    Listed<WorldEntry> Entry{Index, Run, App.Scopes(), Zone, Positions, Gate};
    Listed<LobbyLink> Lobby{Index, Run, Scopes, Entry, Gate, Launcher, Positions};
    // Made after `Lobby`, yet the frame calls `Pilot.Step()` before `Lobby.Update()`: the order
    // here settles who can be handed whom, not who runs first.
    Listed<Autopilot> Pilot{Index, Run, Scopes, Entry, Lobby};
    Listed<WarmupLink> Warmup{Index, App};
    Listed<TimedQuit> Automation{Index, Run, Scopes, Lobby, Pilot};
    Listed<KeyCheckRun> KeyCheck{Index, Run, Scopes};
    Listed<SelectPreload> Preload{Index, App};
    Listed<KeyLog> Keys{Index};
    Listed<ViewOptions> View{Index};
    Listed<EffectHooks> Effects{Index, Run, Scopes};
    Listed<ShipSoundPlayer> ShipSounds{Index, Scopes};
    Listed<OptionsLink> PlayerOptions{Index, Scopes};
    Listed<OptionsFeature> OptionWindow{Index, Run, Scopes, PlayerOptions};
    Listed<BugReportFeature> Bug{Index, Run, Scopes, Zone};
    Listed<KeyActions> KeysStep{Index, Run, Scopes, Keys, View, Zone, Bug};
    Listed<PointerInput> Pointer{Index, Run, Scopes, Keys, View, KeysStep};
    // This, `Menus` and `SoundMemory` are plain state outside the index. They sit in the run
    // because a login's or a map entry's features are destroyed with their scope, and the next
    // ones must find the state again.
    ZqWindowLayout WindowLayout;
    MenuMemory Menus;
    // Holds references, so the four members that it names must stand above it. Each login's
    // features keep a reference to this very object, which therefore has to stay in place while a
    // login lives.
    LoginServices Services{Effects, Zone, WindowLayout, Menus};
    WorldSoundMemory SoundMemory;
    // `LearnedRadii` is bound by reference, so the count itself lives in `Entry` and goes on from
    // one map entry to the next.
    MapServices MapRun{Entry.LearnedRadii, SoundMemory};
};

/// The features of one login, made once its models are wired and destroyed with it.
struct LoginFeatures {
    // `SessionScope::MakeFeatures` passes the login's own context, which outlives this struct: the
    // scope's destructor retires the login and then resets the features before its models go.
    LoginFeatures(LoginContext& login, LoginServices& run) : Login(login), Run(run) {}

    LoginContext& Login;
    LoginServices& Run;
    // One index per login. A replaced login keeps its retired features until the next frame
    // begins, so two of these structs can exist side by side for a moment.
    FeatureIndex Index;
    Listed<Step3Feature> Step3{Index, Login};
    Listed<AnimusFeature> Animus{Index, Login};
    Listed<WarFeature> War{Index, Login};
    Listed<NoticeFeature> Notices{Index, Login, Run.Effects, Run.Zone};
    Listed<SiegeFeature> Siege{Index, Login};
    Listed<SfEffects> SfFx{Index, Login, Run.Effects};
    Listed<ItemUseFeature, ItemUser> ItemUse{Index, Login, Step3};
    Listed<NuclearFeature> Nuclear{Index, Login, ItemUse};
    Listed<CastEntry> Cast{Index, Login, SfFx, ItemUse};
    Listed<ScenarioFeature> Scenario{Index, Login, Cast};
    Listed<AvatarDress> Dress{Index, Login, Run.Effects};
    Listed<AuraTicks> Auras{Index, Login, War};
    Listed<GroundItems> Ground{Index, Login};
    Listed<DeathSounds> Deaths{Index, Login, Run.Effects};
    Listed<TargetMemory> Targets{Index, Login};
    Listed<PremiumFeature> Premium{Index, Login};
    Listed<MutantFeature> Mutant{Index, Login};
    // Stands this high for `Social`. `NpcStubs` takes it too, but needs `Npc` and so comes much
    // later; moved down there, the sender would not yet exist when `Social` is made.
    Listed<NpcStubSender> StubSender{Index, Login};
    Listed<SocialFeature> Social{Index, Login, Run.Zone, StubSender};
    Listed<RankAuraGuilds> RankGuilds{Index, Login, Auras, Social};
    Listed<FollowFeature> Follow{Index, Login};
    // `Pass` and `CashShop` are handed the same `Run.Menus`, which stays when the login goes.
    Listed<ServerEventsFeature> ServerEvents{Index, Login, Run.Menus};
    Listed<PassFeature> Pass{Index, Login, Run.Menus};
    Listed<StreamersFeature> Streamers{Index, Login};
    Listed<LootFeature> Loot{Index, Login};
    Listed<AutofarmFeature> Autofarm{Index, Login, Cast, ItemUse, Loot, Premium};
    Listed<TrainingFeature> Training{Index, Login, Autofarm, Cast, ItemUse, Mutant, Scenario};
    // The end of a long chain: `Step3`, `ItemUse`, `Cast`, `Autofarm`, `Training`, `Hud`, each
    // handed the one before it. None of the six can move above its predecessor, and they are
    // destroyed in the opposite order, `Hud` first.
    Listed<HudFeature> Hud{Index,        Login,     Run.Zone, Premium,  Mutant,  Social,
                           ServerEvents, Streamers, Scenario, Autofarm, Training};
    Listed<VehiclePolicy> Vehicle{Index, Login, ItemUse, Autofarm, Loot, Cast};
    Listed<UnitFeature> Units{Index, Login, ItemUse, Vehicle, Dress};
    // The controller's Esc tick reaches this member by name to find the item held on the cursor,
    // and allows for both missing features and a null `Windows()`.
    Listed<WindowsFeature, PlayWindows> Windows{Index, Login, Run.WindowLayout, Step3, ItemUse, Loot};
    Listed<VoiceFeature> Voice{Index, Login, Run.Zone};
    Listed<ShipNotices> Ship{Index, Login};
    Listed<NpcFeature> Npc{Index, Login, Windows};
    Listed<UnitWorkshopFeature> Workshop{Index, Login, Units, Npc, Windows};
    Listed<DungeonFeature> Dungeon{Index, Login, Npc, Windows};
    Listed<NpcStubsFeature> NpcStubs{Index, Login, Npc, StubSender};
    Listed<ExchangeWindowFeature> Exchange{Index, Login, NpcStubs};
    Listed<OreFeature> Ore{Index, Login, NpcStubs, Windows};
    Listed<RaceManagerFeature> RaceManager{Index, Login, Npc, NpcStubs};
    Listed<MailFeature> Mail{Index, Login, Windows};
    Listed<QuestFeature> Quest{Index, Login, Dungeon};
    // Needs `Quest`, which needs `Dungeon`, which needs `Npc` and `Windows`, so the race
    // information cannot move above any of these.
    Listed<RaceInfoFeature> Race{Index, Login, Quest};
    Listed<FieldRewards> FieldReward{Index, Login};
    Listed<FieldStructures> Structures{Index, Login, Step3, ItemUse};
    Listed<FieldMiner> Miner{Index, Login, ItemUse, Structures, Npc, Windows};
    Listed<FieldMachine> Machine{Index, Login, Npc};
    Listed<FieldMining> Mining{Index, Login};
    Listed<FieldClass> ClassChange{Index, Login, Step3, ItemUse, Npc};
    Listed<PartyExtrasFeature> PartyExtras{Index, Login, Auras};
    Listed<ChatInput> Chat{Index, Login, Run.Zone, Notices, PartyExtras, Social};
    Listed<MacroFeature> Macros{Index, Login, Windows, Cast, ItemUse, Chat};
    Listed<GestureFeature> Gestures{Index, Login, Cast};
    Listed<CharInfoFeature> CharInfo{Index, Login, RaceManager, Gestures, Units};
    Listed<ReviveFeature> Revive{Index, Login};
    Listed<PartyWindowFeature> Party{Index, Login, Windows, PartyExtras};
    Listed<GuildBoardFeature> Guild{Index, Login, Windows, Social};
    Listed<GuildNpcFeature> GuildNpc{Index, Login, Guild, Npc, NpcStubs, Auras, Social};
    Listed<TrunkWindowFeature> Trunk{Index, Login, Windows, ItemUse, Npc};
    Listed<TradeWindowFeature> Trade{Index, Login, Windows};
    Listed<UpgradeWindowFeature> Upgrade{Index, Login, Windows};
    Listed<ShopWindowFeature> Shop{Index, Login, Windows, Npc};
    Listed<CashShopFeature> CashShop{Index, Login, Premium, Windows, Run.Menus};
    // Has to follow `CashShop`, although the other features that it takes are made much earlier.
    Listed<AuctionFeature> Auction{Index, Login, Step3, ItemUse, Windows, Npc, CashShop};
    Listed<SfListsFeature> SfLists{Index, Login, Windows, Cast, ItemUse};
    Listed<MakeFeature> Make{Index, Login, Windows, ItemUse};
    Listed<CombineFeature> Combine{Index, Login, Windows, Npc};
    Listed<ServerMenuFeature> ServerMenu{Index,    Login,    ServerEvents, Pass,   Windows,
                                         Scenario, Autofarm, Training,     Premium};
    Listed<BuddiesFeature> Buddies{Index, Login, Social, Guild};
    // Made last and so destroyed first, while the four features that it is handed are still whole.
    Listed<TouchFeature> Touch{Index, Login, ItemUse, Cast, Quest, Revive};
};

/// The features of one map entry, made with its avatar.
struct MapFeatures {
    // `ReplaceMap` calls `StartLogin()` just before this, so that the login's features exist when
    // they are dereferenced for `login`.
    MapFeatures(MapContext& map, LoginFeatures& login, MapServices& run) : Map(map), Login(login), Run(run) {}

    MapContext& Map;
    // These are the login's features, whereas `Login` inside `LoginFeatures` is the login's
    // context; from here the context is `Map.Login`.
    LoginFeatures& Login;
    MapServices& Run;
    FeatureIndex Index;
    Listed<AvatarObstacles> Obstacles{Index, Map, Run.LearnedRadii};
    Listed<PortalPrompts> Portals{Index, Map, Login.Ship};
    // Draws on two bundles: `Login.Run` is the run's `LoginServices`, the plain `Run` its
    // `MapServices`.
    Listed<WorldSound> Sound{Index, Map, Login.Run.Effects, Run.Sound};
    Listed<DarkHoleDoors> Doors{Index, Map, Login.Dungeon, Portals};
};

}  // namespace zq
