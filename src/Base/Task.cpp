#include "Base/Task.h"

#include <algorithm>

#include "Base/Console.h"
#include "Base/Scheduler.h"

namespace zq {
namespace detail {

TaskState::~TaskState() {
    DestroyCoroutine();
}

void TaskState::Resume() {
    if (Current != Status::Pending) return;

    // The coroutine may drop the last Task of itself; then `held` ends it once it has suspended.
    const auto held = shared_from_this();
    _running = true;
    _coroutine.resume();
    _running = false;
    if (Current == Status::Pending) return;

    DestroyCoroutine();
    for (const auto& waiter : std::exchange(_waiters, {})) {
        if (const auto task = waiter.lock()) task->Resume();
    }
}

void TaskState::Cancel() {
    if (Current != Status::Pending) return;
    Current = Status::Cancelled;
    if (!_running) DestroyCoroutine();

    // Cancelling usually happens in a destructor, which is no place to run other people's code.
    for (const auto& waiter : std::exchange(_waiters, {})) {
        if (const auto task = waiter.lock()) Scheduler::Main().Park(*task, Scheduler::Phase::Frame, nullptr);
    }
}

void TaskState::Finish(std::exception_ptr error) {
    if (Current != Status::Pending) return;
    Current = error ? Status::Failed : Status::Succeeded;
    Error = std::move(error);

    // A coroutine that ends without ever waiting has no Resume to free its parameters.
    if (!_running) DestroyCoroutine();
}

void TaskState::ThrowUnlessSucceeded() const {
    if (Current == Status::Failed) std::rethrow_exception(Error);
    if (Current == Status::Cancelled) throw Cancelled();
    if (Current == Status::Pending) throw std::logic_error("the task has not finished");
}

void TaskState::DestroyCoroutine() {
    if (const auto coroutine = std::exchange(_coroutine, nullptr)) coroutine.destroy();
}

}  // namespace detail

namespace {

using Status = detail::TaskState::Status;

struct UntilDone : std::suspend_always {
    detail::TaskState& Awaited;

    template <class Promise>
    void await_suspend(std::coroutine_handle<Promise> coroutine) {
        Awaited.AddWaiter(*coroutine.promise().State);
    }
};

Task<> ReportFailure(std::shared_ptr<detail::TaskState> work) {
    if (work->Current == Status::Pending) co_await UntilDone{{}, *work};
    if (work->Current != Status::Failed) co_return;
    try {
        work->ThrowUnlessSucceeded();
    } catch (const Cancelled&) {
        // What it waited for is no longer wanted, which is no fault.
    } catch (...) {
        Console::Write(Severity::Exception, "task: " + DescribeException());
    }
}

}  // namespace

void TaskScope::Adopt(std::shared_ptr<detail::TaskState> work) {
    std::erase_if(_entries, [](const Entry& entry) { return entry.Reporter.IsDone(); });
    Task<> reporter = ReportFailure(work);
    if (reporter.IsPending()) _entries.push_back({std::move(work), std::move(reporter)});
}

void TaskScope::CancelAll() {
    for (const Entry& entry : std::exchange(_entries, {})) {
        entry.Reporter.Cancel();
        entry.Work->Cancel();
    }
}

size_t TaskScope::PendingCount() const {
    return std::ranges::count_if(_entries, [](const Entry& entry) { return entry.Work->Current == Status::Pending; });
}

}  // namespace zq
