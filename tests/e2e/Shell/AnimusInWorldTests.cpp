#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/AnimusFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Animus/ZqAnimusData.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "NpcVisit.h"
#include "PlayRoad.h"
#include "UI/Windows/Animus/ZqWindows6.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

class AnimusInWorld : public testing::TestWithParam<NpcScreen> {};

uint16_t Given(const std::string& answer) {
    return static_cast<uint16_t>(std::stoi(answer.substr(answer.find(' ') + 1)));
}

int Said(const CombatModel& combat, int text) {
    return static_cast<int>(std::count(combat.System.begin(), combat.System.end(), ZqStep3Data::Text(text)));
}

/// The own animus in the world, null while there is none.
EntityRef OwnAnimus(ZqGameApp& app) {
    for (const EntityRef& e : app.Login()->Model.Entities())
        if (e->Kind == ObjKind::Animus && e->MasterSerial == app.Login()->Model.SelfSerial) return e;
    return nullptr;
}

/// A Rivo sets an animus stone from the bag into the animus storage, opens the recall window with its key, summons
/// the animus with a right click on its row, sees it beside him and its control panel, gives it a command from the
/// panel's slide-out strip, and sends it home with another right click.
TEST_P(AnimusInWorld, ASummonerCallsHisAnimusCommandsItAndSendsItHome) {
    const NpcScreen& screen = GetParam();
    LocalServer server;
    PlayRoad road(server, "anim" + screen.Size.substr(0, 4), screen.Size, {"-zqLang", screen.Lang, "-zqRace", "2"});
    Hand hand;
    int zone = -1;
    uint16_t stone = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto feature = [](ZqGameApp& app) -> AnimusFeature& { return FeatureOf<AnimusFeature>(*app.OfLogin()); };
    const auto windows = [feature](ZqGameApp& app) { return feature(app).Windows6(); };
    const auto outOnServer = [&] { return server.Command("/animus Marta"); };
    road.Then("an animus stone in the bag",
              [&](ZqGameApp& app) {
                  zone = app.Login()->Session.Base.ZoneIndex;
                  stone = Given(server.Command(Format("/player give {0} iabrk01 1", zone)));
                  return true;
              })
        .Then("it is there; open the bag",
              [&](ZqGameApp& app) {
                  if (!app.Login()->Step3.Items.Find(stone)) return false;
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("bag opened", played)
        .Then("the stone is used with a right click",
              [&](ZqGameApp& app) {
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  if (!inventory || !inventory->BagSlotRect(0)) return false;
                  const int slot = app.Login()->Step3.Items.Find(stone)->Slot;
                  hand.Click([inventory, slot] { return inventory->BagSlotRect(slot); }, 1);
                  return true;
              })
        .Then("used", played)
        .Then("the stone lies with the animus at its full points; the bag closes and the animus key opens the list",
              [&](ZqGameApp& app) {
                  const HeldItem item = app.Login()->Step3.Items.Find(stone);
                  if (!item || item->Storage != ZqAnimusFlow::StorageAnimus || item->Upt == 0) return false;
                  const ZqAnimusData::Level* row = ZqAnimusData::LevelOf(item->Index, item->Dur);
                  EXPECT_TRUE(row && item->Upt == (uint32_t(row->fp) << 16 | uint32_t(row->hp)));
                  hand.Tap(Key::I);
                  hand.Tap(Key::N);
                  return true;
              })
        .Then("keys", played)
        .Then("the recall window lists the stone; a right click on its row summons",
              [&](ZqGameApp& app) {
                  ZqWindows6* w = windows(app);
                  if (!w || !w->RecallVisible() || w->RecallSerials() != std::vector<int>{stone}) return false;
                  const ZqWindows6::EntryTexts row = w->EntryOf(0);
                  EXPECT_EQ(row.Level, "Lv 1");
                  EXPECT_NE(row.Name.find(screen.Lang == "uk" ? "Камінь" : "Stone"), std::string::npos) << row.Name;
                  EXPECT_FALSE(w->MobVisible());
                  PlayRoad::Shot("animus-list-" + screen.Tag() + ".png");
                  hand.Click([w] { return w->Row(0)->Back; }, 1);
                  return true;
              })
        .Then("clicked", played)
        .Then("the animus stands in the world beside its summoner and its panel shows",
              [&](ZqGameApp& app) {
                  const ZqAnimusState& s = *feature(app).State;
                  const EntityRef animus = OwnAnimus(app);
                  ZqWindows6* w = windows(app);
                  if (!s.Held() || s.ObjectSerial == 0 || !animus || !w->MobVisible()) return false;
                  EXPECT_EQ(animus->Serial, s.ObjectSerial);
                  EXPECT_EQ(outOnServer(), Format("out {0}", s.ObjectSerial));
                  EXPECT_EQ(Said(app.Login()->Combat, 398), 1);
                  EXPECT_EQ(w->MobTexts()[0], "1");
                  EXPECT_EQ(w->EntryOf(0).Back, Color::FromBytes(160, 80, 80, 128)) << "the summoned row is marked";
                  hand.Hover([w] { return w->Toggle(); });
                  return true;
              })
        .Then("hovered", played)
        .Then("the strip slides out under the pointer",
              [&](ZqGameApp& app) {
                  if (windows(app)->StripOut() < 1) return false;
                  PlayRoad::Shot("animus-out-" + screen.Tag() + ".png");
                  return true;
              })
        .Then("the attack mode button is pressed",
              [&](ZqGameApp& app) {
                  ZqWindows6* w = windows(app);
                  hand.Click([w] { return w->CommandButton(1); });
                  return true;
              })
        .Then("pressed", played)
        .Then("the server takes the command and says the mode; a right click on the row sends the animus home",
              [&](ZqGameApp& app) {
                  const int heard = server.With([](ServerContext&, ServerFeatures& f) { return f.Summons.Commands; });
                  if (feature(app).State->Mode != 0 || feature(app).AnimusCommands() < 1 || heard < 1) return false;
                  EXPECT_GE(Said(app.Login()->Combat, 639), 1);
                  ZqWindows6* w = windows(app);
                  hand.Click([w] { return w->Row(0)->Back; }, 1);
                  return true;
              })
        .Then("clicked again", played)
        .Then("the animus is gone from the world, the panel and the server",
              [&](ZqGameApp& app) {
                  const ZqAnimusState& s = *feature(app).State;
                  if (s.Held() || OwnAnimus(app) || windows(app)->MobVisible()) return false;
                  EXPECT_EQ(outOnServer(), "none out");
                  EXPECT_EQ(feature(app).AnimusReturns(), 1);
                  EXPECT_EQ(Said(app.Login()->Combat, 399), 1);
                  PlayRoad::Shot("animus-home-" + screen.Tag() + ".png");
                  hand.Click([w = windows(app)] { return w->CloseButton(); });
                  return true;
              })
        .Then("closed", played)
        .Then("the list is closed", [&](ZqGameApp& app) { return !windows(app)->RecallVisible(); });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Screens, AnimusInWorld, NpcScreens, NpcScreenName);

}  // namespace
}  // namespace zq
