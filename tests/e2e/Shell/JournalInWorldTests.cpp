/*
 * Plays the client against a local server and goes through the quest journal with queued keys and
 * clicks, once for each of two window sizes. The road is a chain of named steps, and a step that
 * returns false is asked again. Steps that look at the windows queue their input on the shared
 * Hand, and the step after them plays it to the canvas, so the next look comes after the input has
 * arrived.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/QuestFeature.h"
#include "Base/ScopeExit.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Quests/ZqQuestData.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "SampleQuests.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

class JournalInWorld : public testing::TestWithParam<const char*> {};

/// The quest journal by its key: the quest that the server gave is listed on the main quests' tab, its row opens the
/// detail with the progress of its acts, and the tabs of the quest items and the race's quest book are clicked
/// through; the key closes it again.
TEST_P(JournalInWorld, TheJournalListsTheQuestItsStepsAndTheRacesBook) {
    const std::string size = GetParam();
    const SampleQuests sampleQuests;
    LocalServer server;
    // The cut gives the two sizes accounts of their own, journal1280 and journal1024.
    PlayRoad road(server, "journal" + size.substr(0, 4), size);
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto windows = [](ZqGameApp& app) { return FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows(); };
    road.Then("the server offers the first quest, and its briefing is put away",
              [&, offered = false](ZqGameApp& app) mutable {
                  if (!offered) {
                      // The result is kept in the lambda between calls, so the offer is repeated
                      // until one is accepted and then not made again. Offer stands to the left of
                      // the || so that it runs for a later client even when an earlier one has
                      // already set the flag.
                      offered = server.With([](ServerContext&, ServerFeatures& features) {
                          bool any = false;
                          features.Clients.ForEach([&](ZoneClient& client) {
                              if (client.InWorld()) any = features.Quests.Offer(client) || any;
                          });
                          return any;
                      });
                  }
                  ZqQuestWindows* w = windows(app);
                  if (!w || !w->BriefingVisible()) return false;
                  w->CloseBriefing();
                  hand.Wait(2);
                  hand.Tap(Key::J);
                  return true;
              })
        .Then("the journal key pressed", played)
        .Then("the quest is listed on the first tab, and its row is clicked",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  // The window can be open before its list is filled, and front() on an empty list
                  // is undefined, so the step waits for both.
                  if (!w->JournalVisible() || w->JournalRows.empty()) return false;
                  EXPECT_EQ(w->JournalRows.front(), "First Hunt of Hearthvale");
                  PlayRoad::Shot("journal-list-" + size + ".png");
                  // The click is played in the next step, when this local pointer is gone, so the
                  // lambda takes a copy of it.
                  hand.Click([w] { return w->JournalBoard()->Find("row"); });
                  return true;
              })
        .Then("the row clicked", played)
        .Then("the detail shows the quest's steps, then the quest items' tab is clicked",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  if (w->DetailSlot < 0 || !w->JournalBoard()->FindDeep("prog")) return false;
                  EXPECT_EQ(w->JournalHelp, "Click the quest's row to go back to the list.");
                  PlayRoad::Shot("journal-detail-" + size + ".png");
                  hand.Click([w] { return w->JournalTabRect(3); });
                  // Tab 4 must be queued last, because the step after next waits until it is the
                  // open one.
                  hand.Click([w] { return w->JournalTabRect(4); });
                  return true;
              })
        .Then("the last tabs clicked", played)
        .Then("the race's quest book is listed with its numbers",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  if (w->JournalTab != 4 || w->JournalRows.empty()) return false;
                  EXPECT_EQ(w->JournalRows.front(), "First Hunt of Hearthvale");
                  PlayRoad::Shot("journal-book-" + size + ".png");
                  hand.Tap(Key::J);
                  return true;
              })
        .Then("the key pressed again", played)
        .Then("the journal is closed", [&](ZqGameApp& app) { return !windows(app)->JournalVisible(); });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, JournalInWorld, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The suffixes become 1280 and 1024. They must differ within the
                             // suite, so a further size needs other first four characters.
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
