// Players of the sample game shoot at another with a bow, a launcher and a rifle: the arrow's mesh flies from the bow
// to the target's body and sticks there, the launcher's shell flies there and bursts, the rifle flashes at its muzzle
// and hits at once; the hit of a flight waits for it. With ZQ_TEST_SHOTS set to a folder, the frames are kept there
// to be looked at.
#include <filesystem>

#include <gtest/gtest.h>

#include "Base/Clock.h"
#include "Game/Combat/ZqAttackLoop.h"
#include "Game/Tables/ZqStep3Data.h"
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
// The sample game's weapons by their index in the weapon table.
constexpr uint16_t Bow = 6;
constexpr uint16_t Rifle = 7;
constexpr uint16_t Launcher = 8;
// The launcher's shells, by their index in the ammunition table.
constexpr uint8_t Shells = 2;

/// Pixels that two pictures of the same moment differ in.
int Differing(const Image& a, const Image& b) {
    int count = 0;
    for (size_t i = 0; i < a.Pixels.size() && i < b.Pixels.size(); ++i) {
        const Color32 p = a.Pixels[i], q = b.Pixels[i];
        count += std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 30;
    }
    return count;
}

/// A shooter holding a weapon and a bare-handed target 60 units away, looked at from the side, between the two.
struct RangedLook : testing::Test {
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(SampleGameFolder() / "ZqData" / "maps.json")) << "build sample_game first";
        // The effect data of an earlier test's content would stand in for the sample game's.
        ZqFxData::ResetForTests();
        ZqFxData::ForgetFiles();
        view = std::make_unique<ZqWorldView>(engine.GetScene(), SampleGameFolder() / "Assets" / "out");
        view->Bind(&world, nullptr);
        ZqFxData::LoadNow();
        ASSERT_TRUE(ZqFxData::Ready());
    }
    void TearDown() override {
        view.reset();
        ZqFxData::ResetForTests();
        ZqFxData::ForgetFiles();
    }

    CharacterView* Arrive(uint32_t serial, Vec3 at, uint16_t weapon) {
        auto player = std::make_shared<WorldEntity>();
        player->Serial = serial;
        player->Name = "Player" + std::to_string(serial);
        player->Pos = at;
        player->Parts = std::array<uint16_t, 8>{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, weapon, 0xFFFF};
        player->StateFlag = 2;
        world.Added.Emit(player);
        entities.push_back(player);
        CharacterView* body = view->ViewOf(player.get());
        EXPECT_TRUE(Eventually([&] {
            engine.Step();
            return body && body->HasModel();
        }));
        return body;
    }
    /// Places both and the camera; the shooter's weapon must be of the ranged kind given.
    void Stage(uint16_t weapon, RangedKind kind) {
        shooter = Arrive(1, Home, weapon);
        target = Arrive(2, Home + Vec3(60, 0, 0), 0xFFFF);
        ASSERT_TRUE(shooter && shooter->Rig() && target);
        ASSERT_EQ(ZqRanged::KindOf(shooter->Rig()->Weapon), kind) << shooter->Rig()->Weapon;
        // The shot goes by the model's kind word, the reach and the ammunition by the item's weapon type: they agree.
        const ItemDef* def = ZqStep3Data::ItemOf(ServerItemTable::Weapon, weapon);
        ASSERT_TRUE(def);
        EXPECT_EQ(def->WeaponType == ZqAttackLoop::LauncherType, kind == RangedKind::Launcher) << def->WeaponType;
        EXPECT_TRUE(ZqAttackLoop::RangedClass(def->WeaponType) || kind == RangedKind::Launcher) << def->WeaponType;
        EXPECT_TRUE(ZqRanged::NeedsAmmo(def->WeaponType)) << def->WeaponType;
        const NodeHandle between = view->WorldRoot->CreateChild("between");
        between->SetPosition((shooter->GetNode().Position() + target->GetNode().Position()) * 0.5f);
        ThirdPersonCamera& camera = *view->CamRig();
        camera.Target = between;
        camera.Mode = -1;
        camera.SetPitch(8);
        camera.SetYaw(0);
        camera.SetDistance(7);
        camera.SetHeightOffset(1.1f);
        engine.Frames(3);
    }
    /// How many effects of a script play now, wherever their object hangs.
    static int Playing(std::string_view script) {
        int count = 0;
        ZqFx::Root->Visit([&](Node& node) { count += node.Name == "FX " + std::string(script); });
        return count;
    }
    /// Shows that a node draws, by a picture with it and one without it, kept as `name`.
    void ExpectDrawn(const NodeHandle& node, const std::string& name) {
        const Image with = engine.Shot(name);
        node->SetActive(false);
        const Image without = engine.Shot();
        node->SetActive(true);
        EXPECT_GT(Differing(with, without), 40) << name;
    }

    GameData data{{"--data", SampleGameFolder().string()}};
    OffscreenEngine engine{{480, 270}};
    GameClock clock;
    WorldModel world{clock};
    std::unique_ptr<ZqWorldView> view;
    std::vector<std::shared_ptr<WorldEntity>> entities;
    CharacterView* shooter = nullptr;
    CharacterView* target = nullptr;
    int hits = 0;
};

