/*
 * Checks the flinch both as a curve over the remaining time and as a component turning a spine
 * bone. On finds or creates the component for a model and starts it, and Step counts Remaining
 * down while adding the twist to the bone.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqHitFlinch.h"

namespace zq {
namespace {

TEST(ZqHitFlinchTest, TwistsTheSpineQuicklyThenBackOverAFifthOfASecond) {
    struct Case {
        float Remaining, Angle;
    };
    // From 0.27 to 0.2 s the angle runs towards -50, so 0.235 is halfway at -25. At 0.2 it jumps
    // to -30 and shrinks evenly to 0. Times above 0.27 give no twist.
    for (const Case c : {Case{0, 0}, Case{0.27f, 0}, Case{0.235f, -25}, Case{0.2001f, -49.9f}, Case{0.2f, -30},
                         Case{0.1f, -15}, Case{1, 0}}) {
        EXPECT_NEAR(ZqHitFlinch::Angle(c.Remaining), c.Angle, 0.2f) << c.Remaining;
    }
    Scene scene;
    const NodeHandle model = scene.Create("model");
    const NodeHandle spine = model->CreateChild("Bip01")->CreateChild("Bip01 Spine1");
    EXPECT_FALSE(ZqHitFlinch::On({}));
    const Handle<ZqHitFlinch> flinch = ZqHitFlinch::On(model);
    flinch->Step(0.035f);
    flinch->Step(0.01f);
    EXPECT_GT(glm::angle(spine->LocalRotation()), 20 * DegToRad) << "the twist adds up while no animation resets it";
    for (int i = 0; i < 30; ++i)
        flinch->Step(0.01f);
    EXPECT_FLOAT_EQ(flinch->Remaining, 0);
    // A second call on the same model restarts the existing component, which is why the old handle
    // sees Started reach 2.
    ZqHitFlinch::On(model);
    EXPECT_EQ(flinch->Started, 2);
    EXPECT_FLOAT_EQ(flinch->Remaining, ZqHitFlinch::Duration);
}

}  // namespace
}  // namespace zq
