#pragma once

#include <chrono>
#include <functional>
#include <stdexcept>

#include "Base/Task.h"

namespace zq {

/// Long enough for a busy machine; a test that passes never waits this long.
inline constexpr std::chrono::seconds TestPatience{60};

/// Tests `condition` again and again until it holds; false if patience runs out first.
[[nodiscard]] bool Eventually(const std::function<bool()>& condition);

/// Runs frames of the task scheduler, for tests without an engine.
void RunTaskFrames(int count, double seconds = 1.0 / 60);

/// Calls `runFrame` until the task is done, and gives its result. Throws if patience runs out first.
template <class T, class RunFrame>
T RunUntilDone(Task<T> task, RunFrame runFrame) {
    const bool done = Eventually([&] {
        if (task.IsPending()) runFrame();
        return !task.IsPending();
    });
    if (!done) throw std::runtime_error("the task did not finish");
    if constexpr (std::is_void_v<T>) {
        task.Result();
    } else {
        return std::move(task.Result());
    }
}

/// A task of its own that gives what `task` gives. Awaiting a task that another holds copies its value, so a test can
/// run one that a cache keeps to completion, and the cache keeps its own.
template <class T>
Task<T> Copied(Task<T> task) {
    co_return co_await task;
}

/// Runs frames of the task scheduler until the task is done, and gives its result.
template <class T>
T Await(Task<T> task) {
    return RunUntilDone(std::move(task), [] { RunTaskFrames(1); });
}

}  // namespace zq
