/*
 * Checks the decisions of the autofarm: which monster to attack, which potion to drink, when to
 * stop or walk back, and which skills and weapons fit. The functions take entity and item
 * snapshots plus predicates, so the tests pass small lambdas where the game would ask its own
 * state. An empty predicate is accepted in most places and drops that condition or preference.
 * Only the weapon test reads item data and needs a GameData fixture.
 */
#include <gtest/gtest.h>

#include "Game/Autofarm/ZqAutofarmBrain.h"
#include "Game/Autofarm/ZqAutofarmSettings.h"
#include "Game/Items/InvItem.h"
#include "Game/World/WorldEntity.h"
#include "Support/Game/GameData.h"
#include "Support/Game/Skills.h"

namespace zq {
namespace {

// Places a healthy monster on the x axis. The tests search from the origin, so x is also its
// distance.
ZqFarmEntity Monster(uint32_t serial, float x) {
    return {.Kind = 1, .Serial = serial, .Index = static_cast<uint16_t>(serial), .Pos = {x, 0, 0}, .HpRate = 100};
}

TEST(AutofarmBrain, PicksAttackersFirstThenTheNearest) {
    const std::vector<ZqFarmEntity> field = {Monster(1, 50), Monster(2, 350), Monster(3, 120), Monster(4, 80)};
    // The serials are copied into the returned lambda because the array behind an initializer_list
    // lasts only until the end of the full expression that made it.
    const auto attackers = [](std::initializer_list<uint32_t> serials) {
        return [list = std::vector<uint32_t>(serials)](const ZqFarmEntity& e) {
            return std::ranges::find(list, e.Serial) != list.end();
        };
    };
    using ZqAutofarmBrain::PickTarget;
    // An attacker at 350 goes before a peaceful monster at 50; among several attackers the nearest
    // wins, here 80 before 120.
    EXPECT_EQ(PickTarget(field, {}, nullptr, {}, attackers({2}), false, {})->Serial, 2u);
    EXPECT_EQ(PickTarget(field, {}, nullptr, {}, attackers({3, 4}), false, {})->Serial, 4u);
    // With this flag set only attackers count, and there are none.
    EXPECT_EQ(PickTarget(field, {}, nullptr, {}, {}, true, {}), nullptr);
    // The reach of 400 is inclusive.
    EXPECT_EQ(PickTarget(std::vector{Monster(5, 400.0f)}, {}, nullptr, {}, {}, false, {})->Serial, 5u);
    EXPECT_EQ(PickTarget(std::vector{Monster(5, 400.1f)}, {}, nullptr, {}, {}, false, {}), nullptr);

    // The zone goes before the attackers: all three stand outside its radius of 60, so the
    // peaceful monster at 50 is taken.
    const ZqAutofarm::Zone zone{.Id = 1, .Cx = 0, .Cz = 0, .Radius = 60};
    EXPECT_EQ(PickTarget(field, {}, &zone, {}, attackers({2, 3, 4}), false, {})->Serial, 1u);
    const auto untouchable = [](const ZqFarmEntity& e) { return e.Serial == 1; };
    EXPECT_EQ(PickTarget(field, {}, nullptr, untouchable, {}, false, {})->Serial, 4u);

    // All three stand at distance 1 and each fails for one reason of its own: holy, no HP left, or
    // a kind other than monster.
    ZqFarmEntity stone = Monster(6, 1);
    stone.Holy = true;
    ZqFarmEntity dying = Monster(7, 1);
    dying.HpRate = 0;
    ZqFarmEntity npc = Monster(8, 1);
    npc.Kind = 2;
    EXPECT_EQ(PickTarget(std::vector{stone, dying, npc}, {}, nullptr, {}, {}, false, {}), nullptr);

    // The keeper is nearer, but its wire kind makes it holy when the snapshot is taken. The result
    // points back to the original entity, which must therefore outlive the snapshot.
    WorldEntity keeper{.Kind = ObjKind::Monster, .Serial = 9, .Pos = {1, 0, 1}};
    keeper.WireKind = WorldEntity::HolyKeeperWire;
    const WorldEntity slime{.Kind = ObjKind::Monster, .Serial = 10, .Pos = {2, 0, 2}};
    const std::vector world = {ZqFarmEntity::Of(keeper), ZqFarmEntity::Of(slime)};
    EXPECT_EQ(PickTarget(world, {}, nullptr, {}, {}, false, {})->Entity, &slime);
}

TEST(AutofarmBrain, DrinksTheRightPotion) {
    // The share must be strictly below the limit: 49 of 100 is, 50 is not. A maximum of 0 or a
    // limit of 0 never asks for a potion.
    EXPECT_TRUE(ZqAutofarmBrain::NeedsPotion(49, 100, 50));
    EXPECT_FALSE(ZqAutofarmBrain::NeedsPotion(50, 100, 50));
    EXPECT_FALSE(ZqAutofarmBrain::NeedsPotion(0, 0, 50));
    EXPECT_FALSE(ZqAutofarmBrain::NeedsPotion(1, 100, 0));
    // A quarter is left. The values are beyond 32 bits, so the calculation must stay in 64.
    EXPECT_TRUE(ZqAutofarmBrain::NeedsPotion(int64_t{1} << 40, int64_t{1} << 42, 50));

    // Each item is serial, slot and amount. Serials 1 and 2 are of kind 0, the others of kind 1,
    // and serial 5 is not usable despite its large stack.
    const std::vector<ZqFarmItem> bag = {{1, 0, 50}, {2, 5, 3}, {3, 2, 20}, {4, 1, 20}, {5, 3, 99}};
    const auto usable = [](const ZqFarmItem& item) { return item.Serial != 5; };
    const auto kindOf = [](const ZqFarmItem& item) { return item.Serial == 1 || item.Serial == 2 ? 0 : 1; };
    const auto onBar = [](const ZqFarmItem& item) { return item.Serial == 2; };
    // Being on the bar outweighs the lower slot of serial 1. Without that preference the lowest
    // slot wins, so slot 1 goes before slot 2.
    EXPECT_EQ(ZqAutofarmBrain::ChoosePotion(0, bag, usable, kindOf, {}, onBar)->Serial, 2);
    EXPECT_EQ(ZqAutofarmBrain::ChoosePotion(1, bag, usable, kindOf, {}, {})->Serial, 4);
    // The predicate returns true for an item that may be drunk now; serial 4 is held back and the
    // next slot takes its place.
    const auto cooling = [](const ZqFarmItem& item) { return item.Serial != 4; };
    EXPECT_EQ(ZqAutofarmBrain::ChoosePotion(1, bag, usable, kindOf, cooling, {})->Serial, 3);
    EXPECT_EQ(ZqAutofarmBrain::ChoosePotion(2, bag, usable, kindOf, {}, {}), nullptr);
    // Amounts are added up, not stacks: 50 + 3.
    EXPECT_EQ(ZqAutofarmBrain::PotionCount(0, bag, usable, kindOf), 53);
}

TEST(AutofarmBrain, DrinksOnlyBagPotionsByTheItemUseRules) {
    constexpr uint8_t Trunk = 5;
    // The kind lambda below calls everything an HP potion, so the ore and the potion in the trunk
    // can only be turned away by the built-in item rules. Both come earlier in the list than the
    // right answer.
    const InvItem held[] = {{.Table = ServerItemTable::Ore, .Serial = 1, .Dur = 1, .Slot = 0},
                            {.Storage = Trunk, .Table = ServerItemTable::Potion, .Serial = 2, .Dur = 1},
                            {.Table = ServerItemTable::Potion, .Serial = 3, .Dur = 1, .Slot = 7}};
    std::vector<ZqFarmItem> bag;
    for (const InvItem& item : held)
        bag.push_back(ZqFarmItem::Of(item));
    const auto hp = [](const ZqFarmItem&) { return 0; };
    EXPECT_EQ(ZqAutofarmBrain::ChoosePotion(0, bag, hp, {}, {})->Serial, 3);
    EXPECT_EQ(ZqAutofarmBrain::PotionCount(0, bag, hp), 1);
}

TEST(AutofarmBrain, StopsForTheFirstMissingThing) {
    using Stop = ZqAutofarm::LocalStop;
    ZqAutofarmSettings settings;
    settings.FpPct = 10;
    const auto none = [](int) { return 0; };
    const auto onlyHp = [](int kind) { return kind == 0 ? 4 : 0; };
    const auto all = [](int) { return 1; };
    // The third flag stands for being in a unit: missing potions and a full bag then do not
    // matter, but a lack of rounds, the last flag, does.
    EXPECT_EQ(ZqAutofarmBrain::CheckStop(settings, none, true, true, true, false), Stop::None);
    EXPECT_EQ(ZqAutofarmBrain::CheckStop(settings, none, false, false, true, true), Stop::UnitNoRounds);
    // On foot HP potions are checked before FP potions, and the bag comes after both.
    EXPECT_EQ(ZqAutofarmBrain::CheckStop(settings, none, false, false, false, false), Stop::NoPotionHp);
    EXPECT_EQ(ZqAutofarmBrain::CheckStop(settings, onlyHp, false, false, false, false), Stop::NoPotionFp);
    // The bag stops the run only when both of the first two flags are set.
    EXPECT_EQ(ZqAutofarmBrain::CheckStop(settings, all, true, false, false, false), Stop::None);
    EXPECT_EQ(ZqAutofarmBrain::CheckStop(settings, all, true, true, false, false), Stop::BagFull);
    // With a limit of 0 the potion is not wanted, so having none is no reason to stop.
    settings.HpPct = settings.FpPct = 0;
    EXPECT_EQ(ZqAutofarmBrain::CheckStop(settings, none, false, false, false, false), Stop::None);
}

TEST(AutofarmBrain, WalksBackHalfwayIntoTheZone) {
    const ZqAutofarm::Zone zone{.Cx = 100, .Cz = 0, .Radius = 200};
    EXPECT_FALSE(ZqAutofarmBrain::MustReturn(nullptr, {}));
    EXPECT_TRUE(ZqAutofarmBrain::MustReturn(&zone, {400, 0, 0}));
    // The point lies at half the radius on the line from the centre: 100 + 200 / 2 = 200, with the
    // height kept. From 150, already nearer than that, the way leads to the centre itself.
    const glm::vec3 back = ZqAutofarmBrain::ReturnPoint(zone, {400, 7, 0});
    EXPECT_FLOAT_EQ(back.x, 200);
    EXPECT_FLOAT_EQ(back.y, 7);
    EXPECT_EQ(ZqAutofarmBrain::ReturnPoint(zone, {150, 3, 0}), glm::vec3(100, 3, 0));
}

TEST(AutofarmBrain, AdmitsSkillsByClass) {
    // type, class, grade, current kind, history, history kind
    EXPECT_FALSE(ZqAutofarmBrain::ClassRule(0, 0, 1, 3, false, 0));
    // Same call as above but with a matching class in the history, which is enough to admit the
    // skill.
    EXPECT_TRUE(ZqAutofarmBrain::ClassRule(0, 0, 1, 3, true, 3));
    EXPECT_FALSE(ZqAutofarmBrain::ClassRule(1, 0, 1, 0, true, 1));
    EXPECT_TRUE(ZqAutofarmBrain::ClassRule(1, 0, 1, 0, true, 2));
    // Type 2 passes without any class or history.
    EXPECT_TRUE(ZqAutofarmBrain::ClassRule(2, 0, 9, -1, false, 0));
    // A negative first argument is refused outright.
    EXPECT_FALSE(ZqAutofarmBrain::CheckSfClass(-1, 0, 0, 0));
    EXPECT_TRUE(ZqAutofarmBrain::CheckSfClass(0, 0, 0, 5));
    EXPECT_FALSE(ZqAutofarmBrain::CheckSfClass(0, 0, 1, 5));
    EXPECT_TRUE(ZqAutofarmBrain::CheckSfClass(2, 1, 0, 5));
}

TEST(AutofarmBrain, FindsTheWeaponsThatTheClassesMayWield) {
    const GameData data;
    // "wt" is the weapon type and "xl" lists pairs of row and required limit.
    data.WriteItems({{ClientItemTable::Weapon,
                      R"([{"i": 0, "wt": 2}, {"i": 1, "wt": 3, "xl": [[1, 60]]}, {"i": 2500, "wt": 4},
                          {"i": 3, "wt": 5, "xl": [[7, 99]]}])"}});
    const std::vector<std::string> classes = {"WAR", "MAGE"};
    const auto raceOk = [](uint32_t, uint8_t) { return true; };
    const auto limit = [](const std::string& code, int, int row) { return code == "MAGE" && row == 1 ? 50 : 40; };
    // A type is set as soon as one weapon of it can be wielded by one of the classes. The highest
    // limit in row 1 is the mage's 50, too low for the 60 asked by type 3.
    const ZqAutofarmBrain::WeaponFlags flags = ZqAutofarmBrain::WeaponTypes(0, classes, raceOk, limit);
    EXPECT_TRUE(flags[2]);
    EXPECT_FALSE(flags[3]);  // neither class reaches 60 in row 1
    EXPECT_FALSE(flags[4]);  // beyond a gap of 2000 empty indexes
    EXPECT_TRUE(flags[5]);   // rows past 5 are not tested

    // By the item-use race rule (the race field in bits 20 to 27: 4 Davadezi only, 2 this Rivo, 9 all but
    // Davadezi) and the class data, where a class without data has every limit at 99.
    data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 0, "wt": 6, "c": 4194304}, {"i": 1, "wt": 7, "c": 2097152},
                                                   {"i": 2, "wt": 8, "c": 9437184, "xl": [[0, 99]]}])"}});
    const std::vector<std::string> unknown = {"NONE"};
    // Without the two predicates the real race rule and class data decide. Type 6 has 4 in its
    // race field and is refused for race 2; types 7 and 8 have 2 and 9 and pass.
    const ZqAutofarmBrain::WeaponFlags rivo = ZqAutofarmBrain::WeaponTypes(2, unknown);
    EXPECT_FALSE(rivo[6]);
    EXPECT_TRUE(rivo[7]);
    EXPECT_TRUE(rivo[8]);

