/*
 * Exercises coroutine tasks, the worker pool behind them, and the queue, cancellation and console
 * that threads share. Tasks start running when they are called and go on when the test drives
 * frames by hand, so their progress can be checked frame by frame. Scopes own tasks and end them.
 * The threaded tests rely on latches, joins and cancellation, not on guessed delays, to fix the
 * order of events.
 */
#include <latch>

#include <gtest/gtest.h>

#include "Base/Cancellation.h"
#include "Base/Scheduler.h"
#include "Base/ScopeExit.h"
#include "Support/LogCapture.h"
#include "Support/TempDir.h"
#include "Support/Waiting.h"

namespace zq {
namespace {

using namespace std::chrono_literals;

Task<std::string> AfterFrames(int frames, std::string text) {
    for (int frame = 0; frame < frames; ++frame) {
        co_await NextFrame();
    }
    if (text.empty()) throw std::runtime_error("no text");
    co_return text;
}

Task<std::string> Exclaim(Task<std::string> source) {
    co_return co_await source + "!";
}

// The callback runs before the count goes up, so a callback that destroys the task's owner shows
// whether the rest of the current step is still carried out.
Task<> CountFrames(std::shared_ptr<int> count, std::function<void()> everyFrame = [] {}) {
    while (true) {
        co_await NextFrame();
        everyFrame();
        ++*count;
    }
}

Task<> AwaitCounting(std::shared_ptr<int> count) {
    co_await CountFrames(count);
}

TEST(Task, StartsAtOnceAndGivesEveryWaiterItsResultOrException) {
    EXPECT_EQ(Exclaim(AfterFrames(0, "now")).Result(), "now!");

    const auto shared = AfterFrames(2, "a text too long for the small-string buffer");
    const auto first = Exclaim(shared), second = Exclaim(shared), failing = Exclaim(AfterFrames(1, ""));
    RunTaskFrames(1);
    EXPECT_TRUE(first.IsPending());
    EXPECT_THROW(failing.Result(), std::runtime_error);
    RunTaskFrames(1);
    EXPECT_EQ(first.Result(), shared.Result() + "!");
    EXPECT_EQ(second.Result(), first.Result());
}

TEST(Task, DiesWithItsOwnerWhileItWaitsAndTakesItsChildrenAlong) {
    const auto count = std::make_shared<int>();
    auto scope = std::make_unique<TaskScope>();
    scope->Spawn(AwaitCounting(count));
    RunTaskFrames(2);
    scope.reset();
    // A use count of 1 means that both coroutines, the waiting one and its child, have been
    // destroyed together with their copies of the pointer.
    EXPECT_EQ(count.use_count(), 1);
    RunTaskFrames(2);
    EXPECT_EQ(*count, 2);
}

TEST(Task, MayDestroyItsOwnScopeAndThenStopsAtItsNextWait) {
    const auto count = std::make_shared<int>();
    auto scope = std::make_unique<TaskScope>();
    scope->Spawn(CountFrames(count, [&] { scope.reset(); }));
    // The first frame destroys the scope from within the task, which still counts to 1 and then
    // ends at its next wait; the other two frames add nothing.
    RunTaskFrames(3);
    EXPECT_EQ(*count, 1);
    EXPECT_EQ(count.use_count(), 1);
}

TEST(Task, CancellingReachesWaitersInTheNextFrameAndOnlyFailuresAreLogged) {
    ConsoleCapture console;
    TaskScope scope;
    const auto source = AfterFrames(100, "never");
    const auto waiter = Exclaim(source);
    scope.Spawn(waiter);
    scope.Spawn(AfterFrames(1, ""));
    source.Cancel();
    // Cancelling the source does not run its waiter on the spot, so the waiter is pending until a
    // frame has passed.
    EXPECT_TRUE(waiter.IsPending());
    RunTaskFrames(1);
    EXPECT_THROW(waiter.Result(), Cancelled);
    EXPECT_EQ(console.Text(), "Error console: task: no text");
    EXPECT_EQ(scope.PendingCount(), 0u);
}

Task<> WaitInTurn(std::string* trace) {
    co_await EndOfFrame();
    *trace += 'e';
    co_await WaitUnscaledSeconds(2);
    *trace += 'u';
    co_await WaitSeconds(1);
    *trace += 's';
    // Right after the 's' the condition is false; one frame later the trace ends with a dot and
    // the condition throws, which must end up in the task's result.
    co_await WaitUntil([trace] { return trace->ends_with('.') ? throw std::range_error("condition") : false; });
}

TEST(Task, WaitsForPhasesAndBothClocks) {
    std::string trace;
    const auto task = WaitInTurn(&trace);
    for (int frame = 0; frame < 6; ++frame) {
        // A frame lasts 0.6 scaled and 1.1 unscaled seconds. The unscaled wait of 2 thus ends in
        // its second frame, at 2.2, and the scaled wait of 1 in its second, at 1.2.
        Scheduler::Main().RunFrame(0.6, 1.1);
        trace += '.';
        Scheduler::Main().RunEndOfFrame();
    }
    EXPECT_EQ(trace, ".e.u..s..");
    EXPECT_THROW(task.Result(), std::range_error);
}

TEST(Task, WorkerJobsHandOverResultsAndMayOutliveTheirTask) {
    EXPECT_EQ(*Await(RunOnWorker([] { return std::make_unique<int>(7); })), 7);
    EXPECT_THROW(Await(RunOnWorker([] { throw std::range_error("job"); })), std::range_error);

    std::latch begun(1), abandoned(1);
    auto task = RunOnWorker([&] {
        begun.count_down();
        abandoned.wait();
        return std::string(100, 'x');
    });
    // The job must be running before its task is dropped, and may finish only afterwards.
    begun.wait();
    task = {};
    abandoned.count_down();
    // The job refers to the latches on this stack, so the test may not return before the pool is
    // idle.
    ThreadPool::Shared().WaitIdle();
}

TEST(ThreadPool, ParallelForNestsAndRethrows) {
    ThreadPool pool(2);
    std::vector<int> cells(100);
    pool.ParallelFor(10, [&](size_t row) { pool.ParallelFor(10, [&](size_t column) { ++cells[row * 10 + column]; }); });
    EXPECT_EQ(cells, std::vector(100, 1));
    // Indices 0 to 4 stay within the 100 cells; from 5 on, 5 * 20 = 100 is out of range and throws
    // inside the jobs.
    EXPECT_THROW(pool.ParallelFor(9, [&](size_t index) { cells.at(index * 20) = 0; }), std::out_of_range);
}

TEST(BlockingQueue, ClosingWakesTheReaderAfterTheLastItem) {
    BlockingQueue<int> queue;
    int sum = 0;
    std::jthread reader([&] {
        while (const auto item = queue.Pop()) {
            sum += *item;
        }
    });
    queue.Push(1);
    queue.Push(2);
    queue.Close();
    EXPECT_FALSE(queue.Push(4));
    // Joining comes before the sum is read, as the reader thread writes it; the 4 pushed after
    // closing is refused and not counted.
    reader.join();
    EXPECT_EQ(sum, 3);
}

TEST(Cancellation, FollowsItsParentAndTellsATimeOutFromARequest) {
    CancelSource parent;
    CancelSource timed(parent.Token()), patient(parent.Token());
    timed.CancelAfter(1ms);
    // Sleep returns false when cancellation cuts it short. The child's time-out must not spread to
    // its parent, or the sibling checked below would be cancelled too.
    EXPECT_FALSE(timed.Token().Sleep(1h));
    EXPECT_TRUE(timed.Token().TimedOut());
    EXPECT_FALSE(patient.Token().IsCancelled());

    const std::jthread canceller([&] { parent.Cancel(); });
    EXPECT_FALSE(patient.Token().Sleep(1h));
    EXPECT_FALSE(patient.Token().TimedOut());
    EXPECT_THROW(patient.Token().ThrowIfCancelled(), Cancelled);
}

TEST(Console, ReachesFileAndListenersFromAnyThreadEvenIfAListenerLogs) {
    const TempDir folder;
    ASSERT_TRUE(Console::SetFile(folder / "log"));
    // Declared after the folder and so run before it is removed: the log file is let go first.
    const ScopeExit closeFile([] { Console::SetFile({}); });
    ConsoleCapture console;
    const Console::Listener echo([](Severity, std::string_view) { Console::Info("heard"); });

    std::jthread([] { Console::Warning("low on {0}", "ink"); }).join();
    EXPECT_EQ(console.Text(), "Warning console: low on ink");
    EXPECT_EQ(Files::ReadText(folder / "log"), "Warning: low on ink\nheard\n");
}

}  // namespace
}  // namespace zq
