/*
 * Checks the time budget that spreads loading work over frames, with a clock in milliseconds that
 * the tests move by hand. The first question in a frame opens a window; work is put off when the
 * time used plus its estimate exceeds the budget. The settings are static, so the fixture sets
 * them before each test and puts them back afterwards.
 */
#include <gtest/gtest.h>

#include "Base/ScopeExit.h"
#include "Support/Engine/TestEngine.h"
#include "View/Assets/ZqLoading.h"

namespace zq {
namespace {

class ZqLoadingTest : public testing::Test {
protected:
    ZqLoadingTest() {
        // The clock reads the fixture's member through this, so it must be taken out again before
        // the fixture dies.
        ZqLoading::Clock = [this] { return _now; };
        ZqLoading::Holding = false;
    }
    ~ZqLoadingTest() override {
        ZqLoading::Clock = nullptr;
        ZqLoading::Holding = true;
        ZqLoading::Legacy = false;
    }

    double _now = 1000;
};

TEST_F(ZqLoadingTest, PutsOffWorkThatWouldOverrunTheBudgetOfThisFrame) {
    HeadlessEngine engine;
    engine.Frames(1);
    EXPECT_FALSE(ZqLoading::ShouldDefer(0)) << "the first question opens the window";
    _now += 0.5;
    const int before = ZqLoading::Deferred;
    // 0.5 used plus 1.5 asked makes 2, the whole budget; 0.1 later the same question comes to 2.1
    // and is put off.
    EXPECT_FALSE(ZqLoading::ShouldDefer(1.5f)) << "exactly the budget is not over it";
    _now += 0.1;
    EXPECT_TRUE(ZqLoading::ShouldDefer(1.5f));
    EXPECT_EQ(ZqLoading::Deferred, before + 1);

    ZqLoading::Holding = true;
    // Holding allows far more: 0.6 + 90 still fits, 0.6 + 100 does not.
    EXPECT_FALSE(ZqLoading::ShouldDefer(90));
    EXPECT_TRUE(ZqLoading::ShouldDefer(100));
    ZqLoading::Holding = false;

    engine.Frames(1);
    _now += 50;
    EXPECT_NEAR(ZqLoading::UsedMs(), 0, 1e-9) << "a new frame starts a new window";
    _now += 1;
    EXPECT_NEAR(ZqLoading::UsedMs(), 1, 1e-9);
}

TEST_F(ZqLoadingTest, ANewEngineOpensItsOwnWindowThoughItsFramesCountFromTheStartAgain) {
    {
        HeadlessEngine first;
        first.Frames(1);
        EXPECT_NEAR(ZqLoading::UsedMs(), 0, 1e-9);
        _now += 0.5;
    }
    HeadlessEngine second;
    second.Frames(1);
    _now += 0.5;
    EXPECT_NEAR(ZqLoading::UsedMs(), 0, 1e-9) << "the first engine's window is over";
    EXPECT_FALSE(ZqLoading::ShouldDefer(2));
}

TEST_F(ZqLoadingTest, NeverDefersOutsideAnEngineOrUnderLegacyLoading) {
    EXPECT_FALSE(ZqLoading::ShouldDefer(1e6f));
    HeadlessEngine engine;
    engine.Frames(1);
    EXPECT_TRUE(ZqLoading::ShouldDefer(1e6f));

    const std::string_view wrongCase[] = {"zqclient", "-zqloadlegacy", "-ZQLOADLEGACY"};
    // The switch must match in case, and the variable counts only as "1", not as "true".
    ZqLoading::ReadArgs(wrongCase);
    EXPECT_FALSE(ZqLoading::Legacy);
    setenv("ZQ_LOAD_LEGACY", "true", 1);
    ZqLoading::ReadArgs({});
    EXPECT_FALSE(ZqLoading::Legacy);
    setenv("ZQ_LOAD_LEGACY", "1", 1);
    const ScopeExit unset([] { unsetenv("ZQ_LOAD_LEGACY"); });
    ZqLoading::ReadArgs({});
    EXPECT_TRUE(ZqLoading::Legacy);
    EXPECT_FALSE(ZqLoading::ShouldDefer(1e6f));
}

}  // namespace
}  // namespace zq
