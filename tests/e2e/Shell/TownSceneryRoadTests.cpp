// What the town's scenery lets a player walk into, as she meets it in the running client: the notch between two houses
// that meet at a corner, and the crates and lamp posts of the square. She stops outside each, where the camera
// stands out of her with her drawn, where she used to walk in and the camera stood in her hair with a roof or a crate
// filling the picture.
#include <string>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "PlayRoad.h"
#include "RoadWalks.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// The camera's checks wherever she has stopped, at each of four quarter turns round her.
void CameraRoundHer(PlayRoad& road, const std::string& where) {
    TurnRound(road, where, 4, 90, "quarters", [where](ZqGameApp& app, int turn) {
        const ThirdPersonCamera& rig = *app.World()->CamRig();
        EXPECT_GE(rig.CurrentDistance(), rig.MinDistance)
            << where << ", " << turn << " quarters: the camera inside her";
        EXPECT_FALSE(rig.TargetHidden()) << where << ", " << turn << " quarters: she is hidden";
        EXPECT_TRUE(AvatarDrawn(app, true)) << where << ", " << turn << " quarters: she is left out of the picture";
        return true;
    });
}

/// Behind the east cottage and the east inn of Hearthvale, which meet at their corners nearest the square, the player
/// walks from behind them into the notch between them, towards the corner where they meet: she stops at its mouth.
TEST(TownSceneryRoad, BehindTwoHousesThatMeetAtACornerSheStopsOutsideTheNotchBetweenThem) {
    // The corner where the two houses meet, a spot behind them near the notch's mouth, which opens some 60 units out
    // from the corner, and the point in the notch that she walks to, nearer to the mouth than to the square.
    const glm::vec2 corner{-3889, 5010};
    const glm::vec2 behind{-3805, 5000};
    const glm::vec2 into{-3845, 5016};
    constexpr float Mouth = 50;
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "townnotch", size);
        WalkAndRest(road, "behind the east houses", {behind.x, 0, behind.y});
        WalkAndRest(road, "into the notch", {into.x, 0, into.y}).Then("outside the notch", [&](ZqGameApp& app) {
            const glm::vec3 pos = app.Local()->Pos;
            EXPECT_GT(glm::distance(glm::vec2(pos.x, pos.z), corner), Mouth)
                << size << ": she walked into the notch, to " << pos.x << ", " << pos.z;
            EXPECT_LT(glm::distance(glm::vec2(pos.x, pos.z), behind), 90) << size << ": she did not come to the notch";
            return true;
        });
        CameraRoundHer(road, "at the notch");
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

/// In Hearthvale's square the player walks straight at a crate and barrel and at a lamp post: she stops beside each,
/// not inside it.
TEST(TownSceneryRoad, AtACrateAndALampPostSheStopsBesideIt) {
    struct Prop {
        const char* name;
        glm::vec2 at;
        float clear;  ///< How far from its middle she stops at least: the barrel's or the post's foot's reach.
    };
    const Prop props[] = {{"the crate and barrel by the west houses", {-4169, 4966}, 4.5f},
                          {"the lamp post by the alchemist", {-4141, 5042}, 2}};
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "townprops", size);
        for (const Prop& prop : props) {
            const std::string name(prop.name);
            WalkAndRest(road, "at " + name, {prop.at.x, 0, prop.at.y})
                .Then("beside " + name, [&prop, size](ZqGameApp& app) {
                    const glm::vec3 pos = app.Local()->Pos;
                    const float apart = glm::distance(glm::vec2(pos.x, pos.z), prop.at);
                    EXPECT_GT(apart, prop.clear) << size << ": she walked into " << prop.name;
                    EXPECT_LT(apart, 25) << size << ": she did not come to " << prop.name;
                    return true;
                });
            CameraRoundHer(road, "beside " + name);
        }
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

}  // namespace
}  // namespace zq
