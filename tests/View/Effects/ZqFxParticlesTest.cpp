// Particle systems and their emitter, effect projectiles, ground decals and combat sounds.
#include <gtest/gtest.h>

#include "Engine/Render/Camera.h"
#include "Game/World/WorldEntity.h"
#include "Support/Game/GameData.h"
#include "Support/View/FxFixture.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxGroundDecal.h"
#include "View/Effects/ZqFxParticles.h"
#include "View/Effects/ZqFxProjectile.h"
#include "View/Effects/ZqMagic.h"

namespace zq {
namespace {

// Steps the moving parts of the effects by hand or by frames of 1/60 s and checks counts, times
// and positions. The emitter tests need no scene: they call Advance once for a step and then ask
// Spawn for each slot, in that order. The system tests play files through the engine fixture and
// watch handles turn false as objects remove themselves. Quality, Ground and Sound are static, so
// a test that changes one sets it back at its end. The helper here wraps a definition in the
// shared constant pointer that an emitter takes.
std::shared_ptr<const ParticleDef> Def(ParticleDef def) {
    return std::make_shared<const ParticleDef>(std::move(def));
}

TEST(ZqFxEmitterTest, PoolsHalveAtTheLowLevel) {
    ZqFx::Quality = FxQuality::Low;
    // Halving rounds down, 5 to 2 and 3 to 1, but a pool of 1 stays at 1, since with no slots the
    // effect would vanish.
    EXPECT_EQ(ZqFxParticles::SlotsFor(5), 2);
    EXPECT_EQ(ZqFxParticles::SlotsFor(3), 1);
    EXPECT_EQ(ZqFxParticles::SlotsFor(1), 1);
    ZqFx::Quality = FxQuality::Original;
    EXPECT_EQ(ZqFxParticles::SlotsFor(5), 5);
}

TEST(ZqFxEmitterTest, ASinglePassSpawnsEachSlotOnceAboutAStepApart) {
    // No emit time is given, which makes this a single pass. The step is the live time divided by
    // the slots: 1 / 10 = 0.1 s.
    ZqFxEmitter emitter(Def({.LiveTime = 1}), 10);
    ASSERT_TRUE(emitter.OneRound);
    EXPECT_FLOAT_EQ(emitter.Step(), 0.1f);
    std::vector<bool> alive(10, false);
    std::vector<float> spawnedAt;
    // The pass needs about one second. The bound of 120 frames ends the loop even if Done is not
    // reached.
    for (int frame = 1; frame <= 120 && !emitter.Done; ++frame) {
        emitter.Advance(1.0f / 60);
        for (int i = 0; i < 10; ++i) {
            if (!emitter.Spawn(i, alive[i], 1.0f / 60)) continue;
            alive[i] = true;
            spawnedAt.push_back(float(frame) / 60);
        }
    }
    ASSERT_EQ(spawnedAt.size(), 10u);
    EXPECT_TRUE(emitter.Done) << "the last slot closes the pass";
    // A spawn can happen only on a frame, so each gap may miss 0.1 s by up to one frame. The extra
    // 1e-4 covers float rounding.
    for (size_t i = 1; i < spawnedAt.size(); ++i)
        EXPECT_NEAR(spawnedAt[i] - spawnedAt[i - 1], 0.1f, 1.0f / 60 + 1e-4f);
}

TEST(ZqFxEmitterTest, AWindowRespawnsUntilItClosesAndAStallDoesNotCatchUp) {
    // Two slots with a live time of 0.2 s give a step of 0.1 s, hence 20 spawns in the window of 2
    // s.
    ZqFxEmitter window(Def({.LiveTime = 0.2f, .EmitTime = 2}), 2);
    EXPECT_FALSE(window.OneRound);
    int spawns = 0;
    for (int frame = 0; frame < 150; ++frame) {
        window.Advance(1.0f / 60);
        // Read after Advance, so this is true in the very step that passes 2 s. Both slots must
        // already be refused in that step.
        const bool closing = window.Age() > 2;
        for (int i = 0; i < 2; ++i) {
            // The slot is reported as dead each time, so the emitter's own clock is all that holds
            // the spawns back.
            const bool spawned = window.Spawn(i, false, 1.0f / 60);
            spawns += spawned;
            if (closing) EXPECT_FALSE(spawned);
        }
        if (closing) {
            EXPECT_TRUE(window.Done) << "in the step in which the window closes";
            break;
        }
    }
    EXPECT_NEAR(spawns, 20, 1) << "one spawn a step of 0.1 s, for 2 s";

    ZqFxEmitter stalled(Def({.LiveTime = 1, .EmitTime = 100}), 10);
    stalled.Advance(0.01f);
    ASSERT_TRUE(stalled.Spawn(0, false, 0.01f));
    // At a step of 0.1 s, 5 s would make 50 spawns due. The results of this step are ignored; what
    // counts is that no backlog is left for the next one.
    stalled.Advance(5);
    for (int i = 1; i < 10; ++i)
        static_cast<void>(stalled.Spawn(i, false, 5));
    stalled.Advance(1.0f / 60);
    int after = 0;
    for (int i = 0; i < 10; ++i)
        after += stalled.Spawn(i, false, 1.0f / 60);
    EXPECT_LE(after, 1) << "the step after a stall of 5 s spawns at the usual rate";

    // With no emit time this is a single pass as well, so filling the pool in the first step also
    // finishes it.
    ZqFxEmitter all(Def({.LiveTime = 1, .StartTimeRange = 1}), 4);
    all.Advance(1.0f / 60);
    int first = 0;
    for (int i = 0; i < 4; ++i)
        first += all.Spawn(i, false, 1.0f / 60);
    EXPECT_EQ(first, 4) << "a start range of 1 spawns the whole pool at once";
    EXPECT_TRUE(all.Done);
}

TEST(ZqFxParticleKeysTest, ChannelsInterpolateBetweenTheirOwnKeys) {
    const std::vector<ParticleKey> keys{{.Time = 0.5f, .Alpha = 255.0f}, {.Time = 1, .Alpha = 0.0f}};
    const auto alpha = [](const ParticleKey& key) { return key.Alpha; };
    const auto zrot = [](const ParticleKey& key) { return key.ZRot; };
    // No key stands at time 0, so the start value 55 does: halfway to the key at 0.5 the result is
    // 55 + (255 - 55) * 0.5 = 155.
    EXPECT_FLOAT_EQ(ZqFxParticles::Chan(keys, 0.25f, 55, alpha), 155);
    EXPECT_FLOAT_EQ(ZqFxParticles::Chan(keys, 0.75f, 55, alpha), 127.5f);
    EXPECT_FLOAT_EQ(ZqFxParticles::Chan(keys, 3, 55, alpha), 0) << "past the last key its value holds";
    // Keys exist here, but none sets an angle. Each channel has to skip the keys that leave it
    // empty.
    EXPECT_FLOAT_EQ(ZqFxParticles::Chan(keys, 0.7f, 12, zrot), 12) << "a channel without keys keeps its start";
    const std::vector<ParticleKey> colours{{.Time = 0, .Color = Color(1, 0, 0, 1)},
                                           {.Time = 1, .Color = Color(0, 0, 1, 1)}};
    EXPECT_EQ(ZqFxParticles::ColorAt(colours, 0.5f, Color::White), Color(0.5f, 0, 0.5f, 1));
    EXPECT_EQ(ZqFxParticles::ColorAt(colours, 0, Color::White), Color(1, 0, 0, 1)) << "a key at time 0 holds at once";
}

class ZqFxSystemTest : public testing::Test, protected FxFixture {};

TEST_F(ZqFxSystemTest, AParticleTrackSimulatesDrawsAndRemovesItself) {
    Engine->AddCamera({0, 0, -20});
    // Equal ends in start_power take the chance out of the speed, so the signs checked below are
    // certain. The live time of 0.5 s is 30 frames.
    Write("p/puff.json", R"({"mesh": "m/quad.glb", "num": 6, "live_time": 0.5, "start_time_range": 1,
                             "start_power": {"min": [1, 0, 0], "max": [1, 0, 0]}, "gravity": [0, -2, 0]})");
    Write("p/nomesh.json", R"({"mesh": "m/gone.glb", "num": 3})");
    Write("s/puff.json", R"({"tracks": [{"entity_kind": "particle", "ref": "p/puff.json"},
                                         {"entity_kind": "particle", "ref": "p/nomesh.json"},
                                         {"entity_kind": "particle", "ref": "p/unknown.json"}]})");
    // With the mesh loaded beforehand, the frame counts below do not depend on how fast a worker
    // reads it.
    ASSERT_TRUE(Await(ZqFx::Template("m/quad.glb")));
    // The counter is static and may already hold misses from earlier tests, so only its growth is
    // checked.
    const int missing = ZqFx::Missing;
    const Handle<ZqMagic> magic = ZqFx::Play("s/puff.json", FxAnchor::At({1, 1, 1}));
    ASSERT_TRUE(magic);
    Engine->Step();
    EXPECT_EQ(ZqFx::Missing - missing, 2) << "the unknown definition and the missing mesh";
    const auto systems = magic->GetNode().GetAllInChildren<ZqFxParticles>();
    ASSERT_EQ(systems.size(), 1u) << "the system without a mesh went as soon as its load failed";
    const Handle<ZqFxParticles> puff = systems[0];
    EXPECT_EQ(puff->Slots(), 6);
    Engine->Step();
    EXPECT_EQ(puff->Live, 6) << "a start range of 1 fills the pool in its first step";
    Engine->Frames(15);
    EXPECT_EQ(puff->Drawn, 6);
    const ZqFxParticles::P& p = puff->Pool()[0];
    // The file sends the particle towards +1 on x, and in the scene it has to move to the negative
    // side.
    EXPECT_LT(p.Pos.x, 0) << "x is mirrored";
    EXPECT_LT(p.Vel.y, 0) << "gravity pulls";
    // That makes 57 frames in all, well past the 30 that a particle lives.
    Engine->Frames(40);
    EXPECT_FALSE(puff) << "a finished single pass removes itself";
}

