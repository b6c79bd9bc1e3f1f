/*
 * Checks the soak tour's option parsing and pure helper functions without running a tour. Argument
 * lists go through SoakOptions::From, which gives an empty optional or filled options, and the
 * fields are compared with tables of expected values. The static functions of ZqSoak get literal
 * positions, cycle numbers and vectors. No state passes from one test to the next.
 */
#include <cmath>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "Tours/Soak/SoakOptions.h"
#include "Tours/Soak/ZqSoak.h"

namespace zq {
namespace {

using Args = std::vector<std::string>;

TEST(SoakOptions, ParseOrKeepTheirDefaults) {
    EXPECT_FALSE(SoakOptions::From(Args{"zqclient", "-zqSoak"})) << "the option standing last counts as absent";
    const std::optional<SoakOptions> plain = SoakOptions::From(Args{"zqclient", "-zqSoak", "out"});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Tag, "soak");
    EXPECT_EQ(plain->Mode, "play");
    EXPECT_FLOAT_EQ(plain->Minutes, 60);
    EXPECT_EQ(plain->Count, 20);
    EXPECT_FLOAT_EQ(plain->DumpEvery, 300);
    EXPECT_FALSE(plain->Throttle);
    EXPECT_FALSE(plain->Class);

    // Each row holds the arguments added after the fixed three and the whole result, so what a row
    // leaves out must keep its default. Blanks, a plus sign and an exponent are accepted, while
    // "1,5" leaves 60 minutes and "x" leaves a count of 20. Race 7 gives 0 and the three-letter
    // "BWB" gives no class, but a dump interval of 0 is kept.
    const struct {
        Args Extra;
        float Minutes;
        int Count;
        int Race;
        bool Class;
        float Dump;
        bool Throttle;
    } cases[] = {
        {{"-zqSoakMinutes", " 1.5e0 ", "-zqSoakCount", "+3"}, 1.5f, 3, 0, false, 300, false},
        {{"-zqSoakMinutes", "1,5", "-zqSoakCount", "x"}, 60, 20, 0, false, 300, false},
        {{"-zqSoakRace", "7", "-zqSoakClass", "BWB"}, 60, 20, 0, false, 300, false},
        {{"-zqSoakRace", "3", "-zqSoakClass", "CWB0", "-zqSoakDump", "0"}, 60, 20, 3, true, 0, false},
        {{"-zqSoakThrottle", "1"}, 60, 20, 0, false, 300, true},
        {{"-zqSoakThrottle", "0"}, 60, 20, 0, false, 300, false},
    };
    for (const auto& test : cases) {
        Args arguments{"zqclient", "-zqSoak", "out"};
        arguments.insert(arguments.end(), test.Extra.begin(), test.Extra.end());
        const SoakOptions options = *SoakOptions::From(arguments);
        EXPECT_FLOAT_EQ(options.Minutes, test.Minutes) << test.Extra.front();
        EXPECT_EQ(options.Count, test.Count) << test.Extra.front();
        EXPECT_EQ(options.Race, test.Race) << test.Extra.front();
        EXPECT_EQ(options.Class.has_value(), test.Class) << test.Extra.front();
        EXPECT_FLOAT_EQ(options.DumpEvery, test.Dump) << test.Extra.front();
        EXPECT_EQ(options.Throttle, test.Throttle) << test.Extra.front();
    }
}

TEST(SoakOptions, AForceUserHasFSecondAndARaceBelowFour) {
    // Length, letter and race must all fit: "BFB" and "BFB00" fail by length, "BWB0" by its second
    // letter, and "BFB0" with race 4 by the race alone.
    const struct {
        std::string Class;
        int Race;
        bool Spiritualist;
    } cases[] = {{"BFB0", 1, true},  {"bfb0", 1, true}, {"BFB0", 4, false},
                 {"BWB0", 1, false}, {"BFB", 1, false}, {"BFB00", 1, false}};
    for (const auto& test : cases) {
        const SoakOptions options = *SoakOptions::From(
            Args{"zqclient", "-zqSoak", "out", "-zqSoakClass", test.Class, "-zqSoakRace", std::to_string(test.Race)});
        EXPECT_EQ(options.Spiritualist(), test.Spiritualist) << test.Class << " " << test.Race;
    }
}

TEST(ZqSoak, SpawnsTheMonsterOfTheMapAtOneDecimal) {
    // 1.25 is exact in binary, so this tie shows rounding away from zero; rounding to even would
    // print 1.2.
    EXPECT_EQ(ZqSoak::SpawnCommand(0, {1.25f, -2, 3.04f}), "/monster spawn 00001 0 1.3 -2.0 3.0");
    EXPECT_EQ(ZqSoak::SpawnCommand(1, {0, 0, 0}), "/monster spawn 00002 1 0.0 0.0 0.0");
    EXPECT_EQ(ZqSoak::SpawnCommand(7, {0, 0, 0}), "/monster spawn 00000 7 0.0 0.0 0.0");
    for (const float yaw : {0.0f, 45.0f, 190.0f, 359.9f}) {
        const glm::vec3 at = ZqSoak::Around({10, 5, -10}, yaw, 40);
        EXPECT_NEAR(glm::distance(glm::vec2(at.x, at.z), glm::vec2(10, -10)), 40, 1e-3) << yaw;
        EXPECT_FLOAT_EQ(at.y, 5);
    }
}

TEST(ZqSoak, ThePlayCycleRunsItsExtraStepsOnTheirCycles) {
    // From the rows: portal on even cycles, presets on multiples of 3, language of 4, relog of 5.
    // Resolution joins presets on odd multiples of 3, and voice runs at 1, 4, 7 and 10. Cycle 11
    // meets none of these. The comparison also fixes the order within a cycle.
    const std::vector<std::vector<std::string_view>> expected = {
        {"voice"},
        {"portal"},
        {"presets", "resolution"},
        {"portal", "language", "voice"},
        {"relog"},
        {"portal", "presets"},
        {"voice"},
        {"portal", "language"},
        {"presets", "resolution"},
        {"portal", "voice", "relog"},
        {},
        {"portal", "presets", "language"},
    };
    for (int c = 1; c <= 12; ++c)
        EXPECT_EQ(ZqSoak::PlayExtras(c), expected[size_t(c - 1)]) << "cycle " << c;
}

TEST(ZqSoak, ASlopeWalkCountsOnlyWhenItWentMostOfItsWay) {
    const glm::vec3 start{7234.4f, -344.4f, 1352.2f};
    const glm::vec3 goal{7228, -343.6f, 1380};
    EXPECT_TRUE(ZqSoak::SlopeWalked(start, goal, goal));
    EXPECT_TRUE(ZqSoak::SlopeWalked(start, goal, start + (goal - start) * 0.8f + glm::vec3(0, 9, 0)));
    EXPECT_FALSE(ZqSoak::SlopeWalked(start, goal, start)) << "a walk that never moved";
    EXPECT_FALSE(ZqSoak::SlopeWalked(start, goal, start + (goal - start) * 0.5f)) << "stopped half way";
    // The distance from the start equals the full way here, so progress must be taken along the
    // direction to the goal.
    EXPECT_FALSE(ZqSoak::SlopeWalked(start, goal, start - (goal - start))) << "as far the other way";
    EXPECT_FALSE(ZqSoak::SlopeWalked(start, start, start)) << "no way to go";
}

TEST(ZqSoak, SignedAnglesTurnNegativeClockwiseAndAreUndefinedForNothing) {
    EXPECT_NEAR(ZqSoak::SignedAngle({0, 0, 1}, {1, 0, 0}), 90, 1e-4);
    EXPECT_NEAR(ZqSoak::SignedAngle({1, 0, 0}, {0, 0, 1}), -90, 1e-4);
    EXPECT_NEAR(ZqSoak::SignedAngle({0, 5, 1}, {0, -3, 2}), 0, 1e-3) << "heights do not count";
    EXPECT_NEAR(std::abs(ZqSoak::SignedAngle({0, 0, 1}, {0, 0, -1})), 180, 1e-3);
    // In the default form a vector 0.0005 long counts as nothing, and so does a purely vertical
    // one, since heights are dropped. NaN equals nothing, itself included, hence isnan.
    EXPECT_TRUE(std::isnan(ZqSoak::SignedAngle({0.0005f, 0, 0}, {1, 0, 0})));
    EXPECT_TRUE(std::isnan(ZqSoak::SignedAngle({1, 0, 0}, {0, 9, 0})));
    // The plain form, as the facing at the send has it: nothing to turn to is no turn.
    EXPECT_EQ(ZqSoak::SignedAngle({1, 0, 0}, {0, 9, 0}, false), 0);
    // With false the short vector still has a direction: 0.0005 along x turned to z gives -90, not
    // NaN.
    EXPECT_NEAR(ZqSoak::SignedAngle({0.0005f, 0, 0}, {0, 0, 1}, false), -90, 1e-3);
}

}  // namespace
}  // namespace zq
