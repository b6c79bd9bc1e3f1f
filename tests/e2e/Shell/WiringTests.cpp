// The running client against the local server, checked for every connection that its owner must make: the hooks that
// a feature or window must fill, the windows that Esc closes, and the commands and questions that something provides
// and something uses.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Core/AppContext.h"
#include "App/Features/AuctionFeature.h"
#include "App/Features/BugReportFeature.h"
#include "App/Features/DungeonFeature.h"
#include "App/Features/FieldClass.h"
#include "App/Features/FieldMachine.h"
#include "App/Features/FieldMiner.h"
#include "App/Features/GuildBoardFeature.h"
#include "App/Features/GuildNpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/RaceManagerFeature.h"
#include "App/Features/TradeWindowFeature.h"
#include "Base/Hook.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Guild/ZqGuildBoard.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "Platform/Files.h"
#include "PlayRoad.h"
#include "RoadWalks.h"
#include "SecondPlayer.h"
#include "UI/Hud/HudChat.h"
#include "UI/Hud/HudEvents.h"
#include "UI/Hud/HudGauges.h"
#include "UI/Hud/HudRadar.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Auction/ZqAuctionWindows.h"
#include "UI/Windows/Dungeon/ZqDungeonGateWindow.h"
#include "UI/Windows/Dungeon/ZqMissionStateWin.h"
#include "UI/Windows/Field/ZqClassWindows.h"
#include "UI/Windows/Field/ZqMachineWindow.h"
#include "UI/Windows/Field/ZqMinerWindows.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "UI/Windows/Race/ZqRaceManagerWindows.h"
#include "UI/Windows/Trade/ZqTradeWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/World/ZqWorldView.h"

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

/// C++ text with its line and block comments taken out; a quoted text is kept whole, slashes and all.
std::string WithoutComments(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"' || c == '\'') {
            const size_t from = at;
            for (++at; at < text.size() && text[at] != c && text[at] != '\n'; ++at)
                if (text[at] == '\\') ++at;
            kept.append(text, from, at - from + 1);
        } else if (text.compare(at, 2, "//") == 0) {
            at = std::min(text.find('\n', at), text.size()) - 1;
        } else if (text.compare(at, 2, "/*") == 0) {
            at = std::min(text.find("*/", at + 2), text.size() - 2) + 1;
        } else {
            kept += c;
        }
    }
    return kept;
}

/// Whether a source under `src/` is the client's live code: the tours and the peer program that they start drive the
/// client from outside, so a command that only they run is not run by the client.
bool LiveClientCode(const std::filesystem::path& source) {
    const std::filesystem::path relative = source.lexically_relative(SourceRoot / "src");
    return *relative.begin() != "Tours" && relative != "peer.cpp";
}

/// The text of every source of the client's live code, without its comments: a comment that names a command neither
/// runs nor provides it.
std::string ClientSources() {
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourceRoot / "src")) {
        const auto extension = entry.path().extension();
        if (entry.is_regular_file() && (extension == ".cpp" || extension == ".h") && LiveClientCode(entry.path()))
            all += Files::ReadText(entry.path()) + "\n";
    }
    return WithoutComments(all);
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

/// What the running client had not joined up: the hooks at each stage of its run, and the rest once its world stood.
struct Missing {
    std::vector<std::pair<std::string, std::vector<std::string>>> Hooks;
    /// How many hooks had signed in at each stage, beside its unbound ones: none at all means they signed in elsewhere.
    std::vector<size_t> HookCounts;
    std::vector<std::string> CloseRanks;
    std::vector<std::string> Commands;
    std::vector<std::string> Questions;
};

std::string Lines(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += "  " + name + "\n";
    return text;
}

/// The stages of a run at which every hook made so far must be bound, in the order the run reaches them: the
/// controller started, the login's features made, the map's features made, and the world a little after it stands.
const std::vector<std::string> Stages = {"start-up", "login", "map entry", "world"};

