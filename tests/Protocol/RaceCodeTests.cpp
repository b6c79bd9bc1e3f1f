#include <gtest/gtest.h>

#include "Protocol/RaceCode.h"

namespace zq {
namespace {

TEST(RaceCode, GivesTheRaceOfEachCode) {
    struct Case {
        uint8_t RaceSex;
        uint8_t Race;
    };
    constexpr Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {9, 2}, {255, 2}};
    for (const auto& [raceSex, race] : cases) {
        EXPECT_EQ(RaceOfCode(raceSex), race) << int(raceSex);
    }
}

}  // namespace
}  // namespace zq
