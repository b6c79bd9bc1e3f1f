#include "App/Features/HudFeature.h"

#include <optional>
#include <utility>

#include "App/Core/LoginContext.h"
#include "App/Features/AutofarmFeature.h"
#include "App/Features/MutantFeature.h"
#include "App/Features/PremiumFeature.h"
#include "App/Features/ScenarioFeature.h"
#include "App/Features/ServerEventsFeature.h"
#include "App/Features/SocialFeature.h"
#include "App/Features/StreamersFeature.h"
#include "App/Features/TrainingFeature.h"
#include "App/Session/ZoneDispatch.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Macros/ZqMacroRuns.h"
#include "Game/Services/ZqFeatures.h"
#include "Net/Feeds/Chat/ZqChat.h"
#include "Net/Session/ZqSession.h"
#include "UI/Common/HudIcons.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/HudNpcDialog.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// The play window of a game menu entry, -1 for one that is not a play window.
int WindowKind(std::string_view entry) {
    constexpr std::pair<std::string_view, ZqWindows::Kind> Kinds[] = {{"Skill", ZqWindows::Kind::Skill},
                                                                      {"Force", ZqWindows::Kind::Force},
                                                                      {"Party", ZqWindows::Kind::Party},
                                                                      {"Guild", ZqWindows::Kind::Guild}};
    for (const auto& [name, kind] : Kinds) {
        if (name == entry) return static_cast<int>(kind);
    }
    return -1;
}

/// The command of a game menu entry that is not a play window.
std::optional<Command> MenuCommand(std::string_view entry) {
    constexpr std::pair<std::string_view, Command> Commands[] = {{"BugReport", Command::BugReport},
                                                                 {"ServerMenu", Command::ToggleServerMenu},
                                                                 {"Mail", Command::ToggleMail},
                                                                 {"Journal", Command::ToggleJournal},
                                                                 {"CharacterInfo", Command::ToggleCharInfo},
                                                                 {"Macro", Command::ToggleMacro},
                                                                 {"Summoner", Command::ToggleAnimus}};
    for (const auto& [name, command] : Commands) {
        if (name == entry) return command;
    }
    return std::nullopt;
}

}  // namespace

HudFeature::HudFeature(LoginContext& context, ZoneDispatch& zone, const PremiumFeature& premium,
                       const MutantFeature& mutant, SocialFeature& social, ServerEventsFeature& events,
                       const StreamersFeature& streamers, ScenarioFeature& scenarios, const AutofarmFeature& autofarm,
                       const TrainingFeature& training)
    : _context(context),
      _zone(zone),
      _premium(premium),
      _mutant(mutant),
      _social(social),
      _events(events),
      _streamers(streamers),
      _scenarios(scenarios),
      _autofarm(autofarm),
      _training(training) {
    ZqHud* hud = context.Hud();
    if (!hud) return;
    _ticket = hud->Bind(Binding());
    // The HUD's pop-ups (the yes-or-no question, the menus beside characters and objects, the map-move list and the
    // NPC's dialog) act on this login's features; they close with it, not when the next login binds the HUD.
    // The screen is asked for when they close: it may have been made again, or taken down, meanwhile.
    context.Owned.Add(nullptr, [&context] {
        if (ZqHud* shown = context.Hud(); shown && shown->Root()) {
            shown->Menus->CloseAll();
            shown->NpcDialog->Forget();
        }
    });
    CloseRegistry& close = context.App.Close;
    context.Wiring += close.Add(CloseRank::Map, Closable{.Id = MapId,
                                                         .Name = "map",
                                                         .IsOpen = [hud] { return hud->Radar->MinimapOpen(); },
                                                         .Close = [hud] { hud->Radar->CloseMinimap(); }});
    context.Wiring += close.Add(CloseRank::CharMenu, Closable{.Id = CharMenuId,
                                                              .Name = "charmenu",
                                                              .IsOpen = [hud] { return hud->Menus->CharMenuOpen(); },
                                                              .Close = [hud] { hud->Menus->CloseCharMenu(); }});
    // "Where to?" may be put away unanswered: the portal's step then leaves it shut while the player stays there.
    context.Wiring += close.Add(CloseRank::MapMove, Closable{.Id = MapMoveId,
                                                             .Name = "mapmove",
                                                             .IsOpen = [hud] { return hud->Menus->MapMoveOpen(); },
                                                             .Close = [hud] { hud->Menus->CloseMapMove(); }});
    context.Wiring += close.Add(CloseRank::Npc, Closable{.Id = NpcId,
                                                         .Name = "npc",
                                                         .IsOpen = [hud] { return hud->NpcDialog->DialogOpen(); },
                                                         .Close = [hud] { hud->NpcDialog->CloseDialog(); }});
}

