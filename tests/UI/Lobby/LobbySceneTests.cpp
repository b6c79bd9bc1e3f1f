/*
 * Checks how the lobby scene turns character slots into models, first through its static functions
 * and then through live scenes. The static ones map a race code, a packed shape and eight
 * equipment numbers to part numbers, a key and a look. The live ones get a null world view, or are
 * left while a map still loads, and must then leave nothing behind in the world.
 */
#include <gtest/gtest.h>

#include "Engine/Render/Graphics.h"
#include "Support/Engine/TestEngine.h"
#include "Support/SampleGame.h"
#include "Support/Waiting.h"
#include "UI/Lobby/LobbyScene.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

// The fixed name is what the expected slot key relies on; fields not set here, such as the level,
// keep their defaults.
CharacterSlot Listed(uint8_t raceSex, uint32_t shape, std::array<int16_t, 8> equip) {
    CharacterSlot character;
    character.Name = "Erin";
    character.RaceSex = raceSex;
    character.BaseShape = shape;
    character.Equip = equip;
    return character;
}

TEST(LobbyScene, ASlotWearsItsEquipmentAndItsOwnLooksWhereNothingIsWorn) {
    // Nibbles from the lowest: 3, 4, 0, 1, 1 (body parts), then hair 1 and face 2.
    const uint32_t shape = 0x211043;
    const CharacterSlot bare = Listed(3, shape, {-1, -1, -1, -1, -1, -1, -1, -1});
    // A body part is the race code times 16 plus its nibble: 3 * 16 + 3 = 51, then 52 and 48. The
    // last three places have no looks to fall back on and stay Empty.
    EXPECT_EQ(LobbyScene::PartsOf(bare), (CharacterFactory::Parts{51, 52, 48, 49, 49, CharacterFactory::Empty,
                                                                  CharacterFactory::Empty, CharacterFactory::Empty}));
    // Here -1 means nothing worn, while 0 is an item: it replaces 48 in the third place just as
    // 700 replaces 51 in the first.
    const CharacterSlot dressed = Listed(3, shape, {700, -1, 0, -1, -1, 812, -1, -1});
    EXPECT_EQ(LobbyScene::PartsOf(dressed),
              (CharacterFactory::Parts{700, 52, 0, 49, 49, 812, CharacterFactory::Empty, CharacterFactory::Empty}));
    EXPECT_EQ(LobbyScene::FaceOf(3, shape), 3 * 16 + 2);
    EXPECT_EQ(CharacterFactory::ShapeHair(3, shape), 3 * 16 + 1);
}

TEST(LobbyScene, TheSlotKeyChangesWithEveryThingThatChangesTheModel) {
    const CharacterSlot base = Listed(0, 0x12, {-1, -1, -1, -1, -1, -1, -1, -1});
    const std::string key = LobbyScene::SlotKey(base);
    EXPECT_EQ(key, "Erin|0|18|-1,-1,-1,-1,-1,-1,-1,-1");
    CharacterSlot renamed = base, raced = base, reshaped = base, reequipped = base, levelled = base;
    renamed.Name = "Nova";
    raced.RaceSex = 1;
    reshaped.BaseShape = 0x13;
    reequipped.Equip[7] = 5;
    // The level is no part of the key, so gaining one must not make a model count as outdated.
    levelled.Level = 9;
    for (const CharacterSlot* changed : {&renamed, &raced, &reshaped, &reequipped})
        EXPECT_NE(LobbyScene::SlotKey(*changed), key);
    EXPECT_EQ(LobbyScene::SlotKey(levelled), key);
}

TEST(LobbyScene, ThePreviewWearsItsLooksWithoutHairAtTheRaceScale) {
    const LobbyScene::Look small = LobbyScene::PreviewLook(4, 0x210000, 2);
    EXPECT_FLOAT_EQ(small.Scale, 1.3f);
    EXPECT_EQ(small.Hair, -1);
    EXPECT_EQ(small.Face, 4 * 16 + 2);
    EXPECT_EQ(small.Parts[0], 64);
    EXPECT_EQ(small.Parts[5], CharacterFactory::Empty);
    EXPECT_FLOAT_EQ(LobbyScene::PreviewLook(1, 0, 0).Scale, 1.7f);
}

TEST(LobbyScene, WithoutAWorldViewNothingIsBuiltOrDriven) {
    LobbyScene scene;
    scene.EnsureScene(nullptr, 0, "c_ex01");
    EXPECT_FALSE(scene.Loading());
    EXPECT_FALSE(scene.Ready());
    const CharacterSlot character = Listed(0, 0, {-1, -1, -1, -1, -1, -1, -1, -1});
    scene.UpdateModels(nullptr, {&character, nullptr, nullptr});
    EXPECT_FALSE(scene.SlotModel(0));
    EXPECT_FALSE(scene.SlotModel(3));
    scene.UpdatePreview(nullptr, "0|0|0", LobbyScene::PreviewLook(0, 0, 0), 0);
    EXPECT_FALSE(scene.PreviewHolder());
    EXPECT_FALSE(scene.ApplyCamera(nullptr, true, LobbyTracks::Pose{}));
    scene.SetCameraOverride(glm::vec3{1, 2, 3}, {0, 0, 0}, 40);
    EXPECT_TRUE(scene.HasOverride());
    scene.SetCameraOverride(std::nullopt, {0, 0, 0}, 40);
    EXPECT_FALSE(scene.HasOverride());
}

TEST(LobbyScene, ALoadThatEndsAfterTheSceneWasLeftLeavesTheWorldAlone) {
    HeadlessEngine engine;
    ZqWorldView world(engine.GetScene(), SampleGameFolder() / "Assets" / "out");
    FogSettings& fog = engine.GetGraphics().Lighting.Fog;
    // Fog starts switched on, so that a lobby load which still touched it would show.
    fog.Enabled = true;
    LobbyScene scene;
    scene.EnsureScene(&world, 0, "c_ex01");
    ASSERT_TRUE(scene.Loading());
    // Entering the world leaves the scene while its map still loads; the world's fog is the world's.
    scene.LeaveScene(&world);
    EXPECT_TRUE(fog.Enabled);
    // The scene has been left and no longer reports the load, so the map's own status line tells
    // when it ended.
    ASSERT_TRUE(Eventually([&] {
        RunTaskFrames(1);
        return world.Map.Status.find(" chunks, ") != std::string::npos;  // the line of a finished load
    }));
    // Extra frames let late follow-ups of the load run before the checks that nothing happened.
    RunTaskFrames(3);
    engine.Frames(3);
    EXPECT_TRUE(fog.Enabled);
    EXPECT_FALSE(scene.Ready());
    EXPECT_FALSE(scene.Loading());
    EXPECT_FALSE(world.WorldRoot->FindChild("Lobby characters"));
}

}  // namespace
}  // namespace zq