TEST_F(RangedLook, ABowShotFliesItsArrowToTheTargetAndHitsOnArrival) {
    Stage(Bow, RangedKind::Arrow);
    const Task<FxTemplatePtr> mesh = ZqFx::Template("mesh/fx/arrow.glb", "mesh/fx/arrow.json");
    ASSERT_TRUE(Eventually([&] {
        if (mesh.IsPending()) engine.Step();
        return !mesh.IsPending();
    }));
    ASSERT_TRUE(mesh.Result()) << "the sample game has an arrow";

    const auto shot = view->Shots.RangedHits(shooter, target, AttackResult{.Bullet = 0}, [&](int) { ++hits; });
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
        ExpectDrawn(drawn, "fx_arrow_" + std::to_string(frame));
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
}

TEST_F(RangedLook, ALaunchersShellFliesToTheTargetAndBurstsThere) {
    Stage(Launcher, RangedKind::Launcher);
    const auto shot = view->Shots.RangedHits(shooter, target, AttackResult{.Bullet = Shells}, [&](int) { ++hits; });
    ASSERT_TRUE(shot) << "a launcher's attack is shown as a shot";
    (*shot)(0);
    EXPECT_EQ(Playing("muzzle_flash"), 1);
    const NodeHandle node = view->WorldRoot->FindChild("ZQ rocket");
    ASSERT_TRUE(node);
    const Handle<ZqHomingFlight> rocket = node->Get<ZqHomingFlight>();
    ASSERT_TRUE(rocket);
    ASSERT_TRUE(rocket->Carried) << "the shell's script rides on the flight";
    EXPECT_EQ(hits, 0) << "the hit waits for the shell";

    const Vec3 start = rocket->Pos;
    for (int frame = 0; frame < 9 && !rocket->Done(); frame += 3) {
        ExpectDrawn(rocket->CarriedNode, "fx_shell_" + std::to_string(frame));
        engine.Frames(3);
    }
    EXPECT_GT(glm::distance(rocket->Pos, start), 20.0f) << "it has flown towards the target";
    ASSERT_TRUE(Eventually([&] {
        engine.Step();
        return hits > 0;
    }));
    EXPECT_EQ(hits, 1);
    EXPECT_EQ(Playing("shell_ground"), 1);
    EXPECT_EQ(Playing("shell_body"), 1);
    engine.Frames(2);
    engine.Shot("fx_shell_burst");
}

TEST_F(RangedLook, ARifleFlashesAtItsMuzzleAndHitsAtOnce) {
    Stage(Rifle, RangedKind::Gun);
    const Image before = engine.Shot();
    const auto shot = view->Shots.RangedHits(shooter, target, AttackResult{.Bullet = 1}, [&](int) { ++hits; });
    ASSERT_TRUE(shot) << "a rifle's attack is shown as a shot";
    (*shot)(0);
    EXPECT_EQ(hits, 1) << "a gun's hit does not wait";
    EXPECT_EQ(Playing("muzzle_flash") + Playing("hit_spark"), 2) << "both muzzle effects";
    engine.Frames(1);
    EXPECT_GT(Differing(engine.Shot("fx_rifle_flash"), before), 40) << "the flash shows";
}

}  // namespace
}  // namespace zq
