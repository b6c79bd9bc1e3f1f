// The world view on the sample game's home map: a player walking with a weapon, a monster, and the camera behind
// the avatar. With ZQ_TEST_SHOTS set to a folder, the frames are kept there to be looked at.
#include <filesystem>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Engine/Render/Renderer.h"
#include "Game/Combat/ZqRanged.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/World/WorldSink.h"
#include "Net/Session/ZqMover.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqBodyFx.h"
#include "View/Characters/ZqHiddenReasons.h"
#include "View/Characters/ZqPhysParticles.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/ZqSiegeVisual.h"
#include "View/World/ZqWeaponTrail.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// In server units, like the entities' Pos. The map loads around this point, and the tests place
// their figures at or near it.
constexpr Vec3 Home{-4440, 395, 5260};

// The fixture runs a real view over an offscreen engine but plays the server's part by hand: a
// test announces entities, changes their fields, steps the engine and checks what the view made of
// them. The order of the members matters. They are built from the top down, so the engine exists
// before the view that takes its scene, and destroyed from the bottom up, so _world goes before
// _view. That is why the tests end with Dispose, while the world is still there.
class WorldLook : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so without the sample game's data a
    // test fails with this message and is not skipped.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) << "build sample_game first";
    }

    /// Runs frames until every view has its model, then a few more.
    void Settle() {
        // The condition steps the engine itself, so waiting is also what moves the loading on.
        // Both counts start at 0, and 0 == 0 would end the wait at once, so entities must be
        // announced before this call. A timeout leaves only Settle, not the calling test, which is
        // why the tests check HasModel afterwards.
        ASSERT_TRUE(Eventually([&] {
            _engine.Step();
            int ready = 0, total = 0;
            _view->CharactersReady(Home, 0, ready, total);
            return ready == total;
        }));
        _engine.Frames(5);
    }
    /// Frames in which the world view also looks again at who is stealthed, as the controller has it do.
    void Watch(int frames) {
        // UpdateStealth comes after the step, so the looks and counts read after Watch are those
        // of the last decision.
        for (int i = 0; i < frames; ++i) {
            _engine.Step();
            _view->UpdateStealth();
        }
    }

    GameData _data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine _engine{{480, 270}};
    std::unique_ptr<ZqWorldView> _view =
        std::make_unique<ZqWorldView>(_engine.GetScene(), SampleGameFolder() / "Assets" / "out");
    GameClock _clock;
    WorldModel _world{_clock};
    // Gives the local player its time. No test here advances it, so that clock stands still while
    // the engine's frames go on.
    ManualClock _ms;
    // The send callback drops the bytes and reports success, so the avatar needs no connection.
    ZqMover _mover{1, [](Bytes) { return true; }};
};

