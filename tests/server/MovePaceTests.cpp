#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "Support/server/HeldClock.h"
#include "Support/server/LocalServer.h"
#include "server/Zone/MovePace.h"

namespace zq {
namespace {

using P = MovePace;

/// The length of a report half a second apart at the top speed.
constexpr float HalfSecondAtTop = P::TopSpeed / 2;

struct Report {
    int64_t AtMs;  ///< When it reaches the server.
    float Distance;
};

/// Which of `reports` a pace started at 0 accepts, each accepted one spending its length.
std::vector<bool> Judge(const std::vector<Report>& reports, float start = P::MostSaved) {
    MovePace pace;
    pace.Restart(0);
    pace.Left = start;
    std::vector<bool> accepted;
    for (const Report& report : reports) {
        const bool ok = report.Distance <= pace.Fill(report.AtMs);
        if (ok) pace.Take(report.Distance);
        accepted.push_back(ok);
    }
    return accepted;
}

TEST(MovePace, KeepsAnHonestWalkHoweverItsReportsAreBunchedAndRefusesMoreThanTheTopSpeed) {
    const float top = HalfSecondAtTop;
    // Each lies within the slack; the allowance takes as many as it holds, and no more.
    const std::vector<Report> smallSteps(static_cast<size_t>(P::MostSaved / 25) + 2, Report{0, 25});
    std::vector<bool> smallStepsKept(smallSteps.size(), true);
    smallStepsKept.end()[-2] = smallStepsKept.end()[-1] = false;
    struct Case {
        const char* What;
        float Start;
        std::vector<Report> Reports;
        std::vector<bool> Accepted;
    };
    const std::vector<Case> cases = {
        {"three half-second steps at the top speed that come together after a stall",
         P::MostSaved,
         {{0, top}, {500, top}, {2000, top}, {2000, top}, {2000, top}, {2500, top}},
         {true, true, true, true, true, true}},
        {"a step as late as allowed, and those walked after it, come together",
         P::Slack,
         {{500, top}, {1000, top}, {3500, top}, {3500, top}, {3500, top}, {3500, top}, {3500, top}, {4000, top}},
         {true, true, true, true, true, true, true, true}},
        {"a step later than allowed, and those walked after it, come together",
         P::Slack,
         {{500, top}, {3500, top}, {3500, top}, {3500, top}, {3500, top}, {3500, top}, {3500, top}},
         {true, true, true, true, true, true, false}},
        {"the first report after entering the world, walked for half a second", P::Slack, {{500, top}}, {true}},
        {"small steps that each lie within the slack, all at once", P::MostSaved, smallSteps, smallStepsKept},
        {"a long stand saves no more than the most",
         P::Slack,
         {{60'000, P::MostSaved + 1}, {60'000, P::MostSaved}},
         {false, true}},
        {"a refused step spends nothing", P::MostSaved, {{0, 500}, {0, 300}}, {false, true}},
        {"nothing is gained while the clock stands or goes back",
         P::Slack,
         {{0, 20}, {-5000, 11}, {0, 10}},
         {true, false, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Judge(c.Reports, c.Start), c.Accepted) << c.What;
}

// Honest reports of a walk at the top speed, each delayed on its way by up to the allowed lateness and kept in
// order, are all accepted; a walk faster than the top speed, however it is sent, is never given more than the top
// speed over the time it takes plus one saving, and is refused before long.
TEST(MovePace, HoldsOverAnyStretchOfTime) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> late(0, P::LateMs);
    for (int walk = 0; walk < 200; ++walk) {
        std::vector<Report> reports;
        int64_t arrived = 0;
        for (int64_t sent = 500; sent <= 30'000; sent += 500) {
            arrived = std::max(arrived, sent + late(random));
            reports.push_back({arrived, HalfSecondAtTop});
        }
        const std::vector<bool> accepted = Judge(reports, P::Slack);
        ASSERT_TRUE(std::ranges::all_of(accepted, [](bool ok) { return ok; })) << "walk " << walk;
    }

    std::uniform_int_distribution<int64_t> gap(0, 500);
    std::uniform_real_distribution<float> length(1, 120);
    for (int cheat = 0; cheat < 200; ++cheat) {
        MovePace pace;
        pace.Restart(0);
        pace.Left = P::MostSaved;
        int64_t now = 0;
        float gone = 0;
        std::optional<int64_t> refusedAt;
        while (now < 60'000) {
            now += gap(random);
            const float step = length(random);
            if (step <= pace.Fill(now)) {
                pace.Take(step);
                gone += step;
            } else if (!refusedAt) {
                refusedAt = now;
            }
            ASSERT_LE(gone, P::TopSpeed * static_cast<float>(now) / 1000 + P::MostSaved + 0.01f) << "cheat " << cheat;
        }
        // The random steps average 60.5 every 250 ms, half as fast again as the top speed.
        ASSERT_TRUE(refusedAt) << "cheat " << cheat;
        EXPECT_LT(*refusedAt, 15'000) << "cheat " << cheat;
    }
}

/// A straight stretch from where a character entered the world that no wall crosses, `length` long; its far end.
std::optional<Point3> FreeStretch(LocalServer& server, const BaseInfo& base, float length) {
    return server.With([&](ServerContext& context, ServerFeatures&) {
        const Point3 from{base.X, base.Y, base.Z};
        for (int step = 0; step < 32; ++step) {
            const float angle = static_cast<float>(step) * 3.14159265f / 16;
            const Point3 to{from[0] + length * std::cos(angle), from[1], from[2] + length * std::sin(angle)};
            if (!context.Content.WallBetween(base.MapIndex, from, to)) return std::optional(to);
        }
        return std::optional<Point3>();
    });
}

struct Walker : testing::Test {
    Walker() {
        ada.EnterWorld("ada", "pw", "Ada");
        const BaseInfo base = ada.Session.Base;
        from = {base.X, base.Y, base.Z};
        const std::optional<Point3> end = FreeStretch(server, base, Stretch);
        if (!end) throw std::runtime_error("no stretch free of walls near the spawn point");
        to = *end;
        clock.Hold(server);
        // She has stood long enough to save the most.
        clock.Add(P::ReportMs + P::LateMs, ada);
    }

    /// Sends moves along the stretch, each `step` beyond the one before (back and forth), as they came from one
    /// frame, and waits until the server has judged them all; how many it accepted.
    int Walk(int moves, float step) {
        const int refused = server.Violations();
        for (int i = 0; i < moves; ++i) {
            _walked += step;
            const float along = std::fmod(_walked, 2 * Stretch);
            const float t = (along <= Stretch ? along : 2 * Stretch - along) / Stretch;
            const Point3 at{from[0] + (to[0] - from[0]) * t, from[1], from[2] + (to[2] - from[2]) * t};
            _moveMs += 500;
            // Direct moves are never held back by the mover's pace, which the client's own clock keeps.
            EXPECT_TRUE(ada.Session.Mover->Move(_moveMs, at[0], at[1], at[2], to[0] + 100, to[2] + 100, MoveType::Run,
                                                0, true, false));
        }
        // The server answers a selection after the moves sent before it.
        const int answers = ada.Received(TargetResult);
        EXPECT_TRUE(ada.Session.Mover->SetTarget(1, 0, 0));
        ada.PumpUntil([&] { return ada.Received(TargetResult) == answers + 1; }, "the answer after the moves");
        // Each refusal is a violation; the moves are numbered in order, so nothing else is.
        return moves - (server.Violations() - refused);
    }

    static constexpr ZqOp TargetResult{13, 27};
    static constexpr ZqOp Refusal{4, 3};
    static constexpr float Stretch = 150;

    LocalServer server;
    HeadlessClient ada{server};
    HeldClock clock;
    Point3 from{};
    Point3 to{};

private:
    float _walked = 0;
    int64_t _moveMs = 1'000'000;
};

TEST_F(Walker, HalfSecondStepsAtTheTopSpeedThatComeBunchedAreKept) {
    ASSERT_EQ(Walk(1, HalfSecondAtTop), 1);
    clock.Add(500, ada);
    ASSERT_EQ(Walk(1, HalfSecondAtTop), 1);
    // A slow frame on her side, or on the server's: a second and a half of walking reaches the server at once.
    clock.Add(1500, ada);
    EXPECT_EQ(Walk(3, HalfSecondAtTop), 3);
    clock.Add(500, ada);
    EXPECT_EQ(Walk(1, HalfSecondAtTop), 1);
    EXPECT_EQ(ada.Received(Refusal), 0);
    EXPECT_EQ(server.Violations(), 0) << server.ViolationText();
}

TEST_F(Walker, ManysmallStepsAtOnceAreRefusedOnceTheyGoFartherThanTheTopSpeedAllows) {
    // Each lies within the slack, and together they would take her 475 units in no time. Once one is refused, she is
    // still where the server keeps her, and those after it lie farther off.
    const int accepted = Walk(19, 25);
    EXPECT_EQ(accepted, static_cast<int>(P::MostSaved / 25)) << server.ViolationText();
    EXPECT_GE(ada.Received(Refusal), 1);
    EXPECT_NE(server.ViolationText().find("impossible move"), std::string::npos) << server.ViolationText();
}

}  // namespace
}  // namespace zq