    SfDef sword = SkillMaker::Attack(1);
    // The skill asks for type 3, which is not available. One common type is enough, so adding type
    // 2 makes it fit.
    sword.Weapon[3] = 1;
    EXPECT_FALSE(ZqAutofarmBrain::WeaponFits(&sword, &flags));
    sword.Weapon[2] = 1;
    EXPECT_TRUE(ZqAutofarmBrain::WeaponFits(&sword, &flags));
    EXPECT_FALSE(ZqAutofarmBrain::WeaponFits(&sword, nullptr));
}

TEST(AutofarmBrain, RunsTheSeriesInTurnAndRenewsBuffsLate) {
    const auto all = [](int) { return true; };
    // The search begins after the last step and wraps round: after step 2 of 3 comes 0. A last
    // step out of range, such as 7, also starts again at 0.
    EXPECT_EQ(ZqAutofarmBrain::NextStep(3, 2, all), 0);
    EXPECT_EQ(ZqAutofarmBrain::NextStep(3, -1, [](int step) { return step == 2; }), 2);
    EXPECT_EQ(ZqAutofarmBrain::NextStep(3, 7, all), 0);
    // With no steps there is nothing to run. An empty predicate also gives -1 here; it does not
    // mean that every step is allowed.
    EXPECT_EQ(ZqAutofarmBrain::NextStep(0, -1, all), -1);
    EXPECT_EQ(ZqAutofarmBrain::NextStep(3, 0, {}), -1);

    // A running buff is renewed in its last tenth: 6 of 60 is due, 7 is not. The same 6 is not due
    // once the fourth argument is true.
    EXPECT_TRUE(ZqAutofarmBrain::BuffDue(true, 6, 60, false, 10, 0));
    EXPECT_FALSE(ZqAutofarmBrain::BuffDue(true, 7, 60, false, 10, 0));
    EXPECT_FALSE(ZqAutofarmBrain::BuffDue(true, 6, 60, true, 10, 0));
    // Not running and with nothing left, this buff is still held back; the last argument, 11, is
    // beyond the 10 before it.
    EXPECT_FALSE(ZqAutofarmBrain::BuffDue(false, 0, 60, true, 10, 11));
    // A negative first number blocks the release until the last flag is set, which releases
    // whatever the others say.
    EXPECT_FALSE(ZqAutofarmBrain::SiegeRelease(-1, 100, true, false));
    EXPECT_TRUE(ZqAutofarmBrain::SiegeRelease(50, 53, true, false));
    EXPECT_FALSE(ZqAutofarmBrain::SiegeRelease(50, 53, false, false));
    EXPECT_TRUE(ZqAutofarmBrain::SiegeRelease(-1, 0, false, true));
}

}  // namespace
}  // namespace zq
