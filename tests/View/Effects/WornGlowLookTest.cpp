// A player of the sample game whose weapon is upgraded to the top: the world view puts glow rays and sparkles on
// its blade.
// With ZQ_TEST_SHOTS set to a folder, the picture is kept there to be looked at.
#include <filesystem>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "View/Assets/Modern/ZqMaterialLayers.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqGlowMarks.h"
#include "View/Effects/ZqGlowRays.h"
#include "View/Effects/ZqItemGlow.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr Vec3 Home{-4440, 395, 5260};

// Follows one player from the world model's event to the glow on the weapon in the hand, then
// holsters the weapon and expects the rays to go.
TEST(WornGlowLook, APlayersTopLevelWeaponShowsItsRaysInTheWorld) {
    ASSERT_TRUE(std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) << "build sample_game first";
    GameData data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine engine{{480, 270}};
    auto view = std::make_unique<ZqWorldView>(engine.GetScene(), SampleGameFolder() / "Assets" / "out");
    GameClock clock;
    WorldModel world{clock};
    // The view has to be bound before the player is announced, because the body is created in
    // answer to that event.
    view->Bind(&world, nullptr);

    auto player = std::make_shared<WorldEntity>();
    player->Serial = 1;
    player->Name = "Glowing";
    player->Pos = Home;
    // Slot 6 holds the weapon and 0xFFFF marks an empty slot. The levels below use the same slot
    // order, so the 8 belongs to the weapon.
    player->Parts = std::array<uint16_t, 8>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF};
    player->PartLevels = std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 8, 0};
    // In combat, so that the weapon is drawn and not holstered.
    player->StateFlag = 2;
    world.Added.Emit(player);
    CharacterView* body = view->ViewOf(player.get());
    ASSERT_TRUE(body);
    // The body exists at once but its model arrives over later frames, so the engine has to be
    // stepped until it is there.
    ASSERT_TRUE(Eventually([&] {
        engine.Step();
        return body->HasModel();
    }));
    engine.Frames(3);
    const Handle<ZqGlowRays> rays = body->Model()->GetInChildren<ZqGlowRays>(Search::All);
    ASSERT_TRUE(rays);
    EXPECT_EQ(rays->Count, 10);
    const NodeHandle sparkles = body->Model()->Find("glow particle0");
    ASSERT_TRUE(sparkles && sparkles->Get<ZqGlowParticles>());
    EXPECT_EQ(sparkles->Parent()->Name, "effect1") << "the weapon's own effect node hosts them, in the hand";

    ThirdPersonCamera& camera = *view->CamRig();
    camera.Target = NodeHandle(&body->GetNode());
    camera.Mode = -1;
    camera.SetPitch(5);
    camera.SetYaw(-60);
    camera.SetDistance(3);
    camera.SetHeightOffset(0.9f);
    engine.Frames(3);
    engine.Shot("fx_worn_glow");
    EXPECT_TRUE(rays->Shown());
    // No event goes out for this. The flag changes on the shared entity itself, and the view picks
    // it up during the next frames.
    player->StateFlag = 0;
    engine.Frames(3);
    EXPECT_FALSE(rays->Shown()) << "a holstered weapon's rays go with it";
    // The view was declared before the world and would outlive it at the end of the scope, so it
    // is dropped here while the world it is bound to still exists.
    view.reset();
}

/// How many pixels of a picture are brighter than a level.
int Lit(const Image& shot, int level) {
    // The level is compared with the whole-number mean of the three channels and must be exceeded:
    // a sum of 362 gives 120 and does not count at level 120, while 363 gives 121 and does.
    int count = 0;
    for (const Color32 pixel : shot.Pixels)
        count += (pixel.R + pixel.G + pixel.B) / 3 > level ? 1 : 0;
    return count;
}

