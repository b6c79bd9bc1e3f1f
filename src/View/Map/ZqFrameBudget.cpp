/*
 * Steps a job until it finishes, asks for the next frame or uses up its time.
 */
#include "View/Map/ZqFrameBudget.h"

#include <chrono>

namespace zq::ZqFrameBudget {

double NowMs() {
    if (Clock) return Clock();
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Step(std::unique_ptr<Job>& job, float ms) {
    if (!job) return false;
    const double start = NowMs();
    while (true) {
        const StepResult result = job->Step();
        if (result == StepResult::Done) {
            job.reset();
            return false;
        }
        // Time is checked only after a step, so even a budget of 0 runs one step, and a long step
        // can overrun the budget.
        if (result == StepResult::NextFrame || NowMs() - start >= double(ms)) return true;
    }
}

void RunToEnd(std::unique_ptr<Job>& job) {
    if (!job) return;
    // Whatever happens, the job and what it holds go.
    const std::unique_ptr<Job> running = std::move(job);
    while (running->Step() != StepResult::Done) {
    }
}

}  // namespace zq::ZqFrameBudget
