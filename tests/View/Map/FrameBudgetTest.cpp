/*
 * Drives frame-budgeted jobs on a clock moved by hand, so how many steps fit in a call follows
 * from numbers and not from the machine's speed. Each job moves the fixture's time forward as it
 * works. The tests then read the step count, whether the job pointer was emptied and whether the
 * job's captures were destroyed.
 */
#include <gtest/gtest.h>

#include "View/Map/ZqFrameBudget.h"

namespace zq {
namespace {

using ZqFrameBudget::StepResult;

/// A job of `steps` steps, each taking `stepMs` on the budget's clock, that counts its steps and its end.
std::unique_ptr<ZqFrameBudget::Job> Counting(int steps, double stepMs, double& now, int& made, bool& freed,
                                             bool yieldEach = false) {
    // Held through a shared_ptr so that copies of the closure share one guard and the flag is set
    // only when the last of them goes.
    struct Guard {
        bool& Freed;
        ~Guard() { Freed = true; }
    };
    auto guard = std::make_shared<Guard>(freed);
    return std::make_unique<ZqFrameBudget::FunctionJob>([=, &now, &made]() mutable {
        (void)guard;
        // The end takes a call of its own that makes no step, so 10 steps need 11 calls.
        if (made == steps) return StepResult::Done;
        ++made;
        now += stepMs;
        return yieldEach ? StepResult::NextFrame : StepResult::More;
    });
}

class FrameBudgetTest : public testing::Test {
protected:
    FrameBudgetTest() {
        ZqFrameBudget::Clock = [this] { return _now; };
    }
    // The clock's lambda holds this fixture, so it must not outlive it.
    ~FrameBudgetTest() override { ZqFrameBudget::Clock = nullptr; }
    double _now = 0;
};

TEST_F(FrameBudgetTest, StepsForTheBudgetAndFreesAFinishedJob) {
    int made = 0;
    bool freed = false;
    std::unique_ptr<ZqFrameBudget::Job> job = Counting(10, 0.5, _now, made, freed);
    EXPECT_TRUE(ZqFrameBudget::Step(job, 1.5f));
    // At 0.5 ms a step the clock reads 1.5 after the third, which is the whole budget.
    EXPECT_EQ(made, 3) << "steps until the budget is spent";
    while (ZqFrameBudget::Step(job, 1.5f)) {
    }
    EXPECT_EQ(made, 10);
    EXPECT_FALSE(job);
    EXPECT_TRUE(freed);

    std::unique_ptr<ZqFrameBudget::Job> none;
    EXPECT_FALSE(ZqFrameBudget::Step(none, 1.5f));
}

TEST_F(FrameBudgetTest, AJobThatYieldsTheFrameTakesOneStepACall) {
    int made = 0;
    bool freed = false;
    std::unique_ptr<ZqFrameBudget::Job> job = Counting(3, 0, _now, made, freed, true);
    EXPECT_TRUE(ZqFrameBudget::Step(job, 1000));
    // The steps take 0 ms, so the budget of 1000 can't be what ends the call.
    EXPECT_EQ(made, 1);
    ZqFrameBudget::RunToEnd(job);
    EXPECT_EQ(made, 3);
    EXPECT_TRUE(freed);

    std::unique_ptr<ZqFrameBudget::Job> broken =
        std::make_unique<ZqFrameBudget::FunctionJob>([]() -> StepResult { throw std::runtime_error("broken step"); });
    EXPECT_THROW(ZqFrameBudget::Step(broken, 1.5f), std::runtime_error);
    EXPECT_TRUE(broken) << "a step that throws keeps its job";
    EXPECT_THROW(ZqFrameBudget::RunToEnd(broken), std::runtime_error);
    EXPECT_FALSE(broken) << "running to the end destroys it even so";
}

}  // namespace
}  // namespace zq
