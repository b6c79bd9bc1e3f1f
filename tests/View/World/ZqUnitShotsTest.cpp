/*
 * Fires a unit's missiles and guns at a target and follows the effects and the hit callback that
 * come of them. The fixture answers the static FxPort hooks from a small effect list and records
 * what is played. UnitShot picks launch points and effects by mesh and variant, so the tests read
 * the launch flashes, the hit scripts and the number of hits. UnitHits and UnitDummy are checked
 * on the same two bodies.
 */
#include <gtest/gtest.h>

#include "Game/Units/ZqUnitFx.h"
#include "Support/Engine/TestEngine.h"
#include "Support/View/FakeFx.h"
#include "Support/View/RigModel.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/ZqUnitShots.h"

namespace zq {
namespace {

constexpr uint32_t Mesh = 0x00120345;

class ZqUnitShotsTest : public testing::Test {
protected:
    ZqUnitShotsTest() {
        _root->SetLocalScale(Vec3(0.1f));
        ZqFxData::Publish(std::make_shared<ZqFxData::Store>());
        // Hit effects exist for variants 0 and 2 but not for 1, which is what the gun test needs
        // to see the fallback. Variant 3 has a missile listed although it has no fire points.
        _fx.List = {{ZqUnitFx::Fire(Mesh, 0), "missile.json"}, {ZqUnitFx::Fire(Mesh, 1), "missile.json"},
                    {ZqUnitFx::Fire(Mesh, 2), "missile.json"}, {ZqUnitFx::Fire(Mesh, 3), "missile.json"},
                    {ZqUnitFx::Hit(Mesh, 0), "hit0.json"},     {ZqUnitFx::Hit(Mesh, 2), "hit2.json"},
                    {ZqUnitFx::LaunchFlash, "flash.json"}};
        FxPort::ListScript = [this](uint32_t id) { return _fx.ScriptOf(id); };
        FxPort::Play = [this](const FxPlay& play) {
            _played.push_back(play);
            return _fx.Start(play.Script);
        };
        _unit = Body({0, 0, 0});
        _unit->Rig()->UnitSkel = "GOLIATH";
        // The points lie one unit apart along x, far more than the tolerance in FlashesFrom, so a
        // flash matches a single point.
        for (int i = 1; i <= 4; ++i) {
            const NodeHandle dummy = _unit->Model()->CreateChild("fire" + std::to_string(i));
            dummy->SetLocalPosition({float(i), 10, 0});
            _unit->Rig()->UnitArmsFire.push_back(dummy);
        }
        _target = Body({0, 0, 60});
    }
    // The hooks are static and hold this fixture, so they are cleared before its members go.
    ~ZqUnitShotsTest() override {
        FxPort::ListScript = nullptr;
        FxPort::Play = nullptr;
        ZqFxData::ResetForTests();
    }
    // Places a body by server position: the node hangs under the scaled root, so {0, 0, 60} is 6
    // world units away.
    Handle<CharacterView> Body(Vec3 server) {
        auto model = std::make_unique<RigModel>(_engine.GetScene(), std::map<std::string, float>{{"STAND", 1}});
        const NodeHandle node = _root->CreateChild("unit " + std::to_string(_models.size()));
        node->SetLocalPosition(server);
        const Handle<CharacterView> view = node->Add<CharacterView>();
        view->SetModel(model->Root);
        // The fixture keeps the model alive for as long as the view uses it.
        _models.push_back(std::move(model));
        return view;
    }
    // Names the launch points in the order their flashes were played. Flash points are in the
    // root's space, so each dummy's world position is taken back through the root, undoing the 0.1
    // scale, before the two are compared.
    std::vector<std::string> FlashesFrom() const {
        std::vector<std::string> from;
        for (const FxPlay& play : _played) {
            if (play.Script != "flash.json") continue;
            for (const NodeHandle& dummy : _unit->Rig()->UnitArmsFire) {
                if (glm::distance(_root->InverseTransformPoint(dummy->Position()), *play.AtPoint) < 1e-3f)
                    from.push_back(dummy->Name);
            }
        }
        return from;
    }

