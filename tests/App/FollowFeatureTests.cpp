/*
 * Checks how one character follows another player, first as pure decisions and then in a running
 * map. FollowDecide and FollowAim work on positions and times passed in, so their cases need no
 * world. The fixture's tests start following through the menu command or the feature, change the
 * world, and call TickFollow by hand, because the feature notices changes only on a tick. The
 * followed player stands 35 units away, which makes the first walk end 5 units from the start.
 */
#include <gtest/gtest.h>

#include "App/Features/FollowFeature.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/World/WorldModel.h"
#include "Support/App/LoginFixture.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

using Act = FollowFeature::FollowAct;

/// The decision, case by case, with the own character at the origin.
TEST(FollowDecide, OrdersThirtyShortOfTheAimAndWaitsWhileCloseOrOnTheSameAim) {
    // GoalX is compared only where an order is expected. A SinceOrder of 1e9 stands for a
    // character that has not been given one yet.
    struct Case {
        std::string_view Name;
        bool Walking, Ordered;
        float SinceOrder;
        // The aim is the point to walk towards, the target is where the followed player really
        // stands. The last two cases set them apart to show that a near aim ends the walk even
        // with the player 50 units off.
        glm::vec3 LastAim, Aim, Target;
        Act Expected;
        float GoalX = 0;
    };
    // The points lie on the X axis, so a goal is simply the aim less 30: 35 gives 5 and 70 gives
    // 40.
    const glm::vec3 at35{35, 0, 0}, at38{38, 0, 0}, at50{50, 0, 0}, at25{25, 0, 0}, at70{70, 0, 0}, at55{55, 0, 0};
    // The limits differ by state, which keeps the walker from starting and stopping on the spot.
    // At 35 a first order is given, but after an order 38 is still near enough to wait. With an
    // unmoved aim a standing character is sent again only after a second and from beyond 60 units,
    // so 70 orders and 55 does not. While walking, an aim shifted by 10 units still counts as the
    // same.
    const Case cases[] = {
        {"a standing player 35 away", false, false, 1e9f, {}, at35, at35, Act::Order, 5},
        {"arrived, within 40 after an order", false, true, 5, at35, at38, at38, Act::None},
        {"walking on the same aim", true, true, 0.5f, at50, at50 + glm::vec3(10, 0, 0), at50, Act::None},
        {"walking, now within 30", true, true, 0.5f, at50, at25, at25, Act::Stop},
        {"standing, same aim, too soon", false, true, 0.5f, at70, at70, at70, Act::None},
        {"standing, same aim, after a second", false, true, 1.2f, at70, at70, at70, Act::Order, 40},
        {"standing, same aim, under 60 away", false, true, 1.2f, at55, at55, at55, Act::None},
        {"walking, a new aim too soon", true, true, 0.1f, at35, at70, at70, Act::None},
        {"an aim within 31 while its player is far, standing", false, false, 1e9f, {}, {20, 0, 0}, at50, Act::None},
        {"an aim within 31 while its player is far, walking", true, false, 1e9f, {}, {20, 0, 0}, at50, Act::Stop},
    };
    for (const Case& c : cases) {
        glm::vec3 goal{-1, -1, -1};
        EXPECT_EQ(FollowFeature::FollowDecide({}, c.Walking, c.Ordered, c.SinceOrder, c.LastAim, c.Aim, c.Target, goal),
                  c.Expected)
            << c.Name;
        if (c.Expected == Act::Order) EXPECT_NEAR(goal.x, c.GoalX, 1e-4) << c.Name;
    }
}

