#pragma once

#include <array>
#include <cstddef>

namespace zq {

/// How long a frame may take and still count as steady for the loading gate. Where the device draws the world behind
/// the loading screen in under 50 ms, that is the limit; a slower device could never show three such frames, so
/// there a frame is steady when it stays within a quarter above the median of the frames drawn behind the screen.
/// Owned by the gate, which notes every frame of a world load's gate and clears it at the next load.
class FrameSteadiness {
public:
    static constexpr double FastFrameMs = 50;
    /// How far above the median a steady frame may be on a slow device.
    static constexpr double MedianMargin = 0.25;
    /// The newest frames that make the median, so that a few long frames of loading do not move it.
    static constexpr size_t Kept = 15;

    void Note(double frameMs);
    void Clear();
    /// The median of the frames kept; 0 without any.
    double MedianMs() const;
    /// A frame shorter than this is steady.
    double LimitMs() const;
    bool IsSteady(double frameMs) const { return frameMs < LimitMs(); }

private:
    std::array<double, Kept> _frames{};
    size_t _count = 0;
    size_t _next = 0;
};

}  // namespace zq