TEST_F(WorldLook, APlayerWalksFacingItsWayWithItsWeaponInTheRightHandBesideAMonster) {
    const MapEntry* home = ZqTables::Map(0);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(_engine.Finish(_view->LoadMap(*home, Home)));
    // Bind has to come before the first Emit: the view learns of entities through the world's
    // signals.
    _view->Bind(&_world, nullptr);

    auto walker = std::make_shared<WorldEntity>();
    walker->Serial = 1;
    walker->Name = "Walker";
    walker->Pos = Home + Vec3(40, 0, 0);
    // Index 6 alone differs from 0xFFFF, and it is what gives the walker the weapon that the
    // checks below look for.
    walker->Parts = std::array<uint16_t, 8>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF};
    // Emitting Added by hand shows the entity to the view without OnAppear. The test keeps the
    // shared pointer and later changes the entity through it, as the view reads its fields frame
    // by frame.
    _world.Added.Emit(walker);
    auto monster = std::make_shared<WorldEntity>();
    monster->Kind = ObjKind::Monster;
    monster->Serial = 2;
    monster->RecIndex = 0;
    monster->Pos = Home + Vec3(-30, 0, -10);
    monster->Yaw = 180;
    _world.Added.Emit(monster);

    // The avatar looks towards the others, and the camera, which starts at yaw 0, stands behind it.
    LocalPlayer local(_mover, _ms.AsClock(), Home + Vec3(0, 0, 60), 0);
    local.Yaw = ZqCoords::FacingVantor(local.Pos, Home);
    _view->SpawnAvatar(local);
    _view->CamRig()->RaceSex = 0;
    Settle();

    CharacterView* view = _view->ViewOf(walker.get());
    ASSERT_TRUE(view->HasModel());
    const Handle<CharacterRig> rig = view->Rig();
    ASSERT_TRUE(rig);
    EXPECT_NE(rig->Weapon, "NONE");
    const NodeHandle hand = view->Model()->Find("Bip01 R Hand");
    ASSERT_TRUE(hand);
    const Handle<Renderer> weapon = hand->GetInChildren<Renderer>(Search::All);
    ASSERT_TRUE(weapon) << "the weapon hangs in the right hand";
    EXPECT_TRUE(weapon->ForcedOff) << "holstered at peace";
    // The value 2 in StateFlag puts the entity in combat, and one step is enough for the view to
    // draw the weapon. The flag stays set, so the clip expected after the walk is CombatRun.
    walker->StateFlag |= 2;
    _engine.Step();
    EXPECT_FALSE(weapon->ForcedOff) << "drawn in combat";

    // Walk across the picture, from left to right as the camera sees it.
    walker->Moving = true;
    walker->Running = true;
    walker->Speed = 60;
    walker->Target = walker->Pos + Vec3(-200, 0, 0);
    _engine.Shot("world_start");
    for (int frame = 0; frame < 40; ++frame) {
        // Nothing but the test moves the walker. At speed 60 a frame covers 60 / 60 = 1 unit, so
        // these 40 frames and the 16 of the close-ups cover 56 of the 200 units to the target. The
        // difference therefore never becomes zero, which normalize could not handle.
        walker->Pos += glm::normalize(walker->Target - walker->Pos) * (walker->Speed / 60);
        walker->Yaw = WorldModel::FaceOf(*walker);
        _engine.Step();
        // Frames 9, 19, 29 and 39 are kept, as world_walk_0 to world_walk_3.
        if (frame % 10 == 9) _engine.Shot("world_walk_" + std::to_string(frame / 10));
    }
    EXPECT_EQ(rig->CurrentClip(), rig->CombatRun);
    const Vec3 facing = view->GetNode().Forward();
    // Forward is a direction in the engine's space, while Pos and Target are in the server's, so
    // the travel has to be converted before the two are compared. A dot product above 0.99 allows
    // about 8 degrees between them.
    const Vec3 travel = glm::normalize(ZqCoords::DirToVantor(walker->Target - walker->Pos));
    EXPECT_GT(glm::dot(facing, travel), 0.99f) << "the body faces where it goes";

    // Close up, from its side and from ahead, while it runs on.
    ThirdPersonCamera& camera = *_view->CamRig();
    // From here the camera looks at the walker, no longer at the avatar.
    camera.Target = NodeHandle(&view->GetNode());
    camera.Mode = -1;
    camera.SetPitch(8);
    camera.SetDistance(5);
    camera.SetHeightOffset(0.8f);
    for (const auto& [yaw, name] : {std::pair(0.0f, "world_walker_side"), std::pair(-90.0f, "world_walker_ahead")}) {
        camera.SetYaw(yaw);
        for (int frame = 0; frame < 8; ++frame) {
            walker->Pos += glm::normalize(walker->Target - walker->Pos) * (walker->Speed / 60);
            _engine.Step();
        }
        _engine.Shot(name);
    }
    // Standing, it swings at the monster; the hit lands on the frame that the effect data gives the clip.
    ASSERT_TRUE(Eventually([&] {
        // The attack must not begin before the effect data is loaded, since the moment of the hit
        // comes from it.
        _engine.Step();
        return ZqFxData::Ready();
    }));
    walker->Moving = false;
    int hits = 0;
    _engine.Frames(3);
    // The callback counts the hits, and the count is compared only at the end of the swing. If the
    // rig refuses the attack, its reason becomes the failure message.
    ASSERT_TRUE(view->Attack(1, [&](int) { ++hits; }, true)) << rig->LastRefusal.value_or("");
    EXPECT_TRUE(CharacterRig::Events(*rig->CurrentClip())) << *rig->CurrentClip();
    const Handle<ZqWeaponTrail> trail = view->GetNode().Get<ZqWeaponTrail>();
    ASSERT_TRUE(trail) << "a player's view has a weapon trail";
    EXPECT_TRUE(trail->BladeA() && trail->BladeB()) << "on the sword's blade";
    // A static count that runs on through the process, so the swing is measured against its value
    // from before.
    const int drawn = ZqWeaponTrail::Drawn;
    // From its side, where the blade sweeps across the picture.
    camera.SetYaw(30);
    for (int i = 0; i < 4; ++i) {
        _engine.Frames(3);
        _engine.Shot("world_walker_swing_" + std::to_string(i));
    }
    _engine.Shot("world_walker_swing");
    EXPECT_GT(ZqWeaponTrail::Drawn, drawn)
        << "the swing leaves a ribbon, on " << trail->Strip.On << " count " << trail->Strip.Count;
    _engine.Frames(2);
    // Long enough for the swing to be over, so that the count below shows a hit that came once:
    // neither missing nor repeated.
    _engine.Frames(60);
    EXPECT_EQ(hits, 1);

    camera.Target = NodeHandle(&_view->ViewOf(monster.get())->GetNode());
    camera.SetYaw(180);
    camera.SetDistance(4);
    _engine.Frames(2);
    _engine.Shot("world_monster");

    // The monster dies, lies as a corpse, then sinks and fades away.
    monster->Dead = true;
    CharacterView* corpse = _view->ViewOf(monster.get());
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        // The rig is tested first because the view may be without one on some frame of the wait.
        return corpse->Rig() && corpse->Rig()->InCorpse;
    }));
    _engine.Shot("world_corpse_0");
    _engine.Frames(50);
    _engine.Shot("world_corpse_1");
    EXPECT_GT(monster->VanishEnd, 0);
    // The body sinks in the view alone. The entity's Pos stays where the monster died, so it
    // serves as the ground level to compare with, after conversion to the engine's space.
    EXPECT_LT(corpse->GetNode().LocalPosition().y, ZqCoords::ServerToLocal(monster->Pos).y - 1);
    // Besides the world, the avatar's LocalPlayer is a local of this test and is gone when the
    // body returns, before the fixture destroys the view. Dispose has to come while both still
    // live.
    _view->Dispose();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Strikes the monster through its view, with no attacker and no attack clip, so the flinch and the
