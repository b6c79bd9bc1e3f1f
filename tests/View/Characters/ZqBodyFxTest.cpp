/*
 * Steps the physics runner by hand over bare skeletons and checks what it does to the bodies:
 * level of detail, flinching from hits, falling corpses and swinging hair. Installing a model on a
 * view adds the body effect, and each runner step then updates the bodies it knows. Settings,
 * counters and the gap cache are static, so the fixture resets them around each test. Several
 * tests switch physics off and need one more step before the bones are back in place.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Platform/Settings.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqBodyFx.h"
#include "View/Characters/ZqPhysicsRunner.h"

namespace zq {
namespace {

// Views with a bare skeleton for a model, and a runner stepped by hand.
class ZqBodyFxTest : public testing::Test {
protected:
    // The state is shared by all tests in the process, so each one starts from the same level,
    // clock and empty gap cache. The runner is made last, on top of these resets.
    ZqBodyFxTest() {
        ZqPhysicsFx::ResetForTests();
        ZqPhysicsFx::Set(PhysicsLevel::High, false);
        ZqPhysicsRunner::ResetForTests();
        ZqBodyFx::ClearGapCache();
        _runner = ZqPhysicsRunner::Ensure(_scene);
    }
    // The scene is cleared before the settings are reset. AvatarView may still hold a lambda that
    // refers to a test's local variables, so it must not outlive the test.
    ~ZqBodyFxTest() override {
        _scene.Clear();
        ZqPhysicsFx::AvatarView = nullptr;
        ZqPhysicsFx::ResetForTests();
    }

    struct Body {
        Handle<CharacterView> View;
        NodeHandle Model, Spine, Head;
        Handle<ZqBodyFx> Fx;
    };

    // Builds the bones by name below a pelvis at y = 1, with the head 0.6 above the spine. Fx is
    // read after SetModel, because that call adds the component.
    Body Make(Vec3 at, float height = 15.5f) {
        Body body;
        body.View = _scene.Create("view")->Add<CharacterView>();
        body.View->GetNode().SetPosition(at);
        body.View->Height = height;
        const NodeHandle model = _scene.Create("monster");
        const NodeHandle pelvis = model->CreateChild("Bip01")->CreateChild("Bip01 Pelvis");
        pelvis->SetLocalPosition(Vec3(0, 1, 0));
        body.Spine = pelvis->CreateChild("Bip01 Spine1");
        body.Head = body.Spine->CreateChild("Bip01 Head");
        body.Head->SetLocalPosition(Vec3(0, 0.6f, 0));
        body.View->SetModel(model);
        body.Model = body.View->Model();
        body.Fx = body.Model->Get<ZqBodyFx>();
        return body;
    }

    // Steps the runner alone and not the scene, so no animation or view update mixes into the
    // results. Without a camera there is no frustum.
    void Run(int frames, float dt = 1 / 60.0f, const Camera* camera = nullptr) {
        for (int i = 0; i < frames; ++i)
            _runner->Step(camera, dt);
    }

    Scene _scene;
    Handle<ZqPhysicsRunner> _runner;
};

TEST_F(ZqBodyFxTest, AModelGetsItsBodyAndOnlyTheTwelveNearestStayFull) {
    std::vector<Body> bodies;
    for (int i = 0; i < 12; ++i)
        bodies.push_back(Make(Vec3(float(i + 1), 0, 0)));
    ASSERT_TRUE(bodies[0].Fx) << "installing the model adds the body";
    EXPECT_EQ(ZqPhysicsRunner::Ensure(_scene), _runner) << "one runner";
    Run(1);
    // With exactly 12 bodies nobody has to give way, so the limit stays open.
    EXPECT_EQ(ZqBodyFx::FullLimit, std::numeric_limits<float>::max());
    EXPECT_EQ(ZqPhysicsFx::Bodies, 12);
    EXPECT_FALSE(ZqBodyFx::Frustum) << "no camera, no culling";
    for (int i = 12; i < 15; ++i)
        bodies.push_back(Make(Vec3(float(i + 1), 0, 0)));
    Run(1);
    // With 15 bodies the limit is the distance of the twelfth, 12, plus a margin of 0.001 that
    // keeps that body itself inside.
    EXPECT_NEAR(ZqBodyFx::FullLimit, 12.001f, 1e-4f);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(bodies[i].Fx->Lod(), i < 12 ? ClothLod::Full : ClothLod::Reduced) << i;
    EXPECT_FLOAT_EQ(bodies[3].Fx->CameraDistance(), 4) << "measured from the origin";
    bodies[14].View->GetNode().Destroy();
    // The destruction is carried out at the end of the frame, and the step after it drops the body
    // from the count: 15 becomes 14.
    _scene.EndFrame();
    Run(1);
    EXPECT_EQ(ZqPhysicsFx::Bodies, 14) << "a destroyed body leaves the list";
}

TEST_F(ZqBodyFxTest, TheRunnerClampsItsStepAndTimesItself) {
    ZqPhysicsFx::ResetStats();
    Run(1, 0.5f);
    // A step of 0.5 is cut to 0.1 and a negative one to 0, so the clock never runs back. Both
    // still count as frames.
    EXPECT_NEAR(ZqPhysicsRunner::Clock(), 0.1, 1e-6);
    Run(1, -1);
    EXPECT_NEAR(ZqPhysicsRunner::Clock(), 0.1, 1e-6);
    EXPECT_EQ(ZqPhysicsRunner::Frame(), 2);
    EXPECT_EQ(std::get<3>(ZqPhysicsFx::Stats()), 2);
}

TEST_F(ZqBodyFxTest, BodiesOutsideTheViewRestButTheAvatarDoesNot) {
    const Body ahead = Make(Vec3(0, 0, 10));
    const Body behind = Make(Vec3(0, 0, -30));
    // Even farther away than the body behind the camera, so distance cannot be what keeps it Full.
    const Body avatar = Make(Vec3(0, 0, -30.5f));
    ZqPhysicsFx::AvatarView = [&] { return avatar.View; };
    const Handle<Camera> camera = _scene.Create("camera")->Add<Camera>();
    camera->Aspect = 1;
    Run(1, 1 / 60.0f, camera.Get());
    EXPECT_TRUE(ZqBodyFx::Frustum);
    EXPECT_EQ(ahead.Fx->Lod(), ClothLod::Full);
    EXPECT_EQ(behind.Fx->Lod(), ClothLod::None);
    EXPECT_EQ(avatar.Fx->Lod(), ClothLod::Full) << "the avatar is Full up to 40, seen or not";
}

TEST_F(ZqBodyFxTest, AHitLeansTheUpperBodyAwayAndSettlesBackOnThePose) {
    const Body body = Make(Vec3(0));
    const Quat pose = body.Spine->LocalRotation();
    const float headBefore = body.Head->Position().z;
    // The counter keeps running, so the test compares it with its earlier value. Two hits follow,
    // and just the heavy one adds to it.
    const int sparks = ZqPhysicsFx::Sparks;
    body.Fx->Flinch(Vec3(0, 0, 5), false);
    body.Fx->Flinch(Vec3(0, 0, 5), true);
    EXPECT_FLOAT_EQ(body.Fx->FlinchVelocity(), 9.2f);
    EXPECT_EQ(ZqPhysicsFx::Sparks, sparks + 1) << "a heavy hit at High throws sparks";
    float largest = 0;
    // Six frames are a tenth of a second, enough to see the lean build up. The angle swings, so
    // its largest size is tracked over the frames.
    for (int i = 0; i < 6; ++i) {
        Run(1);
        largest = std::max(largest, std::abs(body.Fx->FlinchAngle()));
    }
    EXPECT_LE(largest, 0.45f);
    EXPECT_LT(body.Head->Position().z, headBefore - 0.05f) << "away from an attacker in front";
    Run(120);
    EXPECT_FLOAT_EQ(body.Fx->FlinchAngle(), 0);
    // A quaternion and its negative are the same rotation, so the size of the dot product is
    // compared: close to 1 means the same pose.
    EXPECT_GT(std::abs(glm::dot(body.Spine->LocalRotation(), pose)), 0.99999f) << "back on the animated pose";

    // Without an attacker the body leans backwards too, and switching off puts the bones back at once.
    body.Fx->Flinch(std::nullopt, true);
    Run(3);
    EXPECT_LT(body.Head->Position().z, headBefore - 0.02f);
    ZqPhysicsFx::Set(PhysicsLevel::Off, false);
    // The change of level alone does not move the bones; this step puts them back.
    Run(1);
    EXPECT_FLOAT_EQ(body.Fx->FlinchAngle(), 0);
    EXPECT_GT(std::abs(glm::dot(body.Spine->LocalRotation(), pose)), 0.99999f);
    const int flinches = ZqPhysicsFx::Flinches;
    body.View->Hit(std::nullopt, true);
    EXPECT_EQ(ZqPhysicsFx::Flinches, flinches) << "hits do nothing at Off";
}

TEST_F(ZqBodyFxTest, AfterASwitchToOffTheBodiesAreSteppedOnceMore) {
    // The camera distance is rewritten when a body is stepped, so it tells whether that happened:
    // 5 after the one step at Off, still 5 after the move to 7, and 7 once physics is on again.
    const Body body = Make(Vec3(3, 0, 0));
    Run(1);
    ZqPhysicsFx::Set(PhysicsLevel::Off, false);
    body.View->GetNode().SetPosition(Vec3(5, 0, 0));
    Run(1);
    EXPECT_FLOAT_EQ(body.Fx->CameraDistance(), 5);
    body.View->GetNode().SetPosition(Vec3(7, 0, 0));
    Run(3);
    EXPECT_FLOAT_EQ(body.Fx->CameraDistance(), 5) << "left alone";
    ZqPhysicsFx::Set(PhysicsLevel::Low, false);
    Run(1);
    EXPECT_FLOAT_EQ(body.Fx->CameraDistance(), 7);
    EXPECT_EQ(body.Fx->Lod(), ClothLod::Reduced);
}

TEST_F(ZqBodyFxTest, ACorpseLeftInTheAirFallsTiltsAndIsPutBackWhenRevived) {
    struct Case {
        float Gap;
        bool Player, Falls;
    };
    // A monster 3 above the ground falls, one with a gap of 1.9 is too close to it, and a player
    // stays put at any of the gaps tried.
    for (const Case c : {Case{3, false, true}, Case{1.9f, false, false}, Case{3, true, false}}) {
        // The models share one name but differ in their gap, so a remembered value from the
        // previous case must not be reused.
        ZqBodyFx::ClearGapCache();
        Body body = Make(Vec3(0), 12);
        bool dead = true;
        body.View->Dead = [&] { return dead; };
        const Handle<CharacterRig> rig = body.Model->Add<CharacterRig>();
        if (c.Player) rig->Race = "human";
        // The rig and its race were added after Make installed the model, so it is installed again
        // for them to be noticed.
        body.View->SetModel(body.Model);
        const Handle<MeshRenderer> mesh = body.Model->CreateChild("mesh")->Add<MeshRenderer>();
        mesh->SharedMesh = Primitives::Cube();
        // The cube reaches 0.5 below its centre, so raising it by the gap plus 0.5 leaves its
        // underside exactly the gap above the feet.
        mesh->GetNode().SetLocalPosition(Vec3(0, c.Gap + 0.5f, 0));
        EXPECT_NEAR(body.Fx->MeasureGap(), c.Gap, 1e-4f);
        bool fell = false;
        for (int i = 0; i < 240; ++i) {
            Run(1);
            fell = fell || body.Fx->Falling();
            // Checked on each frame, so a corpse that dips below the ground and comes back up
            // would fail as well.
            EXPECT_GE(body.Fx->FallOffset(), -c.Gap - 1e-4f);
        }
        EXPECT_EQ(fell, c.Falls) << c.Gap << c.Player;
        if (!c.Falls) continue;
        EXPECT_EQ(body.Fx->DeathState(), 3) << "settled";
        EXPECT_NEAR(body.Model->LocalPosition().y, -c.Gap, 1e-4f);
        EXPECT_NEAR(body.Fx->Tilt(), 14, 0.05f);
        dead = false;
        Run(1);
        // Revival is compared exactly: one step must restore the pose in full, without easing
        // back.
        EXPECT_EQ(body.Model->LocalPosition(), Vec3(0));
        EXPECT_EQ(body.Model->LocalRotation(), NoRotation);
    }
}

TEST_F(ZqBodyFxTest, HairSwingsWhileNearAndIsPutBackWhenPhysicsGoesOff) {
    Body body = Make(Vec3(0));
    const NodeHandle hair = body.Head->CreateChild("Bip01 Ponytail1");
    hair->SetLocalPosition(Vec3(0, 0.1f, -0.05f));
    hair->CreateChild("Bip01 Ponytail2")->SetLocalPosition(Vec3(0, -0.15f, 0));
    // A body finds its chains when it is built, so this one is made afresh.
    body.Model->Get<ZqBodyFx>()->Destroy();
    // Completes the removal of the old body before SetModel adds the new one.
    _scene.EndFrame();
    body.View->SetModel(body.Model);
    body.Fx = body.Model->Get<ZqBodyFx>();
    const Quat pose = hair->LocalRotation();
    // The view moves 0.04 a frame, 2.4 units a second. The hair lags behind this motion, which is
    // what turns the bone away from its pose.
    for (int i = 0; i < 20; ++i) {
        body.View->GetNode().SetPosition(Vec3(0.04f * float(i), 0, 0));
        Run(1);
    }
    EXPECT_EQ(body.Fx->ChainCount(), 1);
    EXPECT_EQ(body.Fx->Capsules().Parts.size(), 1u) << "pelvis to spine; the others lack bones";
    EXPECT_EQ(ZqPhysicsFx::ChainsActive, 1);
    EXPECT_EQ(ZqPhysicsFx::BonesSimulated, 2);
    EXPECT_LT(std::abs(glm::dot(hair->LocalRotation(), pose)), 0.99999f) << "the hair swings";
    ZqPhysicsFx::Set(PhysicsLevel::Off, false);
    Run(1);
    EXPECT_GT(std::abs(glm::dot(hair->LocalRotation(), pose)), 0.999999f);
    EXPECT_EQ(ZqPhysicsFx::ChainsActive, 0);
}

TEST_F(ZqBodyFxTest, TheNearestViewCountsHeightsHalf) {
    const Body level = Make(Vec3(3, 0, 0));
    const Body above = Make(Vec3(0, 5, 0));
    const Body twin = Make(Vec3(-3, 0, 0));
    // Half of 5 is 2.5, which beats the 3 of the level view. From y = -10 the level views are
    // about 5.8 away, since 10 counts as 5, while the high one is at 7.5.
    EXPECT_EQ(ZqPhysicsFx::NearestView(Vec3(0), 4), above.View) << "5 up counts as 2.5";
    EXPECT_EQ(ZqPhysicsFx::NearestView(Vec3(0, 5, 0), 10), above.View);
    EXPECT_EQ(ZqPhysicsFx::NearestView(Vec3(0, -10, 0), 10), level.View) << "the first of equals";
    EXPECT_FALSE(ZqPhysicsFx::NearestView(Vec3(0), 2.5f)) << "strictly nearer than the limit";
    (void)twin;
}

}  // namespace
}  // namespace zq
