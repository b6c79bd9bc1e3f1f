/*
 * Walks the player through the guild manager's services by mouse and keyboard, while console
 * commands set up what a single player can't, such as a rival guild, a battle's score or the end
 * of a rental. Steps that touch the screen come in pairs: one waits for its state, checks it and
 * queues clicks on the shared hand, the next plays them frame by frame until the hand is done. A
 * step that returns false is asked again, so each wait must name a state that the step before
 * could not already show. The second test keeps one server over two logins.
 */
#include <gtest/gtest.h>

#include "App/Features/GuildBoardFeature.h"
#include "App/Features/GuildNpcFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/Label.h"
#include "Game/Character/Step3Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Tables/ZqTables.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "Protocol/RaceCode.h"
#include "UI/Kit/ZqUiKit.h"
#include "UI/Windows/Guild/ZqGuildNpcWindows.h"

namespace zq {
namespace {

class GuildNpcRoad : public testing::TestWithParam<NpcScreen> {};

/// The OK button of the open message box.
Element* BoxOk() {
    // Null stands for no box, a closed box or a box without such a button, which lets the steps
    // use the result as their "not yet" test. The button is known by its label, compared with the
    // text table's entry rather than a fixed word, so the search holds for each language the
    // screens run in.
    const auto& box = ZqUiKit::LastMessage;
    Element* root = box && box->Open() ? box->Root.Get() : nullptr;
    for (size_t i = 0; root && i < root->ChildCount(); ++i) {
        const Element* label = root->Child(i).Find("label");
        if (label && label->As<Label>() && label->As<Label>()->Text() == ZqStep3Data::Text(106)) return &root->Child(i);
    }
    return nullptr;
}

/// At the guild manager with a party of eight (the console's mates): the player founds a guild through the name box,
/// reads a guild battle's schedule and its score counting down, the guild ranking by race, total and weekly, and
/// rents the guild room from the guild's bank and enters it, which takes the player to the room's map.
TEST_P(GuildNpcRoad, FoundRankBattleAndEnterTheRoom) {
    const NpcScreen& screen = GetParam();
    const std::string size = screen.Tag();
    LocalServer server;
    PlayRoad road(server, "gnpc" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    std::string firstTime;
    // Follows each step that queues work on the hand: it feeds the hand one frame of input per
    // call, and the road moves on when the hand reports that its queue is played.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> GuildNpcFeature& { return FeatureOf<GuildNpcFeature>(*app.OfLogin()); };
    const auto board = [](ZqGameApp& app) -> ZqGuildBoard& {
        return FeatureOf<GuildBoardFeature>(*app.OfLogin()).GuildBoard;
    };
    const auto console = [&](const std::string& line) {
        const std::string answer = server.Server->Command(line);
        EXPECT_FALSE(answer.starts_with("error")) << line << ": " << answer;
    };
    // Gives the hand a finder instead of an element: the window's root and the name are looked up
    // when the finder is called, and a missing window, root or name yields null. The root is
    // passed as a pointer to member, so the same helper serves the name box, the battle window and
    // the ranking.
    const auto in = [feature](ZqGameApp& app, Element* (ZqGuildNpcWindows::*root)() const, std::string name) {
        return [w = feature(app).GuildWindows(), root, name]() -> const Element* {
            Element* r = w ? (w->*root)() : nullptr;
            return r ? r->Find(name) : nullptr;
        };
    };
    const auto talk = [&](ZqGameApp& app, NpcAction action) {
        // Kept in the test's own variable because the press that follows needs this NPC's store to
        // work out the button. While none with the action is found the step returns false and is
        // tried again.
        npc = NearestNpcWith(app, action);
        if (!npc) return false;
        hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
        return true;
    };
    const auto press = [&](NpcAction action) {
        // Returns a step rather than pressing at once. The road is put together before it is
        // played, when npc is still empty, so its store may be read only inside the inner lambda,
        // after talk has set it.
        return [&, action](ZqGameApp& app) {
            return PressDialogButton(app, hand, npc, MenuCode(*ZqTables::Store(npc->StoreIndex), action));
        };
    };
    const auto race = [](ZqGameApp& app) { return RaceOfCode(app.Login()->Step3.RaceSex); };
    road.Then("seven mates join the player's party",
              [&](ZqGameApp& app) {
                  // Seven mates and the player make the eight that the next step waits for and
                  // that the new guild must count as its members.
                  console(Format("/party bots {0} 7", app.Login()->Session.Base.ZoneIndex));
                  return true;
              })
        .Then("a party of eight that the player leads; click the guild manager",
              [&](ZqGameApp& app) {
                  if (feature(app).PartyMembersWithMe() != 8) return false;
                  return talk(app, NpcAction::CreateGuild);
              })
        .Then("clicked", played)
        .Then("its founding button is pressed", press(NpcAction::CreateGuild))
        .Then("pressed", played)
        .Then("the name box asks; the name is typed and OK",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = feature(app).GuildWindows();
                  if (!w || !w->InputOpen()) return false;
                  hand.Click(in(app, &ZqGuildNpcWindows::InputRoot, "name_field"));
                  // The click queued before this one puts the cursor in the name field, so the
                  // order matters. The comma drops what Type returns and yields true, which marks
                  // this step of the hand as done.
                  hand.Steps.push_back([](InputSystem& input) { return input.Type("Wolves"), true; });
                  hand.Wait(2);
                  // Queued behind the typing and a short wait so that the picture holds the typed
                  // name; a direct call here would run before the hand had clicked anything.
                  hand.Do([size] { return PlayRoad::Shot("guild-name-" + size + ".png"), true; });
                  hand.Click(in(app, &ZqGuildNpcWindows::InputRoot, "ok_button"));
                  return true;
              })
        .Then("typed", played)
        .Then("the guild stands with its eight founders, the player its master",
              [&](ZqGameApp& app) {
                  const ZqGuildBoard& b = board(app);
                  // The board is filled by the server's answer, so both the state and the full
                  // member count are awaited before the name is checked.
                  if (b.State != 5 || b.Members.size() != 8) return false;
                  EXPECT_EQ(b.Name, "Wolves");
                  EXPECT_FALSE(feature(app).GuildWindows()->InputOpen());
                  // The rival is founded in the player's own race, so that both guilds share one
                  // ranking page, and with grade 2, which later puts it above the newly founded
                  // Wolves.
                  console(Format("/guild found Bears 2 {0}", race(app)));
                  console("/guildbattle book Wolves Bears 0 20:00 20:30");
                  // 3700 seconds are 1 hour, 1 minute and 40 seconds. The score page is expected
                  // to begin with "01 : 0", which holds from 4199 down to 3600 seconds, so the
                  // road has 100 seconds to get there.
                  console("/guildbattle start Wolves Bears 3700");
                  console("/guildbattle score 30 10 2 1");
                  return talk(app, NpcAction::CircleZone);
              })
        .Then("clicked for the battles", played)
        .Then("its guild battle button is pressed", press(NpcAction::CircleZone))
        .Then("pressed for the battles", played)
        .Then("the battle window opens on its ranking; the schedule tab is clicked",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = feature(app).GuildWindows();
                  if (!w->NpcOpen()) return false;
                  EXPECT_EQ(w->NpcTab(), 0);
                  hand.Click(in(app, &ZqGuildNpcWindows::NpcRoot, "page_tab1"));
                  return true;
              })
        .Then("schedule tab", played)
        .Then("the schedule lists the booking with the own one below; the score tab is clicked",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = feature(app).GuildWindows();
                  // The window can be open before its rows are filled; the first row's name shows
                  // that the list has come, and the other cells are checked after that.
                  if (w->NpcText("sched0.n1") != "Wolves") return false;
                  EXPECT_EQ(w->NpcText("sched0.n2"), "Bears");
                  EXPECT_EQ(w->NpcText("sched0.s"), "20:00");
                  EXPECT_EQ(w->NpcText("own.n1"), "Wolves");
                  PlayRoad::Shot("guild-schedule-" + size + ".png");
                  hand.Click(in(app, &ZqGuildNpcWindows::NpcRoot, "page_tab2"));
                  return true;
              })
        .Then("score tab", played)
        .Then("the score shows both sides and the time left",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = feature(app).GuildWindows();
                  if (w->NpcText("red") != "Wolves") return false;
                  EXPECT_EQ(w->NpcText("blue"), "Bears");
                  // The share is of both scores together: 30 of 30 + 10 is 75 percent.
                  EXPECT_EQ(w->NpcText("red_score"), "30(75%)");
                  // Each number is padded to two places, hence the blank before the 2 and the two
                  // before the 1.
                  EXPECT_EQ(w->NpcText("goals"), " 2 :  1");
                  // Kept for the next step, which waits until the shown time differs from it.
                  firstTime = w->NpcText("time").value_or("");
                  EXPECT_TRUE(firstTime.starts_with("01 : 0")) << firstTime;
                  return true;
              })
        .Then("the countdown moves on without asking the server again",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = feature(app).GuildWindows();
                  if (w->NpcText("time") == firstTime) return false;
                  PlayRoad::Shot("guild-score-" + size + ".png");
                  hand.Click(in(app, &ZqGuildNpcWindows::NpcRoot, "close_button"));
                  return true;
              })
        .Then("closed the battles", played)
        .Then("the battle ends; the guild manager is clicked for the ranking",
              [&](ZqGameApp& app) {
                  // The window must be gone before the NPC is clicked again. The battle is ended
                  // only now, after the score page has been read, and its result feeds the weekly
                  // ranking.
                  if (feature(app).GuildWindows()->NpcOpen()) return false;
                  console("/guildbattle end");
                  return talk(app, NpcAction::GuildRank);
              })
        .Then("clicked for the ranking", played)
        .Then("its ranking button is pressed", press(NpcAction::GuildRank))
        .Then("pressed for the ranking", played)
        .Then("the total ranking of the player's race puts the higher grade first and the own guild below",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = feature(app).GuildWindows();
                  // Wolves in the second row shows that the list has arrived with both guilds in
                  // it; RankOpen is asked first, so no cell is read from a closed window.
                  if (!w->RankOpen() || w->RankCell(1, 1) != "Wolves") return false;
                  EXPECT_EQ(w->RankRace(), race(app));
                  EXPECT_EQ(w->RankCell(0, 1), "Bears");
                  // Rows count from 0 but the shown place from 1: the own guild stands in row 1
                  // and its line below reads "2".
                  EXPECT_EQ(w->RankCell(ZqGuildNpcWindows::OwnRow, 0), "2");
                  PlayRoad::Shot("guild-ranking-" + size + ".png");
                  hand.Click(in(app, &ZqGuildNpcWindows::RankRoot, "tab_weekly"));
                  return true;
              })
        .Then("weekly tab", played)
        .Then("the weekly ranking puts the battle's winner first",
              [&](ZqGameApp& app) {
                  ZqGuildNpcWindows* w = feature(app).GuildWindows();
                  // The tab number alone could change before the rows do. In the total ranking
                  // Bears held row 0, so Wolves there means that the weekly list is the one shown.
                  if (w->RankTab() != 1 || w->RankCell(0, 1) != "Wolves") return false;
                  EXPECT_EQ(w->RankCell(0, 3), "30");
                  EXPECT_EQ(w->RankCell(1, 1), "Bears");
                  PlayRoad::Shot("guild-weekly-" + size + ".png");
                  hand.Click(in(app, &ZqGuildNpcWindows::RankRoot, "close_button"));
                  // The bank and the grade are set here while the closing click is still to be
                  // played; the next step waits until the client knows both.
                  console("/guild bank Wolves 5000000 0");
                  console("/guild grade Wolves 2");
                  return true;
              })
        .Then("closed the ranking", played)
        .Then("grade 2 and the rent in the bank; the guild manager is clicked for the room",
              [&](ZqGameApp& app) {
                  const ZqGuildNpc* m = feature(app).GuildNpc();
                  // Both values must have reached the client before the room is asked for: the
                  // grade decides which rooms are offered, and the rent comes out of the bank.
                  if (feature(app).GuildWindows()->RankOpen() || m->OwnGrade != 2 || m->OwnRizazi < 5e6) return false;
                  return talk(app, NpcAction::GuildRoom);
              })
        .Then("clicked for the room", played)
        .Then("its room button is pressed", press(NpcAction::GuildRoom))
        .Then("pressed for the room", played)
        .Then("the offer names the hall alone; OK",
              [&](ZqGameApp&) {
                  if (!BoxOk()) return false;
                  // A line break in the text would mean more than one room on offer.
                  EXPECT_EQ(ZqUiKit::LastMessage->Text.find('\n'), std::string::npos) << "grade 2: one room";
                  PlayRoad::Shot("guild-room-offer-" + size + ".png");
                  // The button is looked up again when the click is played, not kept from the test
                  // above.
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("offer taken", played)
        .Then("the cost is confirmed",
              [&](ZqGameApp&) {
                  // The offer's box has an OK button too, so the type tells the cost question from
                  // it. BoxOk comes first because a button found means that LastMessage is set and
                  // can be read.
                  if (!BoxOk() || ZqUiKit::LastMessage->Type != 3) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("cost confirmed", played)
        .Then("rented: the entry question is answered",
              [&](ZqGameApp& app) {
                  // Room type 0 is the rented hall. Waiting for it keeps a cost box that is still
                  // open from being taken for the entry question.
                  if (!BoxOk() || feature(app).GuildNpc()->RoomType != 0) return false;
                  PlayRoad::Shot("guild-room-enter-" + size + ".png");
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("entering", played)
        .Then("the player stands in the guild room's map",
              [&](ZqGameApp& app) {
                  const ZqSession& session = app.Login()->Session;
                  // Map 10 is the guild room's. The index alone is not enough for the picture: the
                  // session must be in the world, the map ready and the loading screen gone.
                  if (session.State != SessionState::InWorld || session.Base.MapIndex != 10 || !app.MapReady() ||
                      app.App.Queries.Any(Query::LoadingShown))
                      return false;
                  PlayRoad::Shot("guild-room-" + size + ".png");
                  return true;
              })
        .Then("the rental runs out: the player is taken back out of the room",
              [&, ended = false](ZqGameApp& app) mutable {
                  // The step is called again until the player is out, but the command may be sent
                  // just once; the flag lives in the lambda and so lasts over the calls.
                  if (!ended) {
                      const std::string answer = server.Server->Command("/guild roomtime Wolves 0");
                      EXPECT_FALSE(answer.starts_with("error")) << answer;
                      ended = true;
                  }
                  const ZqSession& session = app.Login()->Session;
                  const auto& lines = app.Login()->Combat.System;
                  // The same wait as on entering, with the map test turned round. Room type 2 is
                  // what the client holds once the rental is over, so both the move and the news
                  // of the end must have arrived.
                  if (session.State != SessionState::InWorld || session.Base.MapIndex == 10 || !app.MapReady() ||
                      app.App.Queries.Any(Query::LoadingShown) || feature(app).GuildNpc()->RoomType != 2)
                      return false;
                  // The player must also have been told: the text table's line is looked for among
                  // the system messages.
                  EXPECT_NE(std::ranges::find(lines, ZqStep3Data::Text(2926)), lines.end());
                  PlayRoad::Shot("guild-room-out-" + size + ".png");
                  return true;
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, GuildNpcRoad, NpcScreens, NpcScreenName);

/// A member goes into the guild's room through the guild manager and logs out there. The server keeps the character
/// in the room, so the next login starts on the room's map with no entry answer of its own; when the rental ends the
/// way out still takes the player home.
TEST(GuildRoomRelog, ARelogInsideTheRoomThenTheRentalsEndTakesThePlayerHome) {
    // Outlives both logins below, which is what keeps the character's place in the room between
    // them.
    LocalServer server;
    PlayRoad road(server, "groomrelog", "1280x720");
    Hand hand;
    EntityRef npc;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> GuildNpcFeature& { return FeatureOf<GuildNpcFeature>(*app.OfLogin()); };
    const auto console = [&](const std::string& line) {
        const std::string answer = server.Server->Command(line);
        EXPECT_FALSE(answer.starts_with("error")) << line << ": " << answer;
    };
    const auto onMap = [](ZqGameApp& app, bool room) {
        const ZqSession& session = app.Login()->Session;
        // Comparing the map test with the flag serves both directions: on map 10 the answer is yes
        // for room = true and no for false, on another map the reverse. In both cases the map must
        // be loaded and shown.
        return session.State == SessionState::InWorld && (session.Base.MapIndex == 10) == room && app.MapReady() &&
               !app.App.Queries.Any(Query::LoadingShown);
    };
    road.Then("the player's guild of grade 2 rents its hall",
              [&](ZqGameApp& app) {
                  // The console founds the guild with grade 2, adds the player and rents the hall,
                  // so this test needs no party, name box or bank.
                  console(Format("/guild found Owls 2 {0}", RaceOfCode(app.Login()->Step3.RaceSex)));
                  console(Format("/guild join Owls {0}", app.Login()->Session.Base.ZoneIndex));
                  console("/guild rent Owls 0");
                  return true;
              })
        .Then("the rental is known; the guild manager is clicked",
              [&](ZqGameApp& app) {
                  const ZqGuildNpc* m = feature(app).GuildNpc();
                  // The client learns of the guild and its rental after the commands, so missing
                  // data, another room type or another grade all mean waiting.
                  if (!m || m->RoomType != 0 || m->OwnGrade != 2) return false;
                  npc = NearestNpcWith(app, NpcAction::GuildRoom);
                  if (!npc) return false;
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("its room button is pressed",
              [&](ZqGameApp& app) {
                  return PressDialogButton(app, hand, npc,
                                           MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::GuildRoom));
              })
        .Then("pressed", played)
        .Then("the entry question is answered",
              [&](ZqGameApp&) {
                  if (!BoxOk()) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("entering", played)
        .Then("the player stands in the room", [&](ZqGameApp& app) { return onMap(app, true); });
    // Stops the test here on failure, since the relog below has a meaning only if the player
    // logged out inside the room.
    ASSERT_EQ(road.Play(), "") << road.Log.Text();

    road.Again();
    road.Then("back in the room after the relog; the rental ends and the player is taken home",
              [&, ended = false](ZqGameApp& app) mutable {
                  if (!ended) {
                      // The rental is ended only after the player is seen in the room again.
                      // Without this wait a login that began elsewhere would pass the test for
                      // being outside, with no way out ever taken.
                      if (!onMap(app, true)) return false;
                      console("/guild roomtime Owls 0");
                      ended = true;
                  }
                  // Also reached in the call that sent the command; the player is then still in
                  // the room, so it returns false and later calls go on waiting.
                  if (!onMap(app, false)) return false;
                  EXPECT_EQ(feature(app).GuildNpc()->RoomType, 2);
                  return true;
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
