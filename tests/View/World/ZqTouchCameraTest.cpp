#include <vector>

#include <gtest/gtest.h>

#include "Engine/Input/InputSystem.h"
#include "Support/Engine/TestEngine.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqTouchCamera.h"

namespace zq {
namespace {

struct Tap {
    Vec2 At;
    bool Long;
};

// Ten pixels to the millimetre, so that the thresholds read in round pixels.
class ZqTouchCameraTest : public testing::Test {
protected:
    ZqTouchCameraTest() {
        _target = _engine.GetScene().Create("target");
        _rig = _engine.GetScene().Create("camera")->Add<ThirdPersonCamera>();
        _rig->Target = _target;
        _rig->Mode = 1;
        _rig->SetYaw(0);
        _rig->SetPitch(20);
        _rig->SetDistance(6);
        _touch.PixelsPerMm = 10;
        _touch.Tapped = [this](Vec2 at, bool longPress) { _taps.push_back({at, longPress}); };
    }

    /// Settles what the test queued and runs one frame of the touch camera, 1/60 s later than the last.
    void Frame(bool withCamera = true) {
        _input.Settle();
        _now += 1.0 / 60;
        _touch.Frame(_input.Touches(), _now, withCamera ? _rig.Get() : nullptr);
    }

    HeadlessEngine _engine;
    NodeHandle _target;
    Handle<ThirdPersonCamera> _rig;
    InputSystem _input;
    ZqTouchCamera _touch;
    std::vector<Tap> _taps;
    double _now = 0;
};

TEST_F(ZqTouchCameraTest, OneFingerTurnsOnlyOnceItLeavesTheTapSlop) {
    _input.TouchDown(1, {500, 400});
    Frame();
    _input.TouchMove(1, {525, 400});  // 2.5 mm: still a tap
    Frame();
    EXPECT_FLOAT_EQ(_rig->Yaw(), 0);
    _input.TouchMove(1, {545, 400});  // 4.5 mm from the start: a drag, and this frame moved 20 px = 2 mm
    Frame();
    // 2 mm x 6 drag pixels per mm = 12 px, x 0.15 degrees per px on a 768-high screen.
    EXPECT_NEAR(_rig->Yaw(), 12 * 0.15f, 1e-4f);
    _input.TouchMove(1, {545, 430});  // up by 3 mm: pitch -0.2 per drag px
    Frame();
    EXPECT_NEAR(_rig->Pitch(), 20 - 18 * 0.2f, 1e-4f);
    _input.TouchUp(1, {545, 430});
    Frame();
    EXPECT_TRUE(_taps.empty()) << "a drag is no tap";
    EXPECT_EQ(_touch.WorldPointers(), 0);
}

TEST_F(ZqTouchCameraTest, TapsAndLongPressesReachTheWorld) {
    _input.TouchDown(1, {300, 200});
    Frame();
    _input.TouchMove(1, {310, 200});
    Frame();
    _input.TouchUp(1, {310, 200});
    Frame();
    ASSERT_EQ(_taps.size(), 1u);
    EXPECT_EQ(_taps[0].At, Vec2(310, 200));
    EXPECT_FALSE(_taps[0].Long);

    // A touch that lands and lifts inside one frame is a tap too, and is not left behind as a held finger.
    _input.TouchDown(2, {100, 100});
    _input.TouchUp(2, {100, 100});
    Frame();
    ASSERT_EQ(_taps.size(), 2u);
    EXPECT_EQ(_touch.WorldPointers(), 0);
    _input.TouchDown(3, {500, 400});
    Frame();
    _input.TouchMove(3, {560, 400});
    Frame();
    EXPECT_GT(_rig->Yaw(), 0) << "a lone finger after the quick tap still turns the camera";
    _input.TouchUp(3, {560, 400});
    Frame();

    _taps.clear();
    _input.TouchDown(4, {200, 200});
    for (int i = 0; i < 30; ++i)
        Frame();  // 0.5 s without moving
    ASSERT_EQ(_taps.size(), 1u);
    EXPECT_TRUE(_taps[0].Long);
    _input.TouchUp(4, {200, 200});
    Frame();
    EXPECT_EQ(_taps.size(), 1u) << "the release after a long press is no tap";
}

TEST_F(ZqTouchCameraTest, ACancelledTouchLetsGoWithoutTapping) {
    _input.TouchDown(1, {300, 200});
    Frame();
    _input.TouchCancel(1, {300, 200});
    Frame();
    // Landed and taken away within one frame, too.
    _input.TouchDown(2, {100, 100});
    _input.TouchCancel(2, {100, 100});
    Frame();
    EXPECT_TRUE(_taps.empty());
    EXPECT_EQ(_touch.WorldPointers(), 0);
    EXPECT_TRUE(_input.Touches().empty() || _input.Touches()[0].Phase == TouchPhase::Canceled);
    Frame();
    EXPECT_TRUE(_input.Touches().empty());
}

TEST_F(ZqTouchCameraTest, TwoFingersZoomByTheirSpreadAndNeitherTurns) {
    _input.TouchDown(1, {400, 400});
    _input.TouchDown(2, {500, 400});
    Frame();
    EXPECT_TRUE(_touch.Pinching());
    // Spread by 12 mm in total: two notches of 6 mm, each 0.84 closer.
    _input.TouchMove(1, {340, 400});
    _input.TouchMove(2, {560, 400});
    Frame();
    EXPECT_NEAR(_rig->Distance(), 6 - 2 * 0.84f, 1e-4f);
    EXPECT_FLOAT_EQ(_rig->Yaw(), 0);
    // Pinching back in moves it out again.
    _input.TouchMove(1, {400, 400});
    _input.TouchMove(2, {500, 400});
    Frame();
    EXPECT_NEAR(_rig->Distance(), 6, 1e-4f);

    // One finger lifts: the pinch ends, and the other, which was part of it, neither turns nor taps.
    _input.TouchUp(2, {500, 400});
    Frame();
    EXPECT_FALSE(_touch.Pinching());
    _input.TouchMove(1, {300, 400});
    Frame();
    _input.TouchUp(1, {300, 400});
    Frame();
    EXPECT_FLOAT_EQ(_rig->Yaw(), 0);
    EXPECT_TRUE(_taps.empty());
}

TEST_F(ZqTouchCameraTest, TouchesThatBeginOnTheGuiAreNotTheWorlds) {
    _touch.Claimed = [](Vec2 at) { return at.x < 200; };
    _input.TouchDown(1, {100, 400});  // on the GUI
    _input.TouchDown(2, {500, 400});
    Frame();
    EXPECT_EQ(_touch.WorldPointers(), 1);
    EXPECT_FALSE(_touch.Pinching()) << "a GUI finger makes no pinch";
    _input.TouchMove(1, {180, 400});
    _input.TouchMove(2, {560, 400});
    Frame();
    EXPECT_GT(_rig->Yaw(), 0) << "the world finger turns alone";
    _input.TouchUp(1, {180, 400});
    Frame();
    EXPECT_TRUE(_taps.empty());
}

TEST_F(ZqTouchCameraTest, WithoutACameraOnlyTapsCome) {
    _input.TouchDown(1, {400, 400});
    _input.TouchDown(2, {500, 400});
    Frame(false);
    _input.TouchMove(1, {300, 400});
    _input.TouchMove(2, {600, 400});
    Frame(false);
    EXPECT_EQ(_touch.Zooms, 0);
    _input.TouchUp(1, {300, 400});
    _input.TouchUp(2, {600, 400});
    Frame(false);
    _input.TouchDown(3, {400, 400});
    _input.TouchUp(3, {400, 400});
    Frame(false);
    EXPECT_EQ(_taps.size(), 1u);
}

}  // namespace
}  // namespace zq
