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
#include "Base/Hook.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Hand.h"
#include "Platform/Files.h"
#include "PlayRoad.h"
#include "UI/Hud/ZqHud.h"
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
    road.Then("the world runs a little, and each connection is looked at", [&](ZqGameApp& app) {
        // Features that join up on the first frames of the world (the HUD's binding, the windows made on first use
        // of the world) have had their turn.
        if (++frames < 30) return false;
        missing.Hooks = HookRegistry::Current().Unbound();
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

    EXPECT_TRUE(missing.Hooks.empty()) << "hooks left unbound:\n" << Lines(missing.Hooks);
    EXPECT_TRUE(missing.CloseRanks.empty()) << "windows that Esc cannot close:\n" << Lines(missing.CloseRanks);
    EXPECT_TRUE(missing.Commands.empty()) << "commands:\n" << Lines(missing.Commands);
    EXPECT_TRUE(missing.Questions.empty()) << "questions:\n" << Lines(missing.Questions);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// How the player opens a window that Esc then closes: the command that his key, button or menu entry runs. The
/// storage opens with its password field focused, which keeps Esc from the key chain, and the auction opens from afar
/// only with a premium service; both wait for the walk to their NPCs, with the other NPC windows.
struct Opening {
    CloseRank Rank;
    Command Run;
    int Argument = 0;
    /// Whether the window carries a close button; the party window is closed by its key and Esc only.
    bool HasCloseButton = true;
};

constexpr Opening Openings[] = {
    {CloseRank::Inventory, Command::OpenWindow, int(ZqWindows::Kind::Inventory)},
    {CloseRank::Skill, Command::OpenWindow, int(ZqWindows::Kind::Skill)},
    {CloseRank::Force, Command::OpenWindow, int(ZqWindows::Kind::Force)},
    {CloseRank::Party, Command::OpenWindow, int(ZqWindows::Kind::Party), false},
    {CloseRank::Guild, Command::OpenWindow, int(ZqWindows::Kind::Guild)},
    {CloseRank::Options, Command::ToggleOptions},
    {CloseRank::CharInfo, Command::ToggleCharInfo},
    {CloseRank::Macro, Command::ToggleMacro},
    {CloseRank::Journal, Command::ToggleJournal},
    {CloseRank::Mail, Command::MailHotKey},
    {CloseRank::Buddy, Command::ToggleBuddy},
    {CloseRank::CashShop, Command::ToggleCashShop},
    {CloseRank::BugReport, Command::BugReport},
    {CloseRank::ServerMenu, Command::OpenServerMenu, -1},
};

bool IsOpen(ZqGameApp& app, CloseRank wanted) {
    bool open = false;
    app.App.Close.Each([&](CloseRank rank, const Closable& closable) {
        if (rank == wanted && closable.IsOpen && closable.IsOpen()) open = true;
    });
    return open;
}

/// The close buttons shown on the HUD's canvas, in drawing order.
void CloseButtons(const Element& element, std::vector<const Element*>& found) {
    if (!element.IsActive()) return;
    if (element.Name == "close_button" || element.Name == "close") found.push_back(&element);
    for (size_t child = 0; child < element.ChildCount(); ++child)
        CloseButtons(element.Child(child), found);
}

std::vector<const Element*> CloseButtons(ZqGameApp& app) {
    std::vector<const Element*> found;
    if (app.Hud && app.Hud->Root()) CloseButtons(*app.Hud->Root(), found);
    return found;
}

/// Each window that the player opens by a key, a button or a menu entry opens; Esc closes it again, and so does its
/// close button once it is opened anew. The windows made on the way join up as the ones of the world did.
TEST(Wiring, EscClosesEachWindowThatThePlayerOpens) {
    LocalServer server;
    PlayRoad road(server, "wiring2", "1280x720");
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const std::vector<std::string> ranks = Enumerators(SourceRoot / "src/App/Registry/CloseRegistry.h", "CloseRank");
    std::vector<std::string> notOpened, notClosed, noButton, notClosedByButton, unbound;
    std::vector<const Element*> before;
    for (const Opening& opening : Openings) {
        const std::string name = ranks.at(size_t(opening.Rank));
        road.Then("open " + name,
                  [&, opening, name](ZqGameApp& app) {
                      if (!app.App.Commands.Run(opening.Run, opening.Argument) && !IsOpen(app, opening.Rank))
                          notOpened.push_back(name + " (its command did nothing)");
                      return true;
                  })
            .Then("Esc on " + name,
                  [&, opening, name, frames = 0](ZqGameApp& app) mutable {
                      // A window that opens on its answer from the server gets a few frames.
                      if (!IsOpen(app, opening.Rank) && ++frames < 120) return false;
                      if (!IsOpen(app, opening.Rank)) {
                          notOpened.push_back(name);
                          return true;
                      }
                      hand.Tap(Key::Escape);
                      return true;
                  })
            .Then("Esc pressed on " + name, played)
            .Then("closed " + name,
                  [&, opening, name](ZqGameApp& app) {
                      if (IsOpen(app, opening.Rank)) {
                          notClosed.push_back(name);
                          app.App.Close.CloseAll();
                      }
                      before = CloseButtons(app);
                      if (opening.HasCloseButton) app.App.Commands.Run(opening.Run, opening.Argument);
                      return true;
                  })
            .Then("the close button of " + name,
                  [&, opening, name, frames = 0](ZqGameApp& app) mutable {
                      if (!opening.HasCloseButton) return true;
                      if (!IsOpen(app, opening.Rank) && ++frames < 120) return false;
                      // The bug report builds itself again once its files are ready, which would take the button away.
                      if (app.Bug.Flow().Preparing()) return false;
                      std::vector<const Element*> shown = CloseButtons(app);
                      std::erase_if(shown, [&](const Element* e) { return std::ranges::count(before, e) > 0; });
                      if (!IsOpen(app, opening.Rank) || shown.empty()) {
                          noButton.push_back(name);
                          app.App.Close.CloseAll();
                          return true;
                      }
                      // A window may come with others that are drawn after it (the inventory with its bags): the
                      // first new button shown is its own.
                      const Element* button = shown.front();
                      hand.Click([button] { return button; });
                      return true;
                  })
            .Then("the close button pressed on " + name, played)
            .Then("closed by its button " + name, [&, opening, name](ZqGameApp& app) {
                if (IsOpen(app, opening.Rank)) {
                    notClosedByButton.push_back(name);
                    app.App.Close.CloseAll();
                }
                return true;
            });
    }
    road.Then("every window made", [&](ZqGameApp&) {
        unbound = HookRegistry::Current().Unbound();
        return true;
    });
    ASSERT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_TRUE(notOpened.empty()) << "windows that did not open:\n" << Lines(notOpened);
    EXPECT_TRUE(notClosed.empty()) << "windows that Esc left open:\n" << Lines(notClosed);
    EXPECT_TRUE(noButton.empty()) << "windows that showed no close button:\n" << Lines(noButton);
    EXPECT_TRUE(notClosedByButton.empty()) << "windows that their close button left open:\n"
                                           << Lines(notClosedByButton);
    EXPECT_TRUE(unbound.empty()) << "hooks left unbound once the windows were made:\n" << Lines(unbound);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
