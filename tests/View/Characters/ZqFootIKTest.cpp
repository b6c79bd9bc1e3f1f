/*
 * Tests the foot placement on a small hand-built skeleton over a made-up ground. The fixture swaps
 * the static Ground and Enabled hooks for its own, builds the legs and attaches the ZqFootIK to
 * them. Each leg test then sets _step, which raises the ground under the left foot, calls Apply
 * and reads the resulting foot heights from the scene.
 */
#include <gtest/gtest.h>

#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqFootIK.h"

namespace zq {
namespace {

/// Two slightly bent legs under a pelvis, the feet 5 cm above the ground line, the left foot at negative x.
class ZqFootIKTest : public testing::Test {
protected:
    ZqFootIKTest() {
        _savedGround = ZqFootIK::Ground;
        _savedEnabled = ZqFootIK::Enabled;
        ZqFootIK::Enabled = [] { return true; };
        // The lambda reads _step through this, so the destructor has to put the saved hook back
        // before the fixture is gone.
        ZqFootIK::Ground = [this](Vec3 p, float line) -> std::optional<float> { return line + (p.x < 0 ? _step : 0); };
        _root = _scene.Create("view");
        const NodeHandle model = _root->CreateChild("model");
        const NodeHandle pelvis = model->CreateChild("Bip01 Pelvis");
        pelvis->SetLocalPosition({0, 1, 0});
        for (const auto& [side, x] : {std::pair("L", -0.1f), std::pair("R", 0.1f)}) {
            const NodeHandle thigh = pelvis->CreateChild(std::string("Bip01 ") + side + " Thigh");
            thigh->SetLocalPosition({x, 0, 0});
            const NodeHandle calf = thigh->CreateChild(std::string("Bip01 ") + side + " Calf");
            calf->SetLocalPosition({0, -0.45f, 0.03f});
            // The foot ends at 1 - 0.45 - 0.5 = 0.05. The calf's 0.03 forward is taken back here,
            // which leaves the foot straight below the thigh and the knee slightly bent.
            calf->CreateChild(std::string("Bip01 ") + side + " Foot")->SetLocalPosition({0, -0.5f, -0.03f});
        }
        _ik = ZqFootIK::Attach(model, _root);
    }
    ~ZqFootIKTest() override {
        ZqFootIK::Ground = _savedGround;
        ZqFootIK::Enabled = _savedEnabled;
    }

    float FootY(const char* side) const {
        return ZqFootIK::FindDeep(_root, std::string("Bip01 ") + side + " Foot")->Position().y;
    }

    Scene _scene;
    NodeHandle _root;
    Handle<ZqFootIK> _ik;
    float _step = 0;
    std::function<std::optional<float>(Vec3, float)> _savedGround;
    std::function<bool()> _savedEnabled;
};

TEST_F(ZqFootIKTest, AFootLiftsOntoAStepAndTheOtherStays) {
    ASSERT_TRUE(_ik);
    _step = 0.02f;
    const float before = FootY("R");
    _ik->Apply(true, 0);
    EXPECT_NEAR(FootY("L"), 0.05f + 0.02f, 0.002f);
    EXPECT_NEAR(FootY("R"), before, 0.002f);
}

TEST_F(ZqFootIKTest, AStepTooHighIsCappedAndSuspendedFeetFollowTheAnimation) {
    _step = 0.5f;
    _ik->Apply(true, 0);
    // The offset reports the capped shift even though the knee limit lets the foot itself rise
    // much less, to about 0.069.
    EXPECT_FLOAT_EQ(_ik->LeftOffset(), ZqFootIK::MaxFootShift);
    // Lifting by 0.15 would bend the knee more than 20 degrees beyond the animation: the lift is halved until it
    // fits, three times here.
    EXPECT_NEAR(FootY("L"), 0.05f + 0.15f / 8, 0.002f);
    _ik->Suspended = true;
    // Sixty steps make one second. These calls pass false and real frame times, and the offset
    // must run down to zero.
    for (int i = 0; i < 60; ++i)
        _ik->Apply(false, 1.0f / 60);
    EXPECT_NEAR(_ik->LeftOffset(), 0, 1e-3f) << "a suspended foot settles back";
}

TEST_F(ZqFootIKTest, AModelWithoutLegsGetsNone) {
    EXPECT_FALSE(ZqFootIK::Attach(_scene.Create("blob"), _root));
    // Knee measures the bend away from a straight leg: 0 when the three points are in line, 90
    // when the lower leg points forward.
    EXPECT_FLOAT_EQ(ZqFootIK::Knee({0, 1, 0}, {0, 0.5f, 0}, {0, 0, 0}), 0);
    EXPECT_NEAR(ZqFootIK::Knee({0, 1, 0}, {0, 0.5f, 0}, {0, 0.5f, 0.5f}), 90, 1e-3f);
}

}  // namespace
}  // namespace zq