TEST_F(ZqFxSystemTest, AProjectileFliesToItsTargetAndReportsItsArrivalOnce) {
    const auto launch = [&](FxAnchor target, float speed) {
        const NodeHandle node = Root->CreateChild("shot");
        const Handle<ZqFxProjectile> shot = node->Add<ZqFxProjectile>();
        shot->Target = target;
        shot->Speed = speed;
        return shot;
    };
    int arrivals = 0;
    // 60 units at 300 a second take 0.2 s, which is 12 frames. The checks after 11 and after 13
    // frames enclose the arrival.
    const Handle<ZqFxProjectile> quick = launch(FxAnchor::At({60, 0, 0}), 300);
    // The callback counts before it throws. The frames must go on regardless, and the arrival must
    // not be reported again because the first report failed.
    quick->Arrived = [&] {
        ++arrivals;
        throw std::runtime_error("a broken callback");
    };
    Engine->Frames(11);
    EXPECT_FALSE(quick->HasArrived());
    Engine->Frames(2);
    EXPECT_TRUE(quick->HasArrived());
    EXPECT_EQ(quick->GetNode().LocalPosition(), Vec3(60, 0, 0));
    Engine->Frames(60);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(quick) << "gone a little after it arrived";

    // At this speed the flight would take 100 s, so the 6 s limit is what ends it.
    const Handle<ZqFxProjectile> slow = launch(FxAnchor::At({1000, 0, 0}), 10);
    slow->Target.Local = {1000, 0, 0};
    Engine->Frames(2);
    // Moves the target after the flight has begun. The aim was taken in the first frames, so
    // neither the course nor the final jump may follow it.
    slow->Target.Local = {0, 0, 500};
    EXPECT_EQ(slow->AimPoint(), Vec3(1000, 0, 0)) << "a world point is aimed at once";
    Engine->Frames(6 * 60 + 2);
    EXPECT_TRUE(slow->HasArrived()) << "after 6 s it jumps onto its aim";
    EXPECT_EQ(slow->GetNode().LocalPosition(), Vec3(1000, 0, 0));
}

