// A player of the sample game shoots its bow at another: the arrow's mesh flies from the bow to the target's body and
// sticks there, and the hit waits for it. With ZQ_TEST_SHOTS set to a folder, the frames are kept there to be looked
// at.
#include <filesystem>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/SampleGame.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqFlights.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

constexpr Vec3 Home{-4440, 395, 5260};
constexpr uint16_t Bow = 6;

/// Pixels that two pictures of the same moment differ in.
int Differing(const Image& a, const Image& b) {
    int count = 0;
    for (size_t i = 0; i < a.Pixels.size() && i < b.Pixels.size(); ++i) {
        const Color32 p = a.Pixels[i], q = b.Pixels[i];
        count += std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 30;
    }
    return count;
}

TEST(ArrowLook, ABowShotFliesItsArrowToTheTargetAndHitsOnArrival) {
    ASSERT_TRUE(std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) << "build sample_game first";
    // The effect data of an earlier test's content would stand in for the sample game's.
    ZqFxData::ResetForTests();
    ZqFxData::ForgetFiles();
    GameData data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine engine{{480, 270}};
    auto view = std::make_unique<ZqWorldView>(engine.GetScene(), SampleGameFolder() / "Assets" / "out");
    GameClock clock;
    WorldModel world{clock};
    view->Bind(&world, nullptr);
    const auto arrive = [&](uint32_t serial, Vec3 at, uint16_t weapon) {
        auto player = std::make_shared<WorldEntity>();
        player->Serial = serial;
        player->Name = "Player" + std::to_string(serial);
        player->Pos = at;
        player->Parts = std::array<uint16_t, 8>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, weapon, 0xFFFF};
        player->StateFlag = 2;
        world.Added.Emit(player);
        CharacterView* body = view->ViewOf(player.get());
        EXPECT_TRUE(Eventually([&] {
            engine.Step();
            return body && body->HasModel();
        }));
        return std::pair(player, body);
    };
    const auto [archerEntity, archer] = arrive(1, Home, Bow);
    const auto [targetEntity, target] = arrive(2, Home + Vec3(60, 0, 0), 0xFFFF);
    ASSERT_TRUE(archer && archer->Rig() && target);
    EXPECT_EQ(ZqRanged::KindOf(archer->Rig()->Weapon), RangedKind::Arrow) << archer->Rig()->Weapon;

    ZqFxData::LoadNow();
    ASSERT_TRUE(ZqFxData::Ready());
    const Task<FxTemplatePtr> mesh = ZqFx::Template("mesh/fx/arrow.glb", "mesh/fx/arrow.json");
    ASSERT_TRUE(Eventually([&] {
        if (mesh.IsPending()) engine.Step();
        return !mesh.IsPending();
    }));
    ASSERT_TRUE(mesh.Result()) << "the sample game has an arrow";

    // Looked at from the side, between the two.
    const NodeHandle between = view->WorldRoot->CreateChild("between");
    between->SetPosition((archer->GetNode().Position() + target->GetNode().Position()) * 0.5f);
    ThirdPersonCamera& camera = *view->CamRig();
    camera.Target = between;
    camera.Mode = -1;
    camera.SetPitch(8);
    camera.SetYaw(0);
    camera.SetDistance(7);
    camera.SetHeightOffset(1.1f);
    engine.Frames(3);

    int hits = 0;
    const auto shot = view->Shots.RangedHits(archer, target, AttackResult{.Bullet = 0}, [&](int) { ++hits; });
    ASSERT_TRUE(shot) << "a bow's attack is shown as a shot";
    (*shot)(0);
    const NodeHandle node = view->WorldRoot->FindChild("ZQ arrow");
    ASSERT_TRUE(node);
    const Handle<ZqArrowFlight> arrow = node->Get<ZqArrowFlight>();
    ASSERT_TRUE(arrow);
    const NodeHandle drawn = node->FindChild("arrow mesh");
    ASSERT_TRUE(drawn) << "the bullet's script gives the arrow its mesh";
    EXPECT_EQ(hits, 0) << "the hit waits for the arrow";

    const Vec3 start = arrow->Pos;
    for (int frame = 0; frame < 12 && arrow->State == ZqArrowFlight::Flying; frame += 4) {
        const Image with = engine.Shot("fx_arrow_" + std::to_string(frame));
        drawn->SetActive(false);
        const Image without = engine.Shot();
        drawn->SetActive(true);
        EXPECT_GT(Differing(with, without), 40) << "the arrow shows at frame " << frame;
        engine.Frames(4);
    }
    EXPECT_GT(glm::distance(arrow->Pos, start), 30.0f) << "it has flown towards the target";
    ASSERT_TRUE(Eventually([&] {
        engine.Step();
        return arrow->State != ZqArrowFlight::Flying;
    }));
    EXPECT_EQ(arrow->State, int(ZqArrowFlight::InTarget));
    EXPECT_EQ(hits, 1);
    engine.Frames(2);
    engine.Shot("fx_arrow_stuck");
    view.reset();
    ZqFxData::ResetForTests();
    ZqFxData::ForgetFiles();
}

}  // namespace
}  // namespace zq
