#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "Tours/Bench/ZqLoadBench.h"

namespace zq {
namespace {

TEST(LoadBench, TheLastFolderWinsAndTheSwitchesTakeNoValue) {
    const std::vector<std::string> arguments{"zqclient",     "-zqLoadBench", "first",           "-zqLoadShop",
                                             "-zqLoadBench", "second",       "-zqLoadNoPortal", "-zqLoadPortalTo"};
    const ZqLoadBench::Settings settings = ZqLoadBench::Read(arguments, "20261230_101500");
    EXPECT_EQ(settings.Dir, "second");
    EXPECT_TRUE(settings.Shop);
    EXPECT_TRUE(settings.NoPortal);
    EXPECT_FALSE(settings.Fight);
    EXPECT_FALSE(settings.Strip);
    // A map option as the very last argument has no value and is ignored.
    EXPECT_EQ(settings.PortalTo, std::nullopt);
    EXPECT_EQ(settings.Stamp, "20261230_101500");

    const std::vector<std::string> to{"zqclient", "-zqLoadPortalTo", "neutralbs1", "-zqLoadStrip", "-zqLoadFight"};
    const ZqLoadBench::Settings other = ZqLoadBench::Read(to, "s");
    EXPECT_EQ(other.Dir, std::nullopt);
    EXPECT_EQ(other.PortalTo, "neutralbs1");
    EXPECT_TRUE(other.Strip && other.Fight);
}

TEST(LoadBench, TheResultLineKeepsTheFirstOrderAndWritesAtMostThreeDecimals) {
    const struct {
        double Value;
        const char* Text;
    } numbers[] = {{1.5, "1.5"}, {12, "12"},     {-1, "-1"},           {0.12349, "0.123"}, {2.0005, "2.001"},
                   {0, "0"},     {-0.0001, "0"}, {1234567, "1234567"}, {0.1, "0.1"}};
    for (const auto& n : numbers) {
        SCOPED_TRACE(n.Value);
        EXPECT_EQ(ZqLoadBench::Results::Number(n.Value), n.Text);
    }
    ZqLoadBench::Results results;
    results.Set("start_to_login_s", 3.25);
    results.Set("login_retries", 1);
    results.Set("login_to_select_s", 2);
    // Set again: the value changes, the place stays.
    results.Set("login_retries", 2);
    results.Set("enter_to_visible_s", -1);
    EXPECT_EQ(results.Line("20261230_101500", false, true),
              R"({"stamp":"20261230_101500","legacy":false,"strip":true,"start_to_login_s":3.25,"login_retries":2,)"
              R"("login_to_select_s":2,"enter_to_visible_s":-1})");
    EXPECT_EQ(results.Get("login_retries"), 2);
    EXPECT_EQ(results.Get("fight_hits"), std::nullopt);
}

TEST(LoadBench, AWalkAimsAtTheNearSideOfItsTargetInsideTheRadius) {
    const glm::vec3 to{100, 5, 100};
    // Standing on the target's spot: the aim is the target itself.
    EXPECT_EQ(ZqLoadBench::LegAim({100, 40, 100}, to, 8), to);
    // From afar, half the radius short of the target on the player's side, at the target's height.
    const glm::vec3 aim = ZqLoadBench::LegAim({100, 0, 0}, to, 8);
    EXPECT_FLOAT_EQ(aim.x, 100);
    EXPECT_FLOAT_EQ(aim.y, 5);
    EXPECT_FLOAT_EQ(aim.z, 96);
    // Closer than half the radius: the aim is the player's own spot, which is inside it.
    const glm::vec3 near = ZqLoadBench::LegAim({102, 0, 100}, to, 8);
    EXPECT_NEAR(glm::distance(glm::vec2(near.x, near.z), glm::vec2(102, 100)), 0, 1e-4);
}

TEST(LoadBench, FrameStatisticsCountTheSlowFramesAndKeepTheLongest) {
    ZqLoadBench::FrameStats stats;
    const std::pair<double, double> frames[] = {{16, 0.1}, {50, 0.2}, {51, 0.3}, {140, 0.5}, {100, 0.7}, {101, 0.9}};
    for (const auto& [ms, at] : frames)
        stats.Add(ms, at);
    EXPECT_EQ(stats.Frames, 6);
    EXPECT_EQ(stats.Over50, 4);
    EXPECT_EQ(stats.Over100, 2);
    EXPECT_DOUBLE_EQ(stats.LongestMs, 140);
    EXPECT_DOUBLE_EQ(stats.LongestAt, 0.5);
}

}  // namespace
}  // namespace zq
