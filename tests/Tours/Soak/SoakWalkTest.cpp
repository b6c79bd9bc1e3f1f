#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

#include "Base/Format.h"
#include "Game/Navigation/ZqCoords.h"
#include "Tours/Soak/SoakWalk.h"

namespace zq {
namespace {

/// An avatar that walks straight at what it is sent to and stops where a circle is in its way, as a direct walk
/// does against a still object head on; the soak's walk sends it again each time it stands.
struct StraightWalker {
    static constexpr float Step = 5;

    /// Frames until it stands within a unit of `goal`, or -1.
    int WalkTo(glm::vec3 goal, int frames) {
        SoakWalk walk(goal);
        bool standing = true;
        glm::vec3 aim = pos;
        for (int frame = 0; frame < frames; ++frame) {
            detours = walk.Detours;
            if (ZqCoords::DistXZ(pos, goal) <= 1 || walk.Reached) return frame;
            if (standing) {
                aim = walk.Next(pos, &circles);
                standing = false;
            }
            const float left = ZqCoords::DistXZ(pos, aim);
            const float step = std::min(Step, left);
            const glm::vec3 next = left > 0 ? pos + (aim - pos) * (step / left) : aim;
            if (const std::optional<ZqObstacles::Contact> contact = circles.Blocked(pos, next)) {
                pos += (next - pos) * std::max(0.0f, contact->T - 0.01f);
                standing = true;
            } else {
                pos = next;
                standing = step == left;
            }
        }
        return -1;
    }

