/*
 * Parks suspended tasks in one queue per phase and resumes them when the main loop runs that
 * phase. Awaiting a FrameWait leads to Suspend, which parks the task with an optional test. Timed
 * waits are tests against the clocks that RunFrame advances before it works through its queue. The
 * queues hold weak references, so parking does not keep a task alive.
 */
#include "Base/Scheduler.h"

namespace zq {

using Status = detail::TaskState::Status;

Scheduler& Scheduler::Main() {
    static auto* scheduler = new Scheduler;  // never freed: static objects may cancel tasks to the very end
    return *scheduler;
}

void Scheduler::RunFrame(double scaledDelta, double unscaledDelta) {
    _scaledTime += scaledDelta;
    _unscaledTime += unscaledDelta;
    Run(_frameQueue);
}

void Scheduler::RunEndOfFrame() {
    Run(_endOfFrameQueue);
}

void Scheduler::Park(detail::TaskState& task, Phase phase, const std::function<bool()>* isOver) {
    (phase == Phase::Frame ? _frameQueue : _endOfFrameQueue).push_back({task.weak_from_this(), isOver});
}

void Scheduler::Run(std::vector<Waiting>& queue) {
    // Tasks that park while these run wait for the next time. The vectors trade places, so nothing is allocated.
    std::vector<Waiting> due = std::exchange(queue, std::exchange(_spare, {}));
    for (Waiting& waiting : due) {
        const auto task = waiting.Task.lock();
        // This check must precede the test below: IsOver points into the coroutine, which is
        // destroyed once the task ends.
        if (!task || task->Current != Status::Pending) continue;
        if (!waiting.IsOver || (*waiting.IsOver)()) {
            task->Resume();
        } else {
            queue.push_back(std::move(waiting));
        }
    }
    due.clear();
    _spare = std::move(due);
}

bool FrameWait::Suspend(detail::TaskState& task) {
    // True leaves the coroutine suspended, so that TaskState::Resume can destroy it; false goes on
    // at once.
    if (task.Current == Status::Cancelled) return true;
    if (_condition) {
        if (_condition()) return false;
        _isOver = [this] {
            try {
                return _condition();
            } catch (...) {
                // Kept for await_resume to rethrow inside the coroutine; otherwise it would escape
                // through Run and lose the other due tasks.
                _error = std::current_exception();
                return true;
            }
        };
    }
    Scheduler::Main().Park(task, _phase, _isOver ? &_isOver : nullptr);
    return true;
}

FrameWait NextFrame() {
    return FrameWait(Scheduler::Phase::Frame);
}

FrameWait EndOfFrame() {
    return FrameWait(Scheduler::Phase::EndOfFrame);
}

FrameWait WaitSeconds(double seconds) {
    // Also catches NaN, whose comparison would never come true.
    if (!(seconds > 0)) return NextFrame();
    return WaitUntil(
        [end = Scheduler::Main().ScaledTime() + seconds] { return Scheduler::Main().ScaledTime() >= end; });
}

FrameWait WaitUnscaledSeconds(double seconds) {
    if (!(seconds > 0)) return NextFrame();
    return WaitUntil(
        [end = Scheduler::Main().UnscaledTime() + seconds] { return Scheduler::Main().UnscaledTime() >= end; });
}

FrameWait WaitUntil(std::function<bool()> condition) {
    return FrameWait(Scheduler::Phase::Frame, std::move(condition));
}

}  // namespace zq
