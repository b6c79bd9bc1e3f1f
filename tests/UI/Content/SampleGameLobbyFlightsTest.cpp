// The sample game's lobby camera flights, read by the lobby's own track reader, against the trees of the lobby map.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "Base/Json.h"
#include "Platform/Files.h"
#include "Support/SampleGame.h"
#include "UI/Lobby/ZqLobbyCam.h"

namespace zq {
namespace {

/// A tree as the camera must keep clear of it: a crown over a trunk, in server units.
struct Tree {
    glm::vec3 Foot;
    float Scale;
    bool Fir;

    /// How far a point is from the tree's crown or trunk; below zero inside.
    float Clearance(glm::vec3 at) const {
        const glm::vec3 crown = Foot + glm::vec3(0, (Fir ? 35 : 38) * Scale, 0);
        const float toCrown = glm::distance(at, crown) - (Fir ? 20 : 27) * Scale;
        const glm::vec3 onTrunk{Foot.x, std::clamp(at.y, Foot.y, Foot.y + 40 * Scale), Foot.z};
        return std::min(toCrown, glm::distance(at, onTrunk) - 4 * Scale);
    }
};

std::vector<Tree> LobbyTrees() {
    const Path map = SampleGameFolder() / "Assets" / "out" / "Map" / "lobby" / "lobby.json";
    std::vector<Tree> trees;
    const Json root = MiniJson::Parse(Files::ReadText(map));
    for (const Json& entity : root["entities"].Items()) {
        const std::string glb = entity.Str("glb");
        const bool fir = glb.ends_with("/fir.glb");
        if (!fir && !glb.ends_with("/oak.glb") && !glb.ends_with("/blossom_tree.glb")) continue;
        const Json& at = entity["pos"];
        // The map keeps its objects with the depth axis turned round.
        trees.push_back({{at[0].ToFloat(), at[1].ToFloat(), -at[2].ToFloat()}, entity.Float("scale", 1), fir});
    }
    return trees;
}

TEST(SampleGameLobbyFlights, NoFlightPassesThroughOrBrushesATree) {
    const std::optional<ZqLobbyCam> cam =
        ZqLobbyCam::Load(SampleGameFolder() / "Assets" / "client" / "Map" / "lobby" / "lobby.cam");
    ASSERT_TRUE(cam);
    const std::vector<Tree> trees = LobbyTrees();
    ASSERT_GT(trees.size(), 50u);
    for (const auto& [name, track] : cam->Tracks) {
        float closest = 1e9f;
        float at = 0;
        for (float frame = 0; frame <= track.Length; frame += 1) {
            glm::vec3 eye, forward, up;
            ASSERT_TRUE(cam->EvaluateView(name, frame, eye, forward, up)) << name;
            for (const Tree& tree : trees) {
                if (const float clearance = tree.Clearance(eye); clearance < closest) {
                    closest = clearance;
                    at = frame;
                }
            }
        }
        // Closer than this, a crown fills much of the view.
        EXPECT_GT(closest, 25) << name << " at frame " << at;
    }
}

}  // namespace
}  // namespace zq
