/*
 * Sends holy stones and keepers through their appear, state and destroyed messages and records
 * which crystal effects the world view puts on their models. A message changes the entity in the
 * world model; RefreshHolyLook then turns that state into an effect, which reaches the
 * FxPort::ApplyEff hook and lands in _applied. Message and refresh are separate calls, so a test
 * makes both before it reads the list.
 */
#include <gtest/gtest.h>

#include "Game/World/WorldModel.h"
#include "Support/Engine/TestEngine.h"
#include "Support/Game/GameData.h"
#include "Support/TempDir.h"
#include "Support/View/ModelFiles.h"
#include "View/Characters/CharacterView.h"
#include "View/World/FxPort.h"
#include "View/World/ZqHolyObjects.h"
#include "View/World/ZqWorldView.h"

namespace zq {
namespace {

TEST(ZqHolyObjects, LooksFollowOperationAndChip) {
    using namespace ZqHolyObjects;
    // The arguments are the current look, operated and chip. Operated without a chip hands back
    // the current look, so the result can't be worked out from the two flags alone.
    EXPECT_EQ(Look(LookOff, true, true), LookOn);
    EXPECT_EQ(Look(LookOn, false, true), LookChip);
    EXPECT_EQ(Look(LookOn, false, false), LookOff);
    EXPECT_EQ(Look(LookChip, true, false), LookChip) << "operated without a chip keeps its look";
    EXPECT_EQ(EffOf(LookOn), "eff/chef/eff/crystal/crystalon.json");
    EXPECT_EQ(EffOf(LookChip), "eff/chef/eff/crystal/crystalchip.json");
    // A number outside the named looks falls back to the off file.
    EXPECT_EQ(EffOf(7), "eff/chef/eff/crystal/crystaloff.json");
}

class ZqHolyLooksTest : public testing::Test {
protected:
    ZqHolyLooksTest() {
        _data.Write("monsters.json",
                    R"({"monsters": [{"index": 0, "name": "Stone", "glb": "Character/Monster/stone.glb"}]})");
        _content.Write("out/Character/Monster/stone.glb", ModelFileWriter::Box(8, 10, "stone"));
        // The hook is global and holds this fixture, so the destructor clears it before the
        // members it writes to are gone.
        FxPort::ApplyEff = [this](NodeHandle model, const std::string& file) {
            _applied.emplace_back(model->Name, file);
            return true;
        };
        _view.Bind(&_world, nullptr);
    }
    ~ZqHolyLooksTest() override { FxPort::ApplyEff = nullptr; }

    // Runs frames one at a time until the model has come. The view may be null, which is why
    // callers assert on the result.
    CharacterView* Loaded(const EntityRef& entity) {
        CharacterView* view = _view.ViewOf(entity.get());
        EXPECT_TRUE(Eventually([&] {
            _engine.Frames(1);
            return view && view->HasModel();
        }));
        return view;
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> files;
        for (const auto& [model, file] : _applied)
            files.push_back(file.substr(file.rfind('/') + 1));
        return files;
    }

    // Order matters here: _view is built from the scene and the content path and _world from the
    // clock, so those have to be declared first.
    GameData _data;
    TempDir _content;
    HeadlessEngine _engine;
    ZqWorldView _view{_engine.GetScene(), _content / "out"};
    GameClock _clock;
    WorldModel _world{_clock};
    std::vector<std::pair<std::string, std::string>> _applied;
};

TEST_F(ZqHolyLooksTest, AStoneShowsItsLookWhenItsModelArrivesThenOncePerChange) {
    const EntityRef stone = ZqHolyObjects::Appear(
        &_world,
        {.Kind = CombatKind::HolyStone, .Serial = 40, .X = 50, .Z = 50, .MasterRace = 1, .Oper = 1, .Chip = 1});
    ASSERT_TRUE(stone);
    EXPECT_EQ(stone->WireKind, WorldEntity::HolyStoneWire);
    EXPECT_EQ(stone->RaceSex, 2);
    // A model that loads at once has its look already; otherwise nothing is applied before it comes.
    const CharacterView* early = _view.ViewOf(stone.get());
    ASSERT_TRUE(early);
    _view.RefreshHolyLook(stone);
    EXPECT_EQ(_applied.size(), early->HasModel() ? 1u : 0u);

    ASSERT_TRUE(Loaded(stone));
    // No refresh runs between the model's arrival and this check, so loading must apply the look
    // itself.
    EXPECT_EQ(Files(), (std::vector<std::string>{"crystalon.json"}));
    _view.RefreshHolyLook(stone);
    EXPECT_EQ(_applied.size(), 1u) << "the same look is not applied again";

    // The last two arguments are operation and chip. 1 and 0 is the case that keeps the current
    // look, here crystalon.
    ASSERT_EQ(ZqHolyObjects::State(&_world, 40, 1, 0), stone);
    _view.RefreshHolyLook(stone);
    EXPECT_EQ(_applied.size(), 1u) << "an operated stone without a chip keeps its look";
    EXPECT_EQ(stone->HpRate, 0);

    ZqHolyObjects::State(&_world, 40, 0, 0);
    _view.RefreshHolyLook(stone);
    ZqHolyObjects::State(&_world, 40, 0, 0);
    _view.RefreshHolyLook(stone);
    EXPECT_EQ(Files(), (std::vector<std::string>{"crystalon.json", "crystaloff.json"}));

    // Any chip value other than zero counts: 0 and 5000 give crystalchip, and destroying the stone
    // then brings crystaloff back.
    ZqHolyObjects::State(&_world, 40, 0, 5000);
    _view.RefreshHolyLook(stone);
    ASSERT_EQ(ZqHolyObjects::Destroyed(&_world, 40), stone);
    _view.RefreshHolyLook(stone);
    EXPECT_EQ(Files(),
              (std::vector<std::string>{"crystalon.json", "crystaloff.json", "crystalchip.json", "crystaloff.json"}));
    EXPECT_FALSE(ZqHolyObjects::State(&_world, 41, 1, 1)) << "no such stone";
    EXPECT_FALSE(ZqHolyObjects::State(nullptr, 40, 1, 1));
}

TEST_F(ZqHolyLooksTest, AKeeperFacesTheOtherWayAndNeverGetsALook) {
    const EntityRef keeper = ZqHolyObjects::Appear(
        &_world, {.Kind = CombatKind::HolyKeeper, .Serial = 41, .X = 60, .Z = 50, .MasterRace = 255, .Chip = 1});
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->WireKind, WorldEntity::HolyKeeperWire);
    EXPECT_FLOAT_EQ(keeper->Yaw, 180);
    ASSERT_TRUE(Loaded(keeper));
    _view.RefreshHolyLook(keeper);
    EXPECT_TRUE(_applied.empty());
    EXPECT_FALSE(ZqHolyObjects::State(&_world, 41, 1, 1)) << "state messages are for stones";
    // The serial is the same, but a lookup by monster kind must not find a holy object.
    EXPECT_FALSE(_world.TryGet(ObjKind::Monster, 41)) << "found by its holy key only";
}

}  // namespace
}  // namespace zq
