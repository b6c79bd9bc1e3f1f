/*
 * Fires arrows, guns, rockets, thrown weapons and monster shots through ZqShots and checks where
 * they start, what they play and when they hit. RangedHits and MonsterRangedHits don't shoot: they
 * return a step, or nothing when the attacker has no shot, and the shot leaves when the step is
 * called. The hit callback then runs at once for guns and for monsters without a flight, or on
 * arrival after enough engine frames. Bodies stand in server units under a root scaled to a tenth,
 * and aims and starts are given in the same units. Effects and sounds are caught by global FxPort
 * hooks that the destructor clears.
 */
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Support/Engine/TestEngine.h"
#include "Support/View/FakeFx.h"
#include "Support/View/RigModel.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/ZqShots.h"

namespace zq {
namespace {

// The gun's number, 17, goes into the second byte: 17 << 8 is 0x1100, which makes the ids
// 0x50111110 and 0x50211110.
constexpr uint32_t Muzzle1 = (17u << 8) | 0x50110010, Muzzle2 = (17u << 8) | 0x50210010;

class ZqShotsTest : public testing::Test {
protected:
    ZqShotsTest() {
        // Local positions under the root are server units, so 100 of them are 10 units in the
        // scene.
        _root->SetLocalScale(Vec3(0.1f));
        auto store = std::make_shared<ZqFxData::Store>();
        for (const uint32_t id : {Muzzle1, Muzzle2, ZqRanged::RocketBodyMagic(3), ZqRanged::RocketGroundMagic(3)})
            store->ById[id] = {.Id = id, .Script = Format("fx {0:x}", id)};
        SfFx monster{.Table = 9, .Index = 4};
        monster.Effects = {{.Id = 0x2FFF0013, .Script = "fire.json"}, {.Id = 0x1FFF0019, .Script = "other.json"}};
        // Table 9 holds monsters by record index; an entity with RecIndex 4 finds this entry.
        store->Sf[{9, 4}] = monster;
        ZqFxData::Publish(store);
        FxPort::Play = [this](const FxPlay& play) {
            _played.push_back(play);
            auto run = std::make_shared<FakeRun>();
            run->Script = play.Script;
            return run;
        };
        FxPort::Sound = [this](uint32_t id, Vec3) { _sounds.push_back(id); };
    }
    ~ZqShotsTest() override {
        FxPort::Play = nullptr;
        FxPort::Sound = nullptr;
        ZqFxData::ResetForTests();
    }

    /// A character at a server point; a weapon word makes it a player body.
    Handle<CharacterView> Body(Vec3 server, std::string weapon = {}, float height = 15.5f) {
        auto model = std::make_unique<RigModel>(_engine.GetScene(), std::map<std::string, float>{{"STAND", 1}});
        const NodeHandle node = _root->CreateChild("body " + std::to_string(_models.size()));
        node->SetLocalPosition(server);
        const Handle<CharacterView> view = node->Add<CharacterView>();
        if (!weapon.empty()) {
            model->Rig->Race = "Zivoror_Male";
            model->Rig->Weapon = weapon;
        }
        view->SetModel(model->Root);
        // Set by hand after the model, because aims are worked out from this height and the tests
        // expect exact values.
        view->Height = height;
        _models.push_back(std::move(model));
        return view;
    }
    int Ids(uint32_t id) const {
        return int(std::ranges::count_if(_played, [&](const FxPlay& p) { return p.Script == Format("fx {0:x}", id); }));
    }

