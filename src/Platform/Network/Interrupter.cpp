/*
 * Makes blocking waits on descriptors interruptible from any thread. Triggering arms a timer that
 * all copies of an interrupter share, and each wait polls this timer beside its own descriptor.
 * The due time is also kept as a number, so that a check needs no system call on the timer.
 */
#include "Platform/Network/Interrupter.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>

#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include "Base/Clock.h"
#include "Platform/Network/NetworkError.h"

namespace zq {

Descriptor::Descriptor(int number) : _number(number) {
    // A constructor that throws is not followed by the destructor, so an invalid number is never
    // closed.
    if (number < 0) throw SocketError(errno);
}

Descriptor::~Descriptor() {
    close(_number);
}

/// A timer that nobody reads stays readable once it has run out, which wakes every present and later wait.
struct Interrupter::State {
    Descriptor Timer{timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC)};
    // Keeps the due time and the timer in step when several threads trigger at once.
    std::mutex Arming;
    std::atomic<int64_t> DueMs = INT64_MAX;
};

Interrupter::Interrupter() : _state(std::make_shared<State>()) {}

void Interrupter::Trigger() const {
    TriggerAfter(0);
}

void Interrupter::TriggerAfter(int milliseconds) const {
    const std::lock_guard lock(_state->Arming);
    const int64_t dueMs = SteadyNowMs() + milliseconds;
    // Only an earlier time replaces the present one: a trigger after 5000 ms can be brought
    // forward to now, but not the reverse.
    if (dueMs >= _state->DueMs) return;
    _state->DueMs = dueMs;

    itimerspec delay{};
    delay.it_value.tv_sec = milliseconds / 1000;
    // 1500 ms becomes 1 s and 500,000,001 ns.
    delay.it_value.tv_nsec = milliseconds % 1000 * 1'000'000 + 1;  // A delay of zero would disarm the timer.
    timerfd_settime(_state->Timer.Number(), 0, &delay, nullptr);
}

bool Interrupter::IsTriggered() const {
    return SteadyNowMs() >= _state->DueMs;
}

void Interrupter::ThrowIfTriggered() const {
    if (IsTriggered()) throw SocketError(ECANCELED);
}

bool Interrupter::Wait(const Descriptor& descriptor, Readiness readiness, int timeoutMs) const {
    const short wanted = readiness == Readiness::Readable ? POLLIN : POLLOUT;
    pollfd watched[] = {{descriptor.Number(), wanted, 0}, {_state->Timer.Number(), POLLIN, 0}};
    const int64_t deadlineMs = SteadyNowMs() + timeoutMs;
    while (poll(watched, std::size(watched), timeoutMs) < 0) {
        if (errno != EINTR) throw SocketError(errno);
        // A signal must not lengthen the wait: of 1000 ms, 700 are left after 300. Zero and the
        // negative "no time-out" stay as they are.
        if (timeoutMs > 0) timeoutMs = static_cast<int>(std::max<int64_t>(0, deadlineMs - SteadyNowMs()));
    }
    // The interruption is checked first, so it wins even if the descriptor is ready too.
    if (watched[1].revents != 0) throw SocketError(ECANCELED);
    // Errors and hang-ups count as ready as well; the caller's next read or write then reports
    // them.
    return watched[0].revents != 0;
}

}  // namespace zq
