/*
 * Tests the close-up picture of a report's target in three stages: the target's box in the world,
 * the cut from a finished screenshot, and a separate drawing by a second camera. The last two need
 * a drawing engine that has run a frame, while the box is plain arithmetic on a matrix.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Scene/Scene.h"
#include "Support/Engine/TestEngine.h"
#include "UI/Feedback/ZqBugCloseUp.h"

namespace zq {
namespace {

TEST(BugCloseUp, TheWorldBoxHoldsEveryTurnedCorner) {
    // A box 2 x 1 x 1 turned a quarter round the vertical and moved: 1 wide and 2 deep in the world.
    const Mat4 turned = glm::rotate(glm::translate(Mat4(1), Vec3(10, 0, 5)), glm::radians(90.0f), Vec3(0, 1, 0));
    // Bounds holds a centre and half sizes. The half sizes 1, 0.5, 0.5 become 0.5, 0.5, 1 as the
    // turn swaps x and z, and the centre stays at the translation because the local centre is the
    // origin.
    const Bounds box = ZqBugCloseUp::WorldBounds(turned, {{0, 0, 0}, {1, 0.5f, 0.5f}});
    EXPECT_NEAR(box.Center.x, 10, 1e-5);
    EXPECT_NEAR(box.Center.z, 5, 1e-5);
    EXPECT_NEAR(box.Extents.x, 0.5f, 1e-5);
    EXPECT_NEAR(box.Extents.y, 0.5f, 1e-5);
    EXPECT_NEAR(box.Extents.z, 1, 1e-5);
}

TEST(BugCloseUp, CutsTheTargetOutOfTheScreenshotOnlyWhenItIsWhollyInFront) {
    OffscreenEngine engine({640, 360});
    const Handle<Camera> camera = engine.AddCamera({0, 1, -5}, {0, 1, 0});
    engine.Frames(1);
    const Image full(1280, 720, {10, 20, 30, 255});
    const std::optional<Image> ahead = ZqBugCloseUp::Crop(*camera, {{0, 1, 0}, {0.3f, 0.9f, 0.3f}}, full);
    ASSERT_TRUE(ahead);
    EXPECT_GE(ahead->Height, 320);
    EXPECT_NEAR(static_cast<double>(ahead->Width) / ahead->Height, 4.0 / 3, 0.01);
    // Behind the camera, or reaching behind it: no close-up.
    EXPECT_FALSE(ZqBugCloseUp::Crop(*camera, {{0, 1, -10}, {0.3f, 0.9f, 0.3f}}, full));
    // This box reaches from z -6 to -4 with the camera at -5, so its centre alone cannot decide
    // the case.
    EXPECT_FALSE(ZqBugCloseUp::Crop(*camera, {{0, 1, -5}, {1, 1, 1}}, full));
}

// The close-up camera draws the target alone into its own picture and leaves nothing behind.
TEST(BugCloseUp, DrawsTheTargetFromACameraAimedAtIt) {
    OffscreenEngine engine({640, 360});
    const Handle<Camera> camera = engine.AddCamera({0, 1, -5}, {0, 1, 0});
    engine.AddSun({0.3f, -1, 0.4f});
    engine.AddMesh(Primitives::Cube(), UnlitMaterial(Color::FromBytes(220, 40, 40)), {.Position = {3, 1, 0}});
    engine.Frames(1);
    // Counted before the drawing, so a camera or node left in the scene by Render would show as a
    // higher number.
    const size_t nodes = engine.GetScene().Roots().size();
    const Image picture =
        ZqBugCloseUp::Render(engine.GetGraphics(), engine.GetScene(), *camera, {{3, 1, 0}, {0.5f, 0.5f, 0.5f}});
    EXPECT_EQ(picture.Width, 1024);
    EXPECT_EQ(picture.Height, 768);
    const Color32 middle = picture.At(512, 384);
    EXPECT_GT(middle.R, 150) << "the red cube fills the middle of the close-up";
    EXPECT_LT(middle.G, 100);
    engine.Frames(1);
    EXPECT_EQ(engine.GetScene().Roots().size(), nodes);
}

}  // namespace
}  // namespace zq