    HeadlessEngine _engine;
    NodeHandle _root = _engine.GetScene().Create("ZQ World");
    // _avatar is declared after _shots, but the lambda reads it when called, not when built, so a
    // test can set it at any time.
    ZqShots _shots{_root, [this] { return _avatar; }, [this] { return float(_engine.GetScene().Time.Unscaled); }};
    Handle<CharacterView> _avatar;
    std::vector<std::unique_ptr<RigModel>> _models;
    std::vector<FxPlay> _played;
    std::vector<uint32_t> _sounds;
};

TEST_F(ZqShotsTest, AnArrowHitsOnArrivalFromAboveTheShooterWithoutAFirePoint) {
    const Handle<CharacterView> archer = Body({0, 0, 0}, "TBOW");
    const Handle<CharacterView> target = Body({0, 0, 200});
    std::vector<int> hits;
    const auto step = _shots.RangedHits(&*archer, &*target, {.Bullet = 255}, [&](int e) { hits.push_back(e); });
    ASSERT_TRUE(step);
    (*step)(1);
    ASSERT_EQ(_shots.RangedShots.size(), 1u);
    const RangedShotInfo& shot = *_shots.RangedShots.back();
    EXPECT_EQ(shot.Bullet, -1) << "another player's unknown ammunition";
    EXPECT_FALSE(shot.FromDummy);
    // With no fire point on the model, the arrow starts 12 units above the shooter's feet.
    EXPECT_EQ(shot.Start, Vec3(0, 12, 0));
    // The aim is at 0.66 of the target's height: 0.66 * 15.5 = 10.23.
    EXPECT_EQ(shot.Aim, Vec3(0, 0.66f * 15.5f, 200));
    EXPECT_TRUE(_sounds.empty()) << "no bullet, no bullet sound";
    EXPECT_TRUE(hits.empty());
    _engine.Frames(60);
    EXPECT_EQ(hits, std::vector<int>{1});
    EXPECT_EQ(_shots.RangedArrived, 1);
    EXPECT_GT(shot.Arrived, 0);
}

TEST_F(ZqShotsTest, TheOwnAvatarsArrowTakesItsAmmunitionAndOthersNone) {
    _avatar = Body({0, 0, 0}, "TBOW");
    // 255 says the ammunition is unknown. For the own avatar this callback fills it in; for other
    // shooters it becomes -1.
    _shots.AvatarBullet = [] { return 6; };
    const Handle<CharacterView> target = Body({0, 0, 100});
    (*_shots.RangedHits(&*_avatar, &*target, {.Bullet = 255}, [](int) {}))(0);
    EXPECT_EQ(_shots.RangedShots.back()->Bullet, 6);
    EXPECT_EQ(_sounds, std::vector<uint32_t>{ZqRanged::BulletMagic(6)});
    EXPECT_FALSE(_shots.RangedHits(&*target, &*_avatar, {}, [](int) {})) << "no rig race, no shot";
    const Handle<CharacterView> swordsman = Body({0, 0, 10}, "TSWORD");
    EXPECT_FALSE(_shots.RangedHits(&*swordsman, &*target, {}, [](int) {})) << "a blow";
}

TEST_F(ZqShotsTest, AGunWithOneFirePointFiresBothMuzzlesThereAndHitsAtOnce) {
    const Handle<CharacterView> gunner = Body({0, 0, 0}, "TGUN");
    const NodeHandle fire1 = gunner->Model()->CreateChild("part6")->CreateChild("fire1");
    const Handle<CharacterView> target = Body({0, 0, 100});
    int hits = 0;
    (*_shots.RangedHits(&*gunner, &*target, {}, [&](int) { ++hits; }))(0);
    EXPECT_EQ(hits, 1);
    ASSERT_EQ(_played.size(), 2u);
    EXPECT_EQ(Ids(Muzzle1), 1);
    EXPECT_EQ(Ids(Muzzle2), 1);
    // The second muzzle has no fire point of its own and uses fire1 as well.
    EXPECT_EQ(_played[1].AtNode, fire1);
    // The sound id follows from the gun's number: 17 * 50 + 260000 = 260850.
    EXPECT_EQ(_sounds, std::vector<uint32_t>{17 * 50 + 260000});

    const Handle<CharacterView> bare = Body({10, 0, 0}, "TGUN");
    _played.clear();
    _shots.GunFire(&*bare, &*target, 17);
    EXPECT_TRUE(_played.empty()) << "without fire points only the sound";
    // One sound is from the first gun, as only _played was cleared, and one from this shot.
    EXPECT_EQ(_sounds.size(), 2u);
}

TEST_F(ZqShotsTest, ARocketShowsItsBodyEffectAndNoGeneralHitEffect) {
    const Handle<CharacterView> launcher = Body({0, 0, 0}, "TLAUNCHER");
    const Handle<CharacterView> target = Body({0, 0, 90});
    bool plain = true;
    int hits = 0;
    (*_shots.RangedHits(&*launcher, &*target, {.Bullet = 3}, [&](int) {
        ++hits;
        // The flag is up only while the hit callback runs, so it has to be read in here and not
        // after the call.
        plain = !_shots.NoGeneralHitMagic;
    }))(0);
    // 90 units at a speed of 300 take 0.3 s, which is about 18 frames at sixty a second.
    _engine.Frames(40);
    EXPECT_EQ(hits, 1);
    EXPECT_FALSE(plain) << "the hit shows no general hit effect";
    EXPECT_FALSE(_shots.NoGeneralHitMagic) << "and the flag is down again";
    EXPECT_EQ(Ids(ZqRanged::RocketBodyMagic(3)), 1);
    EXPECT_EQ(Ids(ZqRanged::RocketGroundMagic(3)), 1);
    EXPECT_EQ(_shots.RangedShots.back()->Speed, 300);
    EXPECT_EQ(std::ranges::count(_sounds, ZqRanged::BulletMagic(3)), 1) << "it sounds its ammunition as it leaves";

    // A rocket whose target went has nobody to show the body effect on, so nothing stands in for the hit effect.
    const Handle<CharacterView> gone = Body({0, 0, 90});
    (*_shots.RangedHits(&*launcher, &*gone, {.Bullet = 3}, [&](int) {
        ++hits;
        plain = !_shots.NoGeneralHitMagic;
    }))(0);
    _engine.Frames(2);
    // The rocket is still in the air here. It must report its hit all the same, but with the flag
    // down, so the general hit effect can show.
    gone->GetNode().Destroy();
    _engine.Frames(40);
    EXPECT_EQ(hits, 2);
    EXPECT_TRUE(plain);
    // Still the one from the first rocket.
    EXPECT_EQ(Ids(ZqRanged::RocketBodyMagic(3)), 1);
}

TEST_F(ZqShotsTest, AMonsterWithAFireEffectButNoFlightPlaysItAndHitsAtOnce) {
    const Handle<CharacterView> monster = Body({0, 0, 0});
    auto entity = std::make_shared<WorldEntity>();
    entity->Kind = ObjKind::Monster;
    entity->RecIndex = 4;
    // The view's tag is how a shot gets from the body to the monster's record and its effects.
    monster->Tag = EntityRef(entity);
    const Handle<CharacterView> target = Body({0, 0, 50});
    const auto [fire, flight] = ZqShots::MonsterShot(ZqFxData::Monster(4));
    ASSERT_TRUE(fire);
    EXPECT_FALSE(flight) << "the 9 is not of the shot family";
    int hits = 0;
    const auto step = _shots.MonsterRangedHits(&*monster, &*target, [&](int) { ++hits; });
    ASSERT_TRUE(step);
    (*step)(0);
    // A fire effect without a flight has nothing to wait for, so the hit comes inside the step.
    EXPECT_EQ(hits, 1);
    ASSERT_EQ(_played.size(), 1u);
    EXPECT_EQ(_played[0].Script, "fire.json");
    EXPECT_EQ(_played[0].At, monster);
    EXPECT_EQ(_played[0].Target, target);
    EXPECT_FALSE(_shots.MonsterRangedHits(&*monster, &*monster, [](int) {})) << "not at itself";
}

TEST_F(ZqShotsTest, AViewWithoutHeightIsAimedAtTheStandardBody) {
    const Handle<CharacterView> flat = Body({10, 0, 20}, {}, 0);
    // A height of 0 would put the aim at the feet. The result is what 0.66 of a height of 15
    // gives, 9.9.
    EXPECT_FLOAT_EQ(_shots.BodyCentre(*flat).y, 9.900001f);
    // A model with a body bone is aimed at it, wherever the view stands.
    const Handle<CharacterView> boned = Body({30, 0, 20});
    const NodeHandle bone = boned->Model()->CreateChild("Damage2");
    // The point goes through the root's scale into the scene, and BodyCentre has to bring it back
    // to server units, hence the small tolerance.
    bone->SetPosition(_root->TransformPoint({31, 7, 22}));
    const Vec3 aim = _shots.BodyCentre(*boned);
    EXPECT_LT(glm::distance(aim, Vec3(31, 7, 22)), 1e-3f);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(ZqShotsTest, TargetsAndShootersThatGoDuringAFlightLeaveItWhole) {
    const Handle<CharacterView> archer = Body({0, 0, 0}, "TBOW");
    const Handle<CharacterView> thrower = Body({0, 0, 10}, "RKNIFETHROW");
    const Handle<CharacterView> target = Body({0, 0, 300});
    int hits = 0;
    (*_shots.RangedHits(&*archer, &*target, {}, [&](int) { ++hits; }))(0);
    (*_shots.RangedHits(&*thrower, &*target, {}, [&](int) { ++hits; }))(0);
    // Long enough for both to be on their way and too short for either to arrive, so the bodies go
    // in mid-flight.
    _engine.Frames(10);
    archer->GetNode().Destroy();
    thrower->GetNode().Destroy();
    target->GetNode().Destroy();
    _engine.Frames(120);
    EXPECT_EQ(hits, 2) << "the arrow reaches its aim, the thrown weapon the last point of its target";
    EXPECT_EQ(_shots.RangedArrived, 2);
    // Arrows may stay for a while after they land. Both counts are static, so one left behind
    // would show up here even with its target gone.
    _engine.Frames(800);
    EXPECT_EQ(ZqArrowFlight::FlyingCount, 0);
    EXPECT_EQ(ZqArrowFlight::StuckCount, 0);
}

}  // namespace
}  // namespace zq
