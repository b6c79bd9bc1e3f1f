#pragma once

namespace zq {

/// The pace of a run that plays casts one after another (an action macro, a skill scenario): after each cast it
/// waits a moment, then for the character to be idle again, though never longer than a time-out.
struct StepPacer {
    double WaitUntil = 0;
    double IdleFrom = 0;
    bool WaitingForIdle = false;

    /// Whether the run must still wait at `now`; clears the idle wait once it is over.
    bool Waits(double now, bool idle, double idleTimeout) {
        if (now < WaitUntil) return true;
        if (WaitingForIdle) {
            if (!idle && now - IdleFrom < idleTimeout) return true;
            WaitingForIdle = false;
        }
        return false;
    }

    void Cast(double now, double stepDelay) {
        WaitUntil = IdleFrom = now + stepDelay;
        WaitingForIdle = true;
    }
};

}  // namespace zq
