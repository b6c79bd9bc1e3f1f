#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "Base/Task.h"
#include "Base/ThreadPool.h"

namespace zq {

/// Resumes waiting tasks on the main thread. The engine's loop drives it; a test without an engine does so itself.
class Scheduler {
public:
    enum class Phase { Frame, EndOfFrame };

    static Scheduler& Main();

    /// Moves both clocks on and resumes the tasks whose wait is over.
    void RunFrame(double scaledDelta, double unscaledDelta);
    void RunEndOfFrame();

    double ScaledTime() const { return _scaledTime; }
    double UnscaledTime() const { return _unscaledTime; }

    /// Resumes `task` in the next run of `phase` in which `isOver` (if any) holds. `isOver` lives in the coroutine.
    void Park(detail::TaskState& task, Phase phase, const std::function<bool()>* isOver);

private:
    struct Waiting {
        std::weak_ptr<detail::TaskState> Task;
        const std::function<bool()>* IsOver;
    };

    void Run(std::vector<Waiting>& queue);

    std::vector<Waiting> _frameQueue;
    std::vector<Waiting> _endOfFrameQueue;
    std::vector<Waiting> _spare;
    double _scaledTime = 0;
    double _unscaledTime = 0;
};

/// What the functions below give to co_await.
class [[nodiscard]] FrameWait {
public:
    explicit FrameWait(Scheduler::Phase phase, std::function<bool()> condition = {})
        : _phase(phase), _condition(std::move(condition)) {}

    bool await_ready() const { return false; }

    template <class Promise>
    bool await_suspend(std::coroutine_handle<Promise> coroutine) {
        return Suspend(*coroutine.promise().State);
    }

    void await_resume() const {
        if (_error) std::rethrow_exception(_error);
    }

private:
    bool Suspend(detail::TaskState& task);

    Scheduler::Phase _phase;
    std::function<bool()> _condition;
    std::function<bool()> _isOver;
    std::exception_ptr _error;
};

FrameWait NextFrame();
FrameWait EndOfFrame();

/// Waits in game time, which the time scale stretches.
FrameWait WaitSeconds(double seconds);
FrameWait WaitUnscaledSeconds(double seconds);

/// Goes on at once if the condition holds, and otherwise tests it every frame. What it throws reaches the task.
FrameWait WaitUntil(std::function<bool()> condition);

/// Runs `job` on the shared pool, and gives its result or exception on the main thread. Cancelling skips a job that
/// has not begun but does not wait for one that has, so the job owns all that it touches: capture by value.
template <class Job, class Result = std::invoke_result_t<Job&>>
Task<Result> RunOnWorker(Job job) {
    struct Shared {
        explicit Shared(Job work) : Work(std::move(work)) {}
        Job Work;
        std::optional<std::conditional_t<std::is_void_v<Result>, std::monostate, Result>> Value;
        std::exception_ptr Error;
        std::atomic<bool> Done = false;
    };
    const auto shared = std::make_shared<Shared>(std::move(job));

    ThreadPool::Shared().Post([weak = std::weak_ptr(shared)] {
        const auto held = weak.lock();
        if (!held) return;
        try {
            if constexpr (std::is_void_v<Result>) {
                held->Work();
            } else {
                held->Value.emplace(held->Work());
            }
        } catch (...) {
            held->Error = std::current_exception();
        }
        held->Done = true;
    });

    co_await WaitUntil([done = &shared->Done] { return done->load(); });
    if (shared->Error) std::rethrow_exception(std::exchange(shared->Error, nullptr));
    if constexpr (!std::is_void_v<Result>) co_return std::move(*shared->Value);
}

}  // namespace zq