    ZqObstacles circles;
    glm::vec3 pos{0, 0, 0};
    int detours = 0;
};

TEST(SoakWalk, AWalkStoppedByAStillObjectGoesRoundItAndOnToTheGoal) {
    // Circles as the avatar meets them: an object of radius 8 widened by half the avatar and the slack.
    constexpr float R = 12.5f;
    const struct {
        const char* What;
        std::vector<ZqObstacles::Circle> Circles;
        glm::vec3 Goal;
        int Detours;  // one way round for each object that stands on the line
    } cases[] = {
        {"nothing in the way", {{.X = 40, .Z = 50, .R = R}}, {0, 0, 200}, 0},
        {"head on", {{.X = 0, .Z = 50, .R = R}}, {0, 0, 200}, 1},
        {"a little off the line", {{.X = 3, .Z = 50, .R = R}}, {0, 0, 200}, 1},
        {"on the other side of the line", {{.X = -4, .Z = 50, .R = R}}, {0, 0, 200}, 1},
        {"the goal just behind it", {{.X = 0, .Z = 50, .R = R}}, {0, 0, 64}, 1},
        {"at a slant", {{.X = 50, .Z = 50, .R = R}}, {150, 0, 150}, 1},
        {"the left side closed by a second one",
         {{.X = 0, .Z = 50, .R = R}, {.X = -22, .Z = 50, .R = R}},
         {0, 0, 200},
         1},
        {"the right side closed by a second one",
         {{.X = 0, .Z = 50, .R = R}, {.X = 22, .Z = 50, .R = R}},
         {0, 0, 200},
         1},
        {"two in a row", {{.X = 0, .Z = 50, .R = R}, {.X = 0, .Z = 120, .R = R}}, {0, 0, 200}, 2},
        // A goal within an object is as near as the walk gets at the object's edge nearest it.
        {"the goal within it, behind its centre", {{.X = 0, .Z = 50, .R = R}}, {0, 0, 55}, 1},
        {"the goal within it, at its centre", {{.X = 0, .Z = 50, .R = R}}, {0, 0, 50}, 0},
        {"the goal within it, at its front", {{.X = 0, .Z = 50, .R = R}}, {0, 0, 42}, 0},
        {"the goal within it, beside the line", {{.X = 0, .Z = 50, .R = R}}, {8, 0, 50}, 0},
        {"the goal within the second of two in a row",
         {{.X = 0, .Z = 50, .R = R}, {.X = 0, .Z = 120, .R = R}},
         {0, 0, 125},
         2},
    };
    for (const auto& c : cases) {
        StraightWalker walker;
        walker.circles.Items = c.Circles;
        const int frames = walker.WalkTo(c.Goal, 2000);
        EXPECT_GE(frames, 0) << c.What << ": stuck at (" << walker.pos.x << " " << walker.pos.z << ")";
        EXPECT_EQ(walker.detours, c.Detours) << c.What;
        // It ends at the goal, or, for a goal within an object, beside the edge point nearest the goal.
        const std::optional<ZqObstacles::Circle> holder = walker.circles.Inside(c.Goal);
        const float edge = holder ? holder->R - ZqCoords::DistXZ(c.Goal, glm::vec3(holder->X, 0, holder->Z)) : 0;
        EXPECT_LE(ZqCoords::DistXZ(walker.pos, c.Goal), edge + (holder ? SoakWalk::Reach + SoakWalk::EdgeMargin : 1))
            << c.What;
    }
}

TEST(SoakWalk, AGoalWithinAnObjectIsReachedAtItsEdgeWhereverItLies) {
    // Goals all round the object's centre and at every depth in it, so that some lie on either side of the walk and
    // some behind the object, where only a way round on the goal's side ends beside it.
    constexpr float R = 12.5f;
    for (const float off : {0.5f, 4.0f, 8.0f, 12.0f}) {
        for (int degrees = 0; degrees < 360; degrees += 10) {
            const float angle = glm::radians(float(degrees));
            const glm::vec3 goal(std::sin(angle) * off, 0, 50 + std::cos(angle) * off);
            StraightWalker walker;
            walker.circles.Items = {{.X = 0, .Z = 50, .R = R}};
            const int frames = walker.WalkTo(goal, 2000);
            SCOPED_TRACE(Format("{0} off the centre at {1} degrees", off, degrees));
            EXPECT_GE(frames, 0) << "stuck at (" << walker.pos.x << " " << walker.pos.z << ")";
            EXPECT_LE(walker.detours, 1);
            EXPECT_LE(ZqCoords::DistXZ(walker.pos, goal), R - off + SoakWalk::Reach + SoakWalk::EdgeMargin);
        }
    }
}

TEST(SoakWalk, AWayRoundKeepsClearOfTheCircleOnTheSideAsked) {
    ZqObstacles circles;
    circles.Items = {{.X = 0, .Z = 50, .R = 10}};
    const glm::vec3 goal(0, 0, 200);
    EXPECT_TRUE(SoakWalk::Round(circles, {0, 0, 0}, goal, 1).empty()) << "the object is beyond the reach ahead";
    EXPECT_TRUE(SoakWalk::Round(circles, {30, 0, 39}, {30, 0, 200}, 1).empty()) << "nothing in the way";
    for (const int side : {1, -1}) {
        const glm::vec3 from(2, 0, 39.5f);
        const std::vector<glm::vec3> way = SoakWalk::Round(circles, from, goal, side);
        ASSERT_EQ(way.size(), 3u) << "back, beside the front, beside the back";
        glm::vec3 at = from;
        for (const glm::vec3& point : way) {
            EXPECT_FALSE(circles.Blocked(at, point)) << side;
            at = point;
        }
        EXPECT_FALSE(circles.Blocked(at, goal)) << side;
        EXPECT_LT(way[0].z, from.z) << "a step back first, as the avatar stands at the circle";
        for (const glm::vec3& beside : {way[1], way[2]}) {
            EXPECT_NEAR(ZqCoords::DistXZ(beside, glm::vec3(beside.x, 0, 50)), 10 + SoakWalk::Clearance, 0.5f);
            EXPECT_LT(beside.x * float(side), 0) << "the two sides are opposite; side " << side;
        }
    }

    // A second circle beside the first widens the way on that side; a wall of them closes it.
    circles.Items.push_back({.X = -22, .Z = 50, .R = 10});
    const std::vector<glm::vec3> wide = SoakWalk::Round(circles, {0, 0, 39.5f}, goal, 1);
    ASSERT_FALSE(wide.empty());
    EXPECT_LT(wide.back().x, -32) << "past the second one's edge";
    for (float x = -40; x >= -100; x -= 18) {
        circles.Items.push_back({.X = x, .Z = 50, .R = 10});
    }
    EXPECT_TRUE(SoakWalk::Round(circles, {0, 0, 39.5f}, goal, 1).empty());
    EXPECT_FALSE(SoakWalk::Round(circles, {0, 0, 39.5f}, goal, -1).empty());
}

}  // namespace
}  // namespace zq
