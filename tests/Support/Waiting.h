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

/// Runs frames of the task scheduler until the task is done, and gives its result.
template <class T>
T Await(Task<T> task) {
    const bool done = Eventually([&] {
        if (task.IsPending()) RunTaskFrames(1);
        return !task.IsPending();
    });
    if (!done) throw std::runtime_error("the task did not finish");
    if constexpr (std::is_void_v<T>) {
        task.Result();
    } else {
        return std::move(task.Result());
    }
}

}  // namespace zq
