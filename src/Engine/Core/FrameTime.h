#pragma once

#include <cstdint>

namespace zq {

/// The clocks of the frame, in seconds. They stand still within a frame.
struct FrameTime {
    /// Game time never jumps further than this in one frame, so that a stall does not fling things about.
    static constexpr double LongestStep = 1.0 / 3;

    /// Game time, which `Scale` stretches.
    double Now = 0;
    float Delta = 0;
    double Unscaled = 0;
    float UnscaledDelta = 0;
    float Scale = 1;
    /// 1 during the first frame.
    int64_t Frame = 0;

    void Advance(double seconds) {
        const double step = (seconds < LongestStep ? seconds : LongestStep) * (Scale > 0 ? Scale : 0);
        Now += step;
        Delta = float(step);
        Unscaled += seconds;
        UnscaledDelta = float(seconds);
        ++Frame;
    }
};

}  // namespace zq
