// A new character of the sample game reaches the war's tools and the rewards of its class by play alone: no console
// line is given, and the stand-in's own rules and schedules answer.
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FieldClass.h"
#include "App/Features/NuclearFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/QuestFeature.h"
#include "App/Features/Step3Feature.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Character/Step3Model.h"
#include "Game/Field/ZqClassChange.h"
#include "Game/Npc/ZqNpcMenu.h"
#include "Game/Nuclear/ZqNuclear.h"
#include "Game/Tables/ItemDef.h"
#include "Game/Tables/ZqField.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "UI/Windows/Field/ZqClassWindows.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "server/People/OpeningFeature.h"

namespace zq {
namespace {

constexpr uint8_t BoxTable = 31;

/// The place of the box among a class's rewards as the reward window lists them, or -1.
int BoxReward(const ClassDef& next) {
    const auto rewards = ZqClassChange::Rewards(next);
    for (size_t k = 0; k < rewards.size(); ++k)
        if (rewards[k].first && ZqStep3Data::ServerTable(rewards[k].first->Table) == ServerItemTable(BoxTable))
            return static_cast<int>(k);
    return -1;
}

HeldItem BoxInBag(const Step3Model& model) {
    return model.Items.FindIf(
        [](const InvItem& item) { return item.Table == ServerItemTable(BoxTable) && item.Storage == 0; });
}

/// A new character is promoted at the class NPC to the class whose rewards hold the small gift, takes the gift, and
/// opens it from the bag with a right press: the gift is used up and what it held lies in the bag, as on the server.
TEST(Playable, TheClassRewardBoxIsTakenAtThePromotionAndOpensFromTheBag) {
    LocalServer server;
    PlayRoad road(server, "boxer", "1280x720");
    Hand hand;
    EntityRef npc;
    int code = -1, zone = -1, chosen = -1, reward = -1;
    uint16_t box = 0;
    size_t heldBefore = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto windows = [](ZqGameApp& app) { return FeatureOf<FieldClass>(*app.OfLogin()).Windows(); };
    const auto click = [&](std::function<const Element*(ZqGameApp&)> what) {
        return [&, what](ZqGameApp& app) {
            const Element* element = what(app);
            if (!element) return false;
            hand.Click([element] { return element; });
            return true;
        };
    };
    road.Then("find the class NPC and click it",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  npc = NearestNpcWith(app, NpcAction::ClassChange);
                  if (!npc || FeatureOf<Step3Feature>(*app.OfLogin()).ClassIndex < 0) return false;
                  code = MenuCode(*ZqTables::Store(npc->StoreIndex), NpcAction::ClassChange);
                  hand.ClickPoint([&app, &npc] { return OnScreen(app, npc); });
                  return true;
              })
        .Then("clicked", played)
        .Then("the dialog opens on arrival and its class button is pressed",
              PressDialogButtonAfterClick(hand, npc, code))
        .Then("pressed", played)
        .Then("the class whose rewards hold the gift is chosen",
              [&](ZqGameApp& app) {
                  ZqClassWindows* w = windows(app);
                  if (!w || !w->ClassVisible()) return false;
                  const auto& list = w->ClassList();
                  for (size_t k = 0; k < list.size() && chosen < 0; ++k)
                      if (BoxReward(*list[k]) >= 0) chosen = static_cast<int>(k);
                  EXPECT_GE(chosen, 0) << "a next class with the small gift among its rewards";
                  if (chosen < 0) return true;
                  reward = BoxReward(*list[chosen]);
                  hand.Click([w, k = chosen] { return w->ClassCellAt(k); });
                  return true;
              })
        .Then("chosen", played)
        .Then("OK", click([&](ZqGameApp& app) -> const Element* {
                  ZqClassWindows* w = windows(app);
                  return w->ClassSelected() == chosen ? w->ClassOkButton() : nullptr;
              }))
        .Then("OK pressed", played)
        .Then("the question is confirmed", click([](ZqGameApp&) { return BoxOk(); }))
        .Then("confirmed", played)
        .Then("the gift is taken in the reward window", click([&](ZqGameApp& app) -> const Element* {
                  ZqClassWindows* w = windows(app);
                  return w->RewardVisible() ? w->RewardSlot(reward) : nullptr;
              }))
        .Then("taken", played)
        .Then("OK", click([&](ZqGameApp& app) -> const Element* {
                  ZqClassWindows* w = windows(app);
                  return w->RewardSelected() == reward ? w->RewardOkButton() : nullptr;
              }))
        .Then("OK pressed", played)
        .Then("the reward is confirmed", click([&](ZqGameApp& app) -> const Element* {
                  return windows(app)->RewardVisible() ? nullptr : BoxOk();
              }))
        .Then("confirmed", played)
        .Then("the gift lies in the bag; the bag opens",
              [&](ZqGameApp& app) {
                  const HeldItem gift = BoxInBag(app.Login()->Step3);
                  if (!gift) return false;
                  box = gift->Serial;
                  heldBefore = app.Login()->Step3.Items.Size();
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("opened", played)
        .Then("a right press on the gift opens it",
              [&](ZqGameApp& app) {
                  const HeldItem gift = app.Login()->Step3.Items.Find(box);
                  InventoryWindow* w = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  if (!gift || !w || !w->BagSlotRect(gift->Slot)) return false;
                  hand.Click([w, slot = gift->Slot] { return w->BagSlotRect(slot); }, 1);
                  return true;
              })
        .Then("pressed", played)
        .Then("the gift is used up, what it held lies in the bag, and the bag agrees with the server's",
              [&](ZqGameApp& app) {
                  const Step3Model& model = app.Login()->Step3;
                  if (model.Items.Find(box)) return false;
                  if (BagOfClient(model) != BagOnServer(server, zone)) return false;
                  const auto& held = BoxFeature::Contents[0];
                  const HeldItem given = model.Items.FindIf([&](const InvItem& item) {
                      return item.Table == ServerItemTable(held.Table) && item.Index == held.Index && item.Storage == 0;
                  });
                  EXPECT_TRUE(given) << "the draughts";
                  if (given) EXPECT_EQ(given->Amount(), held.Amount);
                  EXPECT_EQ(model.Items.Size(), heldBefore) << "the gift's place taken by what it held";
                  return true;
              });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// The stand-in's election runs on its own short schedule; a new character alone of her race in the world is elected
/// her race's archon: her client learns the rank from her state flags, so that the strike control is hers to use, and
/// the race panel names her as the race's leader.
TEST(Playable, TheScheduledElectionMakesANewCharacterHerRacesArchon) {
    LocalServer server([](ServerOptions& options) { options.ElectionEvery = 2; });
    PlayRoad road(server, "archon", "1280x720");
    const auto nuke = [](ZqGameApp& app) -> NuclearFeature& { return FeatureOf<NuclearFeature>(*app.OfLogin()); };
    road.Then("the election closes and Marta leads her race", [&](ZqGameApp& app) {
        nuke(app).SyncNuke();
        if (!nuke(app).Nuke.Leader()) return false;
        EXPECT_EQ(ZqNuclear::UseClass(ZqNuclear::BossCode(app.Login()->Model.SelfStateFlag)), 0) << "the archon's bomb";
        return true;
    });
    road.Then("the race panel names her",
              [&](ZqGameApp& app) { return FeatureOf<QuestFeature>(*app.OfLogin()).RaceInfo.Leaders[0] == "Marta"; });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
