#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/TempDir.h"
#include "View/Assets/GltfCache.h"
#include "View/Effects/ZqFxData.h"

namespace zq {
namespace {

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
    EXPECT_EQ(crab->Motion, 3);
    ASSERT_EQ(crab->Effects.size(), 2u);
    EXPECT_EQ(crab->Effects[0].Id, 0x80000021u);
    EXPECT_TRUE(crab->Effects[1].None);
    EXPECT_EQ(crab->Effects[1].Slot, 255);
    ASSERT_EQ(crab->AttackClips.size(), 1u);
    EXPECT_EQ(crab->AttackClips[0].Frames, (std::vector<int>{3, 15}));
    EXPECT_NEAR(crab->AttackClips[0].Events[0], 0.1f, 1e-6f);
    EXPECT_NEAR(crab->AttackClips[0].Events[1], 0.5f, 1e-6f);

    const SfFx* fire = ZqFxData::Sf(1, 4097);
    ASSERT_NE(fire, nullptr);
    ASSERT_EQ(fire->Sounds.size(), 2u);
    EXPECT_EQ(fire->Sounds[0].Phase, "cast");
    EXPECT_EQ(fire->Sounds[1].Level, 2);
    EXPECT_TRUE(fire->Sounds[1].Silent);

    ASSERT_NE(ZqFxData::GeneralHit("sword"), nullptr) << "trailing question marks go, letter case aside";
    EXPECT_EQ(ZqFxData::GeneralHit("SWORD")->Id, 0x10u);
    EXPECT_EQ(ZqFxData::GeneralHit("AXE")->Script, "hit/none.json");
    EXPECT_EQ(ZqFxData::GeneralHit("")->Phase, "hit");

    EXPECT_EQ(*ZqFxData::EventFrames("dudodir_combat_attack_none_top_01_00"), (std::vector<int>{9}))
        << "frames win over times";
    EXPECT_FALSE(ZqFxData::EventFrames("TIMED"));
    EXPECT_EQ(ZqFxData::Data()->AttackClips.at("Zivoror_Male")[1].Events, (std::vector<float>{0.25f}));
}

TEST_F(ZqFxDataTest, IdsAndBrokenFiles) {
    EXPECT_EQ(ZqFxData::ParseId("0X1f"), 31u);
    EXPECT_EQ(ZqFxData::ParseId("42"), 42u);
    EXPECT_EQ(ZqFxData::ParseId("4x2"), 0u);
    EXPECT_EQ(ZqFxData::ParseId(""), 0u);
    EXPECT_THROW(ZqFxData::Parse("{"), std::exception);
}

TEST_F(ZqFxDataTest, LoadsInTheBackgroundAndPublishesOnlyWhenDone) {
    TempDir folder;
    folder.Write("out/Effect/skill_effects.json", Sample);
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

}  // namespace
}  // namespace zq