TEST(ZqFxGroundDecalTest, MasksHaveTheirShapes) {
    EXPECT_FLOAT_EQ(ZqFxGroundDecal::CircleMask(0.455f), 1);
    // 0.4675 lies midway between 0.455, where the ring is still full, and 0.48, where it has gone.
    EXPECT_NEAR(ZqFxGroundDecal::CircleMask(0.4675f), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(ZqFxGroundDecal::CircleMask(0.48f), 0);
    EXPECT_FLOAT_EQ(ZqFxGroundDecal::LightFalloff(0), 1);
    EXPECT_NEAR(ZqFxGroundDecal::LightFalloff(0.25f), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(ZqFxGroundDecal::LightFalloff(0.5f), 0);
    const MeshPtr grid = ZqFxGroundDecal::BuildGrid();
    // 17 by 17 vertices make 289. They enclose 16 by 16 cells of two triangles with three indices
    // each: 256 * 6 = 1536.
    EXPECT_EQ(grid->VertexCount(), 289u);
    EXPECT_EQ(grid->Data().Submeshes[0].size(), 1536u);
}

TEST(ZqFxGroundDecalTest, TheGridFollowsTheGroundAndResamplesOnlyWhenMoved) {
    const auto saved = ZqFxGroundDecal::Ground;
    // A slope rising along x, with a cliff beyond x = 1 where the probe finds nothing.
    ZqFxGroundDecal::Ground = [](Vec3 p, float) -> std::optional<float> {
        if (p.x > 1) return std::nullopt;
        return p.x * 0.5f;
    };
    Scene scene;
    const NodeHandle entity = scene.Create("entity");
    // The scale doubles the grid, so it reaches from -1 to 1 in the world and its right edge ends
    // just where the ground stops.
    entity->SetLocalScale(Vec3(2));
    const NodeHandle mesh = entity->CreateChild("mesh");
    mesh->Add<MeshRenderer>(ZqFxGroundDecal::BuildGrid(), nullptr);
    const Handle<ZqFxGroundDecal> decal = entity->Add<ZqFxGroundDecal>();
    decal->Init(mesh, ZqFxGroundDecal::ModeLight);
    // Init has already sampled the ground once, before any call of Conform.
    EXPECT_EQ(decal->Resamples, 1);
    EXPECT_NEAR(decal->HeightAt(-0.5f, 0), -0.25f, 1e-4f);
    EXPECT_NEAR(decal->HeightAt(-50, 0), decal->HeightAt(-1.05f, 0), 1e-5f) << "outside, the nearest edge holds";
    EXPECT_NEAR(decal->HeightAt(1.05f, 0), 0, 1e-5f) << "where the probe misses, the reference height";
    // A row has 17 vertices, so 8 * 17 is the first vertex of the middle row. It is turned into
    // world space, because the ground's heights are world heights.
    const Vec3 left = mesh->TransformPoint(mesh->Get<MeshRenderer>()->SharedMesh->Data().Positions[8 * 17]);
    EXPECT_NEAR(left.y, -0.5f + ZqFxGroundDecal::Lift, 1e-3f) << "the left edge at x = -1 lies on the slope";

    // A shift of 0.04 keeps the old samples and one of 0.1 renews them. The threshold saves
    // probing the ground for tiny movements.
    entity->SetLocalPosition({0.04f, 0, 0});
    decal->Conform();
    EXPECT_EQ(decal->Resamples, 1);
    entity->SetLocalPosition({0.1f, 0, 0});
    decal->Conform();
    EXPECT_EQ(decal->Resamples, 2);
    ZqFxGroundDecal::Ground = saved;
}

TEST(ZqFxSoundsTest, AttackTypesAndDeathsHaveTheirIds) {
    struct Case {
        const char* Weapon;
        int Type;
    };
    for (const Case c : {Case{"RKNIFE", 2}, Case{"DSWORD", 1}, Case{"DGUN", 9}, Case{"TBEAMGUN", 8},
                         Case{"GRELAUNCHER", 11}, Case{"TFAUST", 1}, Case{"NONE", 21}, Case{"", 21}})
        EXPECT_EQ(ZqFxSounds::PlayerAttackType(c.Weapon), c.Type) << c.Weapon;

    std::vector<std::pair<uint32_t, Vec3>> played;
    // The function holds a reference to the local list, so it has to be removed before the test
    // returns.
    ZqFx::Sound = [&](uint32_t id, Vec3 at) { played.emplace_back(id, at); };
    Scene scene;
    const NodeHandle body = scene.Create("body");
    body->SetLocalPosition({1, 2, 3});
    const Handle<CharacterView> view = body->Add<CharacterView>();
    ZqFxSounds::Die(view.Get());
    // Neither a missing view nor the sound id 0 may reach the player, so the one entry counted
    // below is from the first call.
    ZqFxSounds::Die(nullptr);
    ZqFxSounds::Play(0, view.Get());
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, 277048u);
    // The sound comes from 0.8 above the body's position: 2 + 0.8 = 2.8.
    EXPECT_EQ(played[0].second, Vec3(1, 2.8f, 3));
    ZqFxSounds::Swing(view.Get(), 2);
    ASSERT_EQ(played.size(), 3u) << "a bare hand swings and whooshes";
    // The swing has two variants and the whoosh three. Which one is played is not fixed, so the
    // test checks the range.
    EXPECT_GE(played[1].first, 260006u);
    EXPECT_LE(played[1].first, 260007u);
    EXPECT_GE(played[2].first, 260021u);
    EXPECT_LE(played[2].first, 260023u);
    ZqFx::Sound = nullptr;
    ZqFxSounds::Die(view.Get());
    EXPECT_EQ(played.size(), 3u) << "no player, no sound";
}

TEST(ZqFxSoundsTest, MonstersSoundByTheirSetAndTheirHideByItsBits) {
    GameData data;
    data.Write("monsters.json",
               R"({"monsters": [{"index": 0, "name": "Crab", "sound": 3, "att_eff": 5, "def_eff": 4}]})");
    std::vector<uint32_t> played;
    ZqFx::Sound = [&](uint32_t id, Vec3) { played.push_back(id); };
    Scene scene;
    const Handle<CharacterView> crab = scene.Create("crab")->Add<CharacterView>();
    auto entity = std::make_shared<WorldEntity>();
    entity->Kind = ObjKind::Monster;
    // The tag is what makes this view a monster. The player below has none and gets the sounds of
    // a person.
    crab->Tag = entity;
    const Handle<CharacterView> player = scene.Create("player")->Add<CharacterView>();
    ZqFxSounds::Die(crab.Get());
    ZqFxSounds::Swing(crab.Get(), 18);
    // Sound set 3 moves the ids by 120, that is 40 for each set: the death is 95132 and the swing
    // 95122.
    EXPECT_EQ(played, (std::vector<uint32_t>{95012 + 120, 95000 + 120 + 2}));
    played.clear();
    // A crab's claw counts as a blunt blow (5 becomes 4); a crab's hide has bit 2, an offset of 6.
    ZqFxSounds::Hit(crab.Get(), crab.Get(), true);
    ASSERT_EQ(played.size(), 2u) << "a monster's critical plays nothing more";
    // Each attack type has a block of 50 ids: 89950 + 4 * 50 + 6 = 90156, or 90157 for the second
    // variant. The cry of the one who is hit follows as the second sound.
    EXPECT_GE(played[0], 89950u + 4 * 50 + 6);
    EXPECT_LE(played[0], 89950u + 4 * 50 + 7);
    EXPECT_GE(played[1], 95009u + 120);
    EXPECT_LE(played[1], 95010u + 120);
    played.clear();
    ZqFxSounds::Hit(player.Get(), player.Get(), false);
    ASSERT_EQ(played.size(), 1u);
    // The difference is unsigned, so an id below 91000 wraps to a huge number and fails too. One
    // comparison thus checks both ends of the range 91000 to 91001.
    EXPECT_LE(played[0] - (89950u + 21 * 50), 1u) << "a bare hand on a player";
    ZqFx::Sound = nullptr;
}

}  // namespace
}  // namespace zq
