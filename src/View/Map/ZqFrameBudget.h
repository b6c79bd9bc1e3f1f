#pragma once

#include <functional>
#include <memory>

/// Runs long step-wise map work a few milliseconds per frame, or to its end at once. Main thread.
namespace zq::ZqFrameBudget {

inline constexpr float DefaultMs = 1.5f;

/// What one step of a job says.
enum class StepResult { More, NextFrame, Done };

/// A job of small steps; destroying it frees what it holds.
class Job {
public:
    virtual ~Job() = default;
    virtual StepResult Step() = 0;
};

/// A job made of a function that is called once a step.
class FunctionJob final : public Job {
public:
    explicit FunctionJob(std::function<StepResult()> step) : _step(std::move(step)) {}
    StepResult Step() override { return _step(); }

private:
    std::function<StepResult()> _step;
};

/// Milliseconds on the budget's stopwatch; replaceable for tests.
inline std::function<double()> Clock;
double NowMs();

/// Steps the job for about `ms`; true while it has more work. A finished job is destroyed; one that throws is
/// kept, and the exception passes to the caller.
bool Step(std::unique_ptr<Job>& job, float ms = DefaultMs);
/// Runs the job to its end and destroys it, also when a step throws.
void RunToEnd(std::unique_ptr<Job>& job);

}  // namespace zq::ZqFrameBudget
