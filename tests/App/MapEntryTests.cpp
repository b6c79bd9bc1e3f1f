#include <gtest/gtest.h>

#include "App/Play/AvatarObstacles.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

/// Map entries of one login, made without a controller or a world view, with a monster to walk around.
class MapEntryTest : public ::testing::Test {
protected:
    MapEntryTest() { _login.NewMap(); }

    EntityRef Appear(ObjKind kind, uint32_t serial, float x, float z) {
        WorldModel& model = _login.Login().Model;
        model.OnAppear({.Kind = kind, .Index = 3, .Serial = serial, .X = x, .Z = z, .Arriving = true});
        return model.TryGet(kind, serial);
    }
    void Tick() { _login.App.Frame.Run(TickRank::Obstacles, TickRank::Obstacles); }
    AvatarObstacles& Obstacles() { return _login.MapFeature<AvatarObstacles>(); }
    /// The server refuses a step taken just outside the monster's circle and puts the avatar well away from it.
    void Refuse(uint8_t code) {
        _login.Map().Local.Pos = {60, 0, 0};
        _login.Login().Model.SelfCorrection.Emit(code, glm::vec3(80, 0, 0));
    }

    MemoryLog _log;
    LoginFixture _login{_log};
};

TEST_F(MapEntryTest, ARefusalWidensTheCircleItNamesUntilTheLearnedRadiusExpires) {
    ASSERT_TRUE(Appear(ObjKind::Monster, 91, 50, 0));
    Tick();
    ASSERT_EQ(Obstacles().Set.Items.size(), 1u);
    EXPECT_EQ(_login.Map().Local.Obstacles, &Obstacles().Set);
    const float plain = Obstacles().Set.Items[0].R;

    Refuse(3);
    EXPECT_EQ(Obstacles().LearnedCount(), 0u) << "only a refusal for an object in the way teaches a radius";
    Refuse(11);
    EXPECT_EQ(Obstacles().LearnedCount(), 1u);
    EXPECT_EQ(_login.LearnedRadii, 1);
    EXPECT_TRUE(_log.Has("blocks wider on the server")) << _log.Text();
    Tick();
    EXPECT_GT(Obstacles().Set.Items[0].R, plain);

    _login.App.Clock.Real += static_cast<float>(AvatarObstacles::LearnedSeconds) + 1;
    Tick();
    EXPECT_EQ(Obstacles().LearnedCount(), 0u);
    EXPECT_FLOAT_EQ(Obstacles().Set.Items[0].R, plain);
}

TEST_F(MapEntryTest, ANewEntryLearnsAfreshAndTheOldOneFallsSilent) {
    ASSERT_TRUE(Appear(ObjKind::Monster, 91, 50, 0));
    Tick();
    Refuse(11);
    ASSERT_EQ(Obstacles().LearnedCount(), 1u);
    const AvatarObstacles* old = &Obstacles();

    _login.NewMap();
    EXPECT_NE(&Obstacles(), old);
    EXPECT_EQ(Obstacles().LearnedCount(), 0u);
    EXPECT_TRUE(Obstacles().Set.Items.empty()) << "nothing is built before the entry's first tick";
    Tick();
    ASSERT_EQ(Obstacles().Set.Items.size(), 1u);
    // Only the current entry hears the refusals of its login; the run keeps the count of all of them.
    Refuse(11);
    EXPECT_EQ(Obstacles().LearnedCount(), 1u);
    EXPECT_EQ(_login.LearnedRadii, 2);
}

TEST_F(MapEntryTest, AMerchantStandsWhereTheServerOfItsLoginPutsIt) {
    const EntityRef merchant = Appear(ObjKind::Npc, 21, 10, 10);
    ASSERT_TRUE(merchant);
    merchant->StoreIndex = 4;
    _login.Login().MerchantPositions[4] = glm::vec3(30, 0, 40);
    Tick();
    EXPECT_FLOAT_EQ(merchant->Pos.x, 30);
    EXPECT_FLOAT_EQ(merchant->Pos.z, 40);

    _login.NewLogin();
    _login.NewMap();
    const EntityRef other = Appear(ObjKind::Npc, 21, 10, 10);
    ASSERT_TRUE(other);
    other->StoreIndex = 4;
    Tick();
    EXPECT_FLOAT_EQ(other->Pos.x, 10) << "the positions of another server's merchants stay with its login";
}

}  // namespace
}  // namespace zq