// sparks can only come from Hit itself.
TEST_F(WorldLook, AHeavyHitFlinchesTheBodyAndThrowsSparks) {
    const MapEntry* home = ZqTables::Map(0);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(_engine.Finish(_view->LoadMap(*home, Home)));
    _view->Bind(&_world, nullptr);
    // The level is a setting of the process, so the test picks the one it needs before the monster
    // appears.
    ZqPhysicsFx::Set(PhysicsLevel::High, false);
    auto monster = std::make_shared<WorldEntity>();
    monster->Kind = ObjKind::Monster;
    monster->Serial = 2;
    monster->RecIndex = 0;
    monster->Pos = Home + Vec3(0, 0, 20);
    monster->Yaw = 180;
    _world.Added.Emit(monster);
    LocalPlayer local(_mover, _ms.AsClock(), Home + Vec3(0, 0, 60), 0);
    local.Yaw = ZqCoords::FacingVantor(local.Pos, Home);
    _view->SpawnAvatar(local);
    _view->CamRig()->RaceSex = 0;
    Settle();

    CharacterView* view = _view->ViewOf(monster.get());
    ASSERT_TRUE(view && view->HasModel());
    const Handle<ZqBodyFx> body = view->Model()->Get<ZqBodyFx>();
    ASSERT_TRUE(body) << "every model gets its body";
    ThirdPersonCamera& camera = *_view->CamRig();
    camera.Target = NodeHandle(&view->GetNode());
    camera.Mode = -1;
    camera.SetPitch(10);
    camera.SetDistance(4);
    camera.SetYaw(90);
    _engine.Frames(3);
    _engine.Shot("physics_before_hit");
    // Sparks counts bursts since the process began, hence the baseline. Alive, used below, counts
    // the particles living at the moment.
    const int sparks = ZqPhysicsFx::Sparks;
    // The point of impact lies 2 units in front of the monster. No frame is stepped before the
    // next two checks, so the burst has to start inside this call.
    view->Hit(view->GetNode().Position() + view->GetNode().Forward() * 2.0f, true);
    EXPECT_EQ(ZqPhysicsFx::Sparks, sparks + 1);
    EXPECT_GT(ZqPhysParticles::Alive(ZqPhysParticles::Sparks), 0);
    float largest = 0;
    for (int i = 0; i < 3; ++i) {
        _engine.Frames(2);
        // The lean rises and falls again and may have either sign, so the largest size seen after
        // 2, 4 and 6 frames is kept. A single sample could miss it.
        largest = std::max(largest, std::abs(body->FlinchAngle()));
        _engine.Shot("physics_hit_" + std::to_string(i));
    }
    EXPECT_GT(largest, 0.1f) << "the upper body leans away";
    _engine.Frames(120);
    // After 120 more frames the angle must be back at zero and not merely small: a lean that never
    // quite settled would fail here.
    EXPECT_FLOAT_EQ(body->FlinchAngle(), 0);
    EXPECT_EQ(ZqPhysParticles::Alive(ZqPhysParticles::Sparks), 0);
    _view->Dispose();
}