// Two players wear the same items and differ only in their upgrade levels, so a glow found on one
// and not on the other comes from the levels.
TEST(WornGlowLook, UpgradedArmourShimmersOverTheBodyPartsThatWearIt) {
    ASSERT_TRUE(std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) << "build sample_game first";
    GameData data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine engine{{480, 270}};
    auto view = std::make_unique<ZqWorldView>(engine.GetScene(), SampleGameFolder() / "Assets" / "out");
    GameClock clock;
    WorldModel world{clock};
    view->Bind(&world, nullptr);
    // Announces a player and waits for the model. It returns the entity along with the body, since
    // the camera later finds the view through the entity. A failed wait is only an EXPECT because
    // a function that returns a value cannot use ASSERT.
    const auto arrive = [&](uint32_t serial, Vec3 at, std::array<uint8_t, 8> levels) {
        auto player = std::make_shared<WorldEntity>();
        player->Serial = serial;
        player->Name = "Armoured" + std::to_string(serial);
        player->Pos = at;
        // Slots 0 to 3 and the weapon are filled; slot 4, the helmet, stays empty and is checked
        // for that below.
        player->Parts = std::array<uint16_t, 8>{1, 1, 1, 1, 0xFFFF, 0xFFFF, 1, 0xFFFF};
        player->PartLevels = levels;
        player->StateFlag = 2;
        world.Added.Emit(player);
        CharacterView* body = view->ViewOf(player.get());
        EXPECT_TRUE(Eventually([&] {
            engine.Step();
            return body->HasModel();
        }));
        return std::pair(player, body);
    };
    const auto [plain, dull] = arrive(1, Home + Vec3(-6, 0, 0), {0, 0, 0, 0, 0, 0, 0, 0});
    // The levels differ from slot to slot: 8 on the upper body, 5 on the lower body, 2 on the
    // gloves and 8 on the weapon.
    const auto [upgraded, shining] = arrive(2, Home + Vec3(6, 0, 0), {8, 5, 2, 2, 0, 0, 8, 0});
    engine.Frames(3);

    // The body parts were dressed onto the skeleton: only their layers still know which part they are.
    std::array<int, 5> glowing{};
    for (const Handle<ZqMatLayer>& layer : shining->Model()->GetAllInChildren<ZqMatLayer>(Search::All)) {
        // Passes over layers without a glow and those outside the five body parts. The range check
        // also keeps the part a valid index into the five counters.
        if (layer->Part < 0 || layer->Part > 4 || !layer->Glow) continue;
        ++glowing[size_t(layer->Part)];
        ASSERT_TRUE(layer->R);
        // The glow has to be the last material of its renderer, after the armour's own.
        EXPECT_TRUE(ZqMaterialLayers::IsLayer(layer->R->Materials.back())) << layer->R->GetNode().Name;
    }
    EXPECT_GT(glowing[0], 0) << "upper body";
    EXPECT_GT(glowing[1], 0) << "lower body";
    EXPECT_GT(glowing[2], 0) << "gloves";
    EXPECT_EQ(glowing[4], 0) << "no helmet worn";
    const Handle<ZqPbrSwitch> look = shining->Model()->Get<ZqPbrSwitch>();
    ASSERT_TRUE(look);
    EXPECT_GT(look->Glow().B, look->Glow().G) << "the violet of the top tier tints the whole character";
    for (const Handle<ZqMatLayer>& layer : dull->Model()->GetAllInChildren<ZqMatLayer>(Search::All))
        EXPECT_FALSE(layer->Glow) << "level 0 shows nothing";

    // Aimed at the plain player, with the upgraded one standing 12 units to the side.
    ThirdPersonCamera& camera = *view->CamRig();
    camera.Target = NodeHandle(&view->ViewOf(plain.get())->GetNode());
    camera.Mode = -1;
    camera.SetPitch(5);
    camera.SetYaw(180);
    camera.SetDistance(6);
    camera.SetHeightOffset(0.9f);
    engine.Frames(3);
    const Image both = engine.Shot("fx_armour_glow");
    // The same scene without the layers: what they add is the glow.
    for (const Handle<ZqMatLayer>& layer : shining->Model()->GetAllInChildren<ZqMatLayer>(Search::All))
        ZqItemGlow::ClearLayer(*layer->R);
    // A single frame shows the cleared layers while the poses hardly move on, so the two pictures
    // differ mainly by the glow.
    engine.Frames(1);
    const Image without = engine.Shot("fx_armour_glow_off");
    // The margin of 200 pixels keeps small differences between the two frames from passing as a
    // shimmer.
    EXPECT_GT(Lit(both, 120), Lit(without, 120) + 200) << "the shimmer brightens the upgraded armour";
    view.reset();
}

}  // namespace
}  // namespace zq
