#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FieldClass.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/Step3Feature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Windows/Field/ZqClassWindows.h"
#include "UI/Windows/Quests/ZqQuestWindows.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class ClassChangeInWorld : public testing::TestWithParam<NpcScreen> {};

/// The class NPC's menu opens the class window with the classes that follow the character's; one with a reward is
/// chosen and confirmed, the reward window offers its items, one is taken and confirmed, and the character's class,
/// its history and the bag then agree with the server's.
TEST_P(ClassChangeInWorld, APromotionWithARewardUpdatesTheCharacter) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    PlayRoad road(server, "class" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang});
    Hand hand;
    EntityRef npc;
    int code = -1, zone = -1, before = -1, chosen = -1;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> FieldClass& { return FeatureOf<FieldClass>(*app.OfLogin()); };
    const auto windows = [feature](ZqGameApp& app) { return feature(app).Windows(); };
    road.Then("find the class NPC and click it",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  before = FeatureOf<Step3Feature>(*app.OfLogin()).ClassIndex;
                  npc = NearestNpcWith(app, NpcAction::ClassChange);
                  if (!npc || before < 0) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::ClassChange);
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the hero's quest briefing comes first", [&](ZqGameApp& app) {
            const ZqQuestWindows* w = FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows();
            return w && w->BriefingVisible();
        });
    // Its pages are read to the end, so that it no longer stands over the dialog.
    for (int press = 0; press < 8; ++press) {
        road.Then(Format("press the briefing's button ({0})", press),
                  [&](ZqGameApp& app) {
                      ZqQuestWindows* w = FeatureOf<QuestFeature>(*app.OfLogin()).QuestWindows();
                      if (w->BriefingVisible()) hand.Click([w] { return w->BriefingButton(); });
                      return true;
                  })
            .Then(Format("pressed ({0})", press), played);
    }
    road.Then("the dialog opens on arrival and its class button is pressed",
              [&](ZqGameApp& app) { return PressDialogButton(app, hand, npc, code); })
        .Then("pressed", played)
        .Then("the class window lists the next classes; one with a reward is chosen",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  if (!w || !w->ClassVisible()) return false;
                  const auto& list = w->ClassList();
                  EXPECT_EQ(list, ZqField::NextClasses(ZqField::ClassByIndex(before)));
                  for (size_t k = 0; k < list.size() && chosen < 0; ++k)
                      if (feature(app).Change.OffersReward(*list[k])) chosen = static_cast<int>(k);
                  EXPECT_GE(chosen, 0) << "a next class with a reward";
                  if (chosen < 0) return true;
                  hand.Click([w, k = chosen] { return w->ClassCellAt(k); });
                  return true;
              })
        .Then("chosen", played)
        .Then("its name shows; OK",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  if (w->ClassSelected() != chosen) return false;
                  EXPECT_EQ(w->ClassName(), w->ClassList()[chosen]->Name());
                  EXPECT_GT(w->SkillsShown(), 0) << "the class's skills are listed";
                  PlayRoad::Shot("class-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->ClassOkButton(); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the question is confirmed",
              [&](ZqGameApp&) {
                  if (!BoxOk()) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the reward window offers the class's rewards; the first is taken",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  if (!w->RewardVisible()) return false;
                  EXPECT_FALSE(w->ClassVisible());
                  hand.Click([w] { return w->RewardSlot(0); });
                  // The pointer leaves the slot, so that its tooltip does not stand over the window in the picture.
                  hand.Hover([w] { return w->RewardOkButton(); });
                  return true;
              })
        .Then("taken", played)
        .Then("OK",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  if (w->RewardSelected() != 0) return false;
                  PlayRoad::Shot("class-reward-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->RewardOkButton(); });
                  return true;
              })
        .Then("OK pressed", played)
        .Then("the reward is confirmed",
              [&](ZqGameApp& app) {
                  if (windows(app)->RewardVisible() || !BoxOk()) return false;
                  hand.Click([] { return BoxOk(); });
                  return true;
              })
        .Then("confirmed", played)
        .Then("the class, its history and the bag with the reward agree with the server's", [&](ZqGameApp& app) {
            const Step3Feature& step3 = FeatureOf<Step3Feature>(*app.OfLogin());
            const ClassDef* next = windows(app)->ClassList()[chosen];
            if (step3.ClassIndex != next->index) return false;
            if (BagOfClient(app.Login()->Step3) != BagOnServer(server, zone)) return false;
            EXPECT_EQ(step3.ClassHistory[0], before);
            EXPECT_EQ(app.Login()->Step3.Abilities.ClassHistory, step3.ClassHistory);
            EXPECT_EQ(app.Login()->Session.Selected->ClassCode, next->code);
            const ItemDef* reward = ZqClassChange::Rewards(*next)[0].first;
            bool held = false;
            app.Login()->Step3.Items.ForEach([&](const auto& item) { held = held || item->Def() == reward; });
            EXPECT_TRUE(held) << "the reward lies in the bag";
            EXPECT_FALSE(windows(app)->ClassVisible());
            EXPECT_FALSE(windows(app)->RewardVisible());
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, ClassChangeInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
