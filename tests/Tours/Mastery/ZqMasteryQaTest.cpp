/*
 * Checks the text reading and the arithmetic of ZqMasteryQa on fixed inputs. ServerExp takes the
 * experience held and the size of a level from a reply, and GaugeHoldsServer judges a drawn width
 * against such a pair. A full gauge is 1024 wide and a full level is a rate of 10000, which ties
 * together the widths, rates and experience in the tables. Seconds, PlayerIndex and ServerExp give
 * no value for text they cannot read.
 */
#include <gtest/gtest.h>

#include "Tours/Mastery/ZqMasteryQa.h"

namespace zq {
namespace {

TEST(MasteryTour, ThePhaseIconSecondsAndPlayerIndexAreReadExactly) {
    EXPECT_EQ(ZqMasteryQa::PhaseOf(std::vector<std::string>{"zqclient"}), "hq");
    EXPECT_EQ(ZqMasteryQa::PhaseOf(std::vector<std::string>{"zqclient", "-zqMasteryQaPhase", "HQ"}), "HQ")
        << "another spelling is another phase, which runs nothing";
    const struct {
        std::string_view Shown;
        std::optional<int> Seconds;
    } icons[] = {
        {"89", 89}, {"8", 8}, {"", std::nullopt}, {"8s", std::nullopt}, {" 9", std::nullopt}, {"1:30", std::nullopt}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.Shown);
        EXPECT_EQ(ZqMasteryQa::Seconds(icon.Shown), icon.Seconds);
    }
    // In "idx x idx 40 serial" the first idx is not followed by a number, so the search has to go
    // on to the second.
    const struct {
        std::string_view Reply;
        std::optional<std::string> Index;
    } replies[] = {{"Ada idx 2 serial 1 map 0", "2"}, {"Ada idx 17", "17"},          {"idx x idx 40 serial", "40"},
                   {"admin off", std::nullopt},       {"Ada index 2", std::nullopt}, {"Ada idx ", std::nullopt}};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.Reply);
        EXPECT_EQ(ZqMasteryQa::PlayerIndex(reply.Reply), reply.Index);
    }
}

TEST(MasteryTour, ALevelIsMeasuredFromARiseAndTheGaugeMustMatchTheRate) {
    EXPECT_DOUBLE_EQ(ZqMasteryQa::PerLevel(10, 0, 100), 1000);
    // A gift of 100 raised the rate by 600 - 500 = 100, a hundredth of 10000, so a level takes 100
    // * 100 = 10000.
    EXPECT_DOUBLE_EQ(ZqMasteryQa::PerLevel(100, 500, 600), 10000);
    EXPECT_EQ(ZqMasteryQa::PerLevel(10, 0, 0), 0) << "no rise";
    EXPECT_EQ(ZqMasteryQa::PerLevel(1000, 9000, 200), 0) << "the gift crossed into the next level";
    // The right width is 1024 * rate / 10000, capped at 1024: a rate of 97 gives 9.9328 and 12000
    // gives 1024. For 500 it is 51.2, and 51.25 is already too far off.
    const struct {
        std::optional<float> Width;
        int Rate;
        bool Combat, Right;
    } gauges[] = {{0.0f, 0, true, true},          {51.2f, 500, true, true},     {51.25f, 500, true, false},
                  {std::nullopt, 0, true, false}, {1018.88f, 9950, true, true}, {1024.0f, 12000, true, true},
                  {5.0f, 100, true, false},       {9.9328f, 97, true, true}};
    for (const auto& gauge : gauges) {
        SCOPED_TRACE(gauge.Rate);
        EXPECT_EQ(ZqMasteryQa::GaugeRight(gauge.Width, gauge.Rate, gauge.Combat), gauge.Right);
    }
}

TEST(MasteryTour, TheGaugeIsCheckedAgainstTheExperienceThatTheServerHolds) {
    EXPECT_EQ(ZqMasteryQa::ServerExp("level 10 exp 379.30 of 1000"), std::pair(379.3, 1000.0));
    // A level of 0 is turned down as well, since experience divided by it gives no rate.
    for (const std::string_view broken : {"level 10", "level 10 exp x of 1000", "level 10 exp 5 of 0", ""})
        EXPECT_EQ(ZqMasteryQa::ServerExp(broken), std::nullopt) << broken;
    // Experience is cut down to a whole rate before the width is worked out: 379.3 and 379.31 of
    // 1000 both give 3793, drawn about 388.40 wide, while 500 of 1000 would need 512.
    const struct {
        std::optional<float> Width;
        double Exp, Level;
        bool Right;
    } gauges[] = {
        {388.40f, 379.3, 1000, true},   // the rate 3793 drawn as it was sent
        {388.41f, 379.31, 1000, true},  // what lies below 1/10000 of a level is not sent
        {388.40f, 500, 1000, false},    // a gauge left at an earlier rate, behind the server
        {512.0f, 379.3, 1000, false},   // a gauge ahead of the server
        {std::nullopt, 0, 1000, false}, {1024.0f, 1200, 1000, true},  // full, with more than a level held
    };
    for (const auto& gauge : gauges) {
        SCOPED_TRACE(gauge.Exp);
        EXPECT_EQ(ZqMasteryQa::GaugeHoldsServer(gauge.Width, gauge.Exp, gauge.Level), gauge.Right);
    }
}

}  // namespace
}  // namespace zq
