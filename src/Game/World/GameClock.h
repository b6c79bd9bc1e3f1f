#pragma once

namespace zq {

/// The two clocks of the engine that the models read: scaled seconds at the start of the frame and unscaled seconds
/// since start-up. The controller owns one and sets it before each frame; models keep a reference to it.
struct GameClock {
    float Frame = 0;
    float Real = 0;
};

}  // namespace zq
