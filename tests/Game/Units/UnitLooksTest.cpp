/*
 * Checks how a unit's look is worked out from units.json: its skeleton, model path, clip names and
 * attack frames. ZqUnitData also packs a weapon's skeleton, part and clip into a mesh id, and
 * ZqUnitFx packs that id into effect ids. A mesh id of 0 stands for no weapon and gives the hit
 * effect 0.
 */
#include <gtest/gtest.h>

#include "Game/Units/ZqUnitData.h"
#include "Game/Units/ZqUnitFx.h"
#include "Support/Game/GameData.h"

namespace zq {
namespace {

TEST(UnitLooks, DeriveModelsSkeletonsAndMeshIds) {
    const GameData data;
    data.Write("units.json", R"({
        "parts": [{"skeleton": ["CATAPULT"]}, {"skeleton": [""], "glb": ["", "Unit/u1.glb"]}, {"skeleton": ["GOLIATH"]},
                  {"skeleton": ["CATAPULT", "CATAPULT", "goliath"], "clip": [7, 255, 7]},
                  {"skeleton": ["CATAPULT"], "clip": [7]}, {}],
        "events": [{"c": "Shot_A", "f": [1]}, {"c": "shot_a", "f": [4, 9]}, {"c": "Empty", "f": []}]})");
    // 0x10407 is made of 1 for CATAPULT, 4 for Arms (its index 3 plus one) and clip 7. A clip of
    // 255 means no weapon and gives 0.
    EXPECT_EQ(ZqUnitData::WeaponMeshId(UnitPart::Arms, 0), 0x10407u);
    EXPECT_EQ(ZqUnitData::WeaponMeshId(UnitPart::Shoulder, 0), 0x10507u);
    EXPECT_EQ(ZqUnitData::WeaponMeshId(UnitPart::Arms, 1), 0u);
    EXPECT_EQ(ZqUnitData::WeaponMeshId(UnitPart::Arms, 2), 0u);  // names compare with their case
    EXPECT_EQ(ZqUnitData::WeaponMeshId(UnitPart::Lower, 0), 0u);
    EXPECT_EQ(ZqUnitData::WeaponMeshId(UnitPart::Arms, 255), 0u);

    // The third part decides first, so GOLIATH wins over CATAPULT. With that part missing, another
    // part names the skeleton.
    EXPECT_EQ(ZqUnitData::Skeleton(UnitPartBytes{0, 0, 0, 0, 0, 0}), "GOLIATH");
    EXPECT_EQ(ZqUnitData::Skeleton(UnitPartBytes{0, 0, 255, 255, 0, 0}), "CATAPULT");
    EXPECT_EQ(ZqUnitData::Skeleton(UnitPartBytes{255, 255, 255, 255, 255, 255}), std::nullopt);
    // Having no part set differs from six zero bytes, which name the first part of each kind.
    EXPECT_EQ(ZqUnitData::Skeleton({}), std::nullopt);
    EXPECT_EQ(ZqUnitData::SkeletonGlb("GOLIATH"), "Character/Unit/_skeletons/GOLIATH.glb");
    EXPECT_EQ(ZqUnitData::SkeletonGlb(""), std::nullopt);
    EXPECT_EQ(ZqUnitData::PartGlb(UnitPart::Upper, 1), "Unit/u1.glb");
    EXPECT_EQ(ZqUnitData::PartGlb(UnitPart::Upper, 0), std::nullopt);

    ASSERT_NE(ZqUnitData::AttackEvents("SHOT_A"), nullptr);
    // Event names ignore case, so the later shot_a replaces Shot_A.
    EXPECT_EQ(*ZqUnitData::AttackEvents("SHOT_A"), (std::vector<int32_t>{4, 9}));
    EXPECT_EQ(ZqUnitData::AttackEvents("Empty"), nullptr);
    EXPECT_EQ(ZqUnitData::AttackEvents(""), nullptr);
}

TEST(UnitLooks, NameClips) {
    EXPECT_EQ(ZqUnitData::Clip("GOLIATH", true, "ATTACK", false, 2, "A"), "GOLIATH_COMBAT_ATTACK_ARMS_02_A");
    // A negative number becomes 00, and one of three digits isn't cut.
    EXPECT_EQ(ZqUnitData::Clip("GOLIATH", false, "RUN", true, -1, "B"), "GOLIATH_PEACE_RUN_SHOULDER_00_B");
    EXPECT_EQ(ZqUnitData::Clip("X", true, "M", false, 123, "T"), "X_COMBAT_M_ARMS_123_T");
}

TEST(UnitFx, PackWeaponAndSpecialIds) {
    // The result is 0x6210407E: the digit 6, then the 2, the mesh id in 20 bits and 14 for this
    // kind of effect.
    const uint32_t fire = ZqUnitFx::Fire(0x10407, 2);
    EXPECT_EQ(fire >> 28, 6u);
    EXPECT_EQ(fire >> 24 & 0xF, 2u);
    EXPECT_EQ(fire >> 4 & 0xFFFFF, 0x10407u);
    EXPECT_EQ(fire & 0xF, 14u);
    // The second argument keeps only four bits, so 18 counts as 2.
    EXPECT_EQ(ZqUnitFx::Hit(0x10407, 18), (fire & ~0xFu) | 5);
    EXPECT_EQ(ZqUnitFx::Fire2(0x10407, 2) & 0xF, 15u);
    EXPECT_EQ(ZqUnitFx::Attack(0x10407, 2), fire & ~0xFu);
    EXPECT_EQ(ZqUnitFx::Hit(0, 1), 0u);
    EXPECT_EQ(ZqUnitFx::Special(1, ZqUnitFx::Riding), 0x6F100007u);
    // The low four bits of -1 are F.
    EXPECT_EQ(ZqUnitFx::Special(-1, ZqUnitFx::GetOff), 0x6FF00008u);
}

TEST(UnitFx, ReadVariantsAndMuzzles) {
    struct Case {
        std::string_view Clip;
        int Variant;
    };
    // The number after the underscore wraps at 16, so 19 gives 3. A tail that isn't a number gives
    // 0.
    for (const Case& c : {Case{"GOLIATH_COMBAT_ATTACK_ARMS_00_3", 3}, Case{"A_19", 3}, Case{"NOUNDERSCORE", 0},
                          Case{"A_B", 0}, Case{"", 0}, Case{"A_", 0}}) {
        EXPECT_EQ(ZqUnitFx::Variant(c.Clip), c.Variant) << c.Clip;
    }
    using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;
    EXPECT_EQ(ZqUnitFx::FirePairs(0), (Pairs{{"fire3", "fire4"}, {"fire1", "fire2"}}));
    EXPECT_EQ(ZqUnitFx::FirePairs(-3), (Pairs{{"fire3", "fire4"}}));
    EXPECT_EQ(ZqUnitFx::FirePairs(2), (Pairs{{"fire1", "fire2"}}));
    EXPECT_TRUE(ZqUnitFx::FirePairs(3).empty());
    EXPECT_EQ(ZqUnitFx::FrameOf("CATAPULT"), 1);
    EXPECT_EQ(ZqUnitFx::FrameOf("catapult"), -1);
}

}  // namespace
}  // namespace zq
