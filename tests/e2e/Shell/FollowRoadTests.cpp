#include <cstdlib>

#include <gtest/gtest.h>

#include "App/Core/FeatureOf.h"
#include "App/Features/FollowFeature.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "PlayRoad.h"
#include "Support/server/PlayedClient.h"

namespace zq {
namespace {

/// The character menu's follow in the running client: a second player walks off, and the avatar walks after and
/// comes to rest within 30 to 60 units behind, twice; then the second player leaves, and following ends.
TEST(FollowRoad, TheAvatarWalksAfterASecondPlayerAndKeepsThirtyBehind) {
    LocalServer server;
    std::optional<PlayedClient> bob(std::in_place, server);
    bob->EnterWorld("bobfollow", "pw", "Bob");
    const char* size = std::getenv("ZQ_FOLLOW_SIZE");
    PlayRoad road(server, "martafollow", size ? size : "1280x720");
    EntityRef seen;
    glm::vec3 start{};
    float kept = 0;
    std::string state;
    const auto follow = [](ZqGameApp& app) -> FollowFeature& { return FeatureOf<FollowFeature>(*app.OfLogin()); };
    // Bob walks to a point; the step is done once the avatar has caught up and stands.
    const auto walkAway = [&](glm::vec3 offset, std::string shot) {
        return [&, offset, shot, sent = false](ZqGameApp& app) mutable {
            bob->Frame();
            if (!sent) {
                bob->Avatar->MoveTo(start + offset);
                sent = true;
                return false;
            }
            const LocalPlayer& avatar = *app.Local();
            state = Format("following {0}, {1:0.0} apart, Bob moving {2}/{3}, avatar moving {4}/{5}",
                           follow(app).Following(), ZqCoords::DistXZ(avatar.Pos, seen->Pos), bob->Avatar->Moving(),
                           seen->Moving, avatar.Moving(), avatar.Planning());
            if (bob->Avatar->Moving() || bob->Avatar->Planning() || seen->Moving || avatar.Moving() ||
                avatar.Planning() || !follow(app).Following())
                return false;
            kept = ZqCoords::DistXZ(avatar.Pos, seen->Pos);
            // A stand closer than twice the distance kept is the rule's rest, however the frames fell.
            if (kept >= 2 * FollowFeature::FollowKeep) return false;
            PlayRoad::Shot(shot);
            return true;
        };
    };
    road.Then("see Bob",
              [&](ZqGameApp& app) {
                  bob->Frame();
                  seen = app.Login()->Model.TryGet(ObjKind::Player, bob->Session.AvatarSerial);
                  if (!seen || !bob->Avatar) return false;
                  start = bob->Avatar->Pos;
                  return true;
              })
        .Then("follow Bob",
              [&](ZqGameApp& app) {
                  bob->Frame();
                  return app.App.Commands.Run(Command::CharMenuFollow, int(seen->Serial));
              })
        .Then("catch up with Bob", walkAway({70, 0, 0}, Format("follow-{0}.png", size ? size : "1280x720")))
        .Then("catch up again", walkAway({70, 0, 70}, "follow-again.png"))
        .Then("Bob leaves", [&, gone = false](ZqGameApp& app) mutable {
            if (!gone) {
                bob.reset();
                gone = true;
            }
            return !follow(app).Following();
        });
    EXPECT_EQ(road.Play(), "") << state << "\n" << road.Log.Text();
    EXPECT_GT(kept, FollowFeature::FollowKeep - 6) << "it stops short of the other player";
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

}  // namespace
}  // namespace zq
