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
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqGlowMarks.h"
#include "View/Effects/ZqGlowRays.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr Vec3 Home{-4440, 395, 5260};

TEST(WornGlowLook, APlayersTopLevelWeaponShowsItsRaysInTheWorld) {
    ASSERT_TRUE(std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) << "build sample_game first";
    GameData data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine engine{{480, 270}};
    auto view = std::make_unique<ZqWorldView>(engine.GetScene(), SampleGameFolder() / "Assets" / "out");
    GameClock clock;
    WorldModel world{clock};
    view->Bind(&world, nullptr);

    auto player = std::make_shared<WorldEntity>();
    player->Serial = 1;
    player->Name = "Glowing";
    player->Pos = Home;
    player->Parts = std::array<uint16_t, 8>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 1, 0xFFFF};
    player->PartLevels = std::array<uint8_t, 8>{0, 0, 0, 0, 0, 0, 8, 0};
    // In combat, so that the weapon is drawn and not holstered.
    player->StateFlag = 2;
    world.Added.Emit(player);
    CharacterView* body = view->ViewOf(player.get());
    ASSERT_TRUE(body);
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
    player->StateFlag = 0;
    engine.Frames(3);
    EXPECT_FALSE(rays->Shown()) << "a holstered weapon's rays go with it";
    view.reset();
}

}  // namespace
}  // namespace zq
