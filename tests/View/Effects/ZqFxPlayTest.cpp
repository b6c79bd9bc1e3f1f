// Playing magic scripts: the guards of the entry, the order of tracks, the end rules, templates, materials, anchors.
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Lighting.h"
#include "Support/View/FxFixture.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxEntity.h"
#include "View/Effects/ZqFxGroundDecal.h"
#include "View/Effects/ZqMagic.h"

namespace zq {
namespace {

// Plays small scripts inside the engine fixture and follows them from the guards at the entry to
// the removal of the last node. Play starts a magic, frames of 1/60 s move it on, and a handle
// that turns false shows that its object has gone. Counters and settings in ZqFx are static, so
// tests compare counters with an earlier reading and set changed settings back. Other tests call
// the template, material, anchor and log functions directly.
class ZqFxPlayTest : public testing::Test, protected FxFixture {
protected:
    /// Entities that wait for a mesh load on a worker would make frame counts depend on the machine's speed.
    void LoadQuad() { ASSERT_TRUE(Await(ZqFx::Template("m/quad.glb"))); }

    Handle<ZqMagic> Play(const std::string& script, std::function<void()> onHit = {}, bool essential = false) {
        // The fixed point makes the position in the log predictable: it is the (10 0 0) that the
        // first test looks for.
        return ZqFx::Play(script, FxAnchor::At({10, 0, 0}), {}, std::move(onHit), essential);
    }
    /// Runs frames until the magic has gone, and says how many seconds it took.
    float Lifetime(const Handle<ZqMagic>& magic, float limit = 40) {
        float t = 0;
        // The limit of 40 s lies above the 30 s that a magic may last, so one that does not end
        // gives a wrong number instead of hanging the test. Time is counted in frames, not read
        // from a clock.
        while (magic && t < limit) {
            Engine->Step();
            t += 1.0f / 60;
        }
        return t;
    }
};

TEST_F(ZqFxPlayTest, TheEntryRefusesWhatCannotPlayAndCountsOnlyStartedScripts) {
    Write("s/quake.json", R"({"tracks": [{"kind": "camera_quake", "duration": 1}]})");
    Write("s/empty.json", R"({"tracks": []})");
    const int magics = ZqFx::Magics, missing = ZqFx::Missing;

    ZqFx::Quality = FxQuality::Low;
    // Without the essential flag a script is refused at the low level, although its file is valid.
    EXPECT_FALSE(Play("s/quake.json"));
    EXPECT_TRUE(ZqFx::Log().empty()) << "a refused effect writes no line";
    EXPECT_TRUE(Play("s/quake.json", {}, true)) << "essential effects play at the low level";
    ZqFx::Quality = FxQuality::Original;

    EXPECT_FALSE(Play("s/empty.json"));
    EXPECT_FALSE(Play("s/none.json"));
    EXPECT_FALSE(Play(""));
    // Of the five calls, only the essential one got as far as starting.
    EXPECT_EQ(ZqFx::Magics - magics, 1);
    EXPECT_EQ(ZqFx::Missing - missing, 1) << "only the missing file counts";
    const auto log = ZqFx::Log();
    ASSERT_EQ(log.size(), 2u);
    // The script has no hit marker, which the log shows as a hit time of -1.
    EXPECT_NE(log[0].find("magic s/quake.json create 0 at (10 0 0) hit -1.00"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("missing magic s/none.json"), std::string::npos) << log[1];
}

TEST_F(ZqFxPlayTest, TracksFireInListOrderAndTheHitRunsOnceEvenWhenItThrows) {
    Engine->AddCamera();
    // The times run against the list order on purpose: the track due at 0.1 s stands behind the
    // one due at 0.5 s.
    Write("s/order.json", R"({"tracks": [{"time": 0.5, "kind": "camera_quake", "duration": 0.2},
                                           {"time": 0.1, "kind": "hit_marker"},
                                           {"time": 0.6, "flags": ["check_damage"]}]})");
    int hits = 0;
    const int quakes = ZqFx::Quakes;
    const Handle<ZqMagic> magic = Play("s/order.json", [&] {
        ++hits;
        throw std::runtime_error("a broken callback");
    });
    ASSERT_TRUE(magic);
    // 20 frames are 0.33 s: past the marker's own time, but short of the quake's.
    Engine->Frames(20);
    EXPECT_EQ(hits, 0) << "the hit marker waits for the quake listed before it";
    // Now 32 frames, 0.53 s, have passed. The quake fires, and the overdue marker follows it at
    // once.
    Engine->Frames(12);
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(ZqFx::Quakes - quakes, 1);
    EXPECT_TRUE(magic->HitFired);
    // Nothing was spawned: the magic ends a moment after its last track.
    const float left = Lifetime(magic);
    EXPECT_EQ(hits, 1);
    EXPECT_GT(left, 0.05f);
    EXPECT_LT(left, 0.2f);
}

TEST_F(ZqFxPlayTest, AHitThatEndsItsMagicLeavesTheTrackUnspawned) {
    LoadQuad();
    Write("s/spark.json", R"({"tracks": [{"ref": "m/quad.json", "flags": ["check_damage"]},
                                           {"kind": "light", "flags": ["dynamic_light"]}]})");
    // Declared on its own first, because the callback captures it by reference and needs the
    // finished handle when the hit fires.
    Handle<ZqMagic> magic;
    magic = Play("s/spark.json", [&] { magic->GetNode().Destroy(); });
    ASSERT_TRUE(magic);
    // Calls Tick directly through a reference, so that the destruction happens in the middle of
    // this call. Tick has to notice it before it spawns the entity of the same track or goes on to
    // the light.
    ZqMagic& running = *magic;
    EXPECT_NO_THROW(running.Tick(0.01f));
    EXPECT_FALSE(magic);
    EXPECT_EQ(Root->Find("entity"), NodeHandle()) << "nothing grows on a magic that has gone";
}

