/*
 * Checks the ribbon a weapon leaves behind it, first as bare geometry and then on a character.
 * ZqTrailStrip takes one pair of blade points per sample, smooths them with a spline and fills
 * vertex buffers, newest end first. ZqWeaponTrail finds the blade's two nodes in the model, feeds
 * the strip while frames run and shows the result through a renderer. Switching off does not cut
 * the ribbon: it goes on sampling for a while, shrinks and then empties.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "Support/View/RigModel.h"
#include "View/Characters/CharacterView.h"
#include "View/World/FxPort.h"
#include "View/World/ZqWeaponTrail.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// Output arrays at the strip's upper limit, so whatever Draw writes fits. Draw returns the number
// of vertices in use, and entries past it mean nothing.
struct Buffers {
    std::array<Vec3, ZqTrailStrip::MaxVertices> Pos{};
    std::array<Vec4, ZqTrailStrip::MaxVertices> Col{};
    std::array<Vec2, ZqTrailStrip::MaxVertices> Uv{};
    int Draw(ZqTrailStrip& strip) { return strip.Draw(Pos, Col, Uv); }
};

constexpr float Fs = 1.0f / 60;

TEST(ZqTrailStrip, WindowFramesCountTheSamplesOfFourTenthsOfASecond) {
    // 0.4 s at 1/60 s a sample is 24, and at 1/30 s it is 12. A step longer than the whole window
    // still gives 2, and a step of zero gives a finite count instead of a division by zero.
    const std::pair<float, int> cases[] = {{Fs, 24}, {1.0f / 30, 12}, {0.1f, 5}, {1, 2}, {0, 4001}};
    for (const auto& [seconds, frames] : cases)
        EXPECT_EQ(ZqTrailStrip::WindowFrames(seconds), frames) << seconds;
}

TEST(ZqTrailStrip, TheSplinePassesThroughEverySampleWithTheNewestFirst) {
    ZqTrailStrip strip;
    strip.SetOn(true, Fs);
    // A parabola, so that a curve which merely joined samples by chance or took them in the wrong
    // order would miss the points.
    const auto a = [](int i) { return Vec3(float(i), float(i * i) * 0.5f, 0); };
    for (int i = 0; i < 14; ++i)
        strip.Commit(a(i), a(i) + Vec3(0, 10, 0), Fs);
    EXPECT_EQ(strip.Window(), 10) << "while on, the last ten samples";
    // Ten samples have nine gaps between them, and five points a gap make 45.
    ASSERT_EQ(strip.Count, 45);
    for (int k = 0; k < 10; ++k) {
        // Sample 13 is the newest, so k = 0 is the head and k = 2 reads point 10, which is sample
        // 11.
        const int sample = 13 - k;
        EXPECT_NEAR(glm::distance(strip.PointA(5 * k), a(sample)), 0, 1e-3f) << k;
        EXPECT_NEAR(glm::distance(strip.PointB(5 * k), a(sample) + Vec3(0, 10, 0)), 0, 1e-3f) << k;
    }
    // Between samples a straight run stays straight: the ends of a natural spline are not bent.
    ZqTrailStrip line;
    line.SetOn(true, Fs);
    for (int i = 0; i < 4; ++i)
        line.Commit(Vec3(float(i), 0, 0), Vec3(float(i), 1, 0), Fs);
    // One point is a fifth of a sample back from the newest at x = 3: 3 - 1/5 = 2.8 and 3 - 14/5 =
    // 0.2.
    EXPECT_NEAR(line.PointA(1).x, 2.8f, 1e-4f);
    EXPECT_NEAR(line.PointA(14).x, 0.2f, 1e-4f);

    // Refresh moves the head without adding a sample.
    strip.Refresh({100, 0, 0}, {100, 10, 0});
    EXPECT_EQ(strip.PointA(0), Vec3(100, 0, 0)) << "the head follows the blade between samples";
}

TEST(ZqTrailStrip, SwitchedOffItShrinksIntoTheBladeAndVanishesAfterTwentyFourSamples) {
    ZqTrailStrip strip;
    Buffers buffers;
    strip.SetOn(true, Fs);
    for (int i = 0; i < 12; ++i)
        strip.Commit(Vec3(float(i), 0, 0), Vec3(float(i), 1, 0), Fs);
    const int shown = buffers.Draw(strip);
    // Two vertices, one for each edge, at each of the 45 points.
    EXPECT_EQ(shown, 90);
    EXPECT_EQ(buffers.Col[0].a, 1.0f);
    EXPECT_EQ(buffers.Uv[1], Vec2(0, 0));
    // Vertex 88 belongs to point 44, the last one. Its alpha is (1 - 44/45) x 255 = 5.67, rounded
    // down to 5 and divided by 255, or about 0.02.
    EXPECT_NEAR(buffers.Col[88].a, std::floor((1 - 44.0f / 45) * 255) / 255, 1e-6f) << "the tail fades";

    strip.SetOn(false, Fs);
    EXPECT_EQ(strip.Life, 24);
    std::vector<int> windows;
    int samples = 0;
    // The blade goes on moving while the ribbon dies, so the samples continue from x = 12 in the
    // same steps and no jump is seen.
    while (strip.Sampling()) {
        strip.Commit(Vec3(float(12 + samples), 0, 0), Vec3(float(12 + samples), 1, 0), Fs);
        windows.push_back(strip.Window());
        ++samples;
    }
    EXPECT_EQ(samples, 24);
    // After the 14th sample ten are left, still enough for a full window; after the 23rd one is
    // left and the window is down to 2.
    EXPECT_EQ(windows[13], 10) << "full until the last samples";
    EXPECT_EQ(windows[22], 2);
    // Draw has to come before the check of Count, because the strip empties itself after this last
    // picture.
    EXPECT_GT(buffers.Draw(strip), 0) << "its last picture is still drawn";
    EXPECT_EQ(strip.Count, 0) << "and then it is empty";
}

TEST(ZqTrailStrip, AJumpOfTheCharacterEmptiesTheStrip) {
    ZqTrailStrip strip;
    Buffers buffers;
    strip.SetOn(true, Fs);
    strip.Commit({0, 0, 0}, {0, 1, 0}, Fs);
    strip.Commit({1, 0, 0}, {1, 1, 0}, Fs);
    // A step of 299 units after one of 1 is taken for a teleport. Keeping the old samples would
    // stretch a ribbon right across the gap.
    strip.Commit({300, 0, 0}, {300, 1, 0}, Fs);
    EXPECT_EQ(buffers.Draw(strip), 0);
    EXPECT_EQ(strip.Count, 0);
}

TEST(ZqWeaponTrail, WeaponCodesAndShapes) {
    // Case does not matter, as "tsword" shows. Codes 5 and 15 are real weapons that leave no
    // trail, and BOW and TGUN share the latter.
    const std::pair<std::string_view, int> codes[] = {{"", 0},     {"NONE", 0},    {"tsword", 1}, {"RKNIFETHROW", 5},
                                                      {"DAXE", 9}, {"TSPEAR", 14}, {"BOW", 15},   {"TGUN", 15}};
    for (const auto& [word, code] : codes)
        EXPECT_EQ(ZqWeaponTrail::WeaponCode(word), code) << word;
    EXPECT_FALSE(ZqWeaponTrail::HasTrail(5));
    EXPECT_FALSE(ZqWeaponTrail::HasTrail(15));
    // The shape follows from the code: 4 cuts, 13 blows and 14 stabs.
    EXPECT_EQ(ZqWeaponTrail::EntityGlb(4), "mesh/effect/weapon/d_act/atk_trace/cutting/trace.glb");
    EXPECT_EQ(ZqWeaponTrail::EntityGlb(13), "mesh/effect/weapon/d_act/atk_trace/blowing/trace.glb");
    EXPECT_EQ(ZqWeaponTrail::EntityGlb(14), "mesh/effect/weapon/d_act/atk_trace/stabbing/trace.glb");
}

class ZqWeaponTrailView : public testing::Test {
protected:
    ZqWeaponTrailView() {
        // The lambda reads _material at each call, so a test can change what the trail is given
        // after the fixture is set up.
        FxPort::TemplateMaterial = [this](const std::string&) { return _material; };
        const NodeHandle node = _engine.GetScene().Create("player");
        _view = node->Add<CharacterView>();
        _model.Rig->Race = "DUDODIR";
        _model.Rig->Weapon = "TSWORD";
        // The left hand's blade comes first in the tree and must be passed over.
        const NodeHandle left = _model.Root->CreateChild("part5");
        left->CreateChild("effect2");
        left->CreateChild("effect1");
        // The right hand's nodes lie one level deeper and are spelled in mixed case, so the search
        // must go down the tree and ignore case.
        const NodeHandle right = _model.Root->CreateChild("part6")->CreateChild("blade");
        _tip = right->CreateChild("Effect2");
        _hilt = right->CreateChild("EFFECT1");
        _view->SetModel(_model.Root);
        _trail = ZqWeaponTrail::Attach(&*_view);
    }
    // The hook and Enabled are both static, and one test turns Enabled off, so they are put back
    // here for the next test.
    ~ZqWeaponTrailView() override {
        FxPort::TemplateMaterial = nullptr;
        ZqWeaponTrail::Enabled = true;
    }
    // Turns the model by 6 degrees a frame, starting from 0 at each call, and lets the engine run
    // one frame per turn.
    void Swing(int frames) {
        for (int i = 0; i < frames; ++i) {
            _model.Root->SetLocalRotation(AngleAxis(float(i) * 6, Axis::Up));
            _engine.Frames(1);
        }
    }

    HeadlessEngine _engine;
    MaterialPtr _material = UnlitMaterial(Color::White);
    RigModel _model{_engine.GetScene(), {{"STAND", 1}}};
    Handle<CharacterView> _view;
    NodeHandle _tip, _hilt;
    Handle<ZqWeaponTrail> _trail;
};

TEST_F(ZqWeaponTrailView, AttachesToPlayersOnlyAndFindsTheRightHandBlade) {
    ASSERT_TRUE(_trail);
    EXPECT_EQ(ZqWeaponTrail::Attach(&*_view), _trail) << "one a view";
    _engine.Frames(1);
    EXPECT_EQ(_trail->BladeA(), _tip);
    EXPECT_EQ(_trail->BladeB(), _hilt);

    RigModel monster{_engine.GetScene(), {{"STAND", 1}}};
    const Handle<CharacterView> other = _engine.GetScene().Create("monster")->Add<CharacterView>();
    other->SetModel(monster.Root);
    EXPECT_FALSE(ZqWeaponTrail::Attach(&*other)) << "no race, no trail";
}

TEST_F(ZqWeaponTrailView, ARibbonStillDrawsAfterAWorldViewCameAndWent) {
    {
        // Declared before the world, so the directory outlives it.
        const TempDir content;
        ZqWorldView world(_engine.GetScene(), content / "out");
    }
    // The world took the effects runtime with it: this test's stand-in comes back.
    FxPort::TemplateMaterial = [this](const std::string&) { return _material; };
    Swing(1);
    _trail->Switch(true);
    Swing(12);
    ASSERT_TRUE(_trail->Renderer()) << "the gone world's root is no parent for the ribbon";
    EXPECT_TRUE(_trail->Renderer()->GetNode().IsActive());
}

TEST_F(ZqWeaponTrailView, ASwingDrawsARibbonThatAWeaponChangeOrLowQualityTakesAway) {
    // Created is a static count that other tests add to, so the test compares with its value at
    // the start.
    const int created = ZqWeaponTrail::Created;
    Swing(1);
    _trail->Switch(true);
    Swing(12);
    EXPECT_TRUE(_trail->Strip.On) << "no motion change, so it stays on";
    ASSERT_TRUE(_trail->Renderer());
    EXPECT_EQ(ZqWeaponTrail::Created, created + 1);
    EXPECT_TRUE(_trail->Renderer()->GetNode().IsActive());
    const MeshData& data = _trail->Renderer()->SharedMesh->Data();
    EXPECT_EQ(data.Positions.size(), 90u);
    EXPECT_EQ(data.Colors.size(), 90u);
    // 45 pairs of vertices enclose 44 quads, each of two triangles and so six indices.
    EXPECT_EQ(data.Submeshes[0].size(), 44u * 6);
    EXPECT_EQ(_trail->Renderer()->Properties.GetFloat("_UseVC"), 1);

    // The renderer stays once it is made; its node is merely switched off when there is no blade.
    _model.Rig->Weapon = "NONE";
    Swing(1);
    EXPECT_FALSE(_trail->BladeA()) << "searched again at once";
    EXPECT_FALSE(_trail->Renderer()->GetNode().IsActive());

    // The weapon is put back first, so that Enabled alone accounts for the empty strip.
    _model.Rig->Weapon = "TSWORD";
    ZqWeaponTrail::Enabled = false;
    Swing(1);
    EXPECT_EQ(_trail->Strip.Count, 0);
    EXPECT_FALSE(_trail->Renderer()->GetNode().IsActive());
}

TEST_F(ZqWeaponTrailView, APlainAttackDrawsFromItsStartToItsHitFrameAndTheTailCatchesUp) {
    CharacterRig::FpsOverride = 30;
    // The hit comes at frame 15 of an attack played at 30 frames a second, half a second into the
    // 1 s clip.
    CharacterRig::EventFrames = [](std::string_view) -> std::optional<std::vector<int>> {
        return std::vector<int>{15};
    };
    RigModel player{_engine.GetScene(), {{"STAND", 1}, {"ATTACK_A", 1}}};
    player.Rig->Race = "DUDODIR";
    player.Rig->Weapon = "TSWORD";
    player.Rig->PlayerRules = true;
    player.Rig->Stand = "STAND";
    player.Rig->Attacks = {"ATTACK_A"};
    const NodeHandle blade = player.Root->CreateChild("part6");
    // Here the two blade nodes are nested rather than side by side, one unit apart.
    blade->CreateChild("effect1")->CreateChild("effect2")->SetLocalPosition({0, 1, 0});
    const Handle<CharacterView> view = _engine.GetScene().Create("fighter")->Add<CharacterView>();
    view->SetModel(player.Root);
    const Handle<ZqWeaponTrail> trail = ZqWeaponTrail::Attach(&*view);
    player.Rig->Play(ZqMotion::Stand, 0);
    _engine.Frames(2);
    EXPECT_FALSE(trail->Strip.On);

    int hits = 0;
    ASSERT_TRUE(player.Rig->PlayAttack(0, [&](int) { ++hits; }, false));
    std::vector<bool> on;
    // The loop ends on the frame of the hit, and the limit of 90 keeps a hit that never comes from
    // hanging the test.
    for (int frame = 0; frame < 90 && hits == 0; ++frame) {
        player.Root->SetLocalRotation(AngleAxis(float(frame) * 5, Axis::Up));
        _engine.Frames(1);
        on.push_back(trail->Strip.On);
    }
    ASSERT_EQ(hits, 1);
    EXPECT_TRUE(on.front()) << "on from the attack's start";
    EXPECT_FALSE(trail->Strip.On) << "off at the hit frame";
    EXPECT_GT(trail->Strip.Count, 0);
    // The frame of the hit took the first of the 24 samples that follow switching off.
    Swing(22);
    EXPECT_GT(trail->Strip.Count, 0);
    Swing(1);
    EXPECT_EQ(trail->Strip.Count, 0) << "gone 24 samples after switching off";
    // Both settings are static, so they are put back for the tests that follow.
    CharacterRig::EventFrames = CharacterRig::DefaultEventFrames;
    CharacterRig::FpsOverride = 0;
}

TEST_F(ZqWeaponTrailView, ATrailWithoutItsMaterialDrawsNothing) {
    _material = nullptr;
    _trail->Switch(true);
    Swing(12);
    // Twelve frames with the trail on would have made a renderer if there were a material.
    EXPECT_FALSE(_trail->Renderer());
}

}  // namespace
}  // namespace zq
