// The running client against the local server, checked for every connection that its owner must make: the hooks that
// a feature or window must fill, the windows that Esc closes, and the commands and questions that something provides
// and something uses.
#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/AppContext.h"
#include "App/Features/BugReportFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/RaceManagerFeature.h"
#include "Base/Hook.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "Platform/Files.h"
#include "PlayRoad.h"
#include "SecondPlayer.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Race/ZqRaceManagerWindows.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

const std::filesystem::path SourceRoot = ZQ_SOURCE_ROOT;

/// The enumerators of `enum class NAME` in a header, in their order, so that no list here goes stale.
std::vector<std::string> Enumerators(const std::filesystem::path& header, const std::string& name) {
    const std::string text = Files::ReadText(header);
    const size_t begin = text.find("enum class " + name + " ");
    if (begin == std::string::npos) return {};
    const size_t open = text.find('{', begin), close = text.find("};", begin);
    std::string body = text.substr(open + 1, close - open - 1);
    body = std::regex_replace(body, std::regex("//[^\n]*"), "");
    std::vector<std::string> names;
    const std::regex word(R"(\b([A-Z]\w*)\s*(?:,|$))");
    for (auto at = std::sregex_iterator(body.begin(), body.end(), word); at != std::sregex_iterator(); ++at)
        names.push_back((*at)[1]);
    return names;
}

/// The text of every source of the client, the tours included.
std::string ClientSources() {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceRoot / "src")) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h"))
            all += Files::ReadText(entry.path()) + "\n";
    }
    return all;
}

/// The names that the client's sources use other than where they sign in: `Kind::Name` outside `Add(Kind::Name`.
std::set<std::string> UsedBesidesSigningIn(const std::string& sources, const std::string& kind) {
    std::set<std::string> used;
    const std::regex any(kind + R"(::(\w+))");
    for (auto at = std::sregex_iterator(sources.begin(), sources.end(), any); at != std::sregex_iterator(); ++at) {
        const size_t from = size_t(at->position());
        const size_t lineStart = sources.rfind('\n', from) + 1;
        const std::string before = sources.substr(lineStart, from - lineStart);
        const bool signsIn = std::regex_search(before, std::regex(R"(\.Add\(\s*$)")) ||
                             std::regex_search(sources.substr(from > 40 ? from - 40 : 0, std::min<size_t>(from, 40)),
                                               std::regex(R"(\.Add\(\s*$)"));
        if (!signsIn) used.insert((*at)[1]);
    }
    return used;
}

/// What the running client had not joined up once its world stood.
struct Missing {
    std::vector<std::string> Hooks;
    std::vector<std::string> CloseRanks;
    std::vector<std::string> Commands;
    std::vector<std::string> Questions;
};

/// Far fewer hooks than a running world holds: a count at or below it means they signed in somewhere else.
constexpr size_t MinimumHooks = 50;

std::string Lines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += "  " + name + "\n";
    return text;
}