TEST_F(ZqFxPlayTest, MagicsEndByTheirChildrenOrTheirTimeLimits) {
    // The light would live for 100 s, so only the magic's own limit can end this run.
    Write("s/long.json", R"({"tracks": [{"kind": "light", "flags": ["dynamic_light"], "entity_life": 100}]})");
    EXPECT_NEAR(Lifetime(Play("s/long.json")), ZqMagic::TimeLimit, 0.05f) << "children that outlive 30 s go with it";

    LoadQuad();
    // The noop at 5 s keeps the script unfinished after its mesh, which lives for 1 s, has gone.
    Write("s/mesh.json", R"({"tracks": [{"ref": "m/quad.json", "entity_life": 1}, {"time": 5, "kind": "noop"}]})");
    const Handle<ZqMagic> looping = Play("s/mesh.json");
    looping->Loop = true;
    Engine->Frames(30);
    ASSERT_EQ(looping->ChildCount(), 1u);
    EXPECT_TRUE(looping->GetNode().Find("mesh")) << "the entity has its clone";
    looping->Stop();
    Engine->Frames(2);
    EXPECT_EQ(looping->ChildCount(), 0u) << "stopping a looping magic removes its entities at once";
    EXPECT_LT(Lifetime(looping), 0.2f);

    const Handle<ZqMagic> once = Play("s/mesh.json");
    Engine->Frames(2);
    once->Stop();
    Engine->Frames(2);
    EXPECT_EQ(once->ChildCount(), 1u) << "a plain stop only keeps later tracks from firing";
    // The stop cancels the wait for the track at 5 s, so the magic ends with its mesh after about
    // 1 s.
    EXPECT_NEAR(Lifetime(once), 1, 0.15f);
}

TEST_F(ZqFxPlayTest, EffectLightsTakeTheirRangeAndFadeFromTheTrack) {
    struct Case {
        float Scale, Life, Range, Fade;
    };
    // The range is four times the scale, held between 2 and 10: 0.2 gives 0.8 and is raised to 2,
    // 3 gives 12 and is cut to 10, and 1 gives 4. A life of 0 fades over 0.5 s, and a shorter one
    // than 0.3 s is raised to that.
    for (const Case c : {Case{0.2f, 0, 2, 0.5f}, Case{3, 0.1f, 10, 0.3f}, Case{1, 2, 4, 2}}) {
        // The doubled braces are how Format writes a plain brace; {0} and {1} take the scale and
        // the life.
        Write("s/light.json", Format(R"({{"tracks": [{{"kind": "light", "flags": ["dynamic_light"], "scale": {0},
                                       "entity_life": {1}, "argb": "#FF00FF00"}}]}})",
                                     double(c.Scale), double(c.Life)));
        // The cases share one path, so without this the second would get the first one's script
        // from the cache.
        ZqFxData::ForgetFiles();
        const Handle<ZqMagic> magic = Play("s/light.json");
        Engine->Step();
        const Handle<Light> light = magic->GetNode().GetInChildren<Light>();
        ASSERT_TRUE(light);
        EXPECT_EQ(light->Range, c.Range);
        EXPECT_EQ(light->Tint, Color(0, 1, 0, 1));
        EXPECT_EQ(light->GetNode().Get<ZqFxLightFade>()->Life, c.Fade);
        magic->GetNode().Destroy();
    }
    // With lights switched off the script still plays, but its light track must leave no Light
    // behind.
    ZqFx::Lights = false;
    const Handle<ZqMagic> dark = Play("s/light.json");
    Engine->Step();
    EXPECT_FALSE(dark->GetNode().GetInChildren<Light>());
    ZqFx::Lights = true;
}

