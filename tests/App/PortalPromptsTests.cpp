// A walk to a point clicked on the ground stops where the portal's question opens, so that the question stays up for
// the player to answer; a walk by keys goes on as the player steers it.
#include <gtest/gtest.h>

#include "App/Core/AppContext.h"
#include "App/Features/PortalPrompts.h"
#include "Game/Navigation/ZqPathFinder.h"
#include "Game/Navigation/ZqWalls.h"
#include "Game/Player/LocalPlayer.h"
#include "Support/App/LoginFixture.h"
#include "Support/Game/MapFiles.h"
#include "Support/LogCapture.h"

namespace zq {
namespace {

/// A login in the world standing in a gate (a box of 20 round the origin), with a long fence to the north, so that a
/// walk north needs a path search, which the tests keep spread over frames.
class PortalHalt : public ::testing::Test {
protected:
    PortalHalt() {
        _login.NewLogin().Session.State = SessionState::InWorld;
        _login.NewMap();
        Prompts().Portals = {ZqPortal{.Index = 0,
                                      .Code = "QUAY_GATE",
                                      .LinkMap = "dock",
                                      .HasBox = true,
                                      .Aabb = true,
                                      .Min = {-10, -10, -10},
                                      .Max = {10, 10, 10}}};
        Me().Walls = &_walls;
        // Outside the gate at first, so that stepping in asks the question.
        Me().Pos = {0, 0, -40};
        Prompts().TickPortals();
        ZqPathFinder::FrameBudgetMs = -1;
    }
    ~PortalHalt() override { ZqPathFinder::FrameBudgetMs = _frameBudget; }

    PortalPrompts& Prompts() { return _login.MapFeature<PortalPrompts>(); }
    LocalPlayer& Me() { return _login.Map().Local; }
    /// The avatar has come into the gate on its way north, with its next path search under way.
    void PlanningInTheGate() {
        Me().Pos = {0, 0, 0};
        Me().MoveTo({0, 0, 400});
        ASSERT_TRUE(Me().Planning()) << Me().LastPlan;
        ASSERT_FALSE(Me().Moving());
    }

    const float _frameBudget = ZqPathFinder::FrameBudgetMs;
    const ZqWalls _walls = ZqWalls::FromSegments(Fence({{-300, 150}, {300, 150}}));
    MemoryLog _log;
    LoginFixture _login{_log};
};

TEST_F(PortalHalt, AClickWalkThatIsPlanningItsNextLegStopsWhereTheQuestionOpens) {
    _login.App.GroundPressed.Emit();
    PlanningInTheGate();
    const int dropped = Me().PlansDropped;
    Prompts().TickPortals();
    ASSERT_EQ(Prompts().Prompts, 1);
    EXPECT_FALSE(Me().Planning()) << "the pending search is dropped";
    EXPECT_EQ(Me().PlansDropped, dropped + 1);

    // Once the searches may end, nothing carries her on out of the gate: the question stays.
    ZqPathFinder::FrameBudgetMs = _frameBudget;
    for (int frame = 0; frame < 200; ++frame) {
        Me().Tick(0.05f);
        Prompts().TickPortals();
    }
    EXPECT_FALSE(Me().Moving()) << Me().LastPlan;
    EXPECT_EQ(Me().Pos, glm::vec3(0, 0, 0));
    EXPECT_FALSE(Prompts().Prompt.empty());
}

TEST_F(PortalHalt, AWalkNotStartedByAClickOnTheGroundKeepsItsSearch) {
    PlanningInTheGate();
    Prompts().TickPortals();
    ASSERT_EQ(Prompts().Prompts, 1);
    EXPECT_TRUE(Me().Planning());
}

}  // namespace
}  // namespace zq
