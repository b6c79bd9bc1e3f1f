// The shop of an NPC talked to from farther than the shop stays open: the player walks into its range first, and the
// shop opens where the walk ends, or not at all when it ends short.
#include <cmath>

#include <gtest/gtest.h>

#include "Game/Player/LocalPlayer.h"
#include "Support/App/NpcTalkFixture.h"

namespace zq {
namespace {

constexpr int ShopCode = 1;

struct NpcShopApproach : NpcTalkFixture {
    EntityRef Keeper() { return World().TryGet(ObjKind::Npc, 31); }
    LocalPlayer& Me() { return Logins.Map().Local; }
    float Apart() { return std::hypot(Me().Pos.x - 10, Me().Pos.z - 10); }
    /// Talks to the NPC from `x` units east of him and chooses his shop.
    void ChooseShopFrom(float x) {
        Logins.NewMap({10 + x, 0, 10});
        ASSERT_TRUE(Talk());
        Npc().NpcMenu(Keeper(), ShopCode);
        EXPECT_FALSE(Npc().Talking) << "the choice closes the dialog";
    }
    /// The walk ends `x` units east of the NPC.
    void StopAt(float x) {
        Me().Pos = {10 + x, 0, 10};
        Me().Halt();
        Npc().TickTalkApproach();
    }
};

TEST(NpcShopApproach, AShopChosenBeyondItsRangeOpensWhereTheWalkIntoItEnds) {
    struct Case {
        float From;
        float Stop;
        bool Walks;
        bool Opens;
    };
    for (const Case c : {Case{34.8f, 28, true, true},
                         {34.8f, 30, true, false},
                         {34.8f, 29.5f, true, true},
                         {29.9f, 29.9f, false, true}}) {
        SCOPED_TRACE(testing::Message() << "from " << c.From << " stopped at " << c.Stop);
        NpcShopApproach t;
        t.ChooseShopFrom(c.From);
        EXPECT_EQ(t.Npc().ShopAfterApproach() == t.Keeper(), c.Walks);
        EXPECT_EQ(t.Npc().ShopWatched(), !c.Walks) << "within the range the shop opens at once";
        if (c.Walks) {
            EXPECT_NEAR(std::hypot(t.Me().Goal.x - 10, t.Me().Goal.z - 10), NpcFeature::ApproachDistance, 1e-3f);
            EXPECT_TRUE(t.Me().Moving());
            t.StopAt(c.Stop);
        }
        EXPECT_FALSE(t.Npc().ShopAfterApproach());
        EXPECT_EQ(t.Npc().ShopWatched(), c.Opens) << t.Apart() << " units from him";
        EXPECT_EQ(t.Npc().ShopNpc() == t.Keeper(), c.Opens);
    }
}

TEST(NpcShopApproach, APressOnTheGroundOnTheWayForgetsTheShop) {
    NpcShopApproach t;
    t.ChooseShopFrom(34.8f);
    ASSERT_TRUE(t.Npc().ShopAfterApproach());
    t.Logins.App.GroundPressed.Emit();
    t.StopAt(20);
    EXPECT_FALSE(t.Npc().ShopWatched());
}

}  // namespace
}  // namespace zq