TEST_F(ZqFxPlayTest, EntitiesFadeByTheirCurveAndMagicLightsGlowFourTimes) {
    struct Case {
        float U, Appear, Disappear, Alpha;
    };
    // The values are the age as a share of the life, then the ends of the two fades. Fading in,
    // 0.05 / 0.1 = 0.5; fading out, (1 - 0.9) / (1 - 0.8) = 0.5. With both ends at 0 the fade out
    // covers the whole life.
    for (const Case c : {Case{0.5f, 0, 0, 0.5f}, Case{0.05f, 0.1f, 0.8f, 0.5f}, Case{0.9f, 0.1f, 0.8f, 0.5f},
                         Case{0.3f, 0, 1, 1}, Case{-1, 0, 0, 1}})
        EXPECT_FLOAT_EQ(ZqFxEntity::Alpha(c.U, c.Appear, c.Disappear), c.Alpha) << c.U << " " << c.Appear;

    LoadQuad();
    Write("s/glow.json", R"({"tracks": [{"ref": "m/quad.json", "argb": "#FF402010", "flags": ["magic_light"],
                                          "entity_life": 1}]})");
    const Handle<ZqMagic> magic = Play("s/glow.json");
    Engine->Frames(3);
    const Handle<ZqFxEntity> entity = magic->GetNode().GetInChildren<ZqFxEntity>();
    ASSERT_TRUE(entity);
    // 0x40 is 64, so red becomes 256 / 255, a little over 1. The glow must therefore not be cut
    // off at 1.
    EXPECT_NEAR(entity->Drawn().R, 4 * float(0x40) / 255, 1e-5f);
    EXPECT_NEAR(entity->Drawn().B, 4 * float(0x10) / 255, 1e-5f);
    ASSERT_TRUE(entity->Decal()) << "a magic light lies on the ground as a ring";
    EXPECT_EQ(entity->Decal()->Mode, ZqFxGroundDecal::ModeCircle);
}

TEST_F(ZqFxPlayTest, TemplatesAreSharedPerPathAndFailuresAreKept) {
    const size_t before = ZqFx::TemplateCount();
    Task<FxTemplatePtr> empty = ZqFx::Template("");
    EXPECT_TRUE(empty.IsDone());
    EXPECT_EQ(ZqFx::TemplateCount(), before) << "an empty path stores nothing";

    const FxTemplatePtr quad = Await(ZqFx::Template("m/quad.glb"));
    ASSERT_TRUE(quad);
    // The same pointer has to come back for another spelling, since templates are stored without
    // regard to case.
    EXPECT_EQ(quad, Await(ZqFx::Template("M/QUAD.glb")));
    EXPECT_FLOAT_EQ(quad->Duration, 0.5f);
    ASSERT_EQ(quad->Parts.size(), 1u);
    EXPECT_EQ(quad->Parts[0].Layers[0].AlphaType, 3);
    EXPECT_FALSE(quad->Go->IsActiveInHierarchy()) << "templates wait out of sight";

    const int missing = ZqFx::Missing;
    EXPECT_FALSE(Await(ZqFx::Template("m/gone.glb")));
    EXPECT_FALSE(Await(ZqFx::Template("m/gone.glb")));
    EXPECT_EQ(ZqFx::Missing - missing, 1) << "a missing mesh is tried once";
    // The file is a real model outside the folder, so the empty result is due to its path and not
    // to a missing file.
    Folder.Write("out/secret.glb", ModelFileWriter::Box(1, 0));
    EXPECT_FALSE(Await(ZqFx::Template("../secret.glb"))) << "a mesh path does not leave the effect folder";
    // Three paths were stored: the quad, the missing mesh and the refused one. A failure takes an
    // entry too, which is what keeps it from being tried again.
    EXPECT_EQ(ZqFx::TemplateCount(), before + 3);

    // Comes last, as the calls above need the runtime. Even the path loaded before now gets a
    // finished task at once.
    ZqFx::Detach();
    EXPECT_TRUE(ZqFx::Template("m/quad.glb").IsDone()) << "nothing is made before the runtime is attached";
}

