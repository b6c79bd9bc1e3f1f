#pragma once

#include <cstdint>

namespace zq {

/// The time of an event that never happened: far enough back that every interval test passes.
constexpr int64_t LongAgoMs = -(int64_t{1} << 62);

/// The two clocks of the engine that the models read: scaled seconds at the start of the frame and unscaled seconds
/// since start-up. The controller owns one and sets it before each frame; models keep a reference to it.
struct GameClock {
    float Frame = 0;
    float Real = 0;
};

}  // namespace zq
