/*
 * Plays a Homeward Charm's use in the running client at two screen sizes, once under blows and
 * once with a second player looking on. Each test queues named steps on a PlayRoad, and nothing
 * runs before Play, which returns an empty text on success. A step that returns false is asked
 * again, so the early returns are waits, and the checks below them run once the wait is over.
 * Steps hand positions and counters to later ones through locals captured by reference, and a
 * click prepared on the Hand is carried out by the "played" step after it.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/ItemUseFeature.h"
#include "Base/Format.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Render/Renderer.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/World/WorldModel.h"
#include "Hand.h"
#include "PlayRoad.h"
#include "PlayableKit.h"
#include "Protocol/Catalogue/Op.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The parameter is the screen's size as text; its first four characters also tell the accounts and
// the test names apart, so no two sizes may share them.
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
    // Where she stood at the last point of interest. It is set anew before each use of the charm
    // that must be refused, and the last step still measures from the place of the second refusal.
    glm::vec3 stood{0};
    int seqBefore = 0, requestsBefore = 0, refusalsBefore = 0;
    // Gives the hand one frame of input at a time; the step lasts until the hand reports that it
    // is done.
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    const auto use = [](ZqGameApp& app) -> ItemUseFeature& { return FeatureOf<ItemUseFeature>(*app.OfLogin()); };
    road.Then("away from the spawn, the charm in the bag, the bag opened",
              [&](ZqGameApp& app) {
                  if (!InBag(app, charm)) return false;
                  const int index = app.Session()->Base.ZoneIndex;
                  // Remembered before the move, so that the next step can tell when the client has
                  // seen it: from x 100 she is sent to 220.
                  const glm::vec3 at = stood = app.Local()->Pos;
                  server.Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", index, at.x + 120, at.y, at.z));
                  return OpenTheBag(app, hand);
              })
        .Then("opened and moved", played)
        .Then("hurt by what the client shows as no blow, and the charm right-clicked",
              [&](ZqGameApp& app) {
                  // The server's move takes a while to reach the client. Going on earlier would
                  // record the old place as the one where she has to stay.
                  if (std::abs(app.Local()->Pos.x - stood.x) < 1) return false;
                  stood = app.Local()->Pos;
                  server.Command(Format("/player damage {0} 3", app.Session()->Base.ZoneIndex));
                  // The counters are read before the click, so a later change can only come after
                  // it.
                  seqBefore = app.Login()->Combat.SystemSeq;
                  refusalsBefore = use(app).TownRefusals;
                  return UseFromBag(hand, charm)(app);
              })
        .Then("clicked while hurt", played)
        .Then("the server refuses it in battle, and the line says why",
              [&](ZqGameApp& app) {
                  // This counter moves on the server's refusal, which sets this case apart from
                  // the later one, where the client refuses by itself.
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
                  // Unlike the damage before, this is a blow that the client sees, and it puts the
                  // client's own combat model in battle.
                  server.Command(Format("/player hit {0} 3", app.Session()->Base.ZoneIndex));
                  return true;
              })
        .Then("in battle; the charm right-clicked",
              [&](ZqGameApp& app) {
                  // Clicking before the client knows of the battle would send a request and test
                  // the server's refusal a second time.
                  if (!app.Login()->Combat.InBattle()) return false;
                  stood = app.Local()->Pos;
                  seqBefore = app.Login()->Combat.SystemSeq;
                  requestsBefore = use(app).UseRequests;
                  return UseFromBag(hand, charm)(app);
              })
        .Then("clicked", played)
        .Then("refused with the battle's words, the charm kept, the place the same",
              [&](ZqGameApp& app) {
                  // A new system line is the signal here, as no request goes out whose answer
                  // could be awaited.
                  if (app.Login()->Combat.SystemSeq == seqBefore) return false;
                  const std::string said = ZqStep3Data::Text(ZqBattleMode::TextItem);
                  // Without this, a missing text would match an empty line and the comparison
                  // below would prove nothing.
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
                  // Nothing ends the battle from here; the step waits for it to run out, and the
                  // road's patience has to cover that.
                  if (app.Login()->Combat.InBattle()) return false;
                  requestsBefore = use(app).UseRequests;
                  return UseFromBag(hand, charm)(app);
              })
        .Then("clicked again", played)
        .Then("this time the charm carries her home", [&](ZqGameApp& app) {
            if (use(app).UseRequests == requestsBefore) return false;
            EXPECT_EQ(use(app).LastUseRequest, Op::goto_baseportal_request_clzo);
            // More than 50 from the field tells the journey home from the drift of up to 5 that
            // the refusals allow.
            return glm::distance(app.Local()->Pos, stood) > 50.0f;
        });
    road.Patience = 60;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

/// Whether the client draws the other player with a model of his own looks: built, and not kept off the screen.
bool DrawnAsMade(ZqGameApp& app, uint32_t serial) {
    const EntityRef other = app.Login()->Model.TryGet(ObjKind::Player, serial);
    // A player not known yet, or a world not built yet, gives no view and so counts as not drawn.
    const CharacterView* view = other && app.World() ? app.World()->ViewOf(other.get()) : nullptr;
    if (!view || !view->HasModel() || !other->Parts.has_value() || ZqHiddenReasons::IsHidden(view->GetNode()))
        return false;
    const auto parts = view->Model()->GetAllInChildren<Renderer>(Search::All);
    // One part that is not forced off is enough; a model without any parts counts as not drawn.
    return std::ranges::any_of(parts, [](const Handle<Renderer>& part) { return !part->ForcedOff; });
}

/// A second player stands in the town square while she walks out and comes home by her Homeward Charm to the same
/// map: the client forgets everyone as it enters the map again, and he must be drawn again in his own looks.
TEST_P(TownReturnRoad, AfterTheCharmHomeThePlayerInTheSquareIsDrawnAgain) {
    const std::string size = GetParam();
    LocalServer server;
    HeadlessClient bob(server);
    bob.EnterWorld("bobhome" + size.substr(0, 4), "pw", "Bob");
    const uint32_t bobSerial = bob.Session.AvatarSerial;
    PlayRoad road(server, "homebob" + size.substr(0, 4), size);
    Hand hand;
    const ServerContent::ItemName charm = ItemCoded(server, "iqhom01");
    glm::vec3 stood{0};
    EntityRef seenBefore;
    // Bob's client has no loop of its own, so the road pumps it every frame while she plays.
    road.EveryFrame = [&](ZqGameApp&) { bob.Pump(); };
    const auto played = [&](ZqGameApp&) { return hand.Frame(*CanvasSystem::Current().Input()); };
    road.Then("Bob drawn in his looks, the charm in the bag, she walks out and opens the bag",
              [&](ZqGameApp& app) {
                  // Bob has to be drawn before she leaves, so that a failure at the end is about
                  // the return and not about his first appearance.
                  if (!InBag(app, charm) || !DrawnAsMade(app, bobSerial)) return false;
                  const int index = app.Session()->Base.ZoneIndex;
                  const glm::vec3 at = stood = app.Local()->Pos;
                  server.Command(Format("/move setpos {0} {1:0.0} {2:0.0} {3:0.0}", index, at.x + 45, at.y, at.z));
                  return OpenTheBag(app, hand);
              })
        .Then("opened and moved", played)
        .Then("the charm right-clicked out in the field",
              [&](ZqGameApp& app) {
                  if (std::abs(app.Local()->Pos.x - stood.x) < 1) return false;
                  // Kept from just before the charm is used, to be compared with the entity found
                  // after the return.
                  seenBefore = app.Login()->Model.TryGet(ObjKind::Player, bobSerial);
                  return UseFromBag(hand, charm)(app);
              })
        .Then("clicked", played)
        .Then("home again on the same map, Bob drawn in his own looks", [&](ZqGameApp& app) {
            // The map entry forgets every entity, so the Bob seen now is another object than before.
            const EntityRef now = app.Login()->Model.TryGet(ObjKind::Player, bobSerial);
            // Without the comparison the step could pass in its first frame, with Bob still drawn
            // from before the journey.
            if (!now || now == seenBefore) return false;
            return DrawnAsMade(app, bobSerial);
        });
    road.Patience = 60;
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
}

INSTANTIATE_TEST_SUITE_P(Sizes, TownReturnRoad, testing::Values("1280x720", "1024x640"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // Names the runs 1280 and 1024.
                             return std::string(info.param).substr(0, 4);
                         });

}  // namespace
}  // namespace zq
