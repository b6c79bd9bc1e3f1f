/*
 * Checks how the factory picks animation clips, scales and weapon numbers for animus and unit
 * models. The animus test writes a small table and a model with named clips to disk, then builds
 * models and reads the finished rig. The unit test skips loading and gives a hand-made rig to the
 * static selection, calling it again after changing a weapon number.
 */
#include <gtest/gtest.h>

#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "Support/View/RigModel.h"
#include "View/Assets/GltfCache.h"
#include "View/Characters/CharacterFactory.h"

namespace zq {
namespace {

TEST(CharacterUnits, AnAnimusTakesItsLevelsScaleWithinBoundsAndItsClips) {
    GameData data;
    // Has to be written before the factory builds anything. The data object is not handed to the
    // factory, yet the name and scales below come from this table.
    data.Write("animus.json", R"({"grade_levels": [10, 20], "kinds": [
        {"kind": 0, "name": "Paimon", "models": ["Character/Animus/paimon.glb", "", ""],
         "levels": [{"lv": 1, "exp": 1, "scale": 2}, {"lv": 2, "exp": 2, "scale": 5}, {"lv": 3, "exp": 3, "scale": 0.1}]}]})");
    TempDir content;
    content.Write("out/Character/Animus/paimon.glb",
                  ModelFileWriter::Clips({"PAI_PEACE_IDLE_01", "PAI_WALK_01", "PAI_ATTACK_1", "PAI_ATTACK_2"}, 1));
    HeadlessEngine engine;
    GltfCache cache(content / "out");
    CharacterFactory factory(cache);
    const NodeHandle parent = engine.GetScene().Create("view");
    // Scale 2 is used as written. The 5 of level 2 and the 0.1 of level 3 are out of bounds and
    // give 1, so they are not clamped to the nearest limit.
    const std::pair<int, float> levels[] = {{1, 2}, {2, 1}, {3, 1}};
    for (const auto& [level, scale] : levels) {
        const NodeHandle model = engine.Finish(factory.CreateAnimus(0, level, parent));
        ASSERT_TRUE(model) << level;
        EXPECT_EQ(model->Name, "Paimon");
        EXPECT_FLOAT_EQ(model->LocalScale().x, scale) << "level " << level;
        const CharacterRig& rig = *model->Get<CharacterRig>();
        EXPECT_EQ(rig.Stand, "PAI_PEACE_IDLE_01");
        // The model has no combat stand and no run clip, so the peaceful stand and the walk take
        // their places.
        EXPECT_EQ(rig.CombatStand, rig.Stand);
        EXPECT_EQ(rig.Run, "PAI_WALK_01");
        EXPECT_EQ(rig.Attacks, (std::vector<std::string>{"PAI_ATTACK_1", "PAI_ATTACK_2"}));
    }
    EXPECT_FALSE(engine.Finish(factory.CreateAnimus(4, 1, parent))) << "no such kind";
}

TEST(CharacterUnits, AUnitChoosesTheClipsOfItsWeaponAndItsReadyPoseWhenParked) {
    Scene scene;
    const std::string s = "GOLIATH";
    RigModel model(scene, {{s + "_PEACE_STAND_ARMS_00_01_00", 1},
                           {s + "_COMBAT_STAND_ARMS_00_01_00", 1},
                           {s + "_PEACE_READY_ARMS_00_01_00", 1},
                           {s + "_COMBAT_ATTACK_ARMS_00_03_00", 1},
                           {s + "_COMBAT_ATTACK_ARMS_00_03_02", 1},
                           {s + "_COMBAT_ATTACK_SHOULDER_02_01_00", 1}});
    CharacterRig& rig = *model.Rig;
    rig.UnitSkel = s;
    // -1 stands for no weapon in that place.
    rig.UnitArmsNo = -1;
    rig.UnitShoulderNo = -1;
    CharacterFactory::SelectUnitWeapon(rig, true);
    EXPECT_FALSE(rig.UnitShoulder) << "no shoulder weapon, so the arms";
    EXPECT_EQ(rig.Stand, s + "_PEACE_STAND_ARMS_00_01_00") << "arms number -1 reads as 00";
    // Attack variants are collected by their last number, and a gap does not end the search: 00
    // and 02 are found although there is no 01.
    EXPECT_EQ(rig.Attacks,
              (std::vector<std::string>{s + "_COMBAT_ATTACK_ARMS_00_03_00", s + "_COMBAT_ATTACK_ARMS_00_03_02"}));
    EXPECT_EQ(rig.UnitReady, s + "_PEACE_READY_ARMS_00_01_00");
    EXPECT_TRUE(rig.RandomAttack);

    rig.UnitShoulderNo = 2;
    CharacterFactory::SelectUnitWeapon(rig, true);
    EXPECT_TRUE(rig.UnitShoulder);
    // Number 2 becomes 02 in the clip name. With both weapons present the shoulder wins, and the
    // arms attacks are dropped from the list and not merely added to.
    EXPECT_EQ(rig.Attacks, std::vector<std::string>{s + "_COMBAT_ATTACK_SHOULDER_02_01_00"});
    EXPECT_EQ(rig.Stand, s + "_PEACE_STAND_ARMS_00_01_00") << "falls back to the arms number";

    const uint8_t parts[] = {255, 255, 255, 255, 255, 255};
    // 255 marks an empty slot and gives -1, the same as a list too short to hold slot 3.
    EXPECT_EQ(CharacterFactory::UnitClipNo(parts, 3), -1);
    EXPECT_EQ(CharacterFactory::UnitClipNo({}, 3), -1);
}

}  // namespace
}  // namespace zq
