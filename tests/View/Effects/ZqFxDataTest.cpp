/*
 * Checks how the effect JSON becomes records and at what moment the lookups may use them. Parse
 * turns text into a store, which a test either reads directly or hands to Publish, after which the
 * static lookups answer from it. Preload and LoadNow take the text from the folder set through
 * GltfCache::SetRoots, so the roots have to be set first. The published data, the running load and
 * its error are shared by the whole process, so the order of resets, loads and publishing is
 * itself under test.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/PoolGate.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Effects/ZqFxData.h"

namespace zq {
namespace {

// Small content used by most tests. It mixes hexadecimal and decimal ids and leaves out fields
// such as the slot, so that defaults can be checked as well.
constexpr std::string_view Sample = R"({
  "monsters": [{"index": 4, "name": "Crab", "mastery": "claw", "attack_type_per_level": [3, 9],
                "effects": [{"id": "0x80000021", "script": "mob/crab_hit.json", "phase": "damage"},
                            {"id": "12", "none": true, "phase": "damage"}],
                "attack_clips": [{"clip": "CRAB_WARATTACK_00", "length": 1, "event_frames": [3, 15]}]}],
  "forces": [{"index": 4097, "element": "fire", "sounds": [{"level": 2, "cast": {"id": 900}, "damage": {"id": 901, "silent": 1}}]}],
  "general_attack": {
    "by_weapon": {"NONE": {"hit": {"id": "5", "script": "hit/none.json"}},
                  "SWORD??": {"hit": {"id": "0x10", "script": "hit/sword.json"}}},
    "attack_clips": {"Zivoror_Male": [{"clip": "DUDODIR_COMBAT_ATTACK_NONE_TOP_01_00", "combat": true,
                                        "event_frames": [9], "event_times": [2]},
                                       {"clip": "TIMED", "event_times": [0.25]}]}
  }
})";

// Resets the shared data before each test as well as after it, so that data left by another suite
// cannot make an unready state look ready.
class ZqFxDataTest : public testing::Test {
protected:
    void SetUp() override { ZqFxData::ResetForTests(); }
    void TearDown() override { ZqFxData::ResetForTests(); }
};

TEST_F(ZqFxDataTest, ReadsRecordsClipsSoundsAndGeneralHits) {
    EXPECT_FALSE(ZqFxData::Ready());
    ZqFxData::Publish(ZqFxData::Parse(Sample));
    ASSERT_TRUE(ZqFxData::Ready());
    const SfFx* crab = ZqFxData::Monster(4);
    ASSERT_NE(crab, nullptr);
    EXPECT_EQ(crab->Name, "Crab");
    EXPECT_EQ(crab->Group, "claw");
    // The motion is the first entry of the list per level, here 3 out of 3 and 9.
    EXPECT_EQ(crab->Motion, 3);
    ASSERT_EQ(crab->Effects.size(), 2u);
    EXPECT_EQ(crab->Effects[0].Id, 0x80000021u);
    EXPECT_TRUE(crab->Effects[1].None);
    // 255 stands for a slot the file does not give.
    EXPECT_EQ(crab->Effects[1].Slot, 255);
    ASSERT_EQ(crab->AttackClips.size(), 1u);
    EXPECT_EQ(crab->AttackClips[0].Frames, (std::vector<int>{3, 15}));
    // The file gives only frames here. Frames 3 and 15 become 0.1 and 0.5 seconds, which is 30
    // frames a second.
    EXPECT_NEAR(crab->AttackClips[0].Events[0], 0.1f, 1e-6f);
    EXPECT_NEAR(crab->AttackClips[0].Events[1], 0.5f, 1e-6f);

    // The first number picks the table: 1 for forces, 0 for skills.
    const SfFx* fire = ZqFxData::Sf(1, 4097);
    ASSERT_NE(fire, nullptr);
    // One row of the file holds both a cast and a damage sound. It is split into one record per
    // phase, and each takes over the row's level.
    ASSERT_EQ(fire->Sounds.size(), 2u);
    EXPECT_EQ(fire->Sounds[0].Phase, "cast");
    EXPECT_EQ(fire->Sounds[1].Level, 2);
    EXPECT_TRUE(fire->Sounds[1].Silent);

    ASSERT_NE(ZqFxData::GeneralHit("sword"), nullptr) << "trailing question marks go, letter case aside";
    EXPECT_EQ(ZqFxData::GeneralHit("SWORD")->Id, 0x10u);
    // A weapon without an entry of its own, and likewise an empty name, falls back to the hit of
    // NONE.
    EXPECT_EQ(ZqFxData::GeneralHit("AXE")->Script, "hit/none.json");
    EXPECT_EQ(ZqFxData::GeneralHit("")->Phase, "hit");

    EXPECT_EQ(*ZqFxData::EventFrames("dudodir_combat_attack_none_top_01_00"), (std::vector<int>{9}))
        << "frames win over times";
    // This clip has times but no frames, so the frame lookup finds nothing, while its times are
    // kept in the record.
    EXPECT_FALSE(ZqFxData::EventFrames("TIMED"));
    EXPECT_EQ(ZqFxData::Data()->AttackClips.at("Zivoror_Male")[1].Events, (std::vector<float>{0.25f}));
}

TEST_F(ZqFxDataTest, IdsAndBrokenFiles) {
    EXPECT_EQ(ZqFxData::ParseId("0X1f"), 31u);
    EXPECT_EQ(ZqFxData::ParseId("42"), 42u);
    // The whole text has to be a number. A leading 4 is not enough, and the result is 0 as for an
    // empty text.
    EXPECT_EQ(ZqFxData::ParseId("4x2"), 0u);
    EXPECT_EQ(ZqFxData::ParseId(""), 0u);
    // Broken JSON throws, unlike a bad id, which quietly becomes 0.
    EXPECT_THROW(ZqFxData::Parse("{"), std::exception);
}

TEST_F(ZqFxDataTest, LoadsInTheBackgroundAndPublishesOnlyWhenDone) {
    TempDir folder;
    folder.Write("out/Effect/skill_effects.json", Sample);
    // The load looks for Effect/skill_effects.json below this root, so the sample was written
    // under out.
    GltfCache::SetRoots(folder / "out");
    HeadlessEngine engine;
    ZqFxData::Preload();
    EXPECT_TRUE(Eventually([&] {
        engine.Step();
        return ZqFxData::Ready();
    }));
    EXPECT_NE(ZqFxData::Monster(4), nullptr);
    EXPECT_FALSE(ZqFxData::Error());
}

TEST_F(ZqFxDataTest, AMissingFileLeavesTheDataUnreadyWithAReason) {
    TempDir folder;
    GltfCache::SetRoots(folder / "out");
    HeadlessEngine engine;
    ZqFxData::Preload();
    EXPECT_TRUE(Eventually([&] {
        engine.Step();
        return ZqFxData::Error().has_value();
    }));
    EXPECT_EQ(ZqFxData::Error(), "Effect/skill_effects.json not found");
    EXPECT_FALSE(ZqFxData::Ready());
}

TEST_F(ZqFxDataTest, AResetLetsGoOfALoadStillWaitingSoThatItsFailureCannotReachTheNextLoad) {
    TempDir empty, full;
    full.Write("out/Effect/skill_effects.json", Sample);
    GltfCache::SetRoots(empty / "out");
    // The gate holds the pool back, so the load from the empty folder is still waiting when the
    // reset comes. Opened only after the new roots are set, it lets the abandoned load run
    // alongside the new one.
    PoolGate gate;
    ZqFxData::Preload();
    ZqFxData::ResetForTests();
    GltfCache::SetRoots(full / "out");
    gate.Open();
    ZqFxData::LoadNow();
    EXPECT_TRUE(ZqFxData::Ready()) << "the load starts anew from the folder of now";
    EXPECT_NE(ZqFxData::Monster(4), nullptr);
    EXPECT_FALSE(ZqFxData::Error());
}

TEST_F(ZqFxDataTest, DataHandedInWinsOverALoadUnderWay) {
    TempDir empty;
    GltfCache::SetRoots(empty / "out");
    PoolGate gate;
    ZqFxData::Preload();
    ZqFxData::Publish(ZqFxData::Parse(Sample));
    gate.Open();
    // Waits until the failing load has really ended. Without this the check for no error could
    // pass merely because the load had not run yet.
    ThreadPool::Shared().WaitIdle();
    EXPECT_NE(ZqFxData::Monster(4), nullptr);
    EXPECT_FALSE(ZqFxData::Error()) << "the load's failure came after the data and is dropped";
}

TEST_F(ZqFxDataTest, ALoadForOtherContentStartsOverAndLeavesTheEarlierDataValid) {
    TempDir with, without;
    with.Write("out/Effect/skill_effects.json", Sample);
    GltfCache::SetRoots(with / "out");
    ZqFxData::LoadNow();
    // Kept across the change of content: the earlier store must stay alive as long as such
    // pointers may be read.
    const SfFx* crab = ZqFxData::Monster(4);
    ASSERT_NE(crab, nullptr);

    GltfCache::SetRoots(without / "out");
    ZqFxData::Preload();
    EXPECT_FALSE(ZqFxData::Ready()) << "the data of other content does not hold for this one";
    // Brings the load to its end on the spot, so its result can be checked without stepping an
    // engine.
    ZqFxData::LoadNow();
    EXPECT_EQ(ZqFxData::Error(), "Effect/skill_effects.json not found");
    EXPECT_EQ(crab->Name, "Crab") << "a pointer taken before still reads its record";

    // Going back to the first content clears the error as soon as the new load starts, before it
    // has finished.
    GltfCache::SetRoots(with / "out");
    ZqFxData::Preload();
    EXPECT_FALSE(ZqFxData::Error()) << "a failure belongs to the content that had it";
    ZqFxData::LoadNow();
    EXPECT_NE(ZqFxData::Monster(4), nullptr);
}

// Records with and without visible effects, arranged so that each borrowing rule has a case:
// another table, the same table, equal distance, and records that must not borrow.
constexpr std::string_view Lending = R"({
  "skills": [
    {"index": 50, "attack_type_per_level": [4], "effects": [{"id": "1", "none": true, "script": "x.json"}]},
    {"index": 51, "attack_type_per_level": [], "effects": []},
    {"index": 52, "mastery": "RaceSkill", "attack_type_per_level": [4]},
    {"index": 3, "attack_type_per_level": [1], "effects": [{"id": "3", "script": "s3.json", "tier": 2, "level": 1}],
     "sounds": [{"id": "300"}]},
    {"index": 19, "attack_type_per_level": [1]}],
  "forces": [
    {"index": 19, "element": "fire", "motion_type_per_level": [4],
     "effects": [{"id": "0x13", "script": "f19a.json", "level": 7, "slot": "0x0A", "slot_meaning": "weapon  Blade  "},
                 {"id": "20", "script": "f19b.json", "level": 3}, {"id": "21", "script": "f19c.json"}]},
    {"index": 4, "element": "ice", "motion_type_per_level": [2], "effects": [{"id": "40", "script": "f4.json"}]},
    {"index": 8, "element": "ice", "motion_type_per_level": [2], "effects": [{"id": "80", "script": "f8.json"}]},
    {"index": 6, "element": "ice", "motion_type_per_level": [2]},
    {"index": 10, "element": "ice", "motion_type_per_level": [2]}],
  "general_attack": {"bullets": [{"id": "40", "script": "bullet.json"}]}
})";

TEST_F(ZqFxDataTest, RecordsWithoutAVisibleEffectBorrowFromTheirDonor) {
    const auto store = ZqFxData::Parse(Lending);
    const auto& sf = store->Sf;
    const SfFx& skill50 = sf.at({0, 50});
    // The only effect of skill 50 is marked none, so it needs a donor. Force 19 shares its motion
    // 4, while skill 3, which has effects too, has motion 1.
    ASSERT_EQ(skill50.LentFrom, std::pair(1, 19));
    // The effect f19b.json of level 3 is left behind.
    ASSERT_EQ(skill50.Effects.size(), 3u) << "its own no-effect reference, then force 19's of level 7 or any";
    EXPECT_EQ(skill50.Effects[1].Script, "f19a.json");
    EXPECT_EQ(skill50.Effects[2].Script, "f19c.json");
    EXPECT_EQ(skill50.Effects[1].Level, -1) << "copies across tables lose tier and level";
    // The weapon name is cut out of the slot's meaning, without the leading word and the spaces
    // around it. The same entry gives BLADE its code, 0x0A or 10, checked below.
    EXPECT_EQ(skill50.Effects[1].Weapon, "Blade");
    EXPECT_FALSE(sf.at({0, 51}).LentFrom) << "no motion, no borrowing";
    EXPECT_FALSE(sf.at({0, 52}).LentFrom) << "race skills keep their own look";
    const SfFx& skill19 = sf.at({0, 19});
    ASSERT_EQ(skill19.LentFrom, std::pair(0, 3));
    EXPECT_EQ(skill19.Effects[0].Tier, 2) << "same table: tier and level kept";
    // Skill 19 lists no sounds either, so the donor's sound comes along with the effects.
    ASSERT_EQ(skill19.Sounds.size(), 1u);
    EXPECT_EQ(skill19.Sounds[0].Id, 300u);
    // Force 6 is as near to 4 as to 8, and the higher index wins; force 10 then prefers 4, which is still unused.
    EXPECT_EQ(sf.at({1, 6}).LentFrom, std::pair(1, 8));
    // Being unused outweighs distance: 8 is only 2 away from 10 and 4 is 6 away, but 8 has already
    // lent to force 6.
    EXPECT_EQ(sf.at({1, 10}).LentFrom, std::pair(1, 4));
    // The borrowers are skills 50 and 19 and forces 6 and 10.
    EXPECT_EQ(store->Lent, 4);
    EXPECT_EQ(store->WeaponCodes.at("BLADE"), 10);
    // Force 4 uses id 40 as well, so the later entry replaces f4.json in the lookup by id.
    EXPECT_EQ(store->ById.at(40).Script, "bullet.json") << "the general attack is read last";
    EXPECT_EQ(store->ById.at(0x13).Script, "f19a.json");
}

// Skeleton names match whatever their letter case: the spare clip under a belongs to A, which has
// a clip of its own and so ignores it.
TEST_F(ZqFxDataTest, FallbackClipsFillOnlySkeletonsWithoutClips) {
    const auto store = ZqFxData::Parse(R"({"skills": [{"index": 1,
        "clips": {"A": [{"clip": "own"}], "B": []},
        "clips_fallback": {"a": [{"clip": "spare"}], "B": [7, {"clip": "b1", "mode_or_weapon": 1}, {"clip": "b2"}],
                           "C": [{"clip": "c1"}]}}]})");
    const SfFx& skill = store->Sf.at({0, 1});
    ASSERT_EQ(skill.Clips.at("A").size(), 1u);
    EXPECT_EQ(skill.Clips.at("A")[0].Clip, "own");
    const auto& b = skill.Clips.at("B");
    // An empty list counts as having no clips, so B is filled from the fallback. The bare 7 is not
    // a clip record and is skipped, which leaves two.
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(b[0].Fallback && b[0].Combat);
    // Without mode_or_weapon a fallback clip is not a combat clip.
    EXPECT_FALSE(b[1].Combat);
    EXPECT_EQ(skill.Clips.at("c")[0].Clip, "c1");
}

TEST_F(ZqFxDataTest, LookupsWaitForTheWholeData) {
    EXPECT_FALSE(ZqFxData::ById(40));
    // Before anything is published a lookup gives an empty answer, here 0, instead of failing.
    EXPECT_EQ(ZqFxData::WeaponCode("Blade"), 0);
    ZqFxData::Publish(ZqFxData::Parse(Lending));
    EXPECT_EQ(ZqFxData::WeaponCode("blade"), 10);
    EXPECT_EQ(ZqFxData::ById(20)->Level, 3);
    EXPECT_EQ(ZqFxData::LentCount(), 4);
    // Five skills and five forces; the bullet of the general attack is not counted.
    EXPECT_EQ(ZqFxData::Records(), 10);
}

}  // namespace
}  // namespace zq