TEST_F(ZqFxPlayTest, BlendModesFollowTheLowBitsAndMaterialsAreKeyedOnTheirValues) {
    EXPECT_EQ(ZqFx::Blend(2).Destination, BlendFactor::OneMinusSrcColor);
    EXPECT_EQ(ZqFx::Blend(14).Destination, ZqFx::Blend(2).Destination);
    // The low four bits of 16 are 0, the opaque mode, which writes depth and takes the source
    // colour in full.
    EXPECT_TRUE(ZqFx::Blend(16).DepthWrite);
    EXPECT_EQ(ZqFx::Blend(16).Source, BlendFactor::One);
    EXPECT_TRUE(ZqFx::Blend(1).AlphaClip);
    EXPECT_TRUE(ZqFx::Blend(3).FogToBlack);
    EXPECT_EQ(ZqFx::Blend(10).Source, BlendFactor::DstColor);
    EXPECT_EQ(ZqFx::Blend(7).Destination, BlendFactor::OneMinusSrcAlpha);

    // flip and same are separate objects with equal values, so the key must be built from what a
    // layer holds and not from its address.
    const FxLayer flip{.FrameRate = 7}, scroll{.ScrollU = 1}, same{.FrameRate = 7};
    // An alpha type of -1 leaves the choice to the layer, whose default is 3. Other numbers
    // replace it, as the calls with 0, 1 and 2 below do.
    const MaterialPtr a = ZqFx::MaterialFor(nullptr, flip, -1, false);
    EXPECT_NE(a, ZqFx::MaterialFor(nullptr, scroll, -1, false)) << "different looks never share a material";
    EXPECT_EQ(a, ZqFx::MaterialFor(nullptr, same, -1, false));
    EXPECT_NE(a, ZqFx::MaterialFor(nullptr, flip, -1, true));
    EXPECT_TRUE(ZqFx::MaterialFor(nullptr, flip, 1, false)->Keywords.Has("_ZQ_ALPHACLIP")) << "the cut is compiled in";
    EXPECT_FALSE(ZqFx::MaterialFor(nullptr, flip, 2, false)->Keywords.Has("_ZQ_ALPHACLIP"));
    const MaterialPtr opaque = ZqFx::MaterialFor(nullptr, flip, 0, true);
    EXPECT_EQ(opaque->Queue, 2450);
    // The last argument turns the depth test off in effect, so it has to be part of the key as
    // well.
    EXPECT_EQ(opaque->State().Depth, DepthTest::Always);
    EXPECT_EQ(a->Queue, 3020);
    EXPECT_EQ(a->State().Destination, BlendFactor::One);
    EXPECT_FALSE(a->State().DepthWrite);
    EXPECT_EQ(a->GetFloat("_FrameRate"), 7);
}

TEST_F(ZqFxPlayTest, AnchorsFindBonesOrFallBackOnTheViewsHeight) {
    // The root is scaled down, yet the points expected below are in the units of the root's own
    // space, not of the world. An anchor that returned world positions would give a tenth of them.
    Root->SetLocalScale(Vec3(0.1f));
    const NodeHandle body = Root->CreateChild("Walker");
    body->SetLocalPosition({10, 0, 20});
    const Handle<CharacterView> view = body->Add<CharacterView>();
    view->Height = 0;
    const NodeHandle model = Engine->GetScene().Create("model");
    model->CreateChild("hips")->CreateChild("Bip01 Spine1")->SetLocalPosition({0, 0.5f, 0});
    view->SetModel(model);
    const FxAnchor anchor = FxAnchor::Of(view);
    EXPECT_TRUE(anchor.Valid());
    EXPECT_EQ(anchor.Describe(), "Walker");
    // Going through the scale of 0.1 and back costs some precision, so the points are compared
    // with a tolerance.
    const auto near = [](Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-3f; };
    // Kind 7 stands at 1.3 times the height: 1.3 * 15 = 19.5.
    EXPECT_TRUE(near(anchor.Point(7), {10, 19.5f, 20})) << "a view without height counts 15";
    EXPECT_TRUE(near(anchor.Point(2), {10, 0.72f * 15, 20})) << "one spine bone alone is not the body's centre";
    // The bone itself is used here, 0.5 above the body, not a share of the assumed height of 15.
    EXPECT_TRUE(near(anchor.Point(17), {10, 0.5f, 20})) << "kind 17 takes either spine bone";
    EXPECT_TRUE(near(anchor.Point(8), {10, 0, 20}));
    EXPECT_EQ(ZqFxBones::Find(view.Get(), "BIP01 SPINE1"), model->Find("Bip01 Spine1"));

    // The anchor outlives its view. It has to notice that and still answer, since an effect may
    // ask for its point after the body has gone.
    body->Destroy();
    EXPECT_FALSE(anchor.Valid());
    EXPECT_EQ(anchor.Point(7), Vec3(0)) << "a view that went resolves to its zero point";
    EXPECT_EQ(FxAnchor::At({1, 2, 3}, 90).YawNow(), 90);
}

TEST_F(ZqFxPlayTest, TheLogDropsItsOldestHundredPastFourHundredLines) {
    for (int i = 0; i < 401; ++i)
        ZqFx::Note("line " + std::to_string(i));
    const auto log = ZqFx::Log();
    ASSERT_EQ(log.size(), 301u);
    EXPECT_NE(log.front().find("line 100"), std::string::npos);
}

}  // namespace
}  // namespace zq