TEST(Wiring, TheWorldOfTheRealClientHasEveryRequiredConnectionMade) {
    LocalServer server;
    PlayRoad road(server, "wiring1", "1024x640");
    Missing missing;
    const std::vector<std::string> ranks = Enumerators(SourceRoot / "src/App/Registry/CloseRegistry.h", "CloseRank");
    const std::vector<std::string> commands = Enumerators(SourceRoot / "src/App/Registry/Names.h", "Command");
    const std::vector<std::string> questions = Enumerators(SourceRoot / "src/App/Registry/Names.h", "Query");
    ASSERT_EQ(ranks.size(), 46u) << "the close registry's ranks as the header gives them";
    ASSERT_GT(commands.size(), 40u);
    ASSERT_GT(questions.size(), 10u);
    const auto stage = [&](const std::string& name) {
        if (std::ranges::find(missing.Hooks, name, &decltype(missing.Hooks)::value_type::first) ==
            missing.Hooks.end()) {
            missing.Hooks.emplace_back(name, HookRegistry::Current().Unbound());
            missing.HookCounts.push_back(HookRegistry::Current().Count());
        }
    };
    // The hooks that live before the client starts (those made as the program started) are not the client's: each
    // stage must count more than these.
    const size_t before = HookRegistry::Current().Count();
    // The shell's own start-up has run as the controller starts, and the login and map features bind what they make
    // within the frame that makes them.
    road.Started = [&](ZqGameApp&) { stage("start-up"); };
    road.EveryFrame = [&](ZqGameApp& app) {
        if (app.OfLogin()) stage("login");
        if (app.OfMap()) stage("map entry");
    };
    int frames = 0;
    road.Then("the world runs a little, and each connection is looked at", [&](ZqGameApp& app) {
        // Features that join up on the first frames of the world (the HUD's binding, the windows made on first use
        // of the world) have had their turn.
        if (++frames < 30) return false;
        stage("world");
        // The map's air and light come from its entry in the game's own map_env.json.
        EXPECT_TRUE(app.World()->Map.Environment().Settings().HasFog) << "the map's entry of map_env.json is found";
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

    std::vector<std::string> reached;
    for (size_t at = 0; at < missing.Hooks.size(); ++at) {
        const auto& [name, unbound] = missing.Hooks[at];
        reached.push_back(name);
        EXPECT_GT(missing.HookCounts[at], before)
            << "no hook of the client had signed in on the run's thread at " << name;
        EXPECT_TRUE(unbound.empty()) << "hooks left unbound at " << name << ":\n" << Lines(unbound);
    }
    EXPECT_EQ(reached, Stages) << "the stages of the run that were looked at";
    EXPECT_TRUE(missing.CloseRanks.empty()) << "windows that Esc cannot close:\n" << Lines(missing.CloseRanks);
    EXPECT_TRUE(missing.Commands.empty()) << "commands:\n" << Lines(missing.Commands);
    EXPECT_TRUE(missing.Questions.empty()) << "questions:\n" << Lines(missing.Questions);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// Each command is run, and each question asked, somewhere in the client's live code other than where it signs in;
/// the running client above provides each one.
TEST(Wiring, EveryCommandAndQuestionIsUsedByTheClientItself) {
    const std::vector<std::string> commands = Enumerators(SourceRoot / "src/App/Registry/Names.h", "Command");
    const std::vector<std::string> questions = Enumerators(SourceRoot / "src/App/Registry/Names.h", "Query");
    ASSERT_GT(commands.size(), 40u);
    ASSERT_GT(questions.size(), 10u);
    const std::string sources = ClientSources();
    ASSERT_NE(sources.find("Command::"), std::string::npos) << "the client's sources were read";
    const std::set<std::string> run = UsedBesidesSigningIn(sources, "Command");
    const std::set<std::string> asked = UsedBesidesSigningIn(sources, "Query");
    std::vector<std::string> unused;
    for (const std::string& name : commands)
        if (!run.contains(name)) unused.push_back("Command::" + name + " is run by nothing in the client");
    for (const std::string& name : questions)
        if (!asked.contains(name)) unused.push_back("Query::" + name + " is asked by nothing in the client");
    EXPECT_TRUE(unused.empty()) << Lines(unused);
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
    /// Whether the opening under way is the second, which the close button answers.
    bool Again = false;
    /// The map that a set-up walks away from, through a door.
    int LeftMap = -1;
};

using PlayerStep = std::function<bool(ZqGameApp&, Player&)>;
/// The node of a window while it is shown, null otherwise.
using WindowNode = std::function<const Element*(ZqGameApp&)>;

/// The shown elements under `element` whose name passes `wanted`, in drawing order.
void ShownNamed(const Element& element, const std::function<bool(const std::string&)>& wanted,
                std::vector<const Element*>& found) {
    if (!element.IsActive()) return;
    if (wanted(element.Name)) found.push_back(&element);
    for (size_t child = 0; child < element.ChildCount(); ++child)
        ShownNamed(element.Child(child), wanted, found);
}

/// A window's node on the HUD by the name of its class, while it is the only node of that name shown: a name that
/// two shown nodes carry tells neither.
WindowNode Named(std::string name) {
    return [name](ZqGameApp& app) -> const Element* {
        std::vector<const Element*> found;
        if (app.Hud && app.Hud->Root())
            ShownNamed(*app.Hud->Root(), [&](const std::string& shown) { return shown == name; }, found);
        return found.size() == 1 ? found.front() : nullptr;
    };
}

/// A play window's frame, of those the inventory key and its neighbours open.
WindowNode PlayFrame(ZqWindows::Kind kind) {
    return [kind](ZqGameApp& app) -> const Element* {
        const ZqUiWindow* frame = FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->Of(kind);
        return frame ? &frame->Root : nullptr;
    };
}

/// How the player opens one window: a step, run each frame after the hand has played, that answers true once it
/// has queued the input that opens the window. `Before` sets up what the window needs of the world (a state of the
/// server, an item in the bag), ahead of each of the two openings; `again` tells the second.
struct Opening {
    /// The window's entry in the Esc registry; none for a window that the registry does not hold, which only its
    /// close button closes.
    std::optional<CloseRank> Rank;
    PlayerStep Open;
    /// The window's own node, in which its close button is looked for: the button of a window that opens beside it
    /// (the inventory's beside the shop's) does not count.
    WindowNode Window = {};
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
    /// For a window outside the registry: its name, and whether it is shown. A window of the registry that another
    /// window of its rank has been opened for takes a name here too.
    std::string Outside = {};
    std::function<bool(ZqGameApp&)> Shown = {};
    /// The entry of an NPC's menu that opens the window, when an NPC opens it.
    std::optional<NpcAction> Npc = {};
    /// Whether the window's feature took the close for what it is, beyond the window's being hidden: a window
    /// outside the registry answers to its feature alone.
    std::function<bool(ZqGameApp&)> Seen = {};
    /// What takes the window away when its own button did not, so that it stands over none of the windows after it:
    /// a window outside the registry has no other close.
    std::function<void(ZqGameApp&)> Undo = {};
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

/// A window outside the Esc registry, which only its own button closes: `shown` tells whether it stands open, and
/// `seen` whether its feature took the close.
Opening Outside(std::string name, PlayerStep open, WindowNode window, std::function<bool(ZqGameApp&)> shown,
                std::function<bool(ZqGameApp&)> seen) {
    return {.Open = std::move(open),
            .Window = std::move(window),
            .EscCloses = false,
            .EscPresses = 0,
            .Outside = std::move(name),
            .Shown = std::move(shown),
            .Seen = std::move(seen)};
}

/// A key of the sample game's key map.
PlayerStep ByKey(Key key) {
    return [key](ZqGameApp&, Player& player) {
        player.Hand.Tap(key);
        return true;
    };
}

/// A window that its key opens.
Opening OnKey(CloseRank rank, Key key, WindowNode window) {
    return {.Rank = rank, .Open = ByKey(key), .Window = std::move(window)};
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

/// A window outside the Esc registry that an entry of an NPC's menu opens.
Opening OutsideAtNpc(std::string name, NpcAction action, WindowNode window, std::function<bool(ZqGameApp&)> shown,
                     std::function<bool(ZqGameApp&)> seen) {
    Opening opening = Outside(std::move(name), ByNpc(action), std::move(window), std::move(shown), std::move(seen));
    opening.Npc = action;
    return opening;
}

/// A window that an NPC's menu opens, known by its class's name.
Opening AtNpc(CloseRank rank, NpcAction action, std::string window) {
    return {.Rank = rank, .Open = ByNpc(action), .Window = Named(std::move(window)), .Npc = action};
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
Opening ByUsingItem(CloseRank rank, std::string code, std::string window) {
    return {.Rank = rank,
            .Open = [](ZqGameApp& app, Player& player) { return UseItem(app, player, player.Item); },
            .Window = Named(std::move(window)),
            .Before =
                [code](ZqGameApp& app, LocalServer& server, Player& player, bool) {
                    player.Item = GivenSerial(server.Command("/player give " + Zone(app) + " " + code + " 1"));
                    return true;
                }};
}

/// The bag windows open from the inventory's bag buttons. The inventory opens with its first bag, whose button
/// then closes it and opens it again.
Opening BagOpening(CloseRank rank, int bag) {
    return {.Rank = rank,
            .Open =
                [bag](ZqGameApp& app, Player& player) {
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
                },
            // The bags share their class's name: each is known by its place among them.
            .Window = [bag](ZqGameApp& app) -> const Element* {
                const ZqUiWindow* frame = FeatureOf<PlayWindows>(*app.OfLogin()).Windows()->Bag(bag);
                return frame ? &frame->Root : nullptr;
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

/// The other player asks for a trade, and the player takes it from the event list; its close calls the trade off on
/// both sides.
Opening TheTrade(PlayedClient& other) {
    const auto window = [](ZqGameApp& app) { return FeatureOf<TradeWindowFeature>(*app.OfLogin()).Window(); };
    Opening opening = Outside(
        "the trade window", ByEventLine(EventKind::Trade),
        [window](ZqGameApp& app) -> const Element* { return window(app) ? &window(app)->Frame().Root : nullptr; },
        [window](ZqGameApp& app) { return window(app) && window(app)->TradeVisible(); },
        [&other](ZqGameApp& app) { return !app.Login()->Step4.Trade.Trading && !other.Exchange.Trade.Trading; });
    opening.Before = [&other](ZqGameApp& app, LocalServer&, Player&, bool) {
        const ZqSession& session = app.Login()->Session;
        return other.Exchange.Trade.AskTrade(session.Base.ZoneIndex, session.AvatarSerial, "Marta", false);
    };
    opening.Undo = [&other](ZqGameApp&) { other.Exchange.Trade.CancelTrade(); };
    return opening;
}

/// Every window of the close registry, each the way the player opens it; `other` is a player of the same race
/// who stands in the town.
std::vector<Opening> Openings(PlayedClient& other) {
    return {
        // The other player asks for a trade, and the player takes it from the event list.
        // The radar stands open at first: its key opens it once its close button has folded it.
        Outside(
            "the radar",
            [](ZqGameApp& app, Player& player) {
                if (app.Hud->Radar->RadarCollapsed()) player.Hand.Tap(Key::R);
                return true;
            },
            [](ZqGameApp& app) -> const Element* { return &app.Hud->Radar->Radar->Root; },
            [](ZqGameApp& app) { return !app.Hud->Radar->RadarCollapsed(); },
            [](ZqGameApp& app) { return app.Hud->Radar->RadarCollapsed(); }),
        Outside(
            "the chat window",
            [](ZqGameApp& app, Player& player) {
                if (!app.Hud->Chat->ChatOpen) player.Hand.Tap(Key::T);
                return true;
            },
            [](ZqGameApp& app) -> const Element* { return &app.Hud->Chat->Window->Root; },
            [](ZqGameApp& app) { return app.Hud->Chat->ChatOpen; },
            [](ZqGameApp& app) { return !app.Hud->Chat->ChatOpen; }),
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
         .Window = BagOpening(CloseRank::Bag2, 1).Window,
         .Before = [](ZqGameApp& app, LocalServer& server, Player& player,
                      bool) { return FiveBags(app, server, player); }},
        BagOpening(CloseRank::Bag3, 2),
        BagOpening(CloseRank::Bag4, 3),
        BagOpening(CloseRank::Bag5, 4),
        OnKey(CloseRank::Inventory, Key::I, PlayFrame(ZqWindows::Kind::Inventory)),
        OnKey(CloseRank::Skill, Key::S, PlayFrame(ZqWindows::Kind::Skill)),
        OnKey(CloseRank::Force, Key::F, PlayFrame(ZqWindows::Kind::Force)),
        {.Rank = CloseRank::Shop,
         .Open = ByNpc(NpcAction::Shop),
         .Window = PlayFrame(ZqWindows::Kind::Shop),
         .Npc = NpcAction::Shop},
        {.Rank = CloseRank::Party, .Open = ByKey(Key::P), .HasCloseButton = false},
        OnKey(CloseRank::Guild, Key::G, PlayFrame(ZqWindows::Kind::Guild)),
        OnKey(CloseRank::Options, Key::O, Named("CGUIOptionWindow")),
        OnKey(CloseRank::Map, Key::M, Named("CGUIMiniMapWindow")),
        {.Rank = CloseRank::Npc,
         .Open =
             [](ZqGameApp& app, Player& player) {
                 player.Npc = NearestNpcWith(app, NpcAction::Shop);
                 if (!player.Npc) return false;
                 player.Hand.ClickPoint([&app, npc = player.Npc] { return OnScreen(app, npc); });
                 return true;
             },
         .Window = Named("CGUINpcSelectWindow")},
        OnKey(CloseRank::CharInfo, Key::C, Named("CGUICharInfoWindow")),
        OnKey(CloseRank::Macro, Key::Y, Named("CGUIMacroWindow")),
        // The storage opens with its password field focused: the first Esc ends the edit, the second closes it.
        {.Rank = CloseRank::Trunk,
         .Open = ByNpc(NpcAction::TrunkCreate),
         .Window = Named("CGUITrunkWindow"),
         .EscPresses = 2,
         .Npc = NpcAction::TrunkCreate},
        ByUsingItem(CloseRank::Upgrade, "immmm04", "CGUIItemUpgradeWindow"),
        OnKey(CloseRank::Journal, Key::J, Named("CGUIJournalWindow")),
        AtNpc(CloseRank::MauTuning, NpcAction::UnitTuning, "CGUIUnitTuningWindow"),
        AtNpc(CloseRank::MauDelivery, NpcAction::UnitDelivery, "CGUIUnitStoreWindow"),
        OnKey(CloseRank::Mail, Key::K, Named("CGUIPostListWindow")),
        AtNpc(CloseRank::AuctionRegister, NpcAction::AuctionRegister, "CGUIVendingItemWindow"),
        AtNpc(CloseRank::AuctionBuy, NpcAction::AuctionBuy, "CGUIVendingMachineWindow"),
        AtNpc(CloseRank::Exchange, NpcAction::Exchange, "CGUIExchangeWindow"),
        AtNpc(CloseRank::OreProcessing, NpcAction::OreProcess, "CGUIOreProcWindow"),
        AtNpc(CloseRank::PvpReward, NpcAction::KillPoint, "CGUIPvPRewardWindow"),
        AtNpc(CloseRank::LeaderBoard, NpcAction::Rank, "CGUIRankingWindow"),
        {.Rank = CloseRank::RunForArchon,
         .Open = ByNpc(NpcAction::RaceLeader),
         .Window = Named("CGUIPatriarchRegWindow"),
         // A candidate needs a PvP grade; the registration is open.
         .Before = Tell({"/pvp {zone} 5000 100000 3", "/election open"}),
         .Npc = NpcAction::RaceLeader},
        // The ballot closes by Esc, or by a vote or an abstention; it has no close button.
        {.Rank = CloseRank::ArchonElection,
         .Open = ByEventLine(EventKind::Race),
         .HasCloseButton = false,
         .Before = StandAndVote},
        {.Rank = CloseRank::ElectionResult,
         .Open = ByEventLine(EventKind::Race),
         .Window = Named("CGUIPatriarchResultWindow"),
         .EscCloses = false,
         .Before = Tell({"/election close"}),
         .Button = "ok_button"},
        AtNpc(CloseRank::GuildRanking, NpcAction::GuildRank, "CGUIGuildRankingWindow"),
        AtNpc(CloseRank::CircleZone, NpcAction::CircleZone, "CGUIGuildNpcWindow"),
        // The name box opens with its field focused, as the storage does.
        {.Rank = CloseRank::GuildName,
         .Open = ByNpc(NpcAction::CreateGuild),
         .Window = Named("GuildNameInput"),
         .EscPresses = 2,
         // Only the leader of a party of eight founds a guild.
         .Before = Tell({"/party bots {zone} 7"}),
         .Button = "cancel_button",
         .Npc = NpcAction::CreateGuild},
        AtNpc(CloseRank::DungeonGate, NpcAction::DungeonGate, "CGUIDungeonGateWindow"),
        OnKey(CloseRank::Buddy, Key::B, Named("CGUIBuddyWindow")),
        AtNpc(CloseRank::ItemCombine, NpcAction::ItemCombine, "CGUIItemCombineWindow"),
        ByUsingItem(CloseRank::ItemMake, "itmkw01", "CGUIItemMakeWindow"),
        ByUsingItem(CloseRank::Leon, "itmkl01", "CGUILeonCombineWindow"),
        OnKey(CloseRank::Summoner, Key::N, Named("CGUIRecallWindow")),
        {.Rank = CloseRank::CashShop,
         .Open = ByButton([](ZqGameApp& app) -> const Element* { return &app.Hud->Gauges->Bar->Rect("btn_shop"); }),
         .Window = Named("ZqCashShopPanel")},
        OnKey(CloseRank::BugReport, Key::Insert, Named("ZqBugReportWindow")),
        OnKey(CloseRank::ServerMenu, Key::Home, Named("ZqServerMenuWindow")),
        // Last, since a trade that its button left open would stand over every window after it.
        TheTrade(other),
    };
}

/// The player's key to a dark hole, of those in his bag.
HeldItem DungeonKey(ZqGameApp& app) {
    return app.Login()->Step3.Items.FindIf(
        [](const InvItem& item) { return int(item.Table) == DungeonFeature::KeyTableA; });
}

/// The player takes a key to a dark hole from his bag to the gatekeeper's gate, opens the hole with the gate's
/// button and walks into the dungeon's door in the town, which leads into the dungeon's map.
bool IntoADarkHole(ZqGameApp& app, LocalServer& server, Player& player, bool again) {
    if (again) return true;
    DungeonFeature& gate = FeatureOf<DungeonFeature>(*app.OfLogin());
    ZqWindows& windows = *FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
    switch (player.Stage) {
        case 0:
            server.Command("/player give " + Zone(app) + " idgky01 1");
            player.Stage = 1;
            return false;
        case 1:
            if (DungeonKey(app) && ByNpc(NpcAction::DungeonGate)(app, player)) player.Stage = 2;
            return false;
        case 2: {
            // Picked up from the bag.
            if (!gate.GateOpen()) return false;
            const Element* slot = ShownInBag(app, player, DungeonKey(app));
            if (!slot) return false;
            player.Hand.Click([slot] { return slot; });
            player.Stage = 3;
            return false;
        }
        case 3:
            // And put down on the gate's slot.
            if (!windows.Holding() || !gate.Window()) return false;
            player.Hand.Click(
                [&gate]() -> const Element* { return gate.Window() ? &gate.Window()->KeySlot() : nullptr; });
            player.Stage = 4;
            return false;
        case 4:
            if (!DungeonKey(app) || gate.GateKey() != DungeonKey(app)->Serial) return false;
            player.Hand.Click(
                [&gate]() -> const Element* { return gate.Window() ? &gate.Window()->OpenButton() : nullptr; });
            player.Stage = 5;
            return false;
        case 5:
            if (gate.HoleIndex == DungeonFeature::NoHole) return false;
            app.App.Close.CloseAll();
            player.LeftMap = app.Session()->Base.MapIndex;
            player.Stage = 6;
            return false;
        case 6:
        case 7:
            // The walk to the door; an avatar that stops short of it goes round by the fountain and tries again.
            if (app.Session()->Base.MapIndex != player.LeftMap) {
                player.Stage = 8;
            } else if (!app.Local()->Moving()) {
                const PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                for (const ZqPortal& portal : portals.Portals) {
                    const std::optional<glm::vec3> centre = portals.PortalCentre(portal.Index);
                    if (!portal.Code.starts_with("dp_bd") || !centre) continue;
                    app.Local()->MoveTo(player.Stage == 7 && player.Home ? *player.Home : *centre);
                    player.Stage = player.Stage == 6 ? 7 : 6;
                    break;
                }
            }
            return false;
        default: {
            // Inside once the dungeon's map stands around the avatar, and the mission's start banner has come and
            // gone: the mission, told at the entry, opens the briefing, and the banner's end opens it again.
            const ZqMissionStateWin* mission = gate.MissionWin();
            return app.Session()->Base.MapIndex != player.LeftMap && app.MapReady() &&
                   app.Session()->State == SessionState::InWorld &&
                   app.Session()->MapInMode == DungeonFeature::DungeonMapIn && mission && mission->BannersShown > 0 &&
                   mission->Banner() == -1;
        }
    }
}

/// The newest message box while it stands open, or null.
const Element* OpenBox(ZqGameApp&) {
    const std::shared_ptr<ZqUiKit::MessageBox>& box = ZqUiKit::LastMessage;
    return box && box->Open() ? box->Root.Get() : nullptr;
}

ZqGuildNpc* RoomModel(ZqGameApp& app) {
    return FeatureOf<GuildNpcFeature>(*app.OfLogin()).GuildNpc();
}

/// The player leads a party of eight and founds a guild through the guild manager's name box; the guild then has the
/// grade and the money in its bank that a room needs.
bool FoundAGuild(ZqGameApp& app, LocalServer& server, Player& player, bool again) {
    if (again) return true;
    GuildNpcFeature& guild = FeatureOf<GuildNpcFeature>(*app.OfLogin());
    ZqGuildNpcWindows* windows = guild.GuildWindows();
    switch (player.Stage) {
        case 0:
            // The guild of an earlier box stands.
            if (FeatureOf<GuildBoardFeature>(*app.OfLogin()).GuildBoard.State == 5) {
                player.Stage = 4;
                return false;
            }
            server.Command("/party bots " + Zone(app) + " 7");
            player.Stage = 1;
            return false;
        case 1:
            if (guild.PartyMembersWithMe() == 8 && ByNpc(NpcAction::CreateGuild)(app, player)) player.Stage = 2;
            return false;
        case 2:
            if (!windows || !windows->InputOpen()) return false;
            player.Hand.Click(
                [windows] { return windows->InputRoot() ? windows->InputRoot()->Find("name_field") : nullptr; });
            player.Hand.Steps.push_back([](InputSystem& input) { return input.Type("Wolves"), true; });
            player.Hand.Wait(2);
            player.Hand.Click(
                [windows] { return windows->InputRoot() ? windows->InputRoot()->Find("ok_button") : nullptr; });
            player.Stage = 3;
            return false;
        case 3:
            if (FeatureOf<GuildBoardFeature>(*app.OfLogin()).GuildBoard.State != 5) return false;
            server.Command("/guild bank Wolves 5000000 0");
            server.Command("/guild grade Wolves 2");
            player.Stage = 4;
            return false;
        default: {
            const ZqGuildNpc* room = RoomModel(app);
            return room && room->OwnGrade == 2 && room->OwnRizazi >= 5e6;
        }
    }
}

/// The guild manager's room entry: the offer of a room, and with `answers` OK pressed that many times on the boxes
/// that follow it, the cost and then, once the room is rented, the question whether to enter it.
PlayerStep ToTheGuildRoom(int answers) {
    return [answers](ZqGameApp& app, Player& player) {
        if (player.Stage == 0) {
            if (ByNpc(NpcAction::GuildRoom)(app, player)) player.Stage = 1;
            return false;
        }
        if (!player.Hand.Steps.empty() || !BoxOk()) return false;
        if (player.Stage > answers) return true;
        // Each box goes at its OK, and the next comes with the answer of the one before.
        const Element* ok = BoxOk();
        player.Hand.Click([ok] { return ok; });
        player.Hand.Wait(2);
        ++player.Stage;
        return false;
    };
}

/// A box of the guild room's, which its Cancel closes; the room model tells which box it is.
Opening GuildRoomBox(std::string name, int answers, std::function<bool(const ZqGuildNpc&)> which,
                     std::function<bool(const ZqGuildNpc&)> seen) {
    Opening opening = Outside(
        std::move(name), ToTheGuildRoom(answers), OpenBox,
        [which](ZqGameApp& app) {
            const ZqGuildNpc* room = RoomModel(app);
            return room && OpenBox(app) && !room->RoomWaiting && which(*room);
        },
        [seen](ZqGameApp& app) {
            const ZqGuildNpc* room = RoomModel(app);
            return room && !OpenBox(app) && seen(*room);
        });
    opening.Npc = NpcAction::GuildRoom;
    opening.Before = FoundAGuild;
    opening.Button = "cancel_button";
    return opening;
}

/// The class NPC's promotion to the first next class that offers a reward, up to the reward window with its first
/// reward picked, which its OK then takes.
bool ToAClassReward(ZqGameApp& app, Player& player) {
    FieldClass& field = FeatureOf<FieldClass>(*app.OfLogin());
    ZqClassWindows* windows = field.Windows();
    if (!player.Hand.Steps.empty()) return false;
    int rewarded = -1;
    if (windows)
        for (size_t k = 0; k < windows->ClassList().size() && rewarded < 0; ++k)
            if (field.Change.OffersReward(*windows->ClassList()[k])) rewarded = int(k);
    switch (player.Stage) {
        case 0:
            if (ByNpc(NpcAction::ClassChange)(app, player)) player.Stage = 1;
            return false;
        case 1:
            if (!windows || !windows->ClassVisible() || rewarded < 0) return false;
            player.Hand.Click([windows, rewarded] { return windows->ClassCellAt(rewarded); });
            player.Stage = 2;
            return false;
        case 2:
            if (windows->ClassSelected() != rewarded) return false;
            player.Hand.Click([windows] { return windows->ClassOkButton(); });
            player.Stage = 3;
            return false;
        case 3:
            // The promotion is asked once more.
            if (!BoxOk()) return false;
            player.Hand.Click([] { return BoxOk(); });
            player.Stage = 4;
            return false;
        case 4:
            if (!windows->RewardVisible()) return false;
            player.Hand.Click([windows] { return windows->RewardSlot(0); });
            player.Stage = 5;
            return false;
        default: return windows->RewardSelected() == 0;
    }
}

/// The miners' ore storage at the mine foreman. The first visit offers the storage for its price, which the player
/// takes.
Opening TheOreStorage() {
    const auto window = [](ZqGameApp& app) { return FeatureOf<FieldMiner>(*app.OfLogin()).StorageWindow(); };
    Opening opening = Outside(
        "the miners' ore storage",
        [](ZqGameApp& app, Player& player) {
            const FieldMiner& miner = FeatureOf<FieldMiner>(*app.OfLogin());
            if (player.Stage == 0) {
                if (ByNpc(NpcAction::MachineStorage)(app, player)) player.Stage = 1;
                return miner.Miners.HasBox && player.Stage == 1;
            }
            if (!player.Hand.Steps.empty() || !BoxOk()) return miner.StorageShown;
            player.Hand.Click([] { return BoxOk(); });
            return true;
        },
        [window](ZqGameApp& app) -> const Element* { return window(app) ? window(app)->Root() : nullptr; },
        [window](ZqGameApp& app) { return window(app) && window(app)->Visible(); },
        [](ZqGameApp& app) { return !FeatureOf<FieldMiner>(*app.OfLogin()).StorageShown; });
    opening.Npc = NpcAction::MachineStorage;
    opening.Before = Tell({"/gm as Delia show me the gold 1000"});
    return opening;
}

/// The reward window of a promotion, whose only button, its OK, takes the reward picked.
Opening TheClassReward() {
    Opening opening = Outside(
        "the class reward window", ToAClassReward, Named("CGUIQuestRewardWindow"),
        [](ZqGameApp& app) {
            const ZqClassWindows* windows = FeatureOf<FieldClass>(*app.OfLogin()).Windows();
            return windows && windows->RewardVisible();
        },
        [](ZqGameApp& app) { return FeatureOf<FieldClass>(*app.OfLogin()).RewardsShown.empty(); });
    opening.Button = "btn_ok";
    return opening;
}

/// The windows that a character of the first race opens: those inside a dark hole, whose door stands in that race's
/// town alone, the classic cash shop, which this road's client shows instead of the panel, and the windows that the
/// town's NPCs open outside the Esc registry, which their own buttons close: the class window and the reward window of
/// a promotion, the auction's tax rate, the mining machine, the miners' ore storage and the guild room's boxes.
std::vector<Opening> FirstRaceOpenings() {
    return {
        // "Where to?" of a portal walked into; first, so that the walks to the NPCs after it lead her out again.
        {.Rank = CloseRank::MapMove,
         .Open = [](ZqGameApp& app, Player&) { return WalkIntoPortal(app) != nullptr; },
         .HasCloseButton = false},
        OutsideAtNpc(
            "the class window", NpcAction::ClassChange, Named("CGUIClassChangeWindow"),
            [](ZqGameApp& app) {
                const ZqClassWindows* windows = FeatureOf<FieldClass>(*app.OfLogin()).Windows();
                return windows && windows->ClassVisible();
            },
            [](ZqGameApp& app) { return FeatureOf<FieldClass>(*app.OfLogin()).Offered.empty(); }),
        // The reward window has no button but its OK, which takes the reward picked and asks once more.
        TheClassReward(),
        OutsideAtNpc(
            "the tax rate window", NpcAction::TaxRate,
            [](ZqGameApp& app) -> const Element* {
                const ZqAuctionWindows* windows = FeatureOf<AuctionFeature>(*app.OfLogin()).Windows();
                return windows ? windows->TaxRoot() : nullptr;
            },
            [](ZqGameApp& app) {
                const ZqAuctionWindows* windows = FeatureOf<AuctionFeature>(*app.OfLogin()).Windows();
                return windows && windows->TaxOpen();
            },
            [](ZqGameApp& app) {
                const AuctionFeature& auction = FeatureOf<AuctionFeature>(*app.OfLogin());
                return !auction.TaxShow && auction.Windows() && !auction.Windows()->TaxOpen();
            }),
        // The next visit asks the server afresh.
        OutsideAtNpc(
            "the mining machine window", NpcAction::MachineManage,
            [](ZqGameApp& app) -> const Element* {
                const ZqMachineWindow* window = FeatureOf<FieldMachine>(*app.OfLogin()).Window();
                return window ? window->Root() : nullptr;
            },
            [](ZqGameApp& app) {
                const ZqMachineWindow* window = FeatureOf<FieldMachine>(*app.OfLogin()).Window();
                return window && window->Visible();
            },
            [](ZqGameApp& app) {
                const FieldMachine& machine = FeatureOf<FieldMachine>(*app.OfLogin());
                return !machine.Shown && !machine.Machine.Info;
            }),
        TheOreStorage(),
        // The offer of a room names its price; Cancel leaves it unrented.
        GuildRoomBox(
            "the guild room's offer", 0,
            [](const ZqGuildNpc& room) {
                return room.RoomType == ZqGuildNpc::NoRoom && room.RoomPending == ZqGuildNpc::NoRoom;
            },
            [](const ZqGuildNpc& room) {
                return room.RoomType == ZqGuildNpc::NoRoom && room.RoomPending == ZqGuildNpc::NoRoom;
            }),
        // The cost asks once more; Cancel forgets the room chosen.
        GuildRoomBox(
            "the guild room's cost", 1, [](const ZqGuildNpc& room) { return room.RoomPending != ZqGuildNpc::NoRoom; },
            [](const ZqGuildNpc& room) {
                return room.RoomType == ZqGuildNpc::NoRoom && room.RoomPending == ZqGuildNpc::NoRoom;
            }),
        // Once the room is rented the player is asked in; Cancel keeps him in the town.
        GuildRoomBox(
            "the guild room's entry", 2, [](const ZqGuildNpc& room) { return room.RoomType <= 1; },
            [](const ZqGuildNpc& room) { return room.RoomType <= 1 && !room.RoomWaiting; }),
        {.Rank = CloseRank::CashShop,
         .Open = ByButton([](ZqGameApp& app) -> const Element* { return &app.Hud->Gauges->Bar->Rect("btn_shop"); }),
         .Window = Named("CGUICashShopWindow"),
         .Outside = "the classic cash shop"},
        // The door opens the briefing: the mission that the server tells at the entry shows it. The button beside
        // the quest tracker opens it again.
        {.Rank = CloseRank::DungeonBriefing,
         .Open =
             [](ZqGameApp& app, Player& player) {
                 if (!player.Again) return true;
                 const ZqMissionStateWin* mission = FeatureOf<DungeonFeature>(*app.OfLogin()).MissionWin();
                 const Element* button = mission ? mission->ButtonElement() : nullptr;
                 if (!button || !button->IsActive()) return false;
                 player.Hand.Click([button] { return button; });
                 return true;
             },
         .Window = [](ZqGameApp& app) -> const Element* {
             const ZqQuestWindows* windows = FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows();
             return windows && windows->BriefingWindow() ? &windows->BriefingWindow()->Root : nullptr;
         },
         .Before = IntoADarkHole},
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

/// The close buttons shown inside a window's node, in drawing order; the buttons of that name when one is given.
std::vector<const Element*> CloseButtons(const Element& window, const std::string& name) {
    std::vector<const Element*> found;
    ShownNamed(
        window,
        [&](const std::string& shown) {
            return name.empty() ? shown == "close_button" || shown == "close" || shown == "btn_close" : shown == name;
        },
        found);
    return found;
}

/// A Rivo, whose animus list the animus key opens.
constexpr uint8_t RivoRaceSex = 2;

/// Seconds of the client's clock that a window has to open after the input that opens it: the NPC windows wait for
/// the walk to their NPC and for the server's answer, the dungeon's briefing for the mission's start banner.
constexpr double OpenPatience = 30;
/// Seconds that a set-up of several steps may take: the road into a dark hole loads the dungeon's map.
constexpr double SetUpPatience = 120;
/// Seconds that a window has to close after the press that closes it.
constexpr double ClosePatience = 10;

/// What the pass found wrong, by window, over all its roads.
struct Findings {
    std::vector<std::string> NoEntry, NotReady, NotOpened, NotClosed, NoWindow, NoButton, NotClosedByButton, NotSeen,
        ClosedByEsc, Unbound;
    std::set<int> Tried;
    /// The entries of the NPCs' menus whose windows the pass opened.
    std::set<int> NpcEntries;
    /// The windows on the HUD that carry a close button, by name, and those whose close button the pass pressed.
    std::set<std::string> MadeWithCloseButton, ClosedByButton;
};

/// The window on the HUD's root that holds `element`.
const Element* WindowOf(ZqGameApp& app, const Element* element) {
    while (element && element->Parent() && element->Parent() != app.Hud->Root())
        element = element->Parent();
    return element;
}

/// Adds to `road` the opening of each window of `openings` as the player opens it: Esc closes it, and so does its
/// close button once it is opened anew. `other`, when given, plays along in every frame. The windows made on the way
/// join up as the ones of the world did.
void PlayThePass(PlayRoad& road, LocalServer& server, PlayedClient* other, const std::vector<Opening>& openings,
                 Findings& found) {
    // Shared by the steps of the road, which outlive this call.
    struct State {
        Player Player;
        bool Opened = false;
        double Since = -1;
    };
    const auto state = std::make_shared<State>();
    const std::vector<std::string> ranks = Enumerators(SourceRoot / "src/App/Registry/CloseRegistry.h", "CloseRank");
    const auto played = [state](ZqGameApp&) { return state->Player.Hand.Frame(*CanvasSystem::Current().Input()); };
    const auto then = [&road, other](std::string step, PlayRoad::Step run) -> PlayRoad& {
        return road.Then(std::move(step), other ? SecondPlayer::Along(*other, std::move(run)) : std::move(run));
    };
    // Whether a wait that began at its first call has run past its patience.
    const auto late = [state](ZqGameApp& app) {
        if (state->Since < 0) state->Since = app.App.Clock.Real;
        return app.App.Clock.Real - state->Since > ClosePatience;
    };
    for (const Opening& opening : openings) {
        if (opening.Rank) found.Tried.insert(int(*opening.Rank));
        if (opening.Npc) found.NpcEntries.insert(int(*opening.Npc));
        const std::string name = opening.Outside.empty() ? ranks.at(size_t(*opening.Rank)) : opening.Outside;
        const auto shown = [opening](ZqGameApp& app) {
            return opening.Rank ? IsOpen(app, *opening.Rank) : opening.Shown(app);
        };
        // Queues the opening until it is given, then waits for the window; false when it did not open in time.
        const auto open = [state, played, opening, shown](ZqGameApp& app, bool& done) {
            if (state->Since < 0) state->Since = app.App.Clock.Real;
            const bool overdue = app.App.Clock.Real - state->Since > OpenPatience;
            if (!played(app) && !overdue) return false;
            if (!done && !overdue) {
                done = opening.Open(app, state->Player);
                if (done) state->Since = app.App.Clock.Real;
                return false;
            }
            if (!shown(app) && !overdue) return false;
            if (overdue) state->Player.Hand.Steps.clear();
            state->Since = -1;
            return true;
        };
        // The set-up before an opening, played as the openings are.
        const auto ready = [state, played, opening, name, &server, &found](ZqGameApp& app, bool again) {
            if (state->Since < 0) state->Since = app.App.Clock.Real;
            const bool overdue = app.App.Clock.Real - state->Since > SetUpPatience;
            if (!overdue && (!played(app) || (opening.Before && !opening.Before(app, server, state->Player, again))))
                return false;
            if (overdue) {
                found.NotReady.push_back(name);
                state->Player.Hand.Steps.clear();
            }
            state->Since = -1;
            state->Player.Npc = nullptr;
            state->Player.Stage = 0;
            state->Player.Again = again;
            return true;
        };
        then("ready for " + name, [state, ready](ZqGameApp& app) {
            if (!state->Player.Home) state->Player.Home = app.Local()->Pos;
            return ready(app, false);
        });
        then("open " + name, [open, done = false](ZqGameApp& app) mutable {
            if (!open(app, done)) return false;
            done = false;
            return true;
        });
        then("Esc on " + name, [state, opening, shown, name, &found](ZqGameApp& app) {
            state->Opened = shown(app);
            if (!state->Opened) {
                (!opening.Rank || SignedIn(app, *opening.Rank) ? found.NotOpened : found.NoEntry).push_back(name);
                return true;
            }
            for (int press = 0; press < opening.EscPresses; ++press)
                state->Player.Hand.Tap(Key::Escape);
            return true;
        });
        then("Esc pressed on " + name, played);
        then("closed " + name, [state, late, opening, shown, name, &found](ZqGameApp& app) {
            const bool opened = state->Opened;
            if (opened && opening.EscCloses && shown(app) && !late(app)) return false;
            state->Since = -1;
            if (opened && opening.EscCloses && shown(app)) found.NotClosed.push_back(name);
            if (opened && !opening.EscCloses && !shown(app)) found.ClosedByEsc.push_back(name);
            // A window that Esc leaves open waits for its own button as it stands.
            if (opening.EscCloses) app.App.Close.CloseAll();
            state->Player.Npc = nullptr;
            return true;
        });
        then("ready again for " + name, [state, opening, ready](ZqGameApp& app) {
            return !state->Opened || !opening.HasCloseButton || !opening.EscCloses || ready(app, true);
        });
        then("opened again " + name, [state, opening, open, done = false](ZqGameApp& app) mutable {
            if (!state->Opened || !opening.HasCloseButton || !opening.EscCloses) return true;
            if (!open(app, done)) return false;
            done = false;
            return true;
        });
        then("the close button of " + name, [state, late, opening, shown, name, &found](ZqGameApp& app) {
            if (!state->Opened || !opening.HasCloseButton) return true;
            // The bug report builds itself again once its files are ready, which would take the button away.
            if (app.Bug.Flow().Preparing() && !late(app)) return false;
            state->Since = -1;
            const Element* window = opening.Window ? opening.Window(app) : nullptr;
            const std::vector<const Element*> own =
                window ? CloseButtons(*window, opening.Button) : std::vector<const Element*>{};
            const bool open = shown(app);
            if (!open) found.NotOpened.push_back(name + ", opened again");
            if (open && !window) found.NoWindow.push_back(name);
            if (open && window && own.empty()) found.NoButton.push_back(name);
            if (!open || own.empty()) {
                state->Opened = false;
                return true;
            }
            const Element* button = own.front();
            found.ClosedByButton.insert(WindowOf(app, button)->Name);
            state->Player.Hand.Click([button] { return button; });
            return true;
        });
        then("the close button pressed on " + name, played);
        then("closed by its button " + name, [state, late, opening, shown, name, &found](ZqGameApp& app) {
            // A window may close a few frames after the press, on a busy machine more; its feature may take the close
            // a little later still.
            const bool pressed = state->Opened && opening.HasCloseButton;
            const bool seen = !pressed || !opening.Seen || opening.Seen(app);
            if (pressed && (shown(app) || !seen) && !late(app)) return false;
            state->Since = -1;
            if (pressed && shown(app)) found.NotClosedByButton.push_back(name);
            if (pressed && !shown(app) && !seen) found.NotSeen.push_back(name);
            if (shown(app) && opening.Undo) opening.Undo(app);
            // A box that the close asked (a reward to confirm) is answered No, so that it stands over nothing after.
            if (OpenBox(app)) ZqUiKit::LastMessage->PressCancel();
            app.App.Close.CloseAll();
            state->Player.Npc = nullptr;
            state->Player.Stage = 0;
            return true;
        });
        then("taken away " + name, [late, opening, shown, state](ZqGameApp& app) {
            if (opening.Undo && shown(app) && !late(app)) return false;
            state->Since = -1;
            return true;
        });
    }
    then("every window made", [&found](ZqGameApp& app) {
        const Element& hud = *app.Hud->Root();
        for (size_t child = 0; child < hud.ChildCount(); ++child)
            for (const char* close : {"close_button", "close", "btn_close"})
                if (hud.Child(child).FindDeep(close)) found.MadeWithCloseButton.insert(hud.Child(child).Name);
        for (std::string& hook : HookRegistry::Current().Unbound())
            if (std::ranges::find(found.Unbound, hook) == found.Unbound.end()) found.Unbound.push_back(std::move(hook));
        return true;
    });
}

/// The entries of an NPC's menu that open no window of their own, and what each does instead.
const std::map<std::string, std::string> NoWindowOfItsOwn = {
    {"None", "no entry at all"},
    {"Close", "closes the dialog"},
    {"Bind", "binds the place of revival, told in the chat"},
    {"TrunkOpen", "opens the storage window, as TrunkCreate does once the storage exists"},
    {"ClassRefine", "asks the server to reset the class, answered in the chat"},
    {"Recipe", "crafts at once, answered in the chat"},
    {"Cauldron", "walks into the cauldron's portal"},
    {"ElanPass", "says in the dialog that the client does not offer it"},
};

/// The parts of the HUD that carry a close button but are not windows that the player opens, and why.
const std::map<std::string, std::string> NotOpenedByThePlayer = {
    {"CGUIQuestProgressWindow", "the quest tracker, which stands while quests run; its button folds it"},
};

/// Each window of the close registry, opened as the player opens it (by its key, a button, an NPC's menu, an item
/// used from the bag, the event list or a dungeon's door): Esc closes it, and so does the close button inside its own
/// window once it is opened anew. A Rivo opens all but the dungeon's, for his animus list; a character of the first
/// race opens the dungeon's, whose door stands in that race's town alone, the classic cash shop, and the windows that
/// the town's NPCs open outside the registry, which their own buttons close and whose features take the close. Every
/// entry of the NPCs' menus opens one of these windows or is known to open none, and every window on the HUD that
/// carries a close button has had it pressed, so that a new window cannot go unseen.
TEST(Wiring, EscAndTheCloseButtonCloseEachWindowThatThePlayerOpens) {
    LocalServer server;
    Findings found;
    const std::vector<std::string> ranks = Enumerators(SourceRoot / "src/App/Registry/CloseRegistry.h", "CloseRank");
    {
        PlayRoad road(server, "wiring2", "1280x720", {"-zqRace", "2"});
        // Another player of the race in the town, for the menu beside a character.
        PlayedClient other(server);
        other.EnterWorld("wiring2b", "pw", "Bobby", RivoRaceSex);
        PlayThePass(road, server, &other, Openings(other), found);
        ASSERT_EQ(road.Play(), "") << road.Log.Text();
    }
    {
        PlayRoad road(server, "wiring3", "1280x720", {"-zqChar", "Delia", "-zqOldCashShop"});
        PlayThePass(road, server, nullptr, FirstRaceOpenings(), found);
        ASSERT_EQ(road.Play(), "") << road.Log.Text();
    }
    std::vector<std::string> untried;
    for (size_t rank = 0; rank < ranks.size(); ++rank)
        if (!found.Tried.contains(int(rank))) untried.push_back(ranks[rank]);
    EXPECT_TRUE(untried.empty()) << "windows that the pass does not open:\n" << Lines(untried);
    // Every entry of an NPC's menu opens a window that the pass closes, or is one that opens none.
    const std::vector<std::string> entries = Enumerators(SourceRoot / "src/Game/Npc/ZqNpcMenu.h", "NpcAction");
    ASSERT_GT(entries.size(), 20u);
    std::vector<std::string> unopened;
    for (size_t entry = 0; entry < entries.size(); ++entry)
        if (!found.NpcEntries.contains(int(entry)) && !NoWindowOfItsOwn.contains(entries[entry]))
            unopened.push_back(entries[entry]);
    EXPECT_TRUE(unopened.empty()) << "entries of the NPCs' menus whose windows the pass does not open:\n"
                                  << Lines(unopened);
    EXPECT_TRUE(found.NoEntry.empty()) << "windows with no entry for Esc and close-all:\n" << Lines(found.NoEntry);
    EXPECT_TRUE(found.NotReady.empty()) << "windows whose set-up did not finish:\n" << Lines(found.NotReady);
    EXPECT_TRUE(found.NotOpened.empty()) << "windows that did not open:\n" << Lines(found.NotOpened);
    EXPECT_TRUE(found.NotClosed.empty()) << "windows that Esc left open:\n" << Lines(found.NotClosed);
    EXPECT_TRUE(found.ClosedByEsc.empty()) << "windows that Esc closed though they wait to be read:\n"
                                           << Lines(found.ClosedByEsc);
    EXPECT_TRUE(found.NoWindow.empty()) << "windows whose own node was not found while they stood open:\n"
                                        << Lines(found.NoWindow);
    EXPECT_TRUE(found.NoButton.empty()) << "windows that showed no close button of their own:\n"
                                        << Lines(found.NoButton);
    EXPECT_TRUE(found.NotClosedByButton.empty()) << "windows that their close button left open:\n"
                                                 << Lines(found.NotClosedByButton);
    std::vector<std::string> unpressed;
    for (const std::string& window : found.MadeWithCloseButton)
        if (!found.ClosedByButton.contains(window) && !NotOpenedByThePlayer.contains(window))
            unpressed.push_back(window);
    EXPECT_TRUE(unpressed.empty()) << "windows on the HUD whose close button the pass did not press:\n"
                                   << Lines(unpressed);
    EXPECT_TRUE(found.NotSeen.empty()) << "windows whose feature did not take their close:\n" << Lines(found.NotSeen);
    EXPECT_TRUE(found.Unbound.empty()) << "hooks left unbound once the windows were made:\n" << Lines(found.Unbound);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
