// The market stalls of the home town as a player walks up to them from the square: she stops before each stall, on the
// ground, straight on or from aside, where under the low edge of an awning she used to step up onto it and walk its
// roof.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Base/ScopeExit.h"
#include "Game/Navigation/ZqPathFinder.h"
#include "PlayRoad.h"
#include "RoadWalks.h"

namespace zq {
namespace {

TEST(TownWalkRoad, WalkingIntoAStallFromTheSquareLeavesHerOnTheGround) {
    const glm::vec2 stalls[] = {{-4099, 5075}, {-4069, 5093}, {-4036, 5100}, {-4136, 5018},
                                {-4140, 4984}, {-4133, 4951}, {-3961, 4905}, {-3991, 4887}};
    const glm::vec2 square{-4030, 4990};
    // Degrees from the way to the square.
    const float sides[] = {-50, 0, 50};
    LocalServer server;
    PlayRoad road(server, "stalls", "1280x720");
    float ground = 0;
    for (const glm::vec2& stall : stalls) {
        for (const float side : sides) {
            const auto number = &stall - stalls;
            const glm::vec2 out = glm::normalize(square - stall);
            const float turn = glm::radians(side);
            const glm::vec2 way{out.x * std::cos(turn) - out.y * std::sin(turn),
                                out.x * std::sin(turn) + out.y * std::cos(turn)};
            const glm::vec2 before = stall + way * 40.0f;
            WalkAndRest(road, Format("before stall {0}, {1} degrees aside", number, side), {before.x, 0, before.y})
                .Then(Format("into stall {0}", number),
                      [&ground, stall](ZqGameApp& app) {
                          ground = app.Local()->Pos.y;
                          app.Local()->MoveTo(glm::vec3(stall.x, app.Local()->Pos.y, stall.y));
                          return true;
                      })
                .Then(Format("into stall {0}, begun", number), WalkBegun{glm::vec3(stall.x, 0, stall.y)})
                .Then(Format("stopped by stall {0}", number), CameraAtRest())
                .Then(Format("on the ground at stall {0}", number), [&ground, stall, side, number](ZqGameApp& app) {
                    const glm::vec3 pos = app.Local()->Pos;
                    EXPECT_LT(glm::distance(glm::vec2(pos.x, pos.z), stall), 25)
                        << "she did not reach stall " << number << ", " << side << " degrees aside, but stopped at "
                        << pos.x << " " << pos.z;
                    EXPECT_LT(std::abs(pos.y - ground), 5)
                        << "stall " << number << ", " << side << " degrees aside: she stands " << pos.y - ground
                        << " over the ground, up on it";
                    return true;
                });
        }
    }
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // She walked at her own pace, however a loaded machine bunched her reports: the server refused none of them.
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

/// On a machine so busy that a search for her route gets only a sliver of each frame, a long walk stands still where
/// one leg ends, for many frames, while the next leg is sought, and then goes on: a road that took her for at rest
/// there would judge her far short of where she was sent.
TEST(TownWalkRoad, AWalkThatWaitsForItsNextLegGoesOnToItsEnd) {
    const float frameBudget = ZqPathFinder::FrameBudgetMs;
    const ScopeExit restore([frameBudget] { ZqPathFinder::FrameBudgetMs = frameBudget; });
    // Each frame's share of a search then ends at its first look at the clock.
    ZqPathFinder::FrameBudgetMs = -1;
    const glm::vec3 quay{-4150, 0, 4800}, eastGate{-3945, 0, 5120};
    LocalServer server;
    PlayRoad road(server, "legwait", "1280x720");
    int waits = 0;
    road.EveryFrame = [&waits, moved = false](ZqGameApp& app) mutable {
        if (!app.Local() || !app.Gate.WorldComplete) return;
        moved = moved || app.Local()->Moving();
        if (moved && app.Local()->Planning()) ++waits;
    };
    WalkAndRest(road, "to the quay", quay);
    road.Then("from the quay", [&waits](ZqGameApp&) { return waits = 0, true; });
    WalkAndRest(road, "to the east gate", eastGate).Then("at the east gate", [eastGate](ZqGameApp& app) {
        const glm::vec3 pos = app.Local()->Pos;
        EXPECT_FALSE(app.Local()->Planning()) << "taken for at rest while her next leg was sought";
        EXPECT_LT(glm::distance(glm::vec2(pos.x, pos.z), glm::vec2(eastGate.x, eastGate.z)), 6)
            << "she stopped at " << pos.x << " " << pos.z << ": " << app.Local()->LastPlan;
        return true;
    });
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    EXPECT_GT(waits, CameraAtRest::Frames) << "no leg was sought over more frames than a camera at rest is watched";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST(TownWalkRoad, TheWaysOutOfTheTownRunClearOfTheHouses) {
    struct Way {
        const char* name;
        std::vector<glm::vec2> through;
    };
    // From the square along the ways to the west gate, to the east gate and down to the quay.
    const Way ways[] = {
        {"the west gate", {{-4080, 5030}, {-4131, 5055}, {-4198, 5086}, {-4205, 5095}}},
        {"the east gate", {{-4000, 5040}, {-3965, 5091}, {-3945, 5120}}},
        {"the quay", {{-4070, 4930}, {-4095, 4889}, {-4150, 4800}}},
    };
    LocalServer server;
    PlayRoad road(server, "townways", "1280x720");
    for (const Way& way : ways) {
        for (const glm::vec2& point : way.through) {
            const auto leg = &point - way.through.data();
            road.Then(Format("towards {0}, leg {1}", way.name, leg),
                      [point](ZqGameApp& app) {
                          app.Local()->MoveTo(glm::vec3(point.x, app.Local()->Pos.y, point.y));
                          return true;
                      })
                .Then(Format("towards {0}, leg {1} walked", way.name, leg), CameraAtRest())
                .Then(Format("towards {0}, at leg {1}", way.name, leg), [point, &way, leg](ZqGameApp& app) {
                    const glm::vec3 pos = app.Local()->Pos;
                    EXPECT_LT(glm::distance(glm::vec2(pos.x, pos.z), point), 6)
                        << "on the way to " << way.name << ", leg " << leg << ": stopped at " << pos.x << " " << pos.z;
                    return true;
                });
        }
    }
    EXPECT_EQ(road.Play(), "") << road.Log.Text();
    // She walked at her own pace, however a loaded machine bunched her reports: the server refused none of them.
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
