#include <cmath>

#include <gtest/gtest.h>

#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "App/Features/PortalPrompts.h"
#include "Game/Character/Step3Model.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "PlayRoad.h"
#include "UI/Hud/HudMenus.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/ZqWindows.h"
#include "server/People/StoreFeature.h"

namespace zq {
namespace {

float Flat(glm::vec3 a, glm::vec3 b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

int ShopCode(const StoreEntry& store) {
    for (const int32_t code : store.menu) {
        if (ZqNpcMenu::ActionOf(code) == NpcAction::Shop) return code;
    }
    return -1;
}

bool Still(const LocalPlayer& local) {
    return !local.Moving() && !local.Searching() && !local.CoarseSearching();
}

/// Clicking a merchant out of reach walks the avatar up to it and talks; its shop opens with the server's answer,
/// a purchase reaches the bag, and walking away closes the shop. Walking into a portal offers the map move, the
/// choice takes the avatar to the next map, and there no prompt comes while it stands where it arrived.
TEST(NpcPortal, AFarMerchantIsWalkedToAndItsShopClosesBehindThePlayer) {
    LocalServer server;
    PlayRoad road(server, "npcwalker", "1280x720");
    EntityRef npc;
    int shopCode = -1;
    double clickedFrom = 0;
    size_t held = 0;
    int homeMap = -1;
    std::string portalCode;
    road.Then("money for the shop",
              [&](ZqGameApp&) {
                  server.Command("/gm as Marta show me the money 100000");
                  return true;
              })
        .Then("find a merchant",
              [&](ZqGameApp& app) {
                  const glm::vec3 at = app.Local()->Pos;
                  for (const EntityRef& entity : app.Login()->Model.Entities()) {
                      const StoreEntry* store =
                          entity->Kind == ObjKind::Npc ? ZqTables::Store(entity->StoreIndex) : nullptr;
                      if (!store || ShopCode(*store) < 0) continue;
                      if (!npc || Flat(entity->Pos, at) < Flat(npc->Pos, at)) npc = entity;
                  }
                  if (!npc || app.Login()->Step3.Rizazi == 0) return false;
                  shopCode = ShopCode(*ZqTables::Store(npc->StoreIndex));
                  clickedFrom = Flat(npc->Pos, at);
                  homeMap = app.Session()->Base.MapIndex;
                  return app.App.Commands.Run(Command::ClickNpc, static_cast<int>(npc->Serial));
              })
        .Then("talk on arrival", [&](ZqGameApp& app) { return FeatureOf<NpcFeature>(*app.OfLogin()).Talking == npc; })
        .Then("choose the shop",
              [&](ZqGameApp& app) {
                  EXPECT_LE(Flat(app.Local()->Pos, npc->Pos), NpcFeature::NpcTalkRange);
                  return app.App.Commands.Run(Command::NpcMenu, shopCode);
              })
        .Then("the server opens the shop",
              [&](ZqGameApp& app) {
                  NpcFeature& talk = FeatureOf<NpcFeature>(*app.OfLogin());
                  EXPECT_FALSE(talk.Talking) << "the shop choice closes the dialog at once";
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  if (talk.ShopOpens != 1 || !windows || !windows->IsOpen(ZqWindows::Kind::Shop)) return false;
                  PlayRoad::Shot("npc-shop-1280.png");
                  const StoreEntry* store = ZqTables::Store(npc->StoreIndex);
                  const StoreFeature::Good good = StoreFeature::GoodOf(*store, 0);
                  held = app.Login()->Step3.Inventory.InStorage(StorageCode::Bag).size();
                  return good.Def && app.Login()->Step3.Store.Buy(npc->StoreIndex, 0, good.Table,
                                                                  static_cast<uint16_t>(good.Def->Index), 1);
              })
        .Then("the purchase reaches the bag",
              [&](ZqGameApp& app) {
                  if (app.Login()->Step3.Inventory.InStorage(StorageCode::Bag).size() != held + 1) return false;
                  // Away from the merchant, on the side of the nearest portal.
                  const glm::vec3 away = app.Local()->Pos + glm::vec3(45, 0, 45);
                  app.Local()->MoveTo(away);
                  return true;
              })
        .Then("walking away closes the shop",
              [&](ZqGameApp& app) {
                  ZqWindows* windows = FeatureOf<PlayWindows>(*app.OfLogin()).Windows();
                  if (windows->IsOpen(ZqWindows::Kind::Shop)) return false;
                  EXPECT_GE(Flat(app.Local()->Pos, npc->Pos), NpcFeature::NpcWindowRange);
                  EXPECT_FALSE(FeatureOf<NpcFeature>(*app.OfLogin()).ShopWatched());
                  return Still(*app.Local());
              })
        .Then("walk into a portal",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  for (const ZqPortal& portal : portals.Portals) {
                      if (!portal.Usable(app.Local()->RaceSex)) continue;
                      const auto centre = portals.PortalCentre(portal.Index);
                      if (!centre) continue;
                      portalCode = portal.Code;
                      app.Local()->MoveTo(*centre);
                      return true;
                  }
                  return false;
              })
        .Then("the map-move prompt shows",
              [&](ZqGameApp& app) { return !FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty(); })
        .Then("choose its destination",
              [&](ZqGameApp& app) {
                  PortalPrompts& portals = FeatureOf<PortalPrompts>(*app.OfMap());
                  EXPECT_TRUE(app.Hud->Menus->MapMoveOpen()) << "the list is on the screen";
                  PlayRoad::Shot("portal-prompt-1280.png");
                  return app.App.Commands.Run(Command::ChoosePortal, portals.Prompt.front().Index);
              })
        .Then("the next map",
              [&](ZqGameApp& app) {
                  if (app.Session()->Base.MapIndex == homeMap || !app.MapReady()) return false;
                  return app.Session()->State == SessionState::InWorld;
              })
        .Then("no prompt where it arrived", [&, frames = 0](ZqGameApp& app) mutable {
            EXPECT_TRUE(FeatureOf<PortalPrompts>(*app.OfMap()).Prompt.empty());
            return ++frames > 60;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_GT(clickedFrom, NpcFeature::ClickTalkRange) << "the merchant stood out of reach";
    const auto [talks, opens, purchases] = server.With([](ServerContext&, ServerFeatures& features) {
        return std::tuple{features.Stores.Talks, features.Stores.ShopOpens, features.Stores.Purchases};
    });
    EXPECT_EQ(talks, 1);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(purchases, 1);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
    EXPECT_NE(road.Log.Text().find("map move window (confirm)"), std::string::npos) << portalCode;
}

}  // namespace
}  // namespace zq
