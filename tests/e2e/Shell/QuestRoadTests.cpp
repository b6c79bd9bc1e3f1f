/*
 * Plays the quest windows end to end against a local server, at two screen sizes. A test queues
 * named steps on the road and then runs them; a step that returns false is asked again later, so
 * most steps start by waiting for the state they need. Steps that click or tap only load the hand,
 * and the "played" step after them feeds the input to the canvas until the hand is done. The steps
 * share locals by reference, so what one step records, such as the bag's serials, a later one
 * compares. Client state is checked along the way, and the server's own count at the end.
 */
#include <set>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/RewardItems.h"
#include "Base/Format.h"
#include "Base/ScopeExit.h"
#include "Base/Text.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Quests/ZqQuestData.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "SampleQuests.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"

namespace zq {
namespace {

constexpr uint16_t HeroStore = 88;  // the hero of race 0's home town
constexpr int FirstQuest = 1;
// Kills made by the test and the count expected in the quest's book; the tracker's text "5/5" is
// written out below and has to change with it.
constexpr int Hogs = 5;

// Holds no state of its own; the parameter is the screen size as text, and each test here runs
// once per size.
class QuestRoad : public testing::TestWithParam<const char*> {};

/// The town's hero, clicked on the screen, offers the first quest of the book: its briefing is read page by page by
/// its button beside the hero's portrait, and closing it tells the server; the hogs killed are counted, and the reward
/// chosen in the reward window is the item that the bag and the server's bag receive. The larger screen plays with the
/// field works on, which then put the reward item away; the smaller with them off, when the quest topic does.
TEST_P(QuestRoad, TheHerosQuestIsBriefedCountedAndRewardedWithTheChosenItem) {
    const std::string size = GetParam();
    // Compares text, since the parameter was copied into a std::string; comparing the raw const
    // char* would compare addresses.
    const bool field = size == "1280x720";
    const bool fieldWas = ZqFieldFeed::Enabled();
    ZqFieldFeed::SetEnabled(field);
    // The switch is global to the process, so its former value is put back however the test ends.
    // Declared before the server and the road, this guard is destroyed after them, so the setting
    // holds for their whole life.
    const ScopeExit restore([fieldWas] { ZqFieldFeed::SetEnabled(fieldWas); });
    const SampleQuests sampleQuests;
    LocalServer server;
    PlayRoad road(server, "quest" + size.substr(0, 4), size);
    Hand hand;
    EntityRef hero;
    int pages = 0;
    // Serials in the bag before the reward is chosen; the one serial not in this set later
    // identifies the new item.
    std::set<uint16_t> bagBefore;
    uint16_t rewardSerial = 0;
    // Ends its step when the hand reports that its queued input has been played.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto quests = [](ZqGameApp& app) -> QuestFeature& { return FeatureOf<QuestFeature>(*app.OfLogin()); };
    const auto windows = [quests](ZqGameApp& app) { return quests(app).QuestWindows(); };
    // Looked up afresh at each use, because the entry leaves the book when the quest is finished.
    const auto entry = [quests](ZqGameApp& app) { return quests(app).Quests.Book.Find(0); };
    road.Then("find the hero and click it",
              [&](ZqGameApp& app) {
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      // The loop does not stop at a match, so with several such NPCs the last one
                      // is taken. With none yet in the model, the step is tried again.
                      if (entity->Kind == ObjKind::Npc && entity->StoreIndex == HeroStore) hero = entity;
                  }
                  if (!hero) return false;
                  hand.ClickPoint([&app, &hero] { return OnScreen(app, hero); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the briefing opens with the hero's portrait",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  if (!w || !w->BriefingVisible() || !entry(app)) return false;
                  EXPECT_EQ(entry(app)->Index, FirstQuest);
                  EXPECT_TRUE(w->BriefingHasPortrait());
                  EXPECT_EQ(w->BriefingTitle(), "First Hunt of Hearthvale");
                  EXPECT_GE(w->BriefingPages(), 2);
                  // Waits until the page has finished typing or shows more than 40 characters, so
                  // that the picture taken next has text in it. Until then the checks above are
                  // repeated on each try.
                  return !w->BriefingTyping() || w->BriefingPageText().size() > 40;
              })
        .Then("a look while it types", [&](ZqGameApp&) {
            PlayRoad::Shot("quest-briefing-" + size + ".png");
            return true;
        });
    // Each press first completes the page, then turns it; the last closes the window.
    for (int press = 0; press < 8; ++press) {
        // Eight presses cover four pages at two presses each. Once the window has closed, the
        // remaining steps add no click and pass.
        road.Then(Format("press the briefing's button ({0})", press),
                  [&](ZqGameApp& app) {
                      ZqQuestWindows* w = windows(app);
                      if (w->BriefingVisible()) {
                          // Page numbers start at 0, so on the last of three pages, 2 + 1 gives 3;
                          // the highest value seen is compared with the page count later.
                          pages = std::max(pages, w->BriefingPage() + 1);
                          hand.Click([w] { return w->BriefingButton(); });
                      }
                      return true;
                  })
            .Then(Format("pressed ({0})", press), played);
    }
    road.Then("closed, and the server counts the briefing read",
              [&](ZqGameApp& app) {
                  // Counts[0] is the briefing read and Counts[1] the hogs killed; the kills wait
                  // until the first has arrived.
                  if (windows(app)->BriefingVisible() || entry(app)->Counts[0] != 1) return false;
                  EXPECT_EQ(pages, windows(app)->BriefingPages()) << "every page was seen";
                  const glm::vec3 at = app.Local()->Pos;
                  const std::string list = server.Command(
                      Format("/monster area {0} {1} {2} 3000", app.Session()->Base.MapIndex, int(at.x), int(at.z)));
                  int killed = 0;
                  for (const std::string_view line : SplitLines(list)) {
                      if (killed == Hogs || line.find("Bristle Hog") == std::string_view::npos) continue;
                      // Drops the line's first character and keeps what comes before the first
                      // space: "#12 Bristle Hog" has its space at 3, so substr(1, 2) gives "12".
                      // The name matched above contains a space, so one is found.
                      const std::string id(line.substr(1, line.find(' ') - 1));
                      server.Command(Format("/monster kill {0} die {1}", id, app.Session()->Base.ZoneIndex));
                      ++killed;
                  }
                  EXPECT_EQ(killed, Hogs) << list;
                  // The tracker's first tab lists the main quests.
                  hand.Click([w = windows(app)] { return w->TrackerTabRect(0); });
                  for (const HeldItem& item : app.Login()->Step3.Inventory.InStorage(StorageCode::Bag))
                      bagBefore.insert(item->Serial);
                  return true;
              })
        .Then("the tracker's tab pressed", played)
        .Then("the kills are counted and the reward window asks for a choice",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  if (entry(app)->Counts[1] != Hogs || !w->RewardVisible()) return false;
                  EXPECT_EQ(w->TrackerTab, 0);
                  EXPECT_EQ(w->TrackerGroups.size(), 1u);
                  // Entry 1 is read only when the group has exactly two entries, which keeps the
                  // index in range.
                  if (!w->TrackerGroups.empty() && w->TrackerGroups[0].size() == 2) {
                      EXPECT_EQ(w->TrackerGroups[0][1].Count, "5/5") << "the tracker counts the kills";
                  }
                  EXPECT_TRUE(w->RewardSelectMode());
                  EXPECT_EQ(w->RewardItemCount(), 2);
                  // Slots count from 0, so this is the second item, the same index as
                  // RewardSelected and RewardItems[1] below.
                  hand.Click([w] { return w->RewardSlot(1); });
                  return true;
              })
        .Then("the second item chosen", played)
        .Then("a look at the choice, then OK",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  if (w->RewardSelected != 1) return false;
                  PlayRoad::Shot("quest-reward-" + size + ".png");
                  hand.Click([w] { return w->RewardOkButton(); });
                  return true;
              })
        .Then("pressed OK", played)
        .Then("the chosen item reaches the bag and the completion is told", [&](ZqGameApp& app) {
            const std::vector<HeldItem> bag = app.Login()->Step3.Inventory.InStorage(StorageCode::Bag);
            // Both signs are awaited, since the item and the completion text need not arrive in
            // the same frame. A bag of 3 items must hold 4.
            if (bag.size() != bagBefore.size() + 1 || !windows(app)->BriefingIsResult()) return false;
            const QuestRewardItem& chosen = windows(app)->RewardItems[1];
            for (const HeldItem& item : bag) {
                if (bagBefore.contains(item->Serial)) continue;
                rewardSerial = item->Serial;
                EXPECT_EQ(item->Def(), chosen.Def()) << "the second reward item";
            }
            EXPECT_FALSE(entry(app)) << "the finished quest left the book";
            EXPECT_EQ(quests(app).QuestRewardItems, 1);
            // QuestRewardItems is 1 at both sizes, while Placed tells which topic put the item
            // away: 1 with the field works on, 0 with them off.
            EXPECT_EQ(FeatureOf<FieldRewards>(*app.OfLogin()).Placed, field ? 1 : 0) << "the field works' topic";
            PlayRoad::Shot("quest-done-" + size + ".png");
            const std::string inv = server.Command(Format("/player inv {0}", app.Login()->Session.Base.ZoneIndex));
            // The space after the number keeps serial 12 from matching "serial 123".
            EXPECT_NE(inv.find(Format("serial {0} ", rewardSerial)), std::string::npos) << inv;
            return true;
        });
    // The steps queued above run here, while the locals they refer to are still alive; an empty
    // result means that the road was played to its end.
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    // Counted on the server, so a reward paid twice would fail even if the client showed one item.
    EXPECT_EQ(server.With([](ServerContext&, ServerFeatures& f) { return f.Quests.Rewarded; }), 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The tracker's close button stands whole inside the screen's right edge and hides it; the journal's Tracker switch,
/// opened by its key, brings it back.
TEST_P(QuestRoad, TheTrackersCloseButtonHidesItAndTheJournalsSwitchBringsItBack) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "qtrack" + size.substr(0, 4), size);
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto windows = [](ZqGameApp& app) { return FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows(); };
    road.Then("the tracker's close button stands whole on the screen",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  if (!w || !w->TrackerVisible()) return false;
                  const Element* close = w->TrackerRoot()->FindDeep("btn_close");
                  const Rect at = close->ScreenRect();
                  const Vec2i screen = CanvasSystem::Current().ScreenSize();
                  EXPECT_GE(at.X, 0);
                  // On a screen 1280 wide, a button 24 wide passes at x 1256 and fails at 1257.
                  EXPECT_LE(at.X + at.Width, float(screen.x)) << "the close button's right edge";
                  EXPECT_GE(at.Y, 0);
                  EXPECT_LE(at.Y + at.Height, float(screen.y));
                  hand.Click([close] { return close; });
                  return true;
              })
        .Then("clicked", played)
        .Then("hidden, and the journal's key pressed",
              [&](ZqGameApp& app) {
                  // The key waits until the tracker is seen hidden, so that its return at the end
                  // can only come after the close button worked.
                  if (windows(app)->TrackerVisible()) return false;
                  hand.Tap(Key::J);
                  return true;
              })
        .Then("pressed", played)
        .Then("the journal's Tracker switch clicked",
              [&](ZqGameApp& app) {
                  ZqQuestWindows* w = windows(app);
                  if (!w->JournalVisible()) return false;
                  hand.Click([w] { return w->JournalWindow()->Root.FindDeep("tracker_switch"); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the tracker is back", [&](ZqGameApp& app) { return windows(app)->TrackerVisible(); });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

INSTANTIATE_TEST_SUITE_P(Sizes, QuestRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The first four characters name the run, "1280" or "1024".
                             // GoogleTest needs these names to be unique, so another size starting
                             // with the same four characters would clash.
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
