/*
 * Checks how the started controller turns skill results and equipment changes of the character
 * model into effects in the world view. The tests emit the model's signals directly, with no
 * server message in between, and read the outcome from counters such as FxSfPlayed and Redresses,
 * from the running sequences and from the held damage numbers. The signals belong to the login's
 * own model, so a new login has to be wired anew, while the view and its characters outlive the
 * change.
 */
#include <gtest/gtest.h>

#include "App/Core/ZqGameApp.h"
#include "Support/Engine/TestEngine.h"
#include "Support/LogCapture.h"
#include "Support/ScopedPlatform.h"
#include "View/Characters/CharacterView.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

/// A started controller on a headless engine, so that it has a world view bound to its first login, with two
/// players and a monster in view.
class SfEffectsTest : public ::testing::Test {
protected:
    // Start comes first because World() and Model() dereference what the started controller holds.
    // Models are switched off before anyone appears, so no character tries to load one.
    SfEffectsTest() {
        _app.Start();
        World().SetLoadModels(false);
        for (uint32_t serial : {7u, 9u}) Model().OnAppear({.Kind = ObjKind::Player, .Serial = serial, .X = 10, .Z = 10, .Arriving = true});
        Model().OnAppear({.Kind = ObjKind::Monster, .Index = 3, .Serial = 8, .X = 30, .Z = 10, .Arriving = true});
        Model().OnAppear({.Kind = ObjKind::Monster, .Index = 3, .Serial = 9, .X = 30, .Z = 10, .Arriving = true});
    }

    ZqWorldView& World() { return *_app.Entry.World(); }
    WorldModel& Model() { return _app.Login()->Model; }
    Step3Model& Step3() { return *_app.Login()->Step3; }
    // Counts the numbers still waiting for a blow. It matches by serial alone, whatever the kind
    // of target, so it suits only serials that one target uses, such as 8.
    int Held(uint32_t serial) {
        int held = 0;
        for (const DamagePopup& popup : _app.Login()->Combat.Popups.Items) held += popup.Serial == serial && popup.Held;
        return held;
    }

    // Members are built in this order and destroyed in reverse: the controller keeps to the
    // platform, engine and log above it, so it has to come last.
    ScopedPlatform _platform;
    HeadlessEngine _engine;
    MemoryLog _log;
    ZqGameApp _app{_log, ZqGameConfig{}, ZqGameApp::Options{.Deferred = false}};
};

TEST_F(SfEffectsTest, AnAttackPlaysItsSequenceAndHoldsOnlyTheNumbersOfTargetsInView) {
    ASSERT_NE(_app.Entry.World(), nullptr);
    ASSERT_TRUE(World().Casts.ViewOf(CombatKind::Player, 7));
    ASSERT_TRUE(World().Casts.ViewOf(CombatKind::Monster, 8));
    // Taken before the attack, so that exactly one new sequence can be demanded whatever was
    // already playing.
    const size_t sequences = World().Sequences.FxSequences.size();

    // One target is in view and one, serial 55, never appeared. A number held for the latter would
    // have no blow to release it.
    SfAttackResult attack{.Force = true, .AttackerSerial = 7, .Index = 4, .Level = 0};
    attack.Targets = {{.Kind = CombatKind::Monster, .Serial = 8, .Damage = 30},
                      {.Kind = CombatKind::Monster, .Serial = 55, .Damage = 12}};
    Step3().SfAttacked.Emit(attack);

    EXPECT_EQ(_app.SfFx.FxSfPlayed, 1);
    ASSERT_EQ(World().Sequences.FxSequences.size(), sequences + 1);
    const FxSequenceInfo& info = *World().Sequences.FxSequences.back();
    EXPECT_EQ(info.Table, 1) << "a force plays from the force table";
    EXPECT_EQ(info.Index, 4);
    EXPECT_EQ(info.Level, 1) << "level 0 plays as the first";
    EXPECT_EQ(Held(55), 0) << "a target out of view shows its number at once";
    EXPECT_EQ(Held(8), 1) << "the one in view waits for the blow";
    _engine.Frames(90);
    EXPECT_EQ(Held(8), 0) << "and shows it when the blow lands";
}