TEST_F(WorldLook, APlayerPutsOnASiegeKitAndStandsWithIt) {
    const MapEntry* home = ZqTables::Map(0);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(_engine.Finish(_view->LoadMap(*home, Home)));
    _view->Bind(&_world, nullptr);
    auto gunner = std::make_shared<WorldEntity>();
    gunner->Serial = 3;
    gunner->Name = "Gunner";
    gunner->Pos = Home;
    gunner->Yaw = 90;
    // Kit 0 is a real kit, not the lack of one. It is set before the entity is announced, because
    // it is put on as the view is made.
    gunner->SiegeKit = 0;
    _world.Added.Emit(gunner);
    Settle();
    CharacterView* view = _view->ViewOf(gunner.get());
    ASSERT_TRUE(view && view->HasModel());
    const Handle<ZqSiegeVisual> siege = view->GetNode().Get<ZqSiegeVisual>();
    ASSERT_TRUE(siege) << "the entity's kit is put on as it comes into view";

    ThirdPersonCamera& camera = *_view->CamRig();
    camera.Target = NodeHandle(&view->GetNode());
    camera.Mode = -1;
    camera.SetPitch(10);
    camera.SetDistance(6);
    camera.SetHeightOffset(0.8f);
    camera.SetYaw(60);
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        // Either sign of progress ends this wait. If the deployed phase comes first, the test
        // still goes on, and the check of Kit further down decides whether it hangs.
        return bool(siege->Kit()) || siege->Phase == SiegePhase::Deployed;
    }));
    _engine.Frames(60);
    _engine.Shot("world_siege_on");
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        return siege->Phase == SiegePhase::Deployed;
    }));
    _engine.Frames(20);
    _engine.Shot("world_siege_deployed");
    EXPECT_TRUE(siege->Kit()) << "the kit hangs on its bone";
    EXPECT_TRUE(siege->OwnsMotion()) << "the race has its siege clips";
    // Once deployed, the body has to rest in the standing clip and no longer be in the one that
    // put the kit on.
    EXPECT_EQ(siege->BodyClip, siege->ClipStand());
    _view->Dispose();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// The same attack result is played twice, first with the arm guns and then with the shoulder
