/*
 * Builds small scenes of boxes and characters, calls the season effects with a chosen place and
 * time, and reads back the state they leave. Snow cover is read as a grid of heights and as a
 * rectangle among the graphics globals, falling particles as a particle system, and footprints as
 * a list and as the mesh drawn from it. The winter tests move their clock by hand, so a fade of 25
 * seconds needs no waiting. What a character leaves depends on earlier scans, so those tests scan
 * once to fix where it stands before they move it.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "Engine/Physics/Collider.h"
#include "Engine/Render/Primitives.h"
#include "Engine/Render/Renderer.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Waiting.h"
#include "View/Characters/CharacterView.h"
#include "View/Map/Environment/MapWinter.h"
#include "View/Map/Environment/SeasonParticles.h"
#include "View/Map/Environment/SnowOcclusion.h"

namespace zq {
namespace {

constexpr float Nothing = SnowOcclusion::Nothing;

/// A box that collides and draws, with the top of it at `top`.
void Slab(Scene& scene, Vec2 min, Vec2 max, float top, int queue) {
    // The cube is one unit a side about its centre, so the node sits half a metre under the top: a
    // top of 5 puts the centre at 4.5 and the box between 4 and 5.
    const NodeHandle node = scene.Create("slab");
    node->SetPosition({(min.x + max.x) / 2, top - 0.5f, (min.y + max.y) / 2});
    node->SetLocalScale({max.x - min.x, 1, max.y - min.y});
    const MaterialPtr material = LitMaterial(Color::White);
    // The queue tells solid cover from leaves here: the slabs at 2000 shelter the ground, the one
    // at 2450 does not.
    material->Queue = queue;
    node->Add<MeshRenderer>(Primitives::Cube(), material);
    node->Add<MeshCollider>(Primitives::Cube());
}

// Turns a world position into the cell that holds it, counting from the low corner of the map,
// with x running fastest. Around a centre of 0 the low edge is at -96, so x = 5 is 101 m into the
// row. The position has to lie on the map: an x past the edge would land in a neighbouring row,
// and `at` throws only when the whole index leaves the grid.
float HeightAt(const SnowOcclusion& occlusion, float x, float z) {
    const Vec3 c = occlusion.Centre();
    const int i = int(std::floor((x - (c.x - SnowOcclusion::OcclSize / 2)) / SnowOcclusion::OcclCell));
    const int j = int(std::floor((z - (c.z - SnowOcclusion::OcclSize / 2)) / SnowOcclusion::OcclCell));
    return occlusion.Heights().at(size_t(i + SnowOcclusion::OcclRes * j));
}

// The rectangle as the graphics globals hold it: low x, low z, width, and a 1 while a map is up.
// It is read from the globals rather than from the object, so the tests see when a new map is
// really put to use.
Vec4 Rect() {
    return Engine::Current().GetGraphics().Globals.GetVector("_ZqSnowOcclRect");
}

class SnowOcclusionTest : public testing::Test {
protected:
    // The ground reaches 60 m from the origin while the map reaches 96, so the outer cells have
    // nothing under them. The second slab is a roof at 5, the third a crown of leaves at 3.
    SnowOcclusionTest() {
        Scene& scene = _engine.GetScene();
        Slab(scene, {-60, -60}, {60, 60}, 0, 2000);
        Slab(scene, {0, 0}, {10, 10}, 5, 2000);
        Slab(scene, {-20, 0}, {-10, 10}, 3, 2450);
    }
    // The clock is shared by the whole program, and a test sets it to a lambda that refers to its
    // own local variable. Left in place, it would be called after that variable is gone.
    ~SnowOcclusionTest() override { ZqFrameBudget::Clock = nullptr; }

    HeadlessEngine _engine;
    SnowOcclusion _occlusion;
};

TEST_F(SnowOcclusionTest, KeepsTheHighestOpaqueCoverOfEveryCell) {
    // The place is off the origin on purpose. The centre still comes out as 0, with the height
    // dropped, while 25.2 in the next test is kept as it is; both fit a centre rounded to whole
    // cells of 1.2 m.
    _occlusion.Update({0.5f, 2, -0.5f});
    ASSERT_TRUE(_occlusion.Texture());
    EXPECT_EQ(_occlusion.Centre(), Vec3(0));
    EXPECT_EQ(Rect(), Vec4(-96, -96, 192, 1));
    const struct {
        Vec2 At;
        float Height;
    } cases[] = {
        {{5, 5}, 5},     // under the roof
        {{30, -30}, 0},  // open ground
        {{-15, 5}, 0},   // leaves are no cover: the ground below them is
        {{-90, -90}, Nothing}, {{80, 20}, Nothing},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(HeightAt(_occlusion, c.At.x, c.At.y), c.Height, 0.01f) << c.At.x << ", " << c.At.y;

    // A collider that draws nothing still shelters.
    const NodeHandle wall = _engine.GetScene().Create("wall");
    // With no renderer there is no material whose queue could be looked at, so the collider alone
    // has to count as cover.
    const Handle<BoxCollider> box = wall->Add<BoxCollider>();
    EXPECT_TRUE(_occlusion.OpaqueAt({.Collider = box}));
}

TEST_F(SnowOcclusionTest, RebuildsOverFramesAfterTwentyFiveMetresAndAtOnceAfterSeventy) {
    // The first update builds the whole map within the call, which gives the distances below a
    // centre of 0 to start from.
    _occlusion.Update({0, 2, 0});
    // Each step takes a whole budget, so a rebuild that is spread over frames takes many of them.
    double clock = 0;
    // Each reading is 2 later than the last, however fast the machine is, so the budget runs out
    // by count and not by real time.
    ZqFrameBudget::Clock = [&] { return clock += 2; };
    _occlusion.Update({24, 2, 0});
    EXPECT_FALSE(_occlusion.Rebuilding());
    EXPECT_EQ(_occlusion.Centre(), Vec3(0));

    // 25.2 m from the centre is just past the limit of 25, where the 24 above was just short of
    // it.
    _occlusion.Update({25.2f, 2, 0});
    EXPECT_TRUE(_occlusion.Rebuilding());
    EXPECT_EQ(Rect(), Vec4(-96, -96, 192, 1)) << "the old map is in use until the new one is up";
    // Starts at 1 because the update that began the rebuild was a frame too.
    int frames = 1;
    // The workers cast the rays meanwhile, as fast as the machine lets them.
    ASSERT_TRUE(Eventually([&] {
        // The rebuild moves on inside the update, so the wait has to keep calling it. The place
        // stays the same, so that the finished map is centred where the rebuild began.
        _occlusion.Update({25.2f, 2, 0});
        ++frames;
        return !_occlusion.Rebuilding();
    }));
    EXPECT_GT(frames, 10);
    EXPECT_FLOAT_EQ(_occlusion.Centre().x, 25.2f);
    EXPECT_FLOAT_EQ(Rect().x, 25.2f - 96);

    // The distance counts from the new centre: 97.2 - 25.2 is 72 m, over the limit of 70. The map
    // is complete on return even though the stepped clock is still in place, so this path does not
    // stop at the budget.
    _occlusion.Update({25.2f + 72, 2, 0});
    EXPECT_FALSE(_occlusion.Rebuilding());
    EXPECT_FLOAT_EQ(_occlusion.Centre().x, 97.2f);

    // A half-way rebuild that is cancelled leaves the last map, and an unload starts afresh.
    _occlusion.Update({97.2f + 30, 2, 0});
    // 30 m lies between the two limits, so this rebuild is spread over frames and can be caught
    // half way.
    EXPECT_TRUE(_occlusion.Rebuilding());
    _occlusion.Cancel();
    EXPECT_FALSE(_occlusion.Rebuilding());
    EXPECT_FLOAT_EQ(_occlusion.Centre().x, 97.2f);
    _occlusion.Unload();
    // The globals outlive the map, so the unload has to clear the rectangle; the last component
    // falls from 1 to 0 with the rest.
    EXPECT_EQ(Rect(), Vec4(0));
    EXPECT_EQ(_occlusion.Centre(), SnowOcclusion::FarCentre);
}

// The rate depends on all three values, but the snowfall counts in winter alone: level 0 stops the
// snow, while autumn at level 0 still sheds 22 leaves a second. The low look keeps snow and drops
// petals, and the original look has neither.
TEST(SeasonParticles, FallOnlyInTheSeasonsAndLooksThatHaveThem) {
    const struct {
        EnvMode Mode;
        Season Season;
        int Snowfall;
        float Rate;
    } cases[] = {
        {EnvMode::Improved, Season::Winter, 0, 0},  {EnvMode::Improved, Season::Winter, 3, 1800},
        {EnvMode::Low, Season::Winter, 1, 300},     {EnvMode::Original, Season::Winter, 2, 0},
        {EnvMode::Improved, Season::Spring, 2, 14}, {EnvMode::Improved, Season::Autumn, 0, 22},
        {EnvMode::Original, Season::Autumn, 2, 0},  {EnvMode::Low, Season::Spring, 2, 0},
        {EnvMode::Improved, Season::Summer, 2, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SeasonParticles::Rate(c.Mode, c.Season, c.Snowfall), c.Rate)
            << int(c.Mode) << " " << int(c.Season) << " " << c.Snowfall;
    }
}

TEST(SeasonParticles, RebuildsForAnotherSeasonAndGoesWithARateOfNothing) {
    HeadlessEngine engine;
    const Handle<Camera> camera = engine.AddCamera({3, 4, 5});
    const NodeHandle root = engine.GetScene().Create("Map");
    // The map is drawn at a tenth of its size. A system hung below it without correction would
    // have a world scale of 0.1, where the check further down wants 1.
    root->SetLocalScale(Vec3(0.1f));
    SeasonParticles particles;
    particles.Update(camera.Get(), EnvMode::Improved, Season::Spring, root);
    const Handle<ParticleSystem> spring = particles.System();
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->GetNode().Name, "ZQ season particles Spring");
    EXPECT_EQ(spring->Settings.EmissionRate, 14);
    EXPECT_EQ(spring->Settings.MaxParticles, 400u);
    EXPECT_EQ(spring->GetNode().Position(), Vec3(3, 4, 5));
    EXPECT_NEAR(spring->GetNode().LossyScale().x, 1, 1e-5f) << "the map's scale does not shrink the petals";
    EXPECT_EQ(spring->Settings.StartColor.Min.G, 0.78f);

    particles.Update(camera.Get(), EnvMode::Improved, Season::Autumn, root);
    const Handle<ParticleSystem> autumn = particles.System();
    ASSERT_TRUE(autumn);
    // Petals and leaves differ in more than their rate, so a change of season gives a new system
    // instead of altering the one in place.
    EXPECT_FALSE(autumn == spring);
    EXPECT_EQ(autumn->Settings.StartColor.Min.G, 0.35f);
    particles.Simulate(3, true);
    EXPECT_GT(particles.SeasonParticleCount(), 0u);

    particles.Update(camera.Get(), EnvMode::Improved, Season::Winter, root);
    const Handle<ParticleSystem> snow = particles.System();
    ASSERT_TRUE(snow);
    EXPECT_EQ(snow->Settings.MaxParticles, 9000u);
    EXPECT_EQ(snow->FirstMaterial()->GetFloat("_Shape"), 0);
    EXPECT_FLOAT_EQ(snow->FirstMaterial()->GetFloat("_Lit"), 0.6f);

    particles.Update(camera.Get(), EnvMode::Low, Season::Winter, root);
    EXPECT_TRUE(particles.System() == snow) << "a new rate alone keeps the system";
    EXPECT_EQ(snow->Settings.EmissionRate, 300);

    // This pair has a rate of 0 in the table above, which removes the system altogether. The count
    // must then answer 0 without a system to ask.
    particles.Update(camera.Get(), EnvMode::Original, Season::Winter, root);
    EXPECT_FALSE(particles.System());
    EXPECT_EQ(particles.SeasonParticleCount(), 0u);
}

TEST(SeasonParticles, ASnowflakeIsASoftRoundFlakeThatFadesBeforeTheEye) {
    OffscreenEngine engine({400, 400});
    const Handle<Camera> camera = engine.AddCamera({0, 0, -5}, {0, 0, 0});
    const NodeHandle root = engine.GetScene().Create("Map");
    SeasonParticles particles;
    particles.Update(camera.Get(), EnvMode::Improved, Season::Winter, root);
    const Handle<ParticleSystem> snow = particles.System();
    ASSERT_TRUE(snow);
    // Emission stops before the flakes are cleared, or new ones could drift into the picture
    // beside the one placed by hand.
    snow->Stop();
    snow->Clear();
    // Alpha stays at 1 and the flake stands still, so its brightness in the picture comes from its
    // shape and its distance alone.
    snow->Settings.AlphaOverLife = {{{0, 1}, {1, 1}}};
    snow->Settings.VelocityOverLife = Between<Vec3>(Vec3(0));
    snow->Settings.NoiseStrength = 0;
    // As near as the flakes come: at their largest on the screen, 20 pixels across.
    snow->Emit({.Position = {0, 0, -2}, .Size = 0.5f, .Lifetime = 60, .Rotation = 0});
    const Image shot = engine.Shot("snowflake");
    const Color32 centre = shot.At(200, 200);
    EXPECT_GT(Brightness(centre), 60) << "the flake is there";
    // The flake is 20 pixels across, so its quad reaches 10 from the centre and covers these
    // points at 8. They are 11.3 away along the diagonal, outside a circle of radius 10: a square
    // flake would light them, a round one does not.
    for (const Vec2i& corner : {Vec2i{-8, -8}, Vec2i{8, -8}, Vec2i{-8, 8}, Vec2i{8, 8}}) {
        EXPECT_LT(Brightness(shot.At(200 + corner.x, 200 + corner.y)), 8) << "a flake has no corners";
    }
    EXPECT_GT(Brightness(centre), Brightness(shot.At(205, 200)) + 10) << "and it is brightest at its heart";

    // One that drifts past the lens fades away instead of covering the picture.
    snow->Clear();
    // Now 0.3 m from the eye instead of 3, the flake would be about 200 pixels wide, half the
    // picture, if it did not fade.
    snow->Emit({.Position = {0, 0, -4.7f}, .Size = 0.5f, .Lifetime = 60, .Rotation = 0});
    EXPECT_LT(Brightness(engine.Shot().At(200, 200)), 8);
}

/// A character view standing in a scene with flat ground at height 0 and a ramp of 60 degrees at x = 50.
class WinterTest : public testing::Test {
protected:
    // The ground box is 1 m thick and centred at -0.5, which puts its top at 0. It ends at x = 40,
    // so a character at x = 50 has the ramp under it and not the flat ground.
    WinterTest() {
        Scene& scene = _engine.GetScene();
        const NodeHandle ground = scene.Create("ground");
        ground->SetPosition({0, -0.5f, 0});
        ground->Add<BoxCollider>(Vec3(0), Vec3(80, 1, 200));
        const NodeHandle ramp = scene.Create("ramp");
        ramp->SetPosition({50, 0, 0});
        ramp->SetRotation(glm::angleAxis(glm::radians(60.0f), Vec3(0, 0, 1)));
        ramp->Add<BoxCollider>(Vec3(0), Vec3(40, 1, 200));
        _camera = _engine.AddCamera({0, 3, -10});
        _winter.Clock = [this] { return _now; };
    }

    /// A character that the world view hands to the winter, as it does with each view it makes.
    Handle<CharacterView> AddView(Vec3 at) {
        const NodeHandle node = _engine.GetScene().Create("character");
        node->SetPosition(at);
        const Handle<CharacterView> view = node->Add<CharacterView>();
        _winter.Track(*view);
        return view;
    }
    /// Walks the view `steps` steps of 0.7 m along +z, a scan each.
    void Walk(const Handle<CharacterView>& view, int steps) {
        for (int i = 0; i < steps; ++i) {
            view->GetNode().SetPosition(view->GetNode().Position() + Vec3(0, 0, 0.7f));
            Scan();
        }
    }
    /// Lets time pass in scans.
    void Scan(float seconds = 0.15f) {
        // The clock moves before the update, and the tests look at the result straight after. The
        // default time therefore has to be long enough for the characters to be looked at again on
        // each call.
        _now += seconds;
        _winter.WinterUpdate(_camera.Get(), true, _root);
    }
    // No breath system may exist yet, or it may be gone after an unload; both count as no breath.
    size_t Breaths() const { return _winter.BreathSystem() ? _winter.BreathSystem()->ParticleCount() : 0; }

    // The order of these members matters: the root is made in the engine's scene while the fixture
    // is being built, and the winter is destroyed before the engine whose scene it works in.
    HeadlessEngine _engine;
    NodeHandle _root = _engine.GetScene().Create("Map");
    Handle<Camera> _camera;
    MapWinter _winter;
    float _now = 100;
};

TEST_F(WinterTest, EachStepLaysAPrintOfTheOtherFoot) {
    const Handle<CharacterView> view = AddView({0, 0, 0});
    Scan();
    view->GetNode().SetPosition({0, 0, 0.5f});
    Scan();
    EXPECT_TRUE(_winter.Prints().empty()) << "half a metre is no step";
    // This is again half a metre since the last scan, yet it lays a print. The scan at 0.5 did not
    // start the count anew, so the way since the last step is 1.0 m.
    view->GetNode().SetPosition({0, 0, 1.0f});
    Scan();
    view->GetNode().SetPosition({0, 0, 2.0f});
    Scan();
    ASSERT_EQ(_winter.Prints().size(), 2u);
    const MapWinter::Print& right = _winter.Prints()[0];
    const MapWinter::Print& left = _winter.Prints()[1];
    EXPECT_FALSE(right.Left);
    EXPECT_TRUE(left.Left);
    EXPECT_NEAR(right.Pos.x, 0.11f, 1e-4f) << "stepping along +z, the right foot is on +x";
    EXPECT_NEAR(left.Pos.x - right.Pos.x, -0.22f, 1e-4f);
    // The print lies 15 mm above the ground at 0, so the two surfaces do not share a plane.
    EXPECT_NEAR(right.Pos.y, 0.015f, 1e-4f);
    EXPECT_EQ(right.Fwd, Vec3(0, 0, 1));

    // A print is a quad 0.3 long and 0.13 wide that fades with its age.
    const MeshData& mesh = _winter.PrintMesh()->Data();
    // Each print has four vertices and two triangles, so two prints give 8 positions and 12
    // indices.
    ASSERT_EQ(mesh.Positions.size(), 8u);
    ASSERT_EQ(mesh.Submeshes.at(0).size(), 12u);
    // The positions are in the space of the print object, so lengths in metres can be measured
    // only after they are taken to the world.
    const Mat4& toWorld = _winter.PrintObject()->LocalToWorld();
    const Vec3 heel = MultiplyPoint(toWorld, mesh.Positions[0]);
    const Vec3 toe = MultiplyPoint(toWorld, mesh.Positions[3]);
    const Vec3 across = MultiplyPoint(toWorld, mesh.Positions[1]);
    EXPECT_NEAR(glm::length(toe - heel), 0.3f, 1e-4f);
    EXPECT_NEAR(glm::length(across - heel), 0.13f, 1e-4f);
    EXPECT_EQ(mesh.Colors[4].a, 1.0f);
    EXPECT_TRUE(_winter.PrintObject()->IsActiveInHierarchy());
    // Half of the 25 seconds leaves an alpha of 0.5, which is 127 of 255; the tolerance allows one
    // such step of rounding.
    Scan(12.5f);
    EXPECT_NEAR(_winter.PrintMesh()->Data().Colors[4].a, 127.0f / 255, 1.01f / 255) << "half way through its life";
    Scan(13);
    EXPECT_TRUE(_winter.Prints().empty()) << "25 seconds on, the snow has filled them";
    EXPECT_FALSE(_winter.PrintObject()->IsActiveInHierarchy());
}

TEST_F(WinterTest, StepsOnSteepGroundOrInTheAirLeaveNoPrintButChangeFeet) {
    const Handle<CharacterView> view = AddView({50, 10, 0});
    Scan();
    view->GetNode().SetPosition({50, 10, 1});
    Scan();
    EXPECT_TRUE(_winter.Prints().empty()) << "nothing below";
    // A second step, on a slope of 60 degrees. It lays nothing but still counts for the feet:
    // right in the air, left here, right again on the flat.
    view->GetNode().SetPosition({50, 0.5f, 0});
    Scan();
    EXPECT_TRUE(_winter.Prints().empty()) << "on the ramp";
    view->GetNode().SetPosition({10, 0, 0});
    Scan();
    ASSERT_EQ(_winter.Prints().size(), 1u);
    EXPECT_FALSE(_winter.Prints()[0].Left) << "the third step is the right foot's again";
}

TEST_F(WinterTest, WhatFliesLaysNoPrintUntilItLands) {
    const Handle<CharacterView> bat = AddView({0, 0, 0});
    bool flying = true;
    // The function reads the flag through a reference, so the test can land the bat without
    // handing over a new one.
    bat->Flying = [&flying] { return flying; };
    Scan();
    Walk(bat, 6);
    EXPECT_TRUE(_winter.Prints().empty()) << "a flier's path leaves the snow untouched";
    // Landed, its first print comes one step on from where it came down, not from where it took off.
    flying = false;
    // The bat is now 4.2 m from where it was first seen, which would be a step if the way flown
    // counted. This scan takes the landing place as the new start, and 0.7 m from there is enough
    // for a print.
    Scan();
    EXPECT_TRUE(_winter.Prints().empty());
    Walk(bat, 1);
    ASSERT_EQ(_winter.Prints().size(), 1u);
    EXPECT_EQ(_winter.Prints()[0].Fwd, Vec3(0, 0, 1));
}

TEST_F(WinterTest, LooksOnlyAtTheCharactersItWasGivenAndForgetsThoseThatGo) {
    const Handle<CharacterView> walker = AddView({0, 0, 0});
    const NodeHandle stranger = _engine.GetScene().Create("not a character of the world");
    const Handle<CharacterView> unknown = stranger->Add<CharacterView>();
    Scan();
    // `Tracked` counts the views handed over and `Walkers` those that a scan has kept something
    // about, which is why a scan has to come first.
    EXPECT_EQ(_winter.Walkers(), 1u) << "a view that nobody handed over is not looked at";
    EXPECT_EQ(_winter.Tracked(), 1u);
    _winter.Track(*walker);
    EXPECT_EQ(_winter.Tracked(), 1u) << "a view is kept once";

    // A view that goes is dropped with what was kept of it.
    _winter.Untrack(*walker);
    EXPECT_EQ(_winter.Tracked(), 0u);
    EXPECT_EQ(_winter.Walkers(), 0u);
    Walk(walker, 3);
    EXPECT_TRUE(_winter.Prints().empty());

    // One destroyed without a word is dropped at the next scan, and the list outlives the map.
    const Handle<CharacterView> other = AddView({2, 0, 0});
    _winter.Track(*unknown);
    // Nobody calls `Untrack` for this view, so the list still names it until the scan finds it
    // gone. Of the two views tracked here, one is left.
    unknown->GetNode().Destroy();
    Scan();
    EXPECT_EQ(_winter.Tracked(), 1u);
    _winter.WinterUnload();
    EXPECT_EQ(_winter.Tracked(), 1u);
    Scan();
    Walk(other, 1);
    EXPECT_EQ(_winter.Prints().size(), 1u);
}

TEST_F(WinterTest, KeepsAtMostSevenHundredPrints) {
    // Ten walkers, so that the prints come faster than they fade.
    std::vector<Handle<CharacterView>> views;
    for (int k = 0; k < 10; ++k)
        views.push_back(AddView({float(k) * 2 - 10, 0, 0}));
    Scan();
    // Each round moves every walker 0.7 m to or fro, a full step. 71 rounds of ten make 710 steps,
    // ten over the limit, in 10.65 seconds, so none has reached the age of 25 at which it would go
    // by itself.
    for (int i = 1; i <= 71; ++i) {
        for (const Handle<CharacterView>& view : views) {
            const Vec3 at = view->GetNode().Position();
            view->GetNode().SetPosition({at.x, 0, float(i % 2) * 0.7f});
        }
        Scan();
    }
    EXPECT_EQ(_winter.Prints().size(), MapWinter::MaxPrints);
    EXPECT_EQ(_winter.PrintMesh()->Data().Positions.size(), 4 * MapWinter::MaxPrints);
}

TEST_F(WinterTest, StillCharactersNearTheCameraBreathe) {
    const Handle<CharacterView> near = AddView({0, 0, 10});
    // The breath comes from the node with this name, so the puffs are looked for at 1.7 and not at
    // the character's feet.
    const NodeHandle head = _engine.GetScene().Create("Bip01 Head", NodeHandle(&near->GetNode()));
    head->SetPosition({0, 1.7f, 10});
    AddView({0, 0, 20});  // 30 m from the camera: prints but no breath
    for (int i = 0; i < 30; ++i)
        Scan(0.2f);
    const size_t puffs = Breaths();
    EXPECT_GE(puffs, 2u) << "breathes every 2.5 to 4 seconds";
    EXPECT_LE(puffs, 6u) << "only the near one breathes";
    ASSERT_TRUE(_winter.BreathSystem());
    for (const Particle& particle : _winter.BreathSystem()->Particles())
        EXPECT_NEAR(particle.Position.y, 1.7f, 0.2f) << "at the head";

    // A runner does not breathe, nor in the second and a half after it stops.
    near->GetNode().Destroy();
    // The unload takes the old puffs away; otherwise they would be counted as the runner's.
    _winter.WinterUnload();
    const Handle<CharacterView> runner = AddView({5, 0, 0});
    float z = 0;
    // One metre in 0.2 seconds is 5 m/s, kept up for 8 seconds, time enough for two breaths of a
    // character standing still.
    for (int i = 0; i < 40; ++i) {
        runner->GetNode().SetPosition({5, 0, z += 1});
        Scan(0.2f);
    }
    EXPECT_EQ(Breaths(), 0u);
    Scan(1.0f);
    EXPECT_EQ(Breaths(), 0u);
}

TEST_F(WinterTest, LeavingWinterHidesPrintsAndBreathUntilItComesBack) {
    const Handle<CharacterView> view = AddView({0, 0, 0});
    Scan();
    view->GetNode().SetPosition({0, 0, 1});
    Scan();
    ASSERT_EQ(_winter.Prints().size(), 1u);
    // Out of winter the object is hidden but the list is kept, so the same print shows again on
    // return. The unload further down drops both.
    _winter.WinterUpdate(_camera.Get(), false, _root);
    EXPECT_FALSE(_winter.PrintObject()->IsActiveInHierarchy());
    EXPECT_EQ(_winter.Prints().size(), 1u);
    Scan();
    EXPECT_TRUE(_winter.PrintObject()->IsActiveInHierarchy());
    _winter.WinterUnload();
    EXPECT_TRUE(_winter.Prints().empty());
    EXPECT_FALSE(_winter.PrintObject());
}

TEST(MapWinter, FindsTheHeadAmongInactiveNodes) {
    Scene scene;
    const NodeHandle root = scene.Create("model");
    const NodeHandle spine = scene.Create("Bip01 Spine", root);
    // The spine is switched off, so a search that passes over inactive nodes would never reach the
    // head below it.
    spine->SetActive(false);
    EXPECT_FALSE(MapWinter::FindHead(*root));
    const NodeHandle head = scene.Create("Bip01 Head", spine);
    EXPECT_TRUE(MapWinter::FindHead(*root) == head);
    // The whole name has to match; a node called just `Head` is not taken, even as the root of the
    // search.
    EXPECT_FALSE(MapWinter::FindHead(*scene.Create("Head")));
}

}  // namespace
}  // namespace zq