TEST_F(SfEffectsTest, CastsOfOthersPlayOnlyForGoodResultsAndTheCasterStopsToFaceItsTarget) {
    const EntityRef caster = Model().TryGet(ObjKind::Player, 7);
    caster->Moving = true;
    const float yaw = caster->Yaw;
    // The played column is a running total over the rows: results 0 and 100 each add one, result 3
    // adds none, and a good result from performer 404, who is not in view, adds none either.
    const struct {
        uint8_t ret;
        uint32_t performer;
        int played;
    } cases[] = {{0, 7, 1}, {100, 7, 2}, {3, 7, 2}, {0, 404, 2}};
    for (const auto& c : cases) {
        Step3().SfOther.Emit({.Type = 0, .Ret = c.ret, .Index = 2, .Level = 3, .PerformerSerial = c.performer,
                              .TargetKind = CombatKind::Monster, .TargetSerial = 8});
        EXPECT_EQ(_app.SfFx.FxSfPlayed, c.played) << int(c.ret) << " " << c.performer;
    }
    EXPECT_FALSE(caster->Moving);
    EXPECT_NE(caster->Yaw, yaw) << "the monster stands 20 units away";
    EXPECT_EQ(World().Sequences.FxSequences.back()->Level, 3);
}

TEST_F(SfEffectsTest, ASupportCastOfTheAvatarPlaysOnceOnItsConfirmationAndNotOnARefusal) {
    World().AvatarSerial = 1;
    Step3().SfOther.Emit({.Ret = 0, .PerformerSerial = 1});
    EXPECT_EQ(_app.SfFx.FxSfPlayed, 0) << "the avatar's own casts play through their confirmation";

    // The wait is set by hand in place of a sent cast. The answer that follows plays nothing, yet
    // it has to empty SupportSent, or a later answer could be matched with this cast.
    _app.SfFx.SupportSent = SfEffects::Support{.Type = 1, .Index = 5};
    Step3().SfOneResult.Emit(1, 3);
    EXPECT_FALSE(_app.SfFx.SupportSent) << "any answer ends the wait";
    EXPECT_EQ(_app.SfFx.FxSfPlayed, 0);
}

TEST_F(SfEffectsTest, ANewLoginWiresTheNewCharacterModelAndLeavesTheOldOne) {
    Step3Model& old = Step3();
    _app.Entry.NewSession();
    ASSERT_NE(&Step3(), &old);
    // The old model's signal has to find no listener that plays effects; otherwise one cast could
    // count twice after a new login.
    old.SfOther.Emit({.Ret = 0, .PerformerSerial = 7, .TargetKind = CombatKind::Monster, .TargetSerial = 8});
    EXPECT_EQ(_app.SfFx.FxSfPlayed, 0);
    // Nobody has appeared in the new login's model, so the caster can only be found through the
    // world view.
    Step3().SfOther.Emit({.Ret = 0, .PerformerSerial = 7, .TargetKind = CombatKind::Monster, .TargetSerial = 8});
    EXPECT_EQ(_app.SfFx.FxSfPlayed, 1) << "the view still shows the characters until the next map";
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST_F(SfEffectsTest, TakingOffAWornItemClearsItsSlotAndDressesTheAvatarUnlessItRides) {
    CombatModel& combat = _app.Login()->Combat;
    // Slot 2 is filled first so that the change to NoItem shows. The item's table, made from 2, is
    // what leads the handler to that slot.
    combat.SelfEquip[2] = 40;
    auto worn = std::make_shared<InvItem>();
    worn->Table = ServerItemTable(2);
    worn->Storage = StorageCode::Worn;
    Step3().Inventory.Unequipped.Emit(worn);
    EXPECT_EQ(combat.SelfEquip[2], CombatModel::NoItem);
    EXPECT_EQ(_app.Dress.Redresses, 1);
    // Both signals lead to a redress, the removal of an item and the general change of equipment,
    // so the counter goes from 1 to 2.
    combat.SelfEquipChanged.Emit();
    EXPECT_EQ(_app.Dress.Redresses, 2);

    // From here neither signal may dress the avatar, which would put the character's clothes over
    // the unit's model.
    _app.Effects.Riding = [] { return true; };
    combat.SelfEquipChanged.Emit();
    worn->Table = ServerItemTable(9);  // beyond the worn slots
    Step3().Inventory.Unequipped.Emit(worn);
    EXPECT_EQ(_app.Dress.Redresses, 2) << "a rider keeps the unit's model";
    _app.Effects.Riding = nullptr;
}

}  // namespace
}  // namespace zq
