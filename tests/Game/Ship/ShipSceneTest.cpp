/*
 * Checks how the ship's scene is worked out from a time of day, how its objects are placed by key
 * frames, and how its data file is loaded. The timetable and placement checks pass their data in
 * directly. The last test goes through the cached file, so it must reset that cache whenever it
 * wants another read.
 */
#include <gtest/gtest.h>

#include "Game/Ship/ZqShipScene.h"
#include "Support/Game/GameData.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

using ZqShipScene::Phase;

TEST(ShipScene, FollowsTheTimetable) {
    // Rows of four that start with hour and minute; a last number of 1 marks a departure, 0 an
    // arrival.
    const std::vector<int32_t> schedule = {8, 0, 0, 1, 8, 10, 1, 0, 9, 0, 1, 1};
    const ShipSceneTiming timing;
    ZqShipScene::Timeline t;
    ASSERT_TRUE(ZqShipScene::SceneTime(schedule, 0, 8 * 3600 + 59 * 60 + 30, &timing, t));
    // At 8:59:30 the 9:00 departure is 30 seconds ahead and the 8:10 arrival 49:30, or 2970
    // seconds, behind.
    EXPECT_EQ(t.DepIn, 30);
    EXPECT_EQ(t.ArrIn, -2970);
    EXPECT_EQ(t.Phase, Phase::Docked);
    EXPECT_EQ(t.Scene, 42);
    ASSERT_TRUE(ZqShipScene::SceneTime(schedule, 0, 8 * 3600 + 9 * 60 + 40, &timing, t));
    EXPECT_EQ(t.Phase, Phase::Landing);
    // Landing takes 43 seconds, so 20 seconds before arrival the scene stands at 43 - 20 = 23.
    // Leaving goes on from 43: 40 seconds after departure gives 83.
    EXPECT_EQ(t.Scene, 23);
    ASSERT_TRUE(ZqShipScene::SceneTime(schedule, 0, 9 * 3600 + 40, &timing, t));
    EXPECT_EQ(t.Phase, Phase::Leaving);
    EXPECT_EQ(t.Scene, 83);
    ASSERT_TRUE(ZqShipScene::SceneTime(schedule, 0, 9 * 3600 + 51, &timing, t));
    EXPECT_EQ(t.Phase, Phase::Hidden);
    EXPECT_FALSE(ZqShipScene::SceneTime(std::vector<int32_t>(7, 1), 0, 0, &timing, t));
    // Ten seconds at 30 frames a second make frame 300, which wraps at the length: 300 - 200 =
    // 100. A length of 0 means no wrapping, and a negative time gives frame 0.
    EXPECT_EQ(ZqShipScene::Frame(10, 200, 30), 100);
    EXPECT_EQ(ZqShipScene::Frame(10, 250, 30), 50);
    EXPECT_EQ(ZqShipScene::Frame(10, 0, 30), 300);
    EXPECT_EQ(ZqShipScene::Frame(-1, 0, 30), 0);
}

TEST(ShipScene, PlacesItsObjects) {
    // Each key is a time followed by x, y and z. Before the first key Find returns -1 and
    // SamplePos holds the first position; time 15 lies halfway between the two.
    ShipSceneNode node{.pos_keys = {10, 1, 2, 3, 20, 3, 2, 1}};
    EXPECT_EQ(ZqShipScene::Find(node.pos_keys, 4, 2, 5), -1);
    EXPECT_EQ(ZqShipScene::SamplePos(node, 5), glm::vec3(1, 2, 3));
    EXPECT_EQ(ZqShipScene::SamplePos(node, 15), glm::vec3(2, 2, 2));
    node.matrix = std::vector<float>(16, 0);
    const ZqShipScene::Matrix m = ZqShipScene::NodeMatrix(node, 15);
    EXPECT_EQ(m[0], 1);  // an all-zero fixed matrix counts as none
    EXPECT_EQ(m[12], 2);

    glm::vec3 position, scale;
    glm::quat rotation;
    ZqShipScene::ToLocal(ZqShipScene::Identity(), position, rotation, scale);
    EXPECT_EQ(position, glm::vec3(0));
    EXPECT_EQ(scale, glm::vec3(1));
    EXPECT_NEAR(glm::dot(rotation, glm::quat(1, 0, 0, 0)), 1, 1e-6);

    // The object's scale of 2 goes into its matrix but not into the dummy's position.
    const ShipSceneObject object{.scale = 2, .chain = {ShipSceneNode{.pos = {1, 2, 3}}}};
    EXPECT_EQ(ZqShipScene::DummyPosition(object, 0), glm::vec3(1, 3, 2));  // y and z swapped
    EXPECT_EQ(ZqShipScene::ObjectMatrix(&object, 0)[0], 2);
}

TEST(ShipScene, ReadsItsFileOnceAndSaysWhenItIsBroken) {
    const GameData data;
    data.Write("ship_scene.json", R"({"schedule": [8, 0, 0, 1], "maps": [{"folder": "Port", "port": 1}]})");
    ZqShipScene::SetData(std::nullopt);
    const std::optional<ShipSceneFile> parsed = ZqShipScene::Parse(R"({"maps": [{"folder": "Port"}]})");
    ASSERT_TRUE(parsed);
    EXPECT_NE(ZqShipScene::MapOf(&*parsed, "port"), nullptr);
    EXPECT_EQ(parsed->timing.land_s, 43);
    EXPECT_FALSE(ZqShipScene::Parse("  "));

    // Forgets what was set or loaded, so that the next Data() reads the file.
    ZqShipScene::ResetForTests();
    ASSERT_NE(ZqShipScene::Data(), nullptr);
    EXPECT_EQ(ZqShipScene::Data()->schedule.size(), 4u);

    const ConsoleCapture console;
    data.Write("ship_scene.json", "{");
    ZqShipScene::ResetForTests();
    EXPECT_EQ(ZqShipScene::Data(), nullptr);
    // The failure is remembered: a second call neither reads nor reports again.
    EXPECT_EQ(ZqShipScene::Data(), nullptr);
    EXPECT_EQ(console.Count("[zq] ship scene: "), 1);
    ZqShipScene::ResetForTests();
}

}  // namespace
}  // namespace zq
