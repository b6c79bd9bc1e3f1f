/*
 * Tests animation from single curves up to whole clips played on a small tree of nodes. The
 * fixture builds a model with a hip and an arm below it and registers clips that slide one of them
 * along x, so that a pose can be read off as a single number. Tests start, fade or freeze clips,
 * let time pass in fixed steps, then compare positions. Bones that the playing clips do not move
 * are expected back in their rest pose.
 */
#include <gtest/gtest.h>

#include "Engine/Animation/Animation.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

TEST(KeyCurve, InterpolatesInEachMode) {
    const std::vector<float> times = {1, 2, 2, 4};
    const std::vector<Vec3> values = {Vec3(0), Vec3(10), Vec3(20), Vec3(40)};
    const KeyCurve<Vec3> linear{Interpolation::Linear, times, values};
    // Deliberately far beyond the four keys: a cursor left over from elsewhere must not spoil the
    // sample.
    uint32_t cursor = 99;
    // The two keys at time 2 make a jump, and the later one, 20, holds at that instant. Time 3 is
    // halfway from 20 to 40; times outside the keys take the nearest end, and NAN takes the first
    // value.
    for (const auto& [time, expected] :
         {std::pair{3.0f, 30}, {1.5f, 5}, {2.0f, 20}, {9.0f, 40}, {-1.0f, 0}, {NAN, 0}}) {
        EXPECT_EQ(linear.Sample(time, cursor).x, expected) << time;
    }
    EXPECT_EQ((KeyCurve<Vec3>{Interpolation::Step, times, values}).Sample(3.9f, cursor).x, 20);

    // t squared from 0 to 2, by its values and slopes.
    const KeyCurve<Vec3> cubic{
        Interpolation::CubicSpline, {0, 2}, {Vec3(9), Vec3(0), Vec3(0), Vec3(4), Vec3(4), Vec3(9)}};
    // Keys are stored as incoming slope, value, outgoing slope. The two 9s are the slopes before
    // the first key and after the last, and have no influence on 0.5 squared.
    EXPECT_FLOAT_EQ(cubic.Sample(0.5f, cursor).x, 0.25f);

    for (const float degrees : {10.0f, 160.0f}) {
        // Negating a quaternion keeps its rotation but makes a plain blend take the long way. A
        // quarter of 160 degrees must still come out as 40.
        const KeyCurve<Quat> turn{Interpolation::Linear, {0, 1}, {NoRotation, -Euler(0, degrees, 0)}};
        EXPECT_NEAR(EulerAngles(turn.Sample(0.25f, cursor)).y, degrees / 4, 0.01f) << "evenly, the short way round";
    }
}

/// Moves the node of that name along x, in one second.
std::shared_ptr<AnimationClip> Slide(std::string name, std::string node, float from, float to) {
    const AnimationTrack track{.Node = std::move(node),
                               .Position = {.Times = {0, 1}, .Values = {{from, 0, 0}, {to, 0, 0}}}};
    return std::make_shared<AnimationClip>(AnimationClip{std::move(name), 1, {track}});
}

class AnimationTest : public testing::Test {
protected:
    AnimationTest() {
        // Placed before the component is added, so that 100 belongs to the arm's rest pose, which
        // later tests expect back.
        _arm->SetLocalPosition({100, 0, 0});
        _animation = _model->Add<Animation>();
        _animation->AddClip(Slide("walk", "hip", 0, 10));
        _animation->AddClip(Slide("sit", "hip", 50, 50));
        _animation->AddClip(Slide("wave", "arm", 200, 200));
    }

    void Pass(double seconds) {
        // Steps of an eighth of a second are exact in binary, so the times add up without
        // rounding; 1.25 seconds make 10 frames.
        for (int frame = 0; frame < std::lround(seconds * 8); ++frame) {
            _scene.Time.Advance(0.125);
            _scene.Run(SceneCall::Animate);
        }
    }

    float HipX() const { return _hip->LocalPosition().x; }

    Scene _scene;
    NodeHandle _model = _scene.Create("model");
    NodeHandle _hip = _model->CreateChild("hip");
    NodeHandle _arm = _hip->CreateChild("arm");
    Handle<Animation> _animation;
};

TEST_F(AnimationTest, EndsAClipByItsWrapMode) {
    // After 1.25 seconds of a one-second clip, looping is at 0.25 and x = 2.5. The other two rest
    // at 10, and of these ClampForever still counts as playing.
    const struct {
        WrapMode Wrap;
        float X;
        bool Playing;
    } cases[] = {{WrapMode::Loop, 2.5f, true}, {WrapMode::ClampForever, 10, true}, {WrapMode::Once, 10, false}};
    for (const auto& expected : cases) {
        _animation->Stop();
        _animation->Play("walk")->Wrap = expected.Wrap;
        Pass(1.25);
        EXPECT_FLOAT_EQ(HipX(), expected.X);
        EXPECT_EQ(_animation->IsPlaying(), expected.Playing);
    }
    EXPECT_FALSE(_animation->Play("unknown"));
}

