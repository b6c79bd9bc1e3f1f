#include <ranges>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/CashShopFeature.h"
#include "App/Features/PlayWindows.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Canvas/EventSystem.h"
#include "Game/Player/LocalPlayer.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "UI/CashShop/ZqCashShopPanel.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Kit/ZqUiWindow.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/ZqWindows.h"
#include "server/Core/ServerFeatures.h"

namespace zq {
namespace {

const ZqCashSaleNotice* Notice(ZqGameApp& app) {
    const auto* panel = dynamic_cast<const ZqCashShopPanel*>(FeatureOf<CashShopFeature>(*app.OfLogin()).View());
    return panel ? &panel->Notice() : nullptr;
}

bool Within(const Element& element, const Element* top) {
    for (; top; top = top->Parent())
        if (top == &element) return true;
    return false;
}

class SaleNoticeRoad : public testing::TestWithParam<const char*> {};

/// The sale notice of the server's running cash event stands at the bottom right, where the first bag docked below
/// the inventory reaches on a small screen. Marta opens the bag by its key and is moved to where she stands, so that
/// the event comes again with the new entry while the bag is open: every slot of the bag's last column still takes
/// the pointer at 1024 x 640, where the notice's place reaches them (at 1280 x 720 it stands just below the bag), and
/// the notice is in front again once the bag is closed.
TEST_P(SaleNoticeRoad, ANoticeThatComesWhileTheBagIsOpenStaysBehindItsSlots) {
    const std::string size = GetParam();
    LocalServer server;
    Hand hand;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    PlayRoad road(server, "notice" + size.substr(0, 4), size);
    // The world loads for each entry, and the notice comes with it.
    int entries = 0;
    bool loading = true;
    road.EveryFrame = [&](ZqGameApp& app) {
        if (!app.Gate.WorldComplete) loading = true;
        if (app.Gate.WorldComplete && loading) {
            loading = false;
            ++entries;
        }
    };
    const auto bagOpen = [](ZqGameApp& app) {
        ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
        return windows && windows->InventoryVisible() && windows->BagVisible(0) ? windows : nullptr;
    };
    int entered = 0;
    road.Then("the event's notice shows; the bag is opened by its key",
              [&](ZqGameApp& app) {
                  const ZqCashSaleNotice* notice = Notice(app);
                  if (!app.Hud || !app.Hud->Visible() || !notice || !notice->Shown()) return false;
                  hand.Tap(Key::I);
                  return true;
              })
        .Then("pressed I", played)
        .Then("the bag is open; Marta is moved where she stands",
              [&](ZqGameApp& app) {
                  ZqWindows* windows = bagOpen(app);
                  if (!windows) return false;
                  const int map = app.Login()->Session.Base.MapIndex;
                  const std::string code = server.With([map](ServerContext& context, ServerFeatures&) {
                      const auto place = std::ranges::find(context.Content.Maps, map, &MapPlace::Index);
                      return place == context.Content.Maps.end() ? std::string() : place->Code;
                  });
                  const glm::vec3 at = app.Local()->Pos;
                  entered = entries;
                  EXPECT_EQ(
                      server.Command(Format("/player place Marta {0} {1:0.0} {2:0.0} {3:0.0}", code, at.x, at.y, at.z)),
                      "Marta moves to " + code);
                  return true;
              })
        .Then("the new entry brings the notice again with the bag still open; its last column takes the pointer",
              [&](ZqGameApp& app) {
                  ZqWindows* windows = bagOpen(app);
                  const ZqCashSaleNotice* notice = Notice(app);
                  if (entries == entered || !windows || !notice || !notice->Shown()) return false;
                  InventoryWindow* inventory = FeatureOf<PlayWindows>(*app.OfLogin()).Inventory();
                  EventSystem& events = CanvasSystem::Current().Events();
                  const Rect place = notice->Root()->ScreenRect();
                  int met = 0;
                  for (int row = 0; row < 4; ++row) {
                      const Element* slot = inventory->BagSlotRect(row * 5 + 4);
                      EXPECT_NE(slot, nullptr) << "slot " << row * 5 + 4;
                      if (!slot) continue;
                      const Rect shared = slot->ScreenRect().Intersection(place);
                      if (shared.IsEmpty()) continue;
                      const Vec2 centre = shared.Center();
                      ++met;
                      EXPECT_TRUE(Within(windows->Bag(0)->Root, events.Raycast(centre)))
                          << "the slot of row " << row << " is under the notice at " << size;
                  }
                  // At 1280 x 720 the notice stands just below the bag; on the smaller screen it reaches its slots.
                  if (size == "1024x640") EXPECT_GT(met, 0) << "the notice's place reaches a slot of the last column";
                  PlayRoad::Shot("sale-notice-bag-" + size + ".png");
                  hand.Click([inventory] { return inventory->BagCloseRect(0); });
                  return true;
              })
        .Then("closed the bag", played)
        .Then("without the bag the notice is in front again", [&](ZqGameApp& app) {
            const ZqCashSaleNotice* notice = Notice(app);
            if (!notice || bagOpen(app)) return false;
            const Vec2 centre = notice->Root()->ScreenRect().Center();
            EXPECT_TRUE(Within(*notice->Root(), CanvasSystem::Current().Events().Raycast(centre)));
            return true;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SaleNoticeRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