    // Order matters here: the root comes from the engine's scene, _shots takes the root, and
    // _units takes both.
    HeadlessEngine _engine;
    NodeHandle _root = _engine.GetScene().Create("ZQ World");
    ZqShots _shots{_root, [] { return Handle<CharacterView>(); }, [] { return 0.0f; }};
    ZqUnitShots _units{_shots, _root};
    FakeFx _fx;
    std::vector<FxPlay> _played;
    std::vector<std::unique_ptr<RigModel>> _models;
    Handle<CharacterView> _unit, _target;
};

TEST_F(ZqUnitShotsTest, EachVariantFiresMissilesFromItsPairsAndHitsOnceWithTheFirst) {
    // Variant 0 uses the pairs (fire3, fire4) and (fire1, fire2), 1 the first, 2 the second, 3 none; a missile
    // leaves from the first dummy of each pair.
    const std::pair<int, std::vector<std::string>> launched[] = {
        {0, {"fire3", "fire1"}}, {1, {"fire3"}}, {2, {"fire1"}}, {3, {}}};
    for (const auto& [variant, dummies] : launched) {
        _played.clear();
        int hits = 0;
        _units.UnitShot(&*_unit, &*_target, Mesh, ZqUnitFx::EffMissile, variant, [&] { ++hits; });
        EXPECT_EQ(FlashesFrom(), dummies) << variant;
        // Variants 0 to 2 have a missile in flight and no hit yet. Variant 3 launches nothing, so
        // its callback has to run inside UnitShot or the hit would be lost.
        EXPECT_EQ(hits, dummies.empty() ? 1 : 0) << "no missile, the hit at once";
        _engine.Frames(40);
        // Variant 0 sends two missiles, so this also shows that the second one does not call back
        // again.
        EXPECT_EQ(hits, 1) << "one hit however many missiles, variant " << variant;
    }
}

TEST_F(ZqUnitShotsTest, AGunHitsAtOnceWithItsVariantsHitEffectOrTheFirst) {
    int hits = 0;
    _units.UnitShot(&*_unit, &*_target, Mesh, ZqUnitFx::EffGun, 2, [&] { ++hits; });
    EXPECT_EQ(hits, 1);
    ASSERT_FALSE(_played.empty());
    EXPECT_EQ(_played.back().Script, "hit2.json");
    EXPECT_EQ(_played.back().At, _target);
    _units.UnitShot(&*_unit, &*_target, Mesh, ZqUnitFx::EffGun, 1, [&] { ++hits; });
    EXPECT_EQ(_played.back().Script, "hit0.json") << "the variant has none in the magic list";
    // Mesh 0 has no effects in the list, but the callback still runs and brings the count to
    // three.
    _units.UnitShot(&*_unit, &*_target, 0, ZqUnitFx::EffGun, 1, [&] { ++hits; });
    EXPECT_EQ(hits, 3) << "without a mesh the hit still lands";
}

TEST_F(ZqUnitShotsTest, TheUnitsHitStepRaisesTheFlagThatKeepsThePlainHitEffectAway) {
    _unit->Rig()->UnitParts = {255, 255, 255, 255, 255};
    bool flagged = false;
    // The flag is read inside the callback because it is up just while the step runs; afterwards
    // it is down again.
    const auto step = _units.UnitHits(&*_unit, &*_target, [&](int) { flagged = _units.UnitHitNow; });
    ASSERT_TRUE(step);
    (*step)(0);
    EXPECT_TRUE(flagged);
    EXPECT_FALSE(_units.UnitHitNow);
    EXPECT_FALSE(_units.UnitHits(&*_target, &*_unit, [](int) {})) << "no unit skeleton";
}

TEST_F(ZqUnitShotsTest, FirePointsAreFiveLettersLong) {
    EXPECT_EQ(ZqUnitShots::UnitDummy(&*_unit, "fire2"), _unit->Rig()->UnitArmsFire[1]);
    // A name must match in full length: cut to five letters, "fire12" would wrongly find fire1. An
    // unknown point or a null view gives an empty handle.
    EXPECT_FALSE(ZqUnitShots::UnitDummy(&*_unit, "fire12"));
    EXPECT_FALSE(ZqUnitShots::UnitDummy(&*_unit, "fire9"));
    EXPECT_FALSE(ZqUnitShots::UnitDummy(nullptr, "fire1"));
}

}  // namespace
}  // namespace zq
