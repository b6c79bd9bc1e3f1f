// The camera round the market stalls of the home town: a player who walks up against a stall from any side, and turns
// the camera round her, still has a boom that stands well out of her with her drawn, where pressed against the awning
// she used to have none at any pitch and the camera stood inside her, and beside a stall's side or with the house
// behind the row the boom held at her pitch so close that her head filled the picture.
#include <cmath>

#include <gtest/gtest.h>

#include "PlayRoad.h"
#include "RoadWalks.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// A step that is done once the boom has come to rest after its hold: at rest, two seconds of the client's clock, and
/// at rest again, so that a boom that holds its length before it grows back is not judged while it holds.
void RestAfterHold(PlayRoad& road, const std::string& name) {
    road.Then(name + ", at rest", CameraAtRest())
        .Then(name + ", after the boom's hold",
              [since = -1.0](ZqGameApp& app) mutable {
                  if (since < 0) since = app.App.Clock.Real;
                  return app.App.Clock.Real - since > 2;
              })
        .Then(name + ", at rest again", CameraAtRest());
}

/// The player walks up to the weaponsmith's stall from its front, where he stands, and from behind, and to the
/// alchemist's at the end of the row from its open side, each time to the foot of the awning or as near as the stall
/// lets her come, and turns the camera round her in quarters: at every turn her model is drawn and the camera stands
/// far enough out of her that her head does not fill the picture, at her pitch where that leaves it room.
TEST(TownCameraRoad, AgainstAStallFromEverySideTheCameraStandsWellOutOfHer) {
    struct Side {
        const char* name;
        glm::vec2 stall;
        float facing;
        /// Where she comes from, in the stall's own frame: x to its right, y to its front.
        glm::vec2 from;
        /// How far from the middle, towards where she comes from, she walks to.
        float reach;
    };
    // Just outside the awning at the front and the back, or as near to it as the stall lets her come; from the side,
    // towards the middle.
    const Side sides[] = {{"the weaponsmith's front", {-4069, 5093}, 159, {0, 1}, 9},
                          {"the weaponsmith's back", {-4069, 5093}, 159, {0, -1}, 9},
                          {"the alchemist's open side", {-4099, 5075}, 141, {-1, 0}, 0}};
    for (const char* size : {"1280x720", "1024x640"}) {
        LocalServer server;
        PlayRoad road(server, "camstalls", size);
        for (const Side& side : sides) {
            // The stall's front and right in the server's x and z.
            const float turned = glm::radians(180.0f - side.facing);
            const glm::vec2 front{std::sin(turned), -std::cos(turned)};
            const glm::vec2 right{std::cos(turned), std::sin(turned)};
            const glm::vec2 away = right * side.from.x + front * side.from.y;
            const glm::vec2 start = side.stall + away * 22.0f;
            const glm::vec2 against = side.stall + away * side.reach;
            WalkAndRest(road, Format("before {0}", side.name), {start.x, 0, start.y});
            WalkAndRest(road, Format("against {0}", side.name), {against.x, 0, against.y});
            for (int turn = 0; turn < 4; ++turn) {
                const auto at = Format("{0}, turned {1} quarters", side.name, turn);
                road.Then(at, [](ZqGameApp& app) {
                    app.World()->CamRig()->Turn(90);
                    return true;
                });
                RestAfterHold(road, at);
                const auto number = &side - sides;
                road.Then(at + ", the camera out of her", [&side, number, turn, size](ZqGameApp& app) {
                    const ThirdPersonCamera& rig = *app.World()->CamRig();
                    const glm::vec3 pos = app.Local()->Pos;
                    // In front of his stall the weaponsmith himself stops her a little way before it.
                    EXPECT_LT(glm::distance(glm::vec2(pos.x, pos.z), side.stall), 25)
                        << side.name << ": she did not reach the stall";
                    EXPECT_FALSE(rig.TargetHidden())
                        << size << ", " << side.name << ", " << turn << " quarters: she is hidden, the boom at "
                        << rig.CurrentDistance();
                    EXPECT_GE(rig.CurrentDistance(), ThirdPersonCamera::HeadFillsBelow)
                        << size << ", " << side.name << ", " << turn
                        << " quarters: her head fills the picture, the boom held at " << rig.CurrentDistance()
                        << " pitched " << rig.BoomPitch() << ", she at " << pos.x << " " << pos.z;
                    if (turn == 0) PlayRoad::Shot(Format("camera-stall-{0}-{1}.png", number, size));
                    return true;
                });
            }
        }
        road.Patience = 400;
        EXPECT_EQ(road.Play(), "") << size << "\n" << road.Log.Text();
    }
}

}  // namespace
}  // namespace zq
