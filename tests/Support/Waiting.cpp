/*
 * Polls a condition against a steady clock, and steps the main task scheduler by hand.
 */
#include "Support/Waiting.h"

#include <thread>

#include "Base/Scheduler.h"

namespace zq {

bool Eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + TestPatience;
    while (!condition()) {
        // Checked only after the condition has failed, so one that already holds succeeds at once.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

void RunTaskFrames(int count, double seconds) {
    for (int frame = 0; frame < count; ++frame) {
        Scheduler::Main().RunFrame(seconds, seconds);
        Scheduler::Main().RunEndOfFrame();
    }
}

}  // namespace zq