TEST_F(AnimationTest, CrossFadesAndQueues) {
    _animation->Play("sit");
    _animation->CrossFade("walk", 0.5f)->Wrap = WrapMode::Once;
    _animation->PlayQueued("wave");
    Pass(0.25);
    // Halfway through the fade both clips weigh the same: "sit" gives 50 and "walk", at 0.25
    // seconds, 2.5. The queued "wave" waits for "walk" to end, which takes WrapMode::Once.
    EXPECT_FLOAT_EQ(HipX(), (50 + 2.5f) / 2);
    Pass(0.5);
    EXPECT_FLOAT_EQ(HipX(), 7.5f);
    EXPECT_FALSE(_animation->State("sit")->Enabled);
    EXPECT_EQ(_arm->LocalPosition().x, 100);
    Pass(0.5);
    EXPECT_EQ(_arm->LocalPosition().x, 200);
}

TEST_F(AnimationTest, BlendsFrozenStatesByTheirWeights) {
    AnimationState& twin = _animation->AddClip(_animation->State("walk")->Clip(), "walk~twin");
    const std::tuple<AnimationState*, float, float> frozen[] = {
        {_animation->State("walk"), 0.2f, 0.1f}, {&twin, 0.8f, 0.2f}, {_animation->State("wave"), 0, 0.1f}};
    for (const auto& [state, time, weight] : frozen) {
        state->BlendTo(weight, 0);
        state->Speed = 0;
        state->Time = time;
    }
    Pass(1);
    // The weights 0.1, 0.2 and 0.1 are scaled to a sum of 1, giving 0.25, 0.5 and 0.25. "wave"
    // adds the hip's rest position of 0. The arm gets 200 * 0.25 + 100 * 0.75 = 125.
    EXPECT_NEAR(HipX(), 2 * 0.25f + 8 * 0.5f, 1e-4f);
    EXPECT_NEAR(_arm->LocalPosition().x, 125, 1e-4f) << "a clip without a track stands for the rest pose";
}

TEST_F(AnimationTest, RewritesItsOwnBonesAndNoOthers) {
    const NodeHandle namesake = _model->CreateChild("hip");
    // The namesake is now the first "hip" among the children, yet the original one must go on
    // being moved.
    namesake->SetSiblingIndex(0);
    _animation->Play("sit");
    _arm->SetLocalRotation(Euler(0, 30, 0));
    Pass(0.125);
    EXPECT_EQ(_arm->LocalRotation(), NoRotation);
    EXPECT_EQ(HipX(), 50);
    EXPECT_EQ(namesake->LocalPosition(), Vec3(0));

    // Under another parent the arm is no longer the bone the clips refer to, so its position must
    // be left alone.
    _arm->SetParent(namesake);
    _arm->SetLocalPosition(Vec3(1));
    _hip->Destroy();
    Pass(0.125);
    EXPECT_EQ(_arm->LocalPosition(), Vec3(1));

    _arm->SetParent({});
    Pass(0.125);
    EXPECT_EQ(_arm->LocalPosition(), Vec3(1)) << "a root is not its old parent's child either";
}

TEST_F(AnimationTest, AClipAloneLeavesTheRestPoseOnWhatItDoesNotMove) {
    _animation->Play("walk");
    Pass(0.5);
    _animation->Play("wave");
    Pass(0.25);
    EXPECT_EQ(HipX(), 0);
    EXPECT_EQ(_arm->LocalPosition().x, 200);

    // The same state with a clip of other bones, and a pose taken from a clip outside the states.
    _animation->AddClip(Slide("wave", "hip", 7, 7), "wave");
    Pass(0.25);
    EXPECT_EQ(HipX(), 7);
    EXPECT_EQ(_arm->LocalPosition().x, 100);
    _animation->Sample(*Slide("foreign", "arm", -8, -8), 0.5f);
    EXPECT_EQ(_arm->LocalPosition().x, -8);
    // A pose from Sample lasts until the next animated frame, which puts the arm back to rest
    // although no state moves it any more.
    Pass(0.25);
    EXPECT_EQ(_arm->LocalPosition().x, 100);
}

TEST_F(AnimationTest, ACloneOfAHiddenTemplateStartsItsDefaultClipOnItsOwnBones) {
    _animation->DefaultClip = "walk";
    _model->SetActive(false);
    const NodeHandle copy = _model->Clone();
    copy->SetActive(true);
    Pass(0.5);
    EXPECT_FLOAT_EQ(copy->Find("hip")->LocalPosition().x, 5);
    EXPECT_EQ(HipX(), 0);

    // Sampling works on the hidden original too, and halfway from 0 to -8 is -4; it poses the
    // bones without starting playback.
    _animation->Sample(*Slide("foreign", "hip", 0, -8), 0.5f);
    EXPECT_FLOAT_EQ(HipX(), -4);
    EXPECT_FALSE(_animation->IsPlaying());
}

}  // namespace
}  // namespace zq
