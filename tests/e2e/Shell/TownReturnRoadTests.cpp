#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/ItemUseFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Protocol/Catalogue/Op.h"

namespace zq {
namespace {

class TownReturnRoad : public testing::TestWithParam<const char*> {};

/// A new character is hurt while she stands in the field and right-clicks her Homeward Charm in the bag: the charm
/// stays, she stays where she is, and a line tells her that there is no way home during a battle, whether the client
/// saw the blow (it refuses at once) or not (the server refuses). Once the battle has passed, the same click carries
/// her home.
TEST_P(TownReturnRoad, TheHomewardCharmUsedUnderBlowsSaysWhyItWaits) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "homeward" + size.substr(0, 4), size);
    Hand hand;
    const ServerContent::ItemName charm = ItemCoded(server, "iqhom01");
    glm::vec3 stood{0};
    int seqBefore = 0, requestsBefore = 0, refusalsBefore = 0;
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto use = [](ZqGameApp& app) -> ItemUseFeature& { return FeatureOf<ItemUseFeature>(*app.OfLogin()); };
    road.Then("away from the spawn, the charm in the bag, the bag opened",
              [&](ZqGameApp& app) {
                  if (!InBag(app, charm)) return false;
                  const int index = app.Session()->Base.ZoneIndex;
                  const glm::vec3 at = stood = app.Local()->Pos;
                  server.Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", index, at.x + 120, at.y, at.z));
                  return OpenTheBag(app, hand);
              })
        .Then("opened and moved", played)
        .Then("hurt by what the client shows as no blow, and the charm right-clicked",
              [&](ZqGameApp& app) {
                  if (std::abs(app.Local()->Pos.x - stood.x) < 1) return false;
                  stood = app.Local()->Pos;
                  server.Command(Format("/player damage {0} 3", app.Session()->Base.ZoneIndex));
                  seqBefore = app.Login()->Combat.SystemSeq;
                  refusalsBefore = use(app).TownRefusals;
                  return UseFromBag(hand, charm)(app);
              })
        .Then("clicked while hurt", played)
        .Then("the server refuses it in battle, and the line says why",
              [&](ZqGameApp& app) {
                  if (use(app).TownRefusals == refusalsBefore) return false;
                  const auto& lines = app.Login()->Combat.System;
                  EXPECT_TRUE(!lines.empty() && lines.back() == ZqStep3Data::Text(ZqBattleMode::TextItem))
                      << (lines.empty() ? "" : lines.back());
                  EXPECT_NE(app.Login()->Combat.SystemSeq, seqBefore);
                  EXPECT_NE(InBag(app, charm), nullptr);
                  EXPECT_LT(glm::distance(app.Local()->Pos, stood), 5.0f);
                  return true;
              })
        .Then("a blow struck",
              [&](ZqGameApp& app) {
                  server.Command(Format("/player hit {0} 3", app.Session()->Base.ZoneIndex));
                  return true;
              })
        .Then("in battle; the charm right-clicked",
              [&](ZqGameApp& app) {
                  if (!app.Login()->Combat.InBattle()) return false;
                  stood = app.Local()->Pos;
                  seqBefore = app.Login()->Combat.SystemSeq;
                  requestsBefore = use(app).UseRequests;
                  return UseFromBag(hand, charm)(app);
              })
        .Then("clicked", played)
        .Then("refused with the battle's words, the charm kept, the place the same",
              [&](ZqGameApp& app) {
                  if (app.Login()->Combat.SystemSeq == seqBefore) return false;
                  const std::string said = ZqStep3Data::Text(ZqBattleMode::TextItem);
                  EXPECT_FALSE(said.empty());
                  const auto& lines = app.Login()->Combat.System;
                  EXPECT_TRUE(!lines.empty() && lines.back() == said) << (lines.empty() ? "" : lines.back());
                  EXPECT_EQ(use(app).UseRequests, requestsBefore) << "no request while the battle lasts";
                  EXPECT_NE(InBag(app, charm), nullptr);
                  EXPECT_LT(glm::distance(app.Local()->Pos, stood), 5.0f);
                  PlayRoad::Shot("homeward-refused-" + size + ".png");
                  return true;
              })
        .Then("the battle over, the charm right-clicked again",
              [&](ZqGameApp& app) {
                  if (app.Login()->Combat.InBattle()) return false;
                  requestsBefore = use(app).UseRequests;
                  return UseFromBag(hand, charm)(app);
              })
        .Then("clicked again", played)
        .Then("this time the charm carries her home", [&](ZqGameApp& app) {
            if (use(app).UseRequests == requestsBefore) return false;
            EXPECT_EQ(use(app).LastUseRequest, Op::goto_baseportal_request_clzo);
            return glm::distance(app.Local()->Pos, stood) > 50.0f;
        });
    road.Patience = 60;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TownReturnRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
