/*
 * Plays one long guild story: Marta's client is driven by a scripted hand, Bobby is a second
 * client, and Cara and Dan act through server console commands. A step is called again until it
 * returns true: it queues its input once, lets Bobby and the hand advance a frame, then reads the
 * guild board and the window. The steps share the hand, the clicked flag and the server, and they
 * start from the page and the members that the steps before them left, so their order matters.
 */
#include <gtest/gtest.h>

#include "App/Features/GuildBoardFeature.h"
#include "App/Features/WindowsFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Guild/ZqGuildNpc.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Support/server/PlayedClient.h"
#include "UI/Hud/HudCharNames.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqDropdown.h"
#include "UI/Windows/Guild/ZqGuildWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {
namespace {

// The parameter gives the screen size and the language of the run, and its tag goes into the
// screenshot names so that the runs do not overwrite one another.
class GuildWindowRoad : public testing::TestWithParam<NpcScreen> {};

// Counts over the whole list of packets kept so far, not since the last call. A test for == 1
// therefore also fails on a repeated packet.
int Count(const PlayedClient& client, ZqOp op) {
    return static_cast<int>(
        std::ranges::count_if(client.Client.Packets, [op](const auto& packet) { return packet.first == op; }));
}

/// The guild window against the local server with a second player: the master accepts an applicant by pointer,
/// votes the applicant out on the case page, proposes a new master on the management tab, and is voted out in turn,
/// which closes the window; the roster follows each step.
TEST_P(GuildWindowRoad, AcceptVoteProposeAndBeExpelled) {
    const NpcScreen screen = GetParam();
    // Declared before Bob and the road, so it is destroyed after both of them.
    LocalServer server;
    PlayedClient bob(server);
    bob.EnterWorld("bobguild", "pw", "Bobby");
    PlayRoad road(server, "martaguild", screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    const auto feature = [](ZqGameApp& app) -> GuildBoardFeature& {
        return FeatureOf<GuildBoardFeature>(*app.OfLogin());
    };
    // The window pointer is taken when the click is queued, but the element is looked up when the
    // hand gets to it. A name that is not there yet gives null, and the hand tries again on the
    // next frame. The window object must exist before the key opens it and must outlive the queued
    // steps; the name is copied because a view might not.
    const auto named = [feature](ZqGameApp& app, std::string_view name) -> std::function<const Element*()> {
        ZqGuildWindow* window = feature(app).Window();
        return [window, name = std::string(name)] { return window->Named(name); };
    };
    const auto console = [&](const std::string& line) {
        const std::string answer = server.Server->Command(line);
        EXPECT_FALSE(answer.starts_with("error")) << line << ": " << answer;
    };
    // Bobby's client gets its frame first, so his session keeps moving while Marta's hand works.
    // The result stays true once the queue is empty, which lets a step go on polling the board
    // after its clicks are done.
    const auto played = [&](Hand& h) {
        bob.Frame();
        return h.Frame(*CanvasSystem::Current().Input());
    };
    const auto rosterNames = [](const ZqGuildBoard& board) {
        std::vector<std::string> names;
        for (const auto& m : board.Members)
            names.push_back(m.Name);
        return names;
    };
    bool clicked = false;
    // Marks the second stage of the expulsion step, where clicked already stands for the first.
    bool expelling = false;
    // Steps run again on later frames, and without this guard they would queue the same clicks
    // again each time.
    const auto once = [&clicked](const std::function<void()>& queue) {
        if (!clicked) queue();
        clicked = true;
    };
    // Clears the flag for the following step and yields true through the comma operator. It has to
    // stand last in an && chain: if it ran before a condition that fails, the step would queue its
    // input a second time.
    const auto next = [&clicked] { return clicked = false, true; };

    road.Then("a guild with an applicant",
              [&](ZqGameApp& app) {
                  bob.Frame();
                  if (!clicked) {
                      console("/guild found Wolves 2");
                      console(Format("/guild join Wolves {0}", app.Login()->Session.Base.ZoneIndex));
                      console("/guild bot Wolves Cara 1");
                      clicked = true;
                  }
                  const ZqGuildBoard& board = feature(app).GuildBoard;
                  if (board.State != 5) return false;
                  // Sent again on later frames until a {27, 7} packet has reached Bobby, so one
                  // application that comes too early does not stall the road.
                  if (Count(bob, {27, 7}) == 0) bob.Session.Send(ZqGuildNpc::BuildJoinApply("Wolves"));
                  return board.Appliers.size() == 1 && next();
              })
        .Then("open the window by its key and tick the applicant",
              [&](ZqGameApp& app) {
                  // The whole chain is queued at once, although the tab and the rows appear only
                  // after the key and the earlier clicks; each click waits for its own element.
                  once([&] {
                      hand.Tap(Key::G);
                      hand.Click(named(app, "tab_management"));
                      hand.Click(named(app, "menu_0"));
                      hand.Click(named(app, "applicant_0"));
                  });
                  if (!played(hand)) return false;
                  ZqGuildWindow& window = *feature(app).Window();
                  EXPECT_EQ(window.Shown("applicant_name_0"), "Bobby");
                  PlayRoad::Shot("guild-applicants-" + screen.Tag() + ".png");
                  return next();
              })
        .Then("accept the applicant",
              [&](ZqGameApp& app) {
                  once([&] { hand.Click(named(app, "accept_confirm")); });
                  if (!played(hand)) return false;
                  const ZqGuildBoard& board = feature(app).GuildBoard;
                  // Marta and Cara were the two members, so Bobby makes three. His own packet is
                  // awaited as well, so both ends know of the change before the vote starts.
                  return board.Members.size() == 3 && Count(bob, {27, 3}) > 0 && next();
              })
        .Then("vote the newcomer out on the case page",
              [&](ZqGameApp& app) {
                  once([&] {
                      console("/guild propose Wolves Cara expel Bobby");
                      hand.Click(named(app, "back_button"));
                      hand.Click(named(app, "tab_general"));
                      hand.Click(named(app, "menu_2"));
                      // Holds the queue until the case page has its button, so that the screenshot
                      // after it shows the finished page.
                      hand.Do([&app, feature] { return feature(app).Window()->Named("vote_yes") != nullptr; });
                      hand.Do([&] { return PlayRoad::Shot("guild-vote-" + screen.Tag() + ".png"), true; });
                      hand.Click(named(app, "vote_yes"));
                  });
                  if (!played(hand)) return false;
                  const ZqGuildBoard& board = feature(app).GuildBoard;
                  // Three members less Bobby leaves two. The case must also be closed, since the
                  // emblem proposal later needs a board without an open vote.
                  return board.Members.size() == 2 && !board.Vote && Count(bob, {27, 121}) == 1 && next();
              })
        .Then("the roster follows",
              [&](ZqGameApp& app) {
                  once([&] {
                      hand.Click(named(app, "back_button"));
                      hand.Click(named(app, "menu_0"));
                  });
                  if (!played(hand)) return false;
                  ZqGuildWindow& window = *feature(app).Window();
                  std::vector<std::string> names = rosterNames(feature(app).GuildBoard);
                  // Sorted because the test does not rely on the order in which the board keeps
                  // its members.
                  std::ranges::sort(names);
                  EXPECT_EQ(names, (std::vector<std::string>{"Cara", "Marta"}));
                  EXPECT_TRUE(window.Named("roster_name_1"));
                  // Rows count from 0, so two members fill roster_name_0 and roster_name_1, and a
                  // third row would be a stale one.
                  EXPECT_FALSE(window.Named("roster_name_2")) << "Bobby is gone from the roster";
                  PlayRoad::Shot("guild-roster-" + screen.Tag() + ".png");
                  return next();
              })
        .Then("vote for a new emblem, which the header and the own plate then show",
              [&](ZqGameApp& app) {
                  // The shift binds tighter than the or, so Back is 0x3F800 and Mark is 0x7FFFF.
                  // The header's background is expected to have the tint 1, 0, 0 for this Back.
                  constexpr uint32_t Back = 3u << 16 | 0xF800, Mark = 7u << 16 | 0xFFFF;
                  once([&] {
                      console(Format("/guild propose Wolves Cara emblem {0} {1}", Back, Mark));
                      hand.Click(named(app, "back_button"));
                      hand.Click(named(app, "menu_2"));
                      // Waits for the picture to be enabled, not just present, before the
                      // screenshot and the vote. A missing element and one of another type both
                      // give null and mean another try.
                      hand.Do([&app, feature] {
                          const Element* proposed = feature(app).Window()->Named("case_emblem_back");
                          const auto* picture = proposed ? proposed->As<CanvasImage>() : nullptr;
                          return picture != nullptr && picture->Enabled();
                      });
                      hand.Do([&] { return PlayRoad::Shot("guild-emblem-case-" + screen.Tag() + ".png"), true; });
                      hand.Click(named(app, "vote_yes"));
                  });
                  if (!played(hand)) return false;
                  const ZqGuildBoard& board = feature(app).GuildBoard;
                  const Element* header = feature(app).Window()->Named("emblem_back");
                  const auto* image = header ? header->As<CanvasImage>() : nullptr;
                  // The board may change before the header and the name plate do, so a mismatch
                  // here or below means waiting a frame, not failing.
                  if (board.Vote || board.EmblemBack != Back || board.EmblemMark != Mark || !image) return false;
                  const Color tint = image->Tint();
                  if (!image->Enabled() || tint.R != 1 || tint.G != 0 || tint.B != 0) return false;
                  const auto plate = app.Hud->CharNames->Plates.find(HudCharNames::AvatarNameKey);
                  if (plate == app.Hud->CharNames->Plates.end() || plate->second.EmBackCode != Back) return false;
                  PlayRoad::Shot("guild-emblem-" + screen.Tag() + ".png");
                  return next();
              })
        .Then("propose Cara as master",
              [&](ZqGameApp& app) {
                  once([&] {
                      hand.Click(named(app, "back_button"));
                      hand.Click(named(app, "tab_management"));
                      hand.Click(named(app, "menu_1"));
                      hand.Click(named(app, "type_choice"));
                      // Gives null until the opened list holds its three rows, so the hand waits
                      // for the dropdown; then it picks the last, at index 2.
                      hand.Click([&app, feature]() -> const Element* {
                          ZqDropdown* types = feature(app).Window()->TypeChoice();
                          Element* list = types ? types->List() : nullptr;
                          Element* rows = list && list->Find("view") ? list->Find("view")->Find("content") : nullptr;
                          return rows && rows->ChildCount() == 3 ? &rows->Child(2) : nullptr;
                      });
                      // Finds Cara by the name shown in rows 0 to 6, so the order of the nominees
                      // does not matter. Null makes the hand look again next frame.
                      hand.Click([&app, feature]() -> const Element* {
                          ZqGuildWindow& window = *feature(app).Window();
                          for (int d = 0; d < 7; ++d) {
                              if (window.Shown("nominee_name_" + std::to_string(d)) == "Cara")
                                  return window.Named("nominee_" + std::to_string(d));
                          }
                          return nullptr;
                      });
                      hand.Do([&] { return PlayRoad::Shot("guild-propose-" + screen.Tag() + ".png"), true; });
                      hand.Click(named(app, "case_ok"));
                  });
                  if (!played(hand)) return false;
                  const ZqGuildBoard& board = feature(app).GuildBoard;
                  return board.Vote && board.Vote->Mode == 7 && board.Vote->DestName == "Cara" && next();
              })
        .Then("Cara leads and Marta is voted out",
              [&](ZqGameApp& app) {
                  ZqWindows* windows = FeatureOf<WindowsFeature>(*app.OfLogin()).Windows();
                  const ZqGuildBoard& board = feature(app).GuildBoard;
                  if (!clicked) {
                      console("/guild vote Wolves Cara agree");
                      clicked = true;
                      // Leaves the board to a later frame, after the server has had a chance to
                      // answer the vote.
                      return false;
                  }
                  // The window must still be open when Cara has taken over, so that its closing
                  // afterwards can be put down to the expulsion.
                  if (!expelling && board.State == 4 && !board.Vote && windows->IsOpen(ZqWindows::Kind::Guild)) {
                      EXPECT_EQ(board.Leader() ? board.Leader()->Name : "", "Cara");
                      // Dan joins to give a vote besides Cara's: she proposes, he agrees, and
                      // Marta's hand takes no part.
                      console("/guild bot Wolves Dan 1");
                      console("/guild propose Wolves Cara expel Marta");
                      console("/guild vote Wolves Dan agree");
                      expelling = true;
                  }
                  // No click closes the window here; it has to go by itself when Marta loses her
                  // guild.
                  return board.State == 0 && !windows->IsOpen(ZqWindows::Kind::Guild) && next();
              })
        .Then("the window opens on the join board", [&](ZqGameApp& app) {
            once([&] { hand.Tap(Key::G); });
            if (!played(hand)) return false;
            ZqGuildWindow& window = *feature(app).Window();
            if (!window.Visible()) return false;
            // Compared with the text table rather than a literal, so the check holds in whichever
            // language the run uses.
            EXPECT_EQ(window.Shown("join_title"), ZqStep3Data::Text(1307));
            EXPECT_FALSE(window.IsShown("tab_general"));
            PlayRoad::Shot("guild-join-" + screen.Tag() + ".png");
            // No step follows, so the flag need not be cleared through next.
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, GuildWindowRoad, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