// launcher. What differs is when the hit is shown: at once for the guns, on arrival for the
// missiles.
TEST_F(WorldLook, ABattleUnitFiresItsArmGunsThenItsShoulderMissiles) {
    const MapEntry* home = ZqTables::Map(0);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(_engine.Finish(_view->LoadMap(*home, Home)));
    _view->Bind(&_world, nullptr);
    // Both come through the world model, where the blows look their attackers and targets up.
    const auto appear = [&](ObjKind kind, uint32_t serial, Vec3 at) {
        _world.OnAppear({.Kind = kind, .Serial = serial, .X = at.x, .Y = at.y, .Z = at.z, .Arriving = true});
        return _world.TryGet(kind, serial);
    };
    const EntityRef monster = appear(ObjKind::Monster, 2, Home + Vec3(0, 0, -60));
    const EntityRef pilot = appear(ObjKind::Player, 4, Home);
    ASSERT_TRUE(monster && pilot);
    pilot->Name = "Pilot";
    // The pilot appeared on foot. These fields turn it into a unit, but the view takes them up
    // only with the Rebuild below.
    pilot->RidingUnit = true;
    pilot->UnitParts = std::array<uint8_t, 6>{0, 0, 0, 0, 0, 0};
    pilot->StateFlag |= 2;
    // As when the server tells of a new look: the model on its way is now outdated.
    ++pilot->ShapeVersion;
    _view->Rebuild(pilot);
    pilot->Yaw = ZqCoords::FacingVantor(pilot->Pos, monster->Pos);
    Settle();
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        return ZqFxData::Ready();
    }));
    CharacterView* unit = _view->ViewOf(pilot.get());
    ASSERT_TRUE(unit && unit->HasModel());
    const Handle<CharacterRig> rig = unit->Rig();
    ASSERT_TRUE(rig && !rig->UnitSkel.empty()) << "the pilot sits in a walker";
    ASSERT_EQ(rig->UnitArmsFire.size(), 4u) << "two muzzles on each arm gun";
    CharacterView* target = _view->ViewOf(monster.get());
    ASSERT_TRUE(target && target->HasModel());

    ThirdPersonCamera& camera = *_view->CamRig();
    camera.Target = NodeHandle(&unit->GetNode());
    camera.Mode = -1;
    camera.SetPitch(12);
    camera.SetDistance(14);
    camera.SetHeightOffset(1.2f);
    // From behind its shoulder, with the target in the picture.
    camera.SetYaw(60);
    _engine.Frames(3);
    _engine.Shot("world_unit_ready");

    // The kinds and serials are those given to appear above, by which the blow finds the pilot and
    // the monster.
    const AttackResult result{.AttackerKind = CombatKind::Player,
                              .AttackerSerial = 4,
                              .Bullet = 255,
                              .Targets = {{.Kind = CombatKind::Monster, .Serial = 2, .Damage = 30}}};
    // Baselines for the first attack, since both counts only matter as differences.
    const int hits = _view->Blows.HitsShown;
    const int flashes = ZqFx::Magics;
    _view->Blows.OnAttacked(CombatKind::Player, 4, result);
    _engine.Frames(12);
    _engine.Shot("world_unit_gun_0");
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        // The first UnitShots is the view's part that handles such shots, the second its count of
        // them.
        return _view->UnitShots.UnitShots > 0;
    })) << "the attack clip reaches its hit frame";
    for (int i = 1; i < 5; ++i) {
        _engine.Shot("world_unit_gun_" + std::to_string(i));
        _engine.Frames(2);
    }
    EXPECT_GT(ZqFx::Magics, flashes) << "the muzzles flash";
    EXPECT_GT(_view->Blows.HitsShown, hits) << "a gun's hit lands at once";
    // Lets the first attack run out before the baselines of the second are taken, so that no late
    // hit of the guns is counted for the missiles.
    _engine.Frames(90);

    // On the shoulder launcher a missile leaves from each firing pair and the hit waits for the first of them.
    CharacterFactory::SelectUnitWeapon(*rig, true);
    ASSERT_TRUE(rig->UnitShoulder);
    // Taken before the attack, so a missile that arrives while the pictures below are made still
    // satisfies the wait after them.
    const int arrived = _view->Shots.RangedArrived;
    const int hitsBefore = _view->Blows.HitsShown;
    _view->Blows.OnAttacked(CombatKind::Player, 4, result);
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        return _view->UnitShots.UnitMissiles > 0;
    }));
    for (int i = 0; i < 6; ++i) {
        _engine.Shot("world_unit_missile_" + std::to_string(i));
        _engine.Frames(3);
    }
    ASSERT_TRUE(Eventually([&] {
        _engine.Step();
        return _view->Shots.RangedArrived > arrived;
    }));
    _engine.Shot("world_unit_missile_hit");
    // Checked as soon as the first arrival is seen: the hit waited for it, and came as one.
    EXPECT_EQ(_view->Blows.HitsShown, hitsBefore + 1) << "one hit however many missiles";
    _view->Dispose();
}