TEST(FollowAim, AimsAheadWhileTheFollowedWalksAwayAndAtItWhenItTurnsBack) {
    const glm::vec3 self{0, 0, 0}, pos{40, 0, 0};
    // The walk from (40, 0, 0) to (100, 0, 10) bends about 9 degrees from the line between the
    // two, so its destination is the aim.
    EXPECT_EQ(FollowFeature::FollowAim(self, pos, {100, 0, 10}, true), glm::vec3(100, 0, 10));
    // Here the walk goes along Z only, 90 degrees off that line.
    EXPECT_EQ(FollowFeature::FollowAim(self, pos, {40, 0, 60}, true), pos) << "a turn of more than 45 degrees";
    EXPECT_EQ(FollowFeature::FollowAim(self, pos, {100, 0, 10}, false), pos) << "standing";
    // With both at one point there is no direction to compare, and the position itself must come
    // back.
    EXPECT_EQ(FollowFeature::FollowAim(pos, pos, {100, 0, 10}, true), pos) << "on top of it";
}

/// Following in a map entry: Ivo stands 35 units away.
class FollowFeatureTest : public ::testing::Test {
protected:
    FollowFeatureTest() {
        _login.NewMap();
        _login.Login().Model.OnAppear({.Kind = ObjKind::Player, .Index = 4, .Serial = 77, .X = 35});
    }
    FollowFeature& Follow() { return _login.Feature<FollowFeature>(); }
    LocalPlayer& Local() { return _login.Map().Local; }
    // Looked up anew on each call, so it turns empty once the player has been removed.
    EntityRef Ivo() { return _login.Login().Model.TryGet(ObjKind::Player, 77); }

    MemoryLog _log;
    LoginFixture _login{_log};
};

TEST_F(FollowFeatureTest, ChoosingAPlayerWalksToThirtyShortAndAClickElsewhereEndsIt) {
    ASSERT_TRUE(_login.App.Commands.Run(Command::CharMenuFollow, 77));
    EXPECT_TRUE(Follow().Following());
    EXPECT_EQ(_login.Login().Combat.Target, Ivo()) << "the followed player is the target";
    // The first order goes out with the command itself, before any tick.
    EXPECT_EQ(Follow().FollowOrders, 1);
    EXPECT_NEAR(Local().Goal.x, 5, 0.01f);
    EXPECT_NEAR(Local().Goal.z, 0, 0.01f);

    _login.App.Clock.Real = 1;
    Follow().TickFollow();
    EXPECT_EQ(Follow().FollowOrders, 1) << "the aim has not moved";

    // The player clicks elsewhere: following ends and that walk goes on.
    Local().MoveTo({-50, 0, 0});
    // Read back after the move, so the check holds for whatever goal the walk really took.
    const glm::vec3 clicked = Local().Goal;
    Follow().TickFollow();
    EXPECT_FALSE(Follow().Following());
    EXPECT_EQ(Local().Goal, clicked);
}

TEST_F(FollowFeatureTest, FollowingEndsWhenTheFollowedLeavesSightOrDiesOrTheOwnCharacterDies) {
    const auto leave = [&] { _login.Login().Model.OnRemove({.Kind = ObjKind::Player, .Index = 4, .Serial = 77}); };
    const auto dies = [&] { Ivo()->Dead = true; };
    const auto ownDeath = [&] { _login.Login().Combat.Dead = true; };
    // The three lambdas have different types, so each is wrapped to fit one list.
    for (const auto& end :
         {std::function<void()>(leave), std::function<void()>(dies), std::function<void()>(ownDeath)}) {
        // Each round first undoes the one before. The player has to be brought back before its
        // Dead flag is touched, since after leaving sight the lookup is empty.
        _login.Login().Combat.Dead = false;
        if (!Ivo()) _login.Login().Model.OnAppear({.Kind = ObjKind::Player, .Index = 4, .Serial = 77, .X = 35});
        Ivo()->Dead = false;
        Follow().CharMenuFollow(Ivo());
        ASSERT_TRUE(Follow().Following());
        end();
        Follow().TickFollow();
        EXPECT_FALSE(Follow().Following());
    }
    _login.App.Commands.Run(Command::CharMenuFollow, 99);
    EXPECT_FALSE(Follow().Following()) << "nobody of that serial in sight";
}

}  // namespace
}  // namespace zq