HudFeature::~HudFeature() {
    // A newer login may have bound the HUD already; the ticket leaves that one alone.
    if (ZqHud* hud = _context.Hud(); hud && _ticket) hud->Unbind(_ticket);
}

HudLogin HudFeature::Binding() const {
    LoginContext* context = &_context;
    ZoneDispatch* zone = &_zone;
    HudLogin login;
    login.InWorld = [context] { return !context->Retired && context->Session.State == SessionState::InWorld; };
    login.Combat = &context->Combat;
    login.Step3 = &context->Step3;
    login.Step4 = &context->Step4;
    login.Events = &context->App.Events;
    login.World = &context->Model;
    // The avatar, the map and its views come and go with map entries, so they are asked for every frame.
    login.Local = [context] { return context->Local(); };
    login.WorldCamera = [context]() -> const Camera* {
        const ZqWorldView* world = context->World();
        return world ? world->MainCamera().Get() : nullptr;
    };
    login.CameraYaw = [context] {
        const ZqWorldView* world = context->World();
        const ThirdPersonCamera* rig = world ? world->CamRig().Get() : nullptr;
        return rig ? rig->Yaw() : 0.0f;
    };
    login.MapIndex = [context] { return static_cast<int32_t>(context->Session.Base.MapIndex); };
    // The plain loading picture of legacy loading follows the session; the loading screen names its own picture.
    login.LoadingFacts = [context] {
        const ZqSession& session = context->Session;
        HudLoadingFacts facts{.State = static_cast<int>(session.State),
                              .MapInMode = session.MapInMode,
                              .LoadedMap = context->LoadedMap(),
                              .BaseMap = static_cast<int>(session.Base.MapIndex)};
        if (const auto picture = context->App.LoadingPicture ? context->App.LoadingPicture() : std::nullopt) {
            facts.ScreenShown = true;
            facts.ScreenPicture = *picture;
        }
        return facts;
    };
    login.MapDescription = [context]() -> const MapInfo* {
        const ZqWorldView* world = context->World();
        return world && world->Map.Info ? &*world->Map.Info : nullptr;
    };
    login.AvatarView = [context]() -> const CharacterView* {
        const ZqWorldView* world = context->World();
        return world ? world->Avatar().Get() : nullptr;
    };
    login.ViewOf = [context](const WorldEntity& entity) -> const CharacterView* {
        const ZqWorldView* world = context->World();
        return world ? world->ViewOf(&entity) : nullptr;
    };
    // The pills read the login's services.
    login.Premium = [premium = &_premium] { return &premium->Premium; };
    login.Mutant = [mutant = &_mutant] { return &mutant->Mutant; };
    login.Autofarm = [autofarm = &_autofarm] { return &autofarm->Autofarm(); };
    login.Training = [training = &_training] { return &training->Training(); };
    login.AutofarmPlaying = [autofarm = &_autofarm] { return autofarm->AutofarmPlaying(); };
    login.TrainingPlaying = [training = &_training] { return training->TrainingPlaying(); };
    // The plates' titles and the chat's tags of the players who stream.
    login.Streamers = &_streamers.Streamers;
    // The link bar's scenario slots.
    ScenarioFeature* scenarios = &_scenarios;
    login.ScenarioIcon = [scenarios](int i) { return scenarios->ScenarioIcon(i); };
    login.ScenarioSweep = [scenarios](int i) { return scenarios->ScenarioSweep(i); };
    login.ScenarioTip = [](int i) { return ScenarioFeature::ScenarioTip(i); };
    // The link bar's macro items, by their icon and name; their runs, and so their sweep, belong to the macro windows.
    login.MacroItemIcon = [context](int item) -> SpritePtr {
        ZqHud* hud = context->Hud();
        if (!hud || item < 0 || item >= ZqMacroLink::Items) return nullptr;
        return HudIcons::Cell(hud->Ui.Skin, ZqMacroLink::IconPage, item);
    };
    login.MacroItemTip = [](int item) { return MacroItemTip(item); };
    login.OwnName = [context] { return context->Session.Selected ? context->Session.Selected->Name : std::string(); };
    login.OwnRaceSex = [context] { return context->Session.Selected ? int(context->Session.Selected->RaceSex) : 0; };
    login.AvatarSerial = [context] { return context->Session.AvatarSerial; };
    // Other players' guilds, their names and emblems, and honour ranks, as this login has learnt them.
    SocialFeature* social = &_social;
    login.GuildOf = [social](const WorldEntity& e) { return social->GuildOf(&e); };
    login.GuildNameOf = [social](uint32_t guild) { return social->GuildNameOf(guild); };
    login.WantGuildInfo = [social](uint32_t guild) { social->WantGuildInfo(guild); };
    login.GuildEmblemOf = [social](uint32_t guild) { return social->GuildEmblemOf(guild); };
    // The own plate: the guild's name as the character holds it, and its emblem as the guild's information says.
    login.OwnGuild = [context] { return context->Step3.Group.GuildName; };
    login.OwnEmblem = [context, social] {
        const uint32_t guild = context->Step3.Group.GuildSerial;
        social->WantGuildInfo(guild);
        return social->GuildEmblemOf(guild);
    };
    login.EmblemLayer = [context](CanvasImage& image, int layer, uint32_t code) {
        if (ZqHud* hud = context->Hud()) ZqGuildWindow::EmblemLayer(hud->Ui, image, layer, code);
    };
    login.HonorRankOf = [social](const WorldEntity* e) {
        return int(e ? social->HonorRankOf(e) : social->OwnHonorRank);
    };
    // The server's emblems on the name plates, and the event stages that wait at an NPC in its dialog.
    ServerEventsFeature* events = &_events;
    login.Badges = &events->Badges;
    login.ChainNpcLines = [events](const WorldEntity& npc) { return events->ChainNpcLines(&npc); };
    login.Ask.ChainNpc = [events](const ZqChain::NpcLine& line) { events->ChainNpc(line.Chain, line.Stage, line.Npc); };
    login.Ask.SubmitChat = [zone](const std::string& line) { return zone->SubmitChat(line); };
    // The game menu opens what this client has: the play windows, the macro window, the bug report and the server menu.
    login.GameMenuHas = [context](std::string_view entry) {
        const CommandRegistry& commands = context->App.Commands;
        if (entry == "Summoner" && !ZqFeatures::Animus()) return false;
        if (const std::optional<Command> command = MenuCommand(entry)) return commands.Has(*command);
        return WindowKind(entry) >= 0 && commands.Has(Command::ToggleWindow);
    };
    login.Ask.GameMenu = [context](std::string_view entry) {
        CommandRegistry& commands = context->App.Commands;
        if (const std::optional<Command> command = MenuCommand(entry)) {
            commands.Run(*command);
        } else if (const int kind = WindowKind(entry); kind >= 0) {
            commands.Run(Command::ToggleWindow, kind);
        }
    };
    login.Ask.ToggleInventory = [context] {
        context->App.Commands.Run(Command::ToggleWindow, static_cast<int>(ZqWindows::Kind::Inventory));
    };
    login.Ask.ToggleOptions = [context] { context->App.Commands.Run(Command::ToggleOptions); };
    login.Ask.ToggleAuction = [context] { context->App.Commands.Run(Command::ToggleAuction); };
    login.Ask.ToggleCashShop = [context] { context->App.Commands.Run(Command::ToggleCashShop); };
    login.Ask.OpenWiki = [context] { context->App.Commands.Run(Command::OpenWiki); };
    login.Ask.OpenServerMenu = [context](int tab) { context->App.Commands.Run(Command::OpenServerMenu, tab); };
    // The NPC talk answers the dialog's choices and hears when it closed by itself.
    login.Ask.NpcMenu = [context](int code) { context->App.Commands.Run(Command::NpcMenu, code); };
    login.Ask.NpcDialogClosed = [context] { context->App.Commands.Run(Command::NpcDialogClosed); };
    login.Ask.CharMenu = [context](CharMenuAction action, uint32_t serial) {
        constexpr Command commands[] = {Command::TradeAsk, Command::PartyInvite, Command::CharMenuJoinGuild,
                                        Command::CharMenuBuddy, Command::CharMenuFollow};
        context->App.Commands.Run(commands[static_cast<size_t>(action)], static_cast<int>(serial));
    };
    login.Ask.CharMenuExtra = [context](const WorldEntity& entity) {
        MenuEntries entries;
        context->App.CharMenuExtra.Emit(entity, entries);
        return entries;
    };
    // The hot bar's slots reach the held object of the windows and the cast entry by name.
    login.Ask.Holding = [context] { return context->App.Queries.Any(Query::Holding); };
    login.Ask.DropOnLink = [context](int slot) { context->App.Commands.Run(Command::DropOnLink, slot); };
    login.Ask.PickUpLink = [context](int slot, bool copy) {
        context->App.Commands.Run(Command::PickUpLink, slot | (copy ? LinkCopyFlag : 0));
    };
    login.Ask.EndDrag = [context](std::string_view) { context->App.Commands.Run(Command::CancelHold); };
    login.Ask.UseLinkSlot = [context](int slot) { context->App.Commands.Run(Command::UseLinkSlot, slot); };
    return login;
}

}  // namespace zq
