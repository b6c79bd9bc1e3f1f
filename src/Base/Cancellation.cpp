/*
 * Answers whether work should stop by walking a chain of shared states: a token looks at its own
 * flag and deadline, then asks its parent. Nothing is pushed down to children, so a parent's end
 * is noticed when a child is next asked.
 */
#include "Base/Cancellation.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "Base/Task.h"

namespace zq {

using SteadyClock = std::chrono::steady_clock;

struct CancelToken::State {
    CancelToken Parent;
    std::atomic<bool> Requested = false;
    std::atomic<SteadyClock::time_point> Deadline = SteadyClock::time_point::max();
};

bool CancelToken::IsCancelled() const {
    return _state &&
           (_state->Requested || SteadyClock::now() >= _state->Deadline.load() || _state->Parent.IsCancelled());
}

bool CancelToken::TimedOut() const {
    return _state && (SteadyClock::now() >= _state->Deadline.load() || _state->Parent.TimedOut());
}

void CancelToken::ThrowIfCancelled() const {
    if (IsCancelled()) throw Cancelled();
}

bool CancelToken::Sleep(std::chrono::milliseconds duration) const {
    // Sleeping in slices bounds how late a cancel is noticed; 25 ms is slept as about 10, 10 and
    // 5.
    constexpr SteadyClock::duration Step = std::chrono::milliseconds(10);
    const auto end = SteadyClock::now() + duration;
    while (!IsCancelled()) {
        const auto left = end - SteadyClock::now();
        if (left.count() <= 0) return true;
        std::this_thread::sleep_for(std::min(left, Step));
    }
    return false;
}

CancelSource::CancelSource(const CancelToken& parent) {
    _token._state = std::make_shared<CancelToken::State>();
    _token._state->Parent = parent;
}

void CancelSource::Cancel() {
    // An early Cancel clears the deadline, or TimedOut would turn true once it passed. A deadline
    // that has already run out stays, so the time-out still shows.
    if (!_token.IsCancelled()) _token._state->Deadline = SteadyClock::time_point::max();
    _token._state->Requested = true;
}

void CancelSource::CancelAfter(std::chrono::milliseconds timeout) {
    // Moving a deadline that has run out would bring a cancelled token back to life.
    if (!_token.IsCancelled()) _token._state->Deadline = SteadyClock::now() + timeout;
}

}  // namespace zq
