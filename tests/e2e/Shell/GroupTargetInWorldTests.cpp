/*
 * Plays one scene in the running client at two window sizes: a console command spawns a monster,
 * another names it the first group target, and the client must show the marker and later drop it.
 * The steps hand on what they learn through locals captured by reference, the monster's serial and
 * the count of auras started. A step that returns false is asked again, so the waits for the
 * server are polls, and the checks after them run once the wait is over.
 */
#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/QuestFeature.h"
#include "App/Play/AuraTicks.h"
#include "Base/Format.h"
#include "Game/World/WorldModel.h"
#include "PlayRoad.h"
#include "Pointing.h"
#include "View/World/ZqRankAuras.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

class GroupTargetInWorld : public testing::TestWithParam<const char*> {};

/// The race's leaders name a monster their group target: the server's push marks it with the first slot's marker,
/// which goes when the slot is cleared; the war's win rates reach the race panel of the quest tracker.
TEST_P(GroupTargetInWorld, TheServersGroupTargetIsMarkedUntilItIsCleared) {
    const std::string size = GetParam();
    LocalServer server;
    PlayRoad road(server, "leader" + size.substr(0, 4), size);
    uint32_t monsterSerial = 0;
    int startedBefore = 0;
    const auto auras = [](ZqGameApp& app) -> AuraTicks& { return FeatureOf<AuraTicks>(*app.OfLogin()); };
    road.Then("a monster in front of the avatar",
              [&](ZqGameApp& app) {
                  const glm::vec3 at = app.Local()->Pos;
                  const std::string reply =
                      server.Command(Format("/monster spawn 00F00 {0} {1:0.0} {2:0.0} {3:0.0}",
                                            app.Login()->Session.Base.MapIndex, at.x - 8, at.y, at.z - 45));
                  // The reply's first character is skipped and the digits after it are read as the
                  // serial; with no digits there the conversion throws.
                  monsterSerial = static_cast<uint32_t>(std::stoul(reply.substr(1)));
                  return true;
              })
        .Then("the monster in view; the server names it the first group target",
              [&](ZqGameApp& app) {
                  const EntityRef monster = app.Login()->Model.TryGet(ObjKind::Monster, monsterSerial);
                  if (!monster || !OnScreen(app, monster)) return false;
                  // Read before the command goes out, so that an aura started by it makes the
                  // number differ in the next step.
                  startedBefore = ZqRankAuras::Started;
                  EXPECT_EQ(server.Command(Format("/group target 0 {0}", monsterSerial)), "group target to 1");
                  EXPECT_EQ(server.Command("/race winrate 5 3 40 22"), "win rates to 1");
                  return true;
              })
        .Then("the marker on it and the win rates in the tracker's lines",
              [&](ZqGameApp& app) {
                  if (auras(app).GroupTargets[0] != monsterSerial || ZqRankAuras::Started == startedBefore)
                      return false;
                  EXPECT_EQ(auras(app).GroupTargetPackets, 1);
                  EXPECT_EQ(FeatureOf<QuestFeature>(*app.OfLogin()).RaceInfo.WinTotal, 5);
                  EXPECT_GE(ZqRankAuras::Active(), 1);
                  return true;
              })
        .Then("a second for the marker to show, then the picture",
              [&, frames = 0](ZqGameApp&) mutable {
                  // The count lives in the lambda itself and so lasts from call to call: 39 calls
                  // return false, the 40th takes the picture and only then clears the slot.
                  if (++frames < 40) return false;
                  PlayRoad::Shot("group-target-" + size + ".png");
                  server.Command("/group clear 0");
                  return true;
              })
        .Then("cleared, the marker goes", [&](ZqGameApp& app) {
            return auras(app).GroupTargets[0] == AuraTicks::NoTarget && ZqRankAuras::Active() == 0;
        });
    EXPECT_EQ(road.Play(), "") << road.Log.Text() << server.LogText();
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

INSTANTIATE_TEST_SUITE_P(Sizes, GroupTargetInWorld, testing::Values("1280x720", "1024x640"),
                         [](const auto& info) { return std::string(info.param).substr(0, 4); });

}  // namespace
}  // namespace zq