TEST(Wiring, TheWorldOfTheRealClientHasEveryRequiredConnectionMade) {
    LocalServer server;
    PlayRoad road(server, "wiring1", "1024x640");
    Missing missing;
    const std::vector<std::string> ranks = Enumerators(SourceRoot / "src/App/Registry/CloseRegistry.h", "CloseRank");
    const std::vector<std::string> commands = Enumerators(SourceRoot / "src/App/Registry/Names.h", "Command");
    const std::vector<std::string> questions = Enumerators(SourceRoot / "src/App/Registry/Names.h", "Query");
    ASSERT_EQ(ranks.size(), 45u) << "the close registry's ranks as the header gives them";
    ASSERT_GT(commands.size(), 40u);
    ASSERT_GT(questions.size(), 10u);
    int frames = 0;
    size_t hooks = 0;
    road.Then("the world runs a little, and each connection is looked at", [&](ZqGameApp& app) {
        // Features that join up on the first frames of the world (the HUD's binding, the windows made on first use
        // of the world) have had their turn.
        if (++frames < 30) return false;
        missing.Hooks = HookRegistry::Current().Unbound();
        hooks = HookRegistry::Current().Count();
        std::set<int> signedIn;
        app.App.Close.Each([&](CloseRank rank, const Closable& closable) {
            if (closable.IsOpen && closable.Close) signedIn.insert(int(rank));
        });
        for (size_t rank = 0; rank < ranks.size(); ++rank)
            if (!signedIn.contains(int(rank))) missing.CloseRanks.push_back(ranks[rank]);
        for (size_t name = 0; name < commands.size(); ++name)
            if (!app.App.Commands.Has(Command(name))) missing.Commands.push_back(commands[name] + " has no provider");
        for (size_t name = 0; name < questions.size(); ++name)
            if (!app.App.Queries.Has(Query(name))) missing.Questions.push_back(questions[name] + " has no answer");
        return true;
    });
    ASSERT_EQ(road.Play(), "") << road.Log.Text();

    const std::string sources = ClientSources();
    const std::set<std::string> run = UsedBesidesSigningIn(sources, "Command");
    const std::set<std::string> asked = UsedBesidesSigningIn(sources, "Query");
    for (const std::string& name : commands)
        if (!run.contains(name)) missing.Commands.push_back(name + " is run by nothing in the client");
    for (const std::string& name : questions)
        if (!asked.contains(name)) missing.Questions.push_back(name + " is asked by nothing in the client");

    // An empty list proves nothing unless the client's hooks signed in where this test looks for them.
    EXPECT_GT(hooks, MinimumHooks) << "the client's hooks did not sign in on the thread that runs the world";
    EXPECT_TRUE(missing.Hooks.empty()) << "hooks left unbound:\n" << Lines(missing.Hooks);
    EXPECT_TRUE(missing.CloseRanks.empty()) << "windows that Esc cannot close:\n" << Lines(missing.CloseRanks);
    EXPECT_TRUE(missing.Commands.empty()) << "commands:\n" << Lines(missing.Commands);
    EXPECT_TRUE(missing.Questions.empty()) << "questions:\n" << Lines(missing.Questions);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The player's hand, and the NPC that the opening under way talks to.
struct Player {
    Hand Hand;
    EntityRef Npc;
    double Since = -1;
    /// The item that the server gave for the opening under way, and how far a set-up of several steps has come.
    uint16_t Item = 0;
    int Stage = 0;
    /// Where the avatar stood in the world at first, by the town's fountain.
    std::optional<glm::vec3> Home;
};

using PlayerStep = std::function<bool(ZqGameApp&, Player&)>;

/// How the player opens one window: a step, run each frame after the hand has played, that answers true once it
/// has queued the input that opens the window. `Before` sets up what the window needs of the world (a state of the
/// server, an item in the bag), ahead of each of the two openings; `again` tells the second.
struct Opening {
    CloseRank Rank;
    PlayerStep Open;
    /// The election result stands until the player has read it: Esc leaves it, its button and close-all close it.
    bool EscCloses = true;
    /// The presses of Esc that close it: the press that opens the menu beside a player also makes him the target,
    /// which stands above the menu on the Esc stack and goes first; a window that opens with a text field focused
    /// gives its first Esc to the field, which ends its edit.
    int EscPresses = 1;
    /// Whether the window carries a close button; the party window is closed by its key and Esc only.
    bool HasCloseButton = true;
    /// Run each frame after the hand has played, until it answers true.
    std::function<bool(ZqGameApp&, LocalServer&, Player&, bool again)> Before = {};
    /// The name of the button that closes the window, where it is not a close button (a box's Cancel).
    std::string Button = {};
};

/// A set-up that only tells the server something, before the first opening.
std::function<bool(ZqGameApp&, LocalServer&, Player&, bool)> Tell(std::vector<std::string> commands) {
    return [commands](ZqGameApp& app, LocalServer& server, Player&, bool again) {
        if (again) return true;
        for (std::string command : commands) {
            if (const size_t at = command.find("{zone}"); at != std::string::npos)
                command.replace(at, 6, std::to_string(app.Login()->Session.Base.ZoneIndex));
            server.Command(command);
        }
        return true;
    };
}

/// A key of the sample game's key map.
PlayerStep ByKey(Key key) {
    return [key](ZqGameApp&, Player& player) {
        player.Hand.Tap(key);
        return true;
    };
}

/// A press on a button of the HUD or of a window, once it is shown.
PlayerStep ByButton(std::function<const Element*(ZqGameApp&)> button) {
    return [button](ZqGameApp& app, Player& player) {
        const Element* shown = button(app);
        if (!shown || !shown->IsActive()) return false;
        player.Hand.Click([shown] { return shown; });
        return true;
    };
}

/// A click on the nearest NPC that offers the action, then on the action's button in his dialog; the click is given
/// again while his dialog stays shut. An NPC out of view is walked towards until he is in view.
PlayerStep ByNpc(NpcAction action) {
    return [action](ZqGameApp& app, Player& player) {
        LocalPlayer& avatar = *app.Local();
        if (!player.Npc) {
            // A Hero greets a newcomer with his quest briefing first: the service is asked of another NPC.
            player.Npc =
                NearestNpcWith(app, action, [](const StoreEntry& store) { return !ZqNpcMenu::IsHero(&store); });
            // The townsfolk stand round the fountain; from the far side of the ring some are out of sight.
            if (!player.Npc && player.Home && glm::distance(avatar.Pos, *player.Home) > 10 && !avatar.Moving())
                avatar.MoveTo(*player.Home);
            if (!player.Npc) return false;
            player.Since = -1;
        }
        if (!player.Hand.Steps.empty()) return false;
        if (PressDialogButton(app, player.Hand, player.Npc, MenuCode(*ZqTables::Store(player.Npc->StoreIndex), action)))
            return true;
        // A click that found someone else in front of him leads nowhere: it is given again after a while.
        if (player.Since >= 0 && app.App.Clock.Real - player.Since < 10) return false;
        if (const std::optional<Vec2> at = OnScreen(app, player.Npc)) {
            player.Hand.ClickPoint([at] { return at; });
            player.Since = app.App.Clock.Real;
        } else if (!avatar.Moving()) {
            avatar.MoveTo(player.Npc->Pos);
        }
        return false;
    };
}

/// The newest event of the kind in the event list: the race's ballot may still stand when its result comes.
GameEventPtr Newest(ZqGameApp& app, EventKind kind) {
    GameEventPtr newest;
    for (const GameEventPtr& event : app.App.Events.Items())
        if (event && event->Kind == kind) newest = event;
    return newest;
}

/// A click on the line of the event list that offers the event, then on its bubble's first button.
PlayerStep ByEventLine(EventKind kind) {
    return [kind](ZqGameApp& app, Player& player) {
        if (!player.Hand.Steps.empty()) return false;
        const HudEvents& events = *app.Hud->EventWin;
        const GameEventPtr event = Newest(app, kind);
        const int slot = event ? app.App.Events.SlotOf(event) : -1;
        if (slot < 0) return false;
        Element* bubble = events.EventBubble();
        if (bubble && events.BubbleEvent() == event) {
            Element* yes = bubble->FindDeep("yes");
            if (!yes) return false;
            player.Hand.Click([yes] { return yes; });
            return true;
        }
        // The icon flies in and blinks: the pointer comes back to it until its bubble opens.
        player.Hand.Steps.push_back([&app, kind, away = false](InputSystem& in) mutable {
            const HudEvents& shown = *app.Hud->EventWin;
            const GameEventPtr listed = Newest(app, kind);
            const int at = listed ? app.App.Events.SlotOf(listed) : -1;
            const Element* icon = at >= 0 ? shown.EventSlot(at) : nullptr;
            if (!icon || (shown.EventBubble() && shown.BubbleEvent() == listed)) return true;
            const Vec2 over = icon->ScreenRect().Center();
            in.MoveMouse(away ? over - Vec2(80, 0) : over);
            away = !away;
            return false;
        });
        return false;
    };
}

std::string Zone(ZqGameApp& app) {
    return std::to_string(app.Login()->Session.Base.ZoneIndex);
}

/// The item's slot in the bag, once the inventory and the item's bag are open; the hand opens them meanwhile.
const Element* ShownInBag(ZqGameApp& app, Player& player, const HeldItem& item) {
    ZqWindows& windows = *FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
    InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
    if (!inventory || !item || item->Storage != StorageCode::Bag || item->Slot < 0) return nullptr;
    if (!windows.InventoryVisible()) {
        player.Hand.Tap(Key::I);
        return nullptr;
    }
    // The inventory opens with the bags that were open when it closed: the item's bag may need its button.
    const int bag = item->Slot / Step3Model::BagSlots;
    if (!windows.BagVisible(bag)) {
        if (const Element* button = inventory->BagButtonRect(bag)) player.Hand.Click([button] { return button; });
        return nullptr;
    }
    const Element* slot = inventory->BagSlotRect(item->Slot);
    return slot && slot->IsActive() ? slot : nullptr;
}

/// A right press on the item in the bag; false until it is queued.
bool UseItem(ZqGameApp& app, Player& player, uint16_t serial) {
    const Element* slot = ShownInBag(app, player, app.Login()->Step3.Items.Find(serial));
    if (!slot) return false;
    player.Hand.Click([slot] { return slot; }, 1);
    return true;
}

/// Windows that open on an item used from the bag: the server gives the player one first.
Opening ByUsingItem(CloseRank rank, std::string code) {
    return {.Rank = rank,
            .Open = [](ZqGameApp& app, Player& player) { return UseItem(app, player, player.Item); },
            .Before =
                [code](ZqGameApp& app, LocalServer& server, Player& player, bool) {
                    player.Item = GivenSerial(server.Command("/player give " + Zone(app) + " " + code + " 1"));
                    return true;
                }};
}

/// The bag windows open from the inventory's bag buttons. The inventory opens with its first bag, whose button
/// then closes it and opens it again.
Opening BagOpening(CloseRank rank, int bag) {
    return {.Rank = rank, .Open = [bag](ZqGameApp& app, Player& player) {
                ZqWindows& windows = *FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                if (!windows.InventoryVisible()) {
                    player.Hand.Tap(Key::I);
                    return false;
                }
                const Element* button = inventory ? inventory->BagButtonRect(bag) : nullptr;
                if (!button || !button->IsActive()) return false;
                const bool shown = windows.BagVisible(bag);
                player.Hand.Click([button] { return button; });
                return !shown;
            }};
}

/// The player's bags made five: the server gives four bags, which the player uses from the first.
bool FiveBags(ZqGameApp& app, LocalServer& server, Player& player) {
    Step3Model& step3 = app.Login()->Step3;
    if (step3.BagNum >= ZqWindows::Bags) return true;
    // One bag at a time: the next is given once the server has taken the last.
    if (player.Stage == step3.BagNum + 1) return false;
    if (!player.Item || !step3.Items.Find(player.Item))
        player.Item = GivenSerial(server.Command("/player give " + Zone(app) + " ikbag00 1"));
    if (UseItem(app, player, player.Item)) player.Stage = step3.BagNum + 1;
    return false;
}

/// The player stands for archon at the race manager, and the vote opens with him on the ballot.
bool StandAndVote(ZqGameApp& app, LocalServer& server, Player& player, bool again) {
    ZqRaceManagerWindows* windows = FeatureOf<RaceManagerFeature>(*app.OfLogin()).RaceWindows();
    if (again) return true;
    switch (player.Stage) {
        case 0:
            // A candidate is of level 30 at least and pays the fee.
            server.Command("/gm as Marta lv 30");
            server.Command("/gm as Marta show me the money 10000001");
            player.Stage = 1;
            return false;
        case 1:
            if (ByNpc(NpcAction::RaceLeader)(app, player)) player.Stage = 2;
            return false;
        case 2:
            if (!windows || !windows->RegOpen()) return false;
            player.Hand.Click([windows] { return windows->RegRoot()->Find("register_button"); });
            player.Stage = 3;
            return false;
        case 3:
            if (windows->RegRowsShown != 1) return false;
            app.App.Close.CloseAll();
            player.Stage = 4;
            return false;
        default: server.Command("/election vote"); return true;
    }
}

/// Every window of the close registry, each the way the player opens it; `other` is a player of the same race
/// who stands in the town.
std::vector<Opening> Openings(const PlayedClient& other) {
    return {
        {.Rank = CloseRank::CharMenu,
         .Open =
             [&other](ZqGameApp& app, Player& player) {
                 // A press with Ctrl on another player of the race.
                 const EntityRef seen = app.Login()->Model.TryGet(ObjKind::Player, other.Session.AvatarSerial);
                 if (!seen || !OnScreen(app, seen)) return false;
                 player.Hand.ClickPoint([&app, seen] { return OnScreen(app, seen); }, Key::LeftCtrl);
                 return true;
             },
         .EscPresses = 2,
         .HasCloseButton = false},
        BagOpening(CloseRank::Bag1, 0),
        {.Rank = CloseRank::Bag2,
         .Open = BagOpening(CloseRank::Bag2, 1).Open,
         .Before = [](ZqGameApp& app, LocalServer& server, Player& player,
                      bool) { return FiveBags(app, server, player); }},
        BagOpening(CloseRank::Bag3, 2),
        BagOpening(CloseRank::Bag4, 3),
        BagOpening(CloseRank::Bag5, 4),
        {.Rank = CloseRank::Inventory, .Open = ByKey(Key::I)},
        {.Rank = CloseRank::Skill, .Open = ByKey(Key::S)},
        {.Rank = CloseRank::Force, .Open = ByKey(Key::F)},
        {.Rank = CloseRank::Shop, .Open = ByNpc(NpcAction::Shop)},
        {.Rank = CloseRank::Party, .Open = ByKey(Key::P), .HasCloseButton = false},
        {.Rank = CloseRank::Guild, .Open = ByKey(Key::G)},
        {.Rank = CloseRank::Options, .Open = ByKey(Key::O)},
        {.Rank = CloseRank::Map, .Open = ByKey(Key::M)},
        {.Rank = CloseRank::Npc,
         .Open =
             [](ZqGameApp& app, Player& player) {
                 player.Npc = NearestNpcWith(app, NpcAction::Shop);
                 if (!player.Npc) return false;
                 player.Hand.ClickPoint([&app, npc = player.Npc] { return OnScreen(app, npc); });
                 return true;
             }},
        {.Rank = CloseRank::CharInfo, .Open = ByKey(Key::C)},
        {.Rank = CloseRank::Macro, .Open = ByKey(Key::Y)},
        // The storage opens with its password field focused: the first Esc ends the edit, the second closes it.
        {.Rank = CloseRank::Trunk, .Open = ByNpc(NpcAction::TrunkCreate), .EscPresses = 2},
        ByUsingItem(CloseRank::Upgrade, "immmm04"),
        {.Rank = CloseRank::Journal, .Open = ByKey(Key::J)},
        {.Rank = CloseRank::MauTuning, .Open = ByNpc(NpcAction::UnitTuning)},
        {.Rank = CloseRank::MauDelivery, .Open = ByNpc(NpcAction::UnitDelivery)},
        {.Rank = CloseRank::Mail, .Open = ByKey(Key::K)},
        {.Rank = CloseRank::AuctionRegister, .Open = ByNpc(NpcAction::AuctionRegister)},
        {.Rank = CloseRank::AuctionBuy, .Open = ByNpc(NpcAction::AuctionBuy)},
        {.Rank = CloseRank::Exchange, .Open = ByNpc(NpcAction::Exchange)},
        {.Rank = CloseRank::OreProcessing, .Open = ByNpc(NpcAction::OreProcess)},
        {.Rank = CloseRank::PvpReward, .Open = ByNpc(NpcAction::KillPoint)},
        {.Rank = CloseRank::LeaderBoard, .Open = ByNpc(NpcAction::Rank)},
        {.Rank = CloseRank::RunForArchon,
         .Open = ByNpc(NpcAction::RaceLeader),
         // A candidate needs a PvP grade; the registration is open.
         .Before = Tell({"/pvp {zone} 5000 100000 3", "/election open"})},
        // The ballot closes by Esc, or by a vote or an abstention; it has no close button.
        {.Rank = CloseRank::ArchonElection,
         .Open = ByEventLine(EventKind::Race),
         .HasCloseButton = false,
         .Before = StandAndVote},
        {.Rank = CloseRank::ElectionResult,
         .Open = ByEventLine(EventKind::Race),
         .EscCloses = false,
         .Before = Tell({"/election close"}),
         .Button = "ok_button"},
        {.Rank = CloseRank::GuildRanking, .Open = ByNpc(NpcAction::GuildRank)},
        {.Rank = CloseRank::CircleZone, .Open = ByNpc(NpcAction::CircleZone)},
        // The name box opens with its field focused, as the storage does.
        {.Rank = CloseRank::GuildName,
         .Open = ByNpc(NpcAction::CreateGuild),
         .EscPresses = 2,
         // Only the leader of a party of eight founds a guild.
         .Before = Tell({"/party bots {zone} 7"}),
         .Button = "cancel_button"},
        {.Rank = CloseRank::DungeonGate, .Open = ByNpc(NpcAction::DungeonGate)},
        {.Rank = CloseRank::Buddy, .Open = ByKey(Key::B)},
        {.Rank = CloseRank::ItemCombine, .Open = ByNpc(NpcAction::ItemCombine)},
        ByUsingItem(CloseRank::ItemMake, "itmkw01"),
        ByUsingItem(CloseRank::Leon, "itmkl01"),
        {.Rank = CloseRank::Summoner, .Open = ByKey(Key::N)},
        {.Rank = CloseRank::CashShop,
         .Open = ByButton([](ZqGameApp& app) -> const Element* { return &app.Hud->Gauges->Bar->Rect("btn_shop"); })},
        {.Rank = CloseRank::BugReport, .Open = ByKey(Key::Insert)},
        {.Rank = CloseRank::ServerMenu, .Open = ByKey(Key::Home)},
    };
}

bool SignedIn(ZqGameApp& app, CloseRank wanted) {
    bool found = false;
    app.App.Close.Each([&](CloseRank rank, const Closable& closable) {
        if (rank == wanted && closable.IsOpen && closable.Close) found = true;
    });
    return found;
}

bool IsOpen(ZqGameApp& app, CloseRank wanted) {
    bool open = false;
    app.App.Close.Each([&](CloseRank rank, const Closable& closable) {
        if (rank == wanted && closable.IsOpen && closable.IsOpen()) open = true;
    });
    return open;
}

/// The close buttons shown on the HUD's canvas, in drawing order; the buttons of that name when one is given.
void CloseButtons(const Element& element, const std::string& name, std::vector<const Element*>& found) {
    if (!element.IsActive()) return;
    if (name.empty() ? element.Name == "close_button" || element.Name == "close" : element.Name == name)
        found.push_back(&element);
    for (size_t child = 0; child < element.ChildCount(); ++child)
        CloseButtons(element.Child(child), name, found);
}

std::vector<const Element*> CloseButtons(ZqGameApp& app, const std::string& name = {}) {
    std::vector<const Element*> found;
    if (app.Hud && app.Hud->Root()) CloseButtons(*app.Hud->Root(), name, found);
    return found;
}

/// A Rivo, whose animus list the animus key opens.
constexpr uint8_t RivoRaceSex = 2;

/// Windows that the pass does not yet open as the player does, each with the reason. The pass fails when one of them
/// opens after all, so that the list only shrinks.
const std::map<CloseRank, std::string> NotYet = {
    {CloseRank::DungeonBriefing,
     "shown only inside a dark hole, whose door stands in the first race's town alone, "
     "while the pass plays a Rivo for the animus list"},
};

/// Seconds of the client's clock that a window has to open after the input that opens it: the NPC windows wait for
/// the walk to their NPC and for the server's answer.
constexpr double OpenPatience = 30;
/// Seconds that a set-up of several steps may take: the road into a dark hole loads the dungeon's map.
constexpr double SetUpPatience = 120;
/// Seconds that a window has to close after the press that closes it.
constexpr double ClosePatience = 10;

/// Each window of the close registry, opened as the player opens it (by its key, a button, an NPC's menu or the event
/// list): Esc closes it, and so does its close button once it is opened anew. The windows made on the way join up as
/// the ones of the world did.
TEST(Wiring, EscAndTheCloseButtonCloseEachWindowThatThePlayerOpens) {
    LocalServer server;
    // A Rivo, whose animus list the animus key opens.
    PlayRoad road(server, "wiring2", "1280x720", {"-zqRace", "2"});
    Player player;
    const auto played = [&](ZqGameApp&) { return player.Hand.Frame(*CanvasSystem::Current().Input()); };
    // Another player of the race in the town, for the menu beside a character.
    PlayedClient other(server);
    other.EnterWorld("wiring2b", "pw", "Bobby", RivoRaceSex);
    const auto then = [&](std::string step, PlayRoad::Step run) -> PlayRoad& {
        return road.Then(std::move(step), SecondPlayer::Along(other, std::move(run)));
    };
    const std::vector<std::string> ranks = Enumerators(SourceRoot / "src/App/Registry/CloseRegistry.h", "CloseRank");
    std::vector<std::string> noEntry, notReady, notOpened, notClosed, noButton, notClosedByButton, closedByEsc, unbound;
    size_t hooks = 0;
    std::set<int> tried;
    // Whether the window of the row under way opened; the checks that follow need it open.
    bool opened = false;
    std::vector<const Element*> before;
    double since = -1;
    const std::vector<Opening> openings = Openings(other);
    // Whether a wait that began at its first call has run past its patience.
    const auto Late = [&](ZqGameApp& app) {
        if (since < 0) since = app.App.Clock.Real;
        return app.App.Clock.Real - since > ClosePatience;
    };
    for (const Opening& opening : openings) {
        tried.insert(int(opening.Rank));
        const std::string name = ranks.at(size_t(opening.Rank));
        // Queues the opening until it is given, then waits for the window; false when it did not open in time.
        const auto open = [&, opening](ZqGameApp& app, bool& done) {
            if (since < 0) since = app.App.Clock.Real;
            const bool late = app.App.Clock.Real - since > OpenPatience;
            if (!played(app) && !late) return false;
            if (!done && !late) {
                before = CloseButtons(app, opening.Button);
                done = opening.Open(app, player);
                if (done) since = app.App.Clock.Real;
                return false;
            }
            if (!IsOpen(app, opening.Rank) && !late) return false;
            if (late) player.Hand.Steps.clear();
            since = -1;
            return true;
        };
        // The set-up before an opening, played as the openings are.
        const auto ready = [&, opening, name](ZqGameApp& app, bool again) {
            if (since < 0) since = app.App.Clock.Real;
            const bool late = app.App.Clock.Real - since > SetUpPatience;
            if (!late && (!played(app) || (opening.Before && !opening.Before(app, server, player, again))))
                return false;
            if (late) {
                notReady.push_back(name);
                player.Hand.Steps.clear();
            }
            since = -1;
            player.Npc = nullptr;
            player.Stage = 0;
            return true;
        };
        then("ready for " + name, [&, ready](ZqGameApp& app) {
            if (!player.Home) player.Home = app.Local()->Pos;
            return ready(app, false);
        });
        then("open " + name, [&, open, done = false](ZqGameApp& app) mutable {
            if (!open(app, done)) return false;
            done = false;
            return true;
        });
        then("Esc on " + name, [&, opening, name](ZqGameApp& app) {
            opened = IsOpen(app, opening.Rank);
            if (!opened) {
                (SignedIn(app, opening.Rank) ? notOpened : noEntry).push_back(name);
                return true;
            }
            for (int press = 0; press < opening.EscPresses; ++press)
                player.Hand.Tap(Key::Escape);
            return true;
        });
        then("Esc pressed on " + name, played);
        then("closed " + name, [&, opening, name](ZqGameApp& app) {
            if (opened && opening.EscCloses && IsOpen(app, opening.Rank) && !Late(app)) return false;
            since = -1;
            if (opened && opening.EscCloses && IsOpen(app, opening.Rank)) notClosed.push_back(name);
            if (opened && !opening.EscCloses && !IsOpen(app, opening.Rank)) closedByEsc.push_back(name);
            // A window that Esc leaves open waits for its own button as it stands.
            if (opening.EscCloses) app.App.Close.CloseAll();
            player.Npc = nullptr;
            return true;
        });
        then("ready again for " + name, [&, opening, ready](ZqGameApp& app) {
            return !opened || !opening.HasCloseButton || !opening.EscCloses || ready(app, true);
        });
        then("opened again " + name, [&, opening, open, done = false](ZqGameApp& app) mutable {
            if (!opened || !opening.HasCloseButton || !opening.EscCloses) return true;
            if (!open(app, done)) return false;
            done = false;
            return true;
        });
        then("the close button of " + name, [&, opening, name](ZqGameApp& app) {
            if (!opened || !opening.HasCloseButton) return true;
            // The bug report builds itself again once its files are ready, which would take the button away.
            if (app.Bug.Flow().Preparing() && !Late(app)) return false;
            since = -1;
            std::vector<const Element*> shown = CloseButtons(app, opening.Button);
            std::erase_if(shown, [&](const Element* e) { return std::ranges::count(before, e) > 0; });
            if (!IsOpen(app, opening.Rank) || shown.empty()) {
                noButton.push_back(name);
                opened = false;
                return true;
            }
            // A window may come with others that are drawn after it (the inventory with its bags): the
            // first new button shown is its own.
            const Element* button = shown.front();
            player.Hand.Click([button] { return button; });
            return true;
        });
        then("the close button pressed on " + name, played);
        then("closed by its button " + name, [&, opening, name](ZqGameApp& app) {
            // A window may close a few frames after the press, on a busy machine more.
            if (opened && opening.HasCloseButton && IsOpen(app, opening.Rank) && !Late(app)) return false;
            since = -1;
            if (opened && opening.HasCloseButton && IsOpen(app, opening.Rank)) notClosedByButton.push_back(name);
            app.App.Close.CloseAll();
            player.Npc = nullptr;
            player.Stage = 0;
            return true;
        });
    }
    then("every window made", [&](ZqGameApp&) {
        unbound = HookRegistry::Current().Unbound();
        hooks = HookRegistry::Current().Count();
        return true;
    });
    ASSERT_EQ(road.Play(), "") << road.Log.Text();
    std::vector<std::string> untried, notYet;
    for (size_t rank = 0; rank < ranks.size(); ++rank)
        if (!tried.contains(int(rank)) && !NotYet.contains(CloseRank(rank))) untried.push_back(ranks[rank]);
    for (const auto& [rank, reason] : NotYet) {
        const std::string name = ranks.at(size_t(rank));
        const auto failed = std::ranges::find(notOpened, name);
        if (tried.contains(int(rank)) && failed == notOpened.end()) notYet.push_back(name + " opens now");
        if (failed != notOpened.end()) notOpened.erase(failed);
        std::printf("not yet: %s: %s\n", name.c_str(), reason.c_str());
    }
    EXPECT_TRUE(notYet.empty()) << "windows to take off the list of those not yet opened:\n" << Lines(notYet);
    EXPECT_TRUE(untried.empty()) << "windows that the pass does not open:\n" << Lines(untried);
    EXPECT_TRUE(noEntry.empty()) << "windows with no entry for Esc and close-all:\n" << Lines(noEntry);
    EXPECT_TRUE(notReady.empty()) << "windows whose set-up did not finish:\n" << Lines(notReady);
    EXPECT_TRUE(notOpened.empty()) << "windows that did not open:\n" << Lines(notOpened);
    EXPECT_TRUE(notClosed.empty()) << "windows that Esc left open:\n" << Lines(notClosed);
    EXPECT_TRUE(closedByEsc.empty()) << "windows that Esc closed though they wait to be read:\n" << Lines(closedByEsc);
    EXPECT_TRUE(noButton.empty()) << "windows that showed no close button:\n" << Lines(noButton);
    EXPECT_TRUE(notClosedByButton.empty()) << "windows that their close button left open:\n"
                                           << Lines(notClosedByButton);
    EXPECT_GT(hooks, MinimumHooks) << "the client's hooks did not sign in on the thread that runs the world";
    EXPECT_TRUE(unbound.empty()) << "hooks left unbound once the windows were made:\n" << Lines(unbound);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
