/*
 * Runs a siege kit's visual on a rigged character, frame by frame in a headless engine. A test
 * calls Deploy and Release itself, or hands a WorldEntity to Sync, then steps its own clock
 * together with the engine and reads back the phase and the body clip. Time carries the phase from
 * Deploying to Deployed and from Releasing to Off, while the view's SiegeMotion and SiegeOn flags
 * tell whether the kit has hold of the body.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/View/RigModel.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqSiegeVisual.h"

namespace zq {
namespace {

// The clip names below are joined from these, as in DUDODIR_COMBAT_STAND_SIEGEKITLC_NONE_01_00.
// The rig's Stand opens with the same P, so the names the visual builds match clips of the model.
const std::string P = "DUDODIR", K = "SIEGEKITLC";

class ZqSiegeVisualTest : public testing::Test {
protected:
    ZqSiegeVisualTest() {
        ZqSiegeVisual::Now = [this] { return _now; };
        _model.Rig->Race = "Zivoror_Male";
        _model.Rig->PlayerRules = true;
        _model.Rig->Stand = P + "_PEACE_STAND_NONE_NONE_01_00";
        _view = _engine.GetScene().Create("player")->Add<CharacterView>();
        _view->SetModel(_model.Root);
        _siege = ZqSiegeVisual::Of(&*_view, true);
    }
    // Now is static and its lambda holds this fixture, so it must be cleared before the fixture
    // goes.
    ~ZqSiegeVisualTest() override { ZqSiegeVisual::Now = nullptr; }
    // The clock moves before the engine does, so the visual sees the new time within that same
    // frame.
    void Frames(int count, double step = 1.0 / 60) {
        for (int i = 0; i < count; ++i) {
            _now += step;
            _engine.Frames(1);
        }
    }
    float TimeOf(const std::string& clip) { return _model.Anim->State(clip)->Time; }

    HeadlessEngine _engine;
    double _now = 100;
    // The numbers are clip lengths in seconds. The model is built in the engine's scene, so
    // _engine has to stay declared above it.
    RigModel _model{_engine.GetScene(),
                    {{P + "_PEACE_STAND_NONE_NONE_01_00", 1},
                     {P + "_COMBAT_SIEGEON_" + K + "_NONE_01_00", 2.6f},
                     {P + "_COMBAT_SIEGEOFF_" + K + "_NONE_01_00", 2.6f},
                     {P + "_COMBAT_STAND_" + K + "_NONE_01_00", 1},
                     {P + "_COMBAT_ATTACK_" + K + "_MIDDLE_01_00", 0.5f},
                     {P + "_COMBAT_ATTACK_" + K + "_BOTTOM_01_00", 0.5f}}};
    Handle<CharacterView> _view;
    Handle<ZqSiegeVisual> _siege;
};

TEST_F(ZqSiegeVisualTest, AKitGoesOnHoldsItsStanceAttacksAndComesOff) {
    EXPECT_EQ(ZqSiegeVisual::Of(&*_view, true), _siege);
    _siege->Deploy(0);
    Frames(2);
    EXPECT_EQ(_siege->Phase, SiegePhase::Deploying);
    EXPECT_TRUE(_siege->OwnsMotion());
    EXPECT_TRUE(_view->SiegeMotion);
    EXPECT_TRUE(_view->SiegeOn);
    EXPECT_EQ(_siege->BodyClip, _siege->ClipOn());
    // With the two frames before, 162 frames at 1/60 s make 2.7 s, just past the 2.6 s equip clip.
    Frames(160);
    EXPECT_EQ(_siege->Phase, SiegePhase::Deployed) << "after 2.63 s of equip";
    EXPECT_EQ(_siege->BodyClip, _siege->ClipStand());

    const std::pair<int, std::string> parts[] = {{3, "MIDDLE"}, {4, "BOTTOM"}, {0, "MIDDLE"}, {9, "MIDDLE"}};
    for (const auto& [part, height] : parts) {
        EXPECT_FALSE(_view->Attack(part, [](int) {}, false)) << "taken from the rig";
        Frames(1);
        EXPECT_EQ(_siege->BodyClip, P + "_COMBAT_ATTACK_" + K + "_" + height + "_01_00") << part;
        // 40 frames are 0.67 s, longer than the 0.5 s attack clip, so the stance is back before
        // the next part is attacked.
        Frames(40);
        EXPECT_EQ(_siege->BodyClip, _siege->ClipStand()) << "the stance again when the attack is over";
    }
    EXPECT_EQ(_siege->Attacks, 4);

    _siege->Release();
    Frames(1);
    EXPECT_EQ(_siege->BodyClip, _siege->ClipOff());
    Frames(160);
    EXPECT_EQ(_siege->Phase, SiegePhase::Off);
    EXPECT_FALSE(_view->SiegeMotion);
    EXPECT_FALSE(_view->SiegeOn);
}

TEST_F(ZqSiegeVisualTest, AReleaseDuringTheEquipUnequipsFromTheStartAndADeadRigWaits) {
    _siege->Deploy(0);
    // One second into the equip: had its time carried over, the unequip would stand near 1 s and
    // not below 0.1 s.
    Frames(60);
    _siege->Release();
    Frames(1);
    EXPECT_LT(TimeOf(*_siege->ClipOff()), 0.1f) << "from its start, not from the equip's time";
    _model.Rig->PlayDeath(true);
    // 200 frames are 3.3 s, more than the 2.6 s unequip, so time alone would have ended the phase
    // by now.
    Frames(200);
    EXPECT_EQ(_siege->Phase, SiegePhase::Releasing) << "frozen while dead";
    _model.Rig->Revive();
    Frames(1);
    EXPECT_EQ(_siege->Phase, SiegePhase::Off) << "cleared once alive, the time being long over";
}

TEST_F(ZqSiegeVisualTest, WithoutSiegeClipsThePhasesRunButTheRigKeepsTheBody) {
    RigModel plain{_engine.GetScene(), {{P + "_PEACE_STAND_NONE_NONE_01_00", 1}}};
    plain.Rig->Race = "Zivoror_Male";
    plain.Rig->Stand = P + "_PEACE_STAND_NONE_NONE_01_00";
    const Handle<CharacterView> view = _engine.GetScene().Create("plain")->Add<CharacterView>();
    view->SetModel(plain.Root);
    const Handle<ZqSiegeVisual> siege = ZqSiegeVisual::Of(&*view, true);
    siege->Deploy(0);
    Frames(2);
    EXPECT_FALSE(siege->OwnsMotion());
    // Attack returns true, so the rig gets no attack of its own, yet the counter stays at 0
    // because no siege clip was played.
    EXPECT_TRUE(siege->Attack(1)) << "an attack is swallowed while the kit is on";
    EXPECT_EQ(siege->Attacks, 0);
    Frames(160);
    EXPECT_EQ(siege->Phase, SiegePhase::Deployed);
}

TEST(ZqSiegeVisual, ThePrefixIsTheStandClipUpToItsMode) {
    // The model has no clips at all, since the prefix is read from the Stand name alone. A name
    // with nothing before its mode gives no prefix rather than a blank one.
    HeadlessEngine engine;
    RigModel model{engine.GetScene(), {}};
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"DUDODIR_PEACE_STAND_NONE_NONE_01_00", "DUDODIR"},
        {"RIVO_COMBAT_STAND_TSWORD_NONE_01_00", "RIVO"},
        {"_PEACE_STAND", std::nullopt},
        {"STAND", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [stand, prefix] : cases) {
        model.Rig->Stand = stand;
        EXPECT_EQ(ZqSiegeVisual::Prefix(*model.Rig), prefix) << stand;
    }
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(ZqSiegeVisualTest, AnEntitysKitIsPutOnAndTakenOffToMatchIt) {
    WorldEntity player;
    // Kit 0 is a real kit and -1 means none, so zero must not be read as "no kit".
    player.SiegeKit = 0;
    ZqSiegeVisual::Sync(&player, &*_view);
    EXPECT_EQ(_siege->Phase, SiegePhase::Deploying);
    ZqSiegeVisual::Sync(&player, &*_view);
    EXPECT_EQ(_siege->Phase, SiegePhase::Deploying) << "once";
    player.SiegeKit = -1;
    ZqSiegeVisual::Sync(&player, &*_view);
    EXPECT_EQ(_siege->Phase, SiegePhase::Releasing);

    const Handle<CharacterView> other = _engine.GetScene().Create("other")->Add<CharacterView>();
    ZqSiegeVisual::Sync(&player, &*other);
    EXPECT_FALSE(other->GetNode().Get<ZqSiegeVisual>()) << "no kit, no visual";
    WorldEntity monster;
    // The monster carries kit 0 like the player above, so its kind alone keeps the visual away.
    monster.Kind = ObjKind::Monster;
    monster.SiegeKit = 0;
    ZqSiegeVisual::Sync(&monster, &*other);
    EXPECT_FALSE(other->GetNode().Get<ZqSiegeVisual>());
}

}  // namespace
}  // namespace zq
