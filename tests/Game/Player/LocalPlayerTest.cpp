/*
 * Checks how the player's avatar moves: walking to a goal round walls and obstacles, keys and
 * leaps, server corrections, speed, and the rules that refuse a move. LocalPlayer plans and steps
 * in Tick, and reports to the server through ZqMover, whose frames the fixture stores. Game state
 * reaches it through pointers and hooks such as Walls, Locked, Restriction and Sp, which the tests
 * swap while it runs. Time comes from a manual clock, so waits and send rates are exact. The last
 * tests cover the plain rule helpers for jumps, key repeat and ground height.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "Game/Navigation/ZqCoords.h"
#include "Game/Navigation/ZqObstacles.h"
#include "Game/Player/LocalPlayer.h"
#include "Support/Game/GameData.h"
#include "Support/Game/MapFiles.h"

namespace zq {
namespace {

/// A local player on a session clock that the test turns, with the moves that its mover sent written down.
class Player : public testing::Test {
protected:
    // The player is built from mover and session, and members are built in the order they are
    // declared, so both must stay declared above it.
    explicit Player(glm::vec3 start = {0, 0, 0}) : player(mover, session.AsClock(), start, 0) {}

    /// Runs frames of 50 ms, noting where the avatar was after each and when moves went out.
    void Run(int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            // The clock and the Tick argument must describe the same 50 ms; otherwise the distance
            // walked and the send times would drift apart.
            session.Advance(50);
            // Taken inside the loop, so a jump made by the test between two runs, such as a server
            // correction, is not noted as a step.
            const glm::vec3 before = player.Pos;
            const int moves = mover.MovesSent;
            player.Tick(0.05f);
            steps.push_back({before, player.Pos});
            // Several moves within one frame leave one entry, so times are known to the frame.
            if (mover.MovesSent != moves) moveTimes.push_back(session.NowMs());
        }
    }

    /// Whether the avatar ever stepped through a wall.
    bool EveryStepFree(const ZqWalls& walls) const {
        return std::ranges::none_of(steps, [&](const auto& step) {
            // Steps of 0.01 or less are not traced. Walls are one-sided, so each step is traced in
            // the direction it was walked.
            return ZqCoords::DistXZ(step.first, step.second) > 0.01f && walls.Trace(step.first, step.second).Blocked;
        });
    }

    // With fewer than two sends noted this is true, so a test that relies on it should also check
    // that moves went out.
    bool MovesWithinRate() const {
        for (size_t i = 1; i < moveTimes.size(); ++i) {
            if (moveTimes[i] - moveTimes[i - 1] < ZqMover::MinIntervalMs) return false;
        }
        return true;
    }

    GameData data;
    ManualClock session{1000000};
    std::vector<Bytes> frames;
    ZqMover mover{7, [this](Bytes frame) {
                      // Keeps the frame and reports it as sent.
                      frames.push_back(std::move(frame));
                      return true;
                  }};
    LocalPlayer player;
    std::vector<std::pair<glm::vec3, glm::vec3>> steps;
    std::vector<int64_t> moveTimes;
};

/// A new avatar stands at its entry point facing the scene's 180 degrees, with its goal there too, so that what reads
/// the goal before the first move (the approach rule, the tours) sees where the avatar is and not the map's origin.
TEST(PlayerAtEntry, StandsAtItsEntryPointWithItsGoalThere) {
    ManualClock session{1000};
    ZqMover mover{7, [](Bytes) { return true; }};
    const glm::vec3 start{120, 5, -40};
    const LocalPlayer player(mover, session.AsClock(), start, 2);
    EXPECT_EQ(player.Pos, start);
    EXPECT_EQ(player.Goal, start);
    EXPECT_EQ(player.Target(), start);
    EXPECT_EQ(player.Yaw, 180);
    EXPECT_FALSE(player.Moving());
}

TEST_F(Player, WalksRoundAUShapedWallReadFromAWallFile) {
    // The avatar stands inside a U open to the south; the goal lies north of it.
    const ZqWalls walls = ZqWalls::Parse(WallFileOf(Fence({{-60, -80}, {-60, 50}, {60, 50}, {60, -80}})));
    // Without walls the rest would pass on a straight walk and prove nothing.
    ASSERT_GT(walls.Count(), 0);
    player.Walls = &walls;
    const glm::vec3 goal(0, 0, 150);
    player.MoveTo(goal);
    // 400 frames are 20 seconds of walking.
    Run(400);
    EXPECT_LT(ZqCoords::DistXZ(player.Pos, goal), 1.5f) << player.LastPlan << " / " << player.StopReason();
    EXPECT_FALSE(player.Moving());
    EXPECT_TRUE(EveryStepFree(walls));
    EXPECT_GT(player.PathsFound + player.StraightMoves, 0);
    EXPECT_TRUE(MovesWithinRate());
}

TEST_F(Player, ALongWalkPastWallsAndObstaclesKeepsTheRateLimits) {
    // The first fence can be passed nearby only above z = 60 and the second only below z = -60, so
    // the walk has to swing from one side to the other, with the obstacle in between.
    std::vector<ZqWalls::Segment> segments = Fence({{100, -200}, {100, 60}});
    std::ranges::copy(Fence({{300, -60}, {300, 200}}), std::back_inserter(segments));
    const ZqWalls walls = ZqWalls::FromSegments(segments);
    ZqObstacles obstacles;
    obstacles.Add({200, 0, 0}, 10, 6, 1, 0);
    player.Walls = &walls;
    player.Obstacles = &obstacles;
    const glm::vec3 goal(500, 0, 0);
    player.MoveTo(goal);
    Run(1200);
    EXPECT_LT(ZqCoords::DistXZ(player.Pos, goal), 1.5f) << player.LastPlan << " / " << player.StopReason();
    EXPECT_TRUE(EveryStepFree(walls));
    EXPECT_TRUE(MovesWithinRate());
    EXPECT_GT(player.Legs + player.PartialLegs, 0);
    EXPECT_GT(moveTimes.size(), 3u);
    // Besides moves, the mover must have sent reports of the real position on the way.
    EXPECT_GT(mover.RealPosSent, 0);
}

TEST_F(Player, ALockThatComesDuringALegEndsTheWalkAtTheLegsEnd) {
    // Walls far to the side make the planner search, so that a long walk goes in legs of 200.
    const ZqWalls walls = ZqWalls::FromSegments(Fence({{-50, 300}, {50, 300}}));
    player.Walls = &walls;
    player.MoveTo({600, 0, 0});
    Run(2);
    ASSERT_TRUE(player.Moving()) << player.LastPlan;
    // A siege kit or a unit locks the avatar while it walks its first leg.
    bool locked = true;
    // The hook reads the local flag by reference, so clearing the flag further down unlocks the
    // avatar without setting a new hook.
    player.Locked = [&locked] { return locked; };
    Run(400);
    EXPECT_EQ(player.Legs, 0) << "no next leg";
    EXPECT_FALSE(player.Moving());
    EXPECT_LT(player.Pos.x, 250) << "it stopped where the first leg ended";
    // One refusal, although hundreds of frames follow: the walk is dropped at the leg's end and
    // not asked for again in each frame.
    EXPECT_EQ(player.LockedRequests, 1) << "the refusal is counted as a refused move";

    locked = false;
    player.MoveTo({600, 0, 0});
    Run(600);
    EXPECT_GT(player.Legs, 0) << "unlocked, the walk goes on leg by leg";
}

TEST_F(Player, ARefusalSnapsBackAndDropsThePlan) {
    player.MoveTo({100, 0, 0});
    Run(10);
    ASSERT_TRUE(player.Moving());
    // The correction comes from the server, so it must not be answered with a stop. The count is
    // taken first to prove that.
    const int stops = mover.StopsSent;
    player.OnServerCorrection(11, {5, 0, 5});
    EXPECT_EQ(player.Pos, glm::vec3(5, 0, 5));
    EXPECT_FALSE(player.Moving());
    EXPECT_EQ(mover.StopsSent, stops);
    // The mover's reported position has to follow the correction, or its next report would name
    // the refused place.
    EXPECT_EQ(mover.ReportX, 5);
    // The same refusal for the same spot counts as a repeat as well as a correction.
    player.OnServerCorrection(11, {5, 0, 5});
    EXPECT_EQ(player.RepeatRefusals, 1);
    EXPECT_EQ(player.Corrections, 2);

    player.MoveTo({100, 0, 5});
    Run(2);
    const glm::vec3 at = player.Pos;
    // An echo 20 units off is taken as normal lag and ignored; one 70 units off moves the avatar
    // there.
    player.OnServerEcho(at + glm::vec3(20, 0, 0), {});
    EXPECT_EQ(player.Pos, at);
    player.OnServerEcho(at + glm::vec3(70, 0, 0), {});
    EXPECT_EQ(player.Pos, at + glm::vec3(70, 0, 0));
}

TEST_F(Player, SpeedFollowsModeDirectionBonusAndOverride) {
    const float run = player.Speed();
    player.MoveDir = 1;
    // A direction of 1 slows the run to 55 percent.
    EXPECT_FLOAT_EQ(player.Speed(), run * 0.55f);
    player.MoveDir = 0;
    // The bonus is added and the sum is held between 0 and 150, so neither a huge bonus nor a huge
    // penalty gets through.
    player.AddSpeed = [] { return 1000.0f; };
    EXPECT_FLOAT_EQ(player.Speed(), 150);
    player.AddSpeed = [] { return -1000.0f; };
    EXPECT_FLOAT_EQ(player.Speed(), 0);
    // An override replaces the sum and is not held at 150. An override of 0 means standing still,
    // not that there is none.
    player.SpeedOverride = [] { return 400.0f; };
    EXPECT_FLOAT_EQ(player.Speed(), 400);
    player.SpeedOverride = [] { return 0.0f; };
    EXPECT_FLOAT_EQ(player.Speed(), 0);
}

TEST_F(Player, ToggleRunWaitsASecondAndNeedsStamina) {
    std::vector<int> said;
    player.Say = [&](int text) { said.push_back(text); };
    EXPECT_TRUE(player.ToggleRun());
    EXPECT_EQ(player.Mode, MoveType::Walk);
    // No time has passed since the first toggle, so this one is refused. It is refused silently,
    // as the list of texts below starts with 124.
    EXPECT_FALSE(player.ToggleRun());
    session.Advance(1000);
    // No stamina left refuses the change back to running, with text 124. A value of -1 is not read
    // as empty and lets it through.
    player.Sp = [] { return 0; };
    EXPECT_FALSE(player.ToggleRun());
    EXPECT_EQ(said, std::vector<int>{124});
    session.Advance(1000);
    player.Sp = [] { return -1; };
    EXPECT_TRUE(player.ToggleRun());
    session.Advance(1000);
    // This refuses even the change from running to walking, which needs no stamina.
    player.Restriction = [] { return LocalPlayer::MoveBlock::NoAction; };
    EXPECT_FALSE(player.ToggleRun());
    EXPECT_EQ(said.back(), 122);
}

TEST_F(Player, RestrictionsRefuseMovesAndSayItOnceASecond) {
    std::vector<int> said;
    player.Say = [&](int text) { said.push_back(text); };
    player.Restriction = [] { return LocalPlayer::MoveBlock::NoMove; };
    player.MoveTo({50, 0, 0});
    // Same moment as the first request: it is refused and counted too, but the text is not said
    // again until a second has passed.
    player.MoveTo({50, 0, 0});
    EXPECT_FALSE(player.Moving());
    EXPECT_EQ(said, std::vector<int>{829});
    session.Advance(1000);
    player.MoveTo({50, 0, 0});
    EXPECT_EQ(said.size(), 2u);
    EXPECT_EQ(player.RestrictRefusals, 3);
}

TEST_F(Player, ASecondStopAtTheSameSpotIsNotSent) {
    player.MoveTo({50, 0, 0});
    Run(2);
    player.StopHere();
    // Taken after the first stop. The avatar doesn't move before the second one, so that is
    // counted in StopsSkipped and no frame goes out.
    const int stops = mover.StopsSent;
    player.Began("test");
    player.StopHere();
    EXPECT_EQ(mover.StopsSent, stops);
    EXPECT_EQ(player.StopsSkipped, 1);
}

TEST_F(Player, KeysAgainstAWallAreRefusedAndLeapsArePulledBack) {
    const ZqWalls walls = ZqWalls::FromSegments(Fence({{10, -100}, {10, 100}}));
    player.Walls = &walls;
    // A step into the wall is refused when the key goes down, so no move begins at all.
    player.SetDirection({1, 0}, 1, true, 0);
    EXPECT_EQ(player.KeyBlocked, 1);
    EXPECT_FALSE(player.Moving());
    player.SetDirection({0, 0}, 0, true, 0);

    EXPECT_TRUE(player.Leap({1, 0}, 1));
    // The leap is shortened to end before the wall at x = 10: 10 - 0.25 - 2 - 1 = 6.75, give or
    // take 0.3.
    EXPECT_NEAR(player.Target().x, 10 - 0.25f - 2 - 1, 0.3f);
    EXPECT_TRUE(player.JumpBusy());
    // A second leap has to wait until the first is over, which the 20 frames below, one second,
    // allow for.
    EXPECT_FALSE(player.Leap({1, 0}, 1));
    Run(20);
    EXPECT_FALSE(player.JumpBusy());
    EXPECT_TRUE(EveryStepFree(walls));
}

TEST_F(Player, KeyReleaseRunsOnInTheOpen) {
    player.SetDirection({0, 1}, 1, true, 0);
    Run(4);
    const glm::vec3 at = player.Pos;
    player.SetDirection({0, 0}, 0, true, 0);
    // Letting go doesn't stop the avatar at once: the target is set KeyRunOn ahead of where it is
    // now.
    EXPECT_NEAR(player.Target().z - at.z, LocalPlayer::KeyRunOn, 0.01f);
    Run(40);
    EXPECT_FALSE(player.Moving());
}

/// After a click's walk the stick walks her on; the run-on after its release meets a rock. She stops there: the click's
/// old goal, far behind her, is not walked back to.
TEST_F(Player, ARunOnThatMeetsARockStopsThereAndDoesNotWalkBackToAnOldClick) {
    const glm::vec3 clicked(0, 0, -40);
    player.MoveTo(clicked);
    Run(200);
    ASSERT_LT(ZqCoords::DistXZ(player.Pos, clicked), 1.5f);
    ZqObstacles obstacles;
    // Set while still empty. The player keeps the pointer, so the rock added later is seen without
    // setting it again.
    player.Obstacles = &obstacles;
    // The stick is read every frame.
    for (int frame = 0; frame < 20; ++frame) {
        player.SetDirection({0, 1}, 1, false, 0);
        Run(1);
    }
    const glm::vec3 at = player.Pos;
    ASSERT_GT(at.z, clicked.z + 20) << "walked on by the stick";
    // Placed 8 units ahead on her line, just before the release, so only the run-on can meet it.
    obstacles.Add({at.x, 0, at.z + 8}, 3, 1, 1, 0);
    player.SetDirection({0, 0}, 0, false, 0);
    Run(200);
    EXPECT_GT(player.Pos.z, at.z - 2) << "walked back towards the click at " << clicked.z << "; " << player.LastPlan;
    EXPECT_FALSE(player.Moving());
}

TEST(JumpRules, DecideByKeysModeAndMotion) {
    using ZqJumpRules::Kind;
    // Without direction keys a standing avatar jumps in place, but not while it moves. A leap here
    // needs running mode: 1 while walking gives nothing, and neither does 2 alone.
    EXPECT_EQ(ZqJumpRules::Decide(0, true, MoveType::Run, false, false, false), Kind::InPlace);
    EXPECT_EQ(ZqJumpRules::Decide(0, true, MoveType::Run, true, false, false), Kind::None);
    EXPECT_EQ(ZqJumpRules::Decide(2, true, MoveType::Run, false, false, false), Kind::None);
    EXPECT_EQ(ZqJumpRules::Decide(1, true, MoveType::Walk, true, false, false), Kind::None);
    EXPECT_EQ(ZqJumpRules::Decide(9, true, MoveType::Run, true, false, false), Kind::Leap);
    EXPECT_EQ(ZqJumpRules::Decide(1, false, MoveType::Run, true, false, false), Kind::None);
}

TEST(KeyRepeat, FiresAtOnceAfterTheDelayAndThenThirtyTimesASecond) {
    ZqKeyRepeat repeat;
    std::vector<double> fired;
    // Ticks once per millisecond, so a moment between two ticks is seen at the next whole one: 500
    // + 33.33 is noted as 534.
    for (double t = 0; t <= 1000; t += 1) {
        if (repeat.Tick(true, t)) fired.push_back(t);
    }
    ASSERT_GE(fired.size(), 3u);
    EXPECT_EQ(fired[0], 0);
    EXPECT_EQ(fired[1], 500);
    EXPECT_NEAR(fired[2], 534, 1);
    // Two firings at 0 and 500, then about 15 in the remaining 500 ms, so roughly 17 in all.
    EXPECT_NEAR(static_cast<double>(fired.size()), 2 + 500 / 33.33, 1.5);
    EXPECT_FALSE(repeat.Tick(false, 1001));
}

TEST(GroundRule, TakesTheRightLayer) {
    // Ground at 0, and a deck at 40 over x from 20 to 60.
    const ZqGroundRule::Surface bridge = [](float x, float, float lo, float hi) -> std::optional<float> {
        if (x >= 20 && x <= 60 && lo < 40 && 40 < hi) return 40.0f;
        if (lo < 0 && 0 < hi) return 0.0f;
        return std::nullopt;
    };
    // At x = 30 the deck is 40 above the feet, too far to step up, so the ground below it is
    // taken. The 20 of the next surface is within reach.
    EXPECT_EQ(ZqGroundRule::StepY(bridge, {0, 0, 0}, 30, 0), 0.0f);
    const ZqGroundRule::Surface step20 = [](float x, float, float lo, float hi) -> std::optional<float> {
        const float h = x > 5 ? 20.0f : 0.0f;
        if (lo < h && h < hi) return h;
        if (lo < 0 && 0 < hi) return 0.0f;
        return std::nullopt;
    };
    EXPECT_EQ(ZqGroundRule::StepY(step20, {0, 0, 0}, 10, 0), 20.0f);
    float y = 0;
    EXPECT_FALSE(ZqGroundRule::WalkConnected({0, 0, 0}, {330, 0, 0}, 400, bridge, y));
    glm::vec3 last{};
    // Follows the ground along the way, so y ends at 20, the height past x = 5, and not at the
    // height of the start.
    EXPECT_TRUE(ZqGroundRule::FollowGround({0, 0, 0}, {100, 0, 0}, step20, y, last));
    EXPECT_EQ(y, 20);
    // With no surface to ask there is no height at all, which differs from a height of 0, while a
    // report is still allowed.
    EXPECT_FALSE(ZqGroundRule::StepY({}, {0, 0, 0}, 1, 1));
    EXPECT_TRUE(ZqGroundRule::ReportOk({0, 0, 0}, {5, 0, 0}, {}));
}

}  // namespace
}  // namespace zq
