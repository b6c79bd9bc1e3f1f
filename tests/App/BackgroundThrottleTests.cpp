#include <gtest/gtest.h>

#include "App/Shell/ZqBackgroundThrottle.h"

namespace zq {
namespace {

TEST(BackgroundThrottleTest, TheRateFollowsFocusAndMinimising) {
    struct Case {
        bool Enabled, Focused, Minimised;
        int Fps;
    };
    const Case cases[] = {{true, true, false, 0}, {true, false, false, 30}, {true, false, true, 10},
                          {true, true, true, 10}, {false, false, true, 0},  {false, false, false, 0}};
    for (const Case& test : cases) {
        EXPECT_EQ(ZqBackgroundThrottle::FpsFor(test.Enabled, test.Focused, test.Minimised), test.Fps)
            << test.Enabled << test.Focused << test.Minimised;
    }
}

}  // namespace
}  // namespace zq