TEST_F(WorldLook, AStealthedPlayerIsSeenThroughByItsPartyAndNotAtAllByOthers) {
    const MapEntry* home = ZqTables::Map(0);
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(_engine.Finish(_view->LoadMap(*home, Home)));
    _view->Bind(&_world, nullptr);
    auto sneak = std::make_shared<WorldEntity>();
    sneak->Serial = 6;
    sneak->Name = "Sneak";
    sneak->Pos = Home;
    sneak->Yaw = 200;
    sneak->Parts = std::array<uint16_t, 8>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF};
    _world.Added.Emit(sneak);
    Settle();
    CharacterView* view = _view->ViewOf(sneak.get());
    ASSERT_TRUE(view && view->HasModel());
    ThirdPersonCamera& camera = *_view->CamRig();
    camera.Target = NodeHandle(&view->GetNode());
    camera.Mode = -1;
    camera.SetPitch(10);
    camera.SetDistance(4);
    camera.SetHeightOffset(0.8f);
    camera.SetYaw(20);
    _engine.Frames(3);
    _engine.Shot("world_stealth_0_plain");

    bool party = true;
    // The callback reads party by reference, so changing the variable below changes the answer
    // without setting the callback again. It ignores the serial, as there is a single player to
    // ask about.
    _view->StealthParty = [&](uint32_t) { return party; };
    sneak->StateFlag |= ZqStealth::StealthBit;
    Watch(30);
    _engine.Shot("world_stealth_1_party");
    EXPECT_EQ(sneak->StealthLook, StealthLook::Translucent);
    // The stealth counts tell how many are shown that way now, not how often it happened:
    // StealthHidden goes back to 0 below once the bit is cleared.
    EXPECT_EQ(_view->StealthTranslucent, 1);

    party = false;
    Watch(30);
    _engine.Shot("world_stealth_2_other");
    EXPECT_EQ(sneak->StealthLook, StealthLook::Hidden);
    EXPECT_EQ(_view->StealthHidden, 1);

    sneak->StateFlag &= ~ZqStealth::StealthBit;
    Watch(30);
    _engine.Shot("world_stealth_3_plain");
    EXPECT_EQ(_view->StealthHidden, 0);

    // Concealed, as a stealthed trap of another race is, it stays hidden frame after frame without any stealth bit.
    sneak->Concealed = true;
    Watch(30);
    EXPECT_EQ(sneak->StealthLook, StealthLook::Hidden);
    EXPECT_EQ(_view->StealthHidden, 1);
    // The look has to reach the node as well: the entity's StealthLook alone would not show that
    // the body is really hidden.
    EXPECT_TRUE(ZqHiddenReasons::IsHidden(view->GetNode()));
    sneak->Concealed = false;
    Watch(30);
    EXPECT_EQ(_view->StealthHidden, 0);
    EXPECT_FALSE(ZqHiddenReasons::IsHidden(view->GetNode()));
    _view->Dispose();
}

}  // namespace
}  // namespace zq
