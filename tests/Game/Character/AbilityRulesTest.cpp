/*
 * Checks the rules behind skills, levels, item sets and worn-item figures, partly through static
 * functions and partly through a Step3Model. Tests that need item or skill tables write small JSON
 * files through GameData first and look definitions up afterwards. Where time matters, a
 * ManualClock drives the model, so a delay ends only when the test advances the clock. Answers
 * from the server are played by calling the model's On methods directly.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Game/Character/Step3Model.h"
#include "Game/Character/ZqCharInfo.h"
#include "Game/Character/ZqCharStats.h"
#include "Game/Character/ZqSetItems.h"
#include "Game/Character/ZqSkillRules.h"
#include "Game/Combat/ZqRanged.h"
#include "Net/Feeds/Character/ZqStep3Feed.h"
#include "Protocol/ZqWire.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

// Walks a table of key uses through SfTarget. An area skill goes to the player whatever the
// candidate is. A friendly one waits on the first press, takes the player on a repeated press, and
// takes a candidate of the own race once Press is false. A hostile one fires at an enemy on the
// press itself.
TEST(SkillRules, ChooseHowAKeyIsUsed) {
    SfDef area;
    area.Dst = {0, 0, 0, 0, 1};
    SfDef friendly;
    friendly.Dst = {0, 1, 0, 0, 0};
    SfDef hostile;
    hostile.Dst = {0, 0, 0, 1, 0};
    struct Case {
        const SfDef* Sf;
        bool Press;
        bool Again;
        CastTarget Candidate;
        SfUse Use;
    };
    const Case cases[] = {
        {nullptr, true, false, CastTarget::Enemy, SfUse::Wait},
        {&area, true, false, CastTarget::OwnRace, SfUse::Self},
        {&friendly, true, true, CastTarget::None, SfUse::Self},
        {&friendly, true, false, CastTarget::OwnRace, SfUse::Wait},
        {&friendly, false, false, CastTarget::OwnRace, SfUse::Target},
        {&hostile, true, false, CastTarget::OwnRace, SfUse::Wait},
        {&hostile, true, false, CastTarget::Enemy, SfUse::Target},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZqSkillRules::SfTarget(c.Sf, c.Press, c.Again, c.Candidate), c.Use);
    }
    std::vector<int> draws{3, 0};
    // Hands out the prepared draws in turn and ignores the bound it is given. The list holds two
    // values and front() on an empty vector is undefined, so both HitPart calls together may draw
    // at most twice.
    const auto random = [&](int) {
        const int value = draws.front();
        draws.erase(draws.begin());
        return value;
    };
    EXPECT_EQ(ZqSkillRules::HitPart(100, 1, 100, random), 100);
    EXPECT_EQ(ZqSkillRules::HitPart(100, 4, 100, random), 22);
}

TEST(CharInfo, LevelsProgressAndLimits) {
    const GameData data;
    data.Write("charinfo.json", R"({"classes": {"WAR": {"type": 0, "name": "Warrior"}},
        "mastery_limits": [[[10, 20, 30, 40, 50, 60, 70, 80, 150, 7]]]})");
    EXPECT_EQ(ZqCharInfo::Level(0, 0, false), 1);
    EXPECT_FLOAT_EQ(ZqCharInfo::Progress(0, 0, false), 0);
    EXPECT_EQ(ZqCharInfo::Level(8, 30, false), 3);
    EXPECT_EQ(ZqCharInfo::Level(2, 15000, true), 2);
    EXPECT_FLOAT_EQ(ZqCharInfo::Progress(2, 15000, true), 0);
    EXPECT_EQ(ZqCharInfo::ForceLevel(std::vector<uint32_t>(24, 0)), 1);
    // A row at 99 of 99 shows the master mark instead of the numbers.
    EXPECT_EQ(ZqCharInfo::RowText(99, 99), "G M");
    EXPECT_EQ(ZqCharInfo::RowText(5, 40), " 5/40 Pt");
    // Full progress is shown as 99.99%, never as 100%.
    EXPECT_EQ(ZqCharInfo::ProgressText(1), "99.99%");
    // The class code arrives padded with zero bytes, which have to be cut off before the lookup
    // finds WAR.
    EXPECT_EQ(ZqCharInfo::ClassName(std::string_view("WAR\0\0", 5)), "Warrior");
    // The second argument counts from 1 and the third from 0, so this reads the third number of
    // the first row, 30.
    EXPECT_EQ(ZqCharInfo::Limit("WAR", 1, 2), 30);
    // The table says 150 here, but a limit is capped at 99.
    EXPECT_EQ(ZqCharInfo::Limit("WAR", 1, 8), 99);
    // There is no second row, and a missing limit also counts as 99, so a gap in the table
    // restricts nothing.
    EXPECT_EQ(ZqCharInfo::Limit("WAR", 2, 2), 99);
    EXPECT_EQ(ZqCharInfo::SfLimit(0, 1, 2, 0), 7);
    EXPECT_EQ(ZqCharInfo::SfLimit(0, 1, 1, 0), 99);
    EXPECT_EQ(ZqCharInfo::PointsOfRow(std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8}, 2), 8u);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(ItemSets, ReadTheTableAndFollowTheServer) {
    const GameData data;
    // Only set 4 is well formed. Set 5 has no effect list and set 6 has a number where its pieces
    // should be, so both are skipped and the count is 1.
    data.Write("setitems.json", R"({"sets": [[4, [8, 100, 8, 100, 9, 101], [2, 3], [12, 1.5, 26, 2]],
        [5, [8, 100], [1, 1]], [6, 7, [1, 1], [1, 1]]]})");
    // The set table is static and outlives a test, so it is dropped after the file is written to
    // make the next lookup read it. The reset at the end keeps these sets out of other tests.
    ZqSetItems::Reset();
    EXPECT_EQ(ZqSetItems::Count(), 1);
    EXPECT_EQ(ZqSetItems::Get(4)->FullEffects(), 2);
    // Asking for five effects of a set that has two gives the two.
    EXPECT_EQ(ZqSetItems::Effects(4, 5).size(), 2u);
    ItemDef ring{.Table = ClientItemTable::Cloak, .Key = 100};
    ring.Table = ClientItemTable{8};
    // Set 4 lists this piece twice, but the set is reported once.
    EXPECT_EQ(ZqSetItems::SetsOf(&ring).size(), 1u);

    ManualClock clock;
    Step3Model model(clock.AsClock());
    model.OnSetResult(0, 4, 1);
    // One effect in force means the first code and value pair of the set, 12 with 1.5; the pair 26
    // and 2 stays off.
    EXPECT_EQ(model.SetEffects(), (std::vector<std::pair<int32_t, float>>{{12, 1.5f}}));
    model.OnSetResult(1, 9, 0);
    // The answer with code 1 counts as a change even though set 9 is not in the table, while the
    // one with code 2 below leaves the counter alone.
    EXPECT_EQ(model.SetChanges, 2);
    model.OnSetResult(2, 4, 0);
    EXPECT_EQ(model.SetChanges, 2);
    ZqSetItems::Reset();
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(Abilities, StepsLevelsAndLearning) {
    const auto flat = [](int value) { return [value](int) { return value; }; };
    EXPECT_TRUE(Step3Abilities::StepsMet(flat(1), 0, 0, false, false));
    // The second step opens at 30 points: 29 is refused and 30 is enough.
    EXPECT_FALSE(Step3Abilities::StepsMet(flat(29), 1, 1, false, false));
    EXPECT_TRUE(Step3Abilities::StepsMet(flat(30), 1, 1, false, false));
    // Points alone don't open the last step. It needs the first flag as well, and the second flag
    // closes it again even with 99 points.
    EXPECT_FALSE(Step3Abilities::StepsMet(flat(99), 3, 3, false, false));
    EXPECT_TRUE(Step3Abilities::StepsMet(flat(90), 3, 3, true, false));
    EXPECT_FALSE(Step3Abilities::StepsMet(flat(99), 3, 3, true, true));
    EXPECT_EQ(Step3Abilities::BoardLevel(0, 10), 1);
    // A huge point count ends at level 99 and must not wrap round to a low one.
    EXPECT_EQ(Step3Abilities::BoardLevel(0xFFFFFFFE, 14), 99);

    const GameData data;
    // The force item and the force are joined by a number: item 2 has fr 77 and force 9 has key
    // 77. That is why holding item 2 below teaches force 9.
    data.WriteItems({{ClientItemTable::Force, R"([{"i": 2, "fr": 77}])"}});
    data.Write("skills.json", R"({"force": [{"i": 9, "key": 77, "mastery": 1}],
        "skill": [{"i": 3, "mastery": 0, "race": [1, 1, 1, 1, 1]}]})");
    ManualClock clock;
    Step3Model model(clock.AsClock());
    model.RaceSex = 0;
    const SfDef* force = ZqStep3Data::Sf(SfDef::ForceType, 9);
    const SfDef* skill = ZqStep3Data::Sf(SfDef::SkillType, 3);
    ASSERT_TRUE(force && skill);
    EXPECT_FALSE(model.Abilities.Learned(force));
    model.OnForces({{.Index = 2}}, {5000});
    EXPECT_TRUE(model.Abilities.Learned(force));
    EXPECT_EQ(model.Abilities.LevelOf(force), ZqStep3Feed::SfLevel(5000));
    EXPECT_EQ(model.Abilities.ClassMasteryRule(force), Step3Abilities::TextMasteryRefused) << "a race barred from it";
    // The skill counts as learned without any message, because its first mastery step asks for
    // next to nothing.
    EXPECT_TRUE(model.Abilities.Learned(skill));
    EXPECT_EQ(model.Abilities.ClassMasteryRule(skill), 0);
    model.OnStat(0, 999999);
    EXPECT_GT(model.Abilities.ServerMastery(0), 1);
    EXPECT_EQ(model.Abilities.ServerMastery(6), 0);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(Casting, ChecksSendsAndStartsTheDelays) {
    const GameData data;
    data.WriteItems({{ClientItemTable::Weapon, R"([{"i": 1, "wt": 5, "bt": [2]}])"},
                     {ClientItemTable::Bullet, R"([{"i": 7, "bt": [2]}, {"i": 8, "bt": [3]}])"}});
    data.Write("skills.json", R"({"skill": [{"i": 3, "mastery": 0, "active": true, "delay": 2000, "fp": 10,
        "race": [1, 1, 1, 1, 1], "dst": [0, 1, 0, 1, 0]}]})");
    ManualClock clock(100000);
    Step3Model model(clock.AsClock());
    std::vector<ZqOp> sent;
    model.Send = [&](const Bytes& frame) {
        // TryRead gives an optional that is dereferenced unchecked, so a malformed frame would
        // break the test here rather than be recorded.
        sent.push_back(ZqWire::TryRead(frame)->Op);
        return true;
    };
    const SfDef* skill = ZqStep3Data::Sf(SfDef::SkillType, 3);
    ASSERT_TRUE(skill);
    // The skill costs 10 and 5 are left, which gives the text number 142. A result of 0 means that
    // the skill may be used.
    EXPECT_EQ(model.Casting.CheckUse(skill, 100, 5, 100, false, CastTarget::Enemy, false), 142);
    EXPECT_EQ(model.Casting.CheckUse(skill, 100, 50, 100, false, CastTarget::Enemy, true), 131);
    EXPECT_EQ(model.Casting.CheckUse(skill, 100, 50, 100, false, CastTarget::OtherRace, false), 132);
    ASSERT_EQ(model.Casting.CheckUse(skill, 100, 50, 100, false, CastTarget::Enemy, false), 0);
    int32_t counter = 0;
    ASSERT_TRUE(model.Casting.Cast(skill, CombatKind::Monster, 4, 500, 0, 0, 0, counter));
    EXPECT_EQ(sent.back(), ZqOp(17, 4));
    // The clock has not moved since the cast, so the same check that passed a moment ago now
    // refuses.
    EXPECT_EQ(model.Casting.CheckUse(skill, 100, 50, 100, false, CastTarget::Enemy, false), 147);
    model.OnSfOne(0, 0);
    // The answer starts the delay at the current time, so the full 2000 ms remain.
    EXPECT_EQ(model.Cooldowns.RemainingOwn(skill, clock.NowMs()), 2000);
    clock.Advance(2000);
    EXPECT_EQ(model.Casting.CheckUse(skill, 100, 50, 100, false, CastTarget::Enemy, false), 0);

    // A bow needs arrows of a fitting kind; the lowest slot wins.
    BaseInfo base;
    // An entry of -1 means nothing is worn there. Zero would be a table number, so the arrays have
    // to be filled before the weapon is set.
    base.EquipTable.fill(-1);
    base.EmbTable.fill(-1);
    base.EquipTable[0] = 6;
    base.EquipIndex[0] = 1;
    model.InitBase(base, 0, 0);
    EXPECT_EQ(model.Casting.AmmoCheck(), ZqRanged::TextNoAmmo);
    model.Inventory.Insert(StorageCode::Embellishment, ServerItemTable::Bullet, 8, 20, 50);
    model.Inventory.Insert(StorageCode::Embellishment, ServerItemTable::Bullet, 7, 21, 50);
    // Bullet 8 was inserted first, but it is of kind 3 and the bow takes kind 2, so serial 21 is
    // chosen.
    EXPECT_EQ(model.Casting.BulletSerial(), 21);
    EXPECT_EQ(model.Casting.AmmoCheck(), 0);
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

TEST(CharStats, FiguresOfTheWornItems) {
    ItemDef launcher{.Table = ClientItemTable::Weapon, .WeaponType = 7, .Speed = 200};
    launcher.Attack = std::array<int32_t, 2>{100, 200};
    launcher.EffectCodes = {6};
    launcher.EffectValues = {0.5f};
    ItemDef helmet{.Table = ClientItemTable::Helmet, .Defence = 100};
    helmet.Resist = std::array<int32_t, 4>{150, -130, 0, 0};
    ItemDef plain{.Table = ClientItemTable::Upper, .DefRange = 1, .DefSuccess = 50};
    const std::vector<ZqCharStats::Worn> worn{{&launcher, 0xFFFFFFFF, true}, {&helmet, 0xFFFFFFFF, true}};
    const ZqCharStats s = ZqCharStats::Compute(worn, 0, 0, [&](int) { return &plain; }, {}, {});
    // The effect of 0.5 adds half to the attack: 100 to 200 becomes 150 to 300.
    EXPECT_EQ(s.GenMin, 150);
    EXPECT_EQ(s.GenMax, 300);
    EXPECT_EQ(s.Defence, 10);
    // Resistance is held between -100 and 100, so 150 and -130 are both cut.
    EXPECT_EQ(s.Resist[0], 100);
    EXPECT_EQ(s.Resist[1], -100);
    EXPECT_FLOAT_EQ(s.AttackSpeed, 1000.0f / 1200);
    EXPECT_GT(s.DefRate, 0) << "the default parts still give a defence rate";
    EXPECT_EQ(ZqCharStats::TalicCounts(0x1FFFFF00)[0], 0) << "more levels than sockets count nothing";
    EXPECT_EQ(ZqCharStats::GaugeText(0.05f), " 5.00%");
    EXPECT_EQ(ZqCharStats::Speed("x %.2f y", 1.5f), "x 1.50 y");
    EXPECT_EQ(ZqCharStats::ResistText(3), "+3");
}

}  // namespace
}  // namespace zq
