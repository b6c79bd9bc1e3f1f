#pragma once

#include <cstdint>
#include <functional>

namespace zq {

/// A short vibration as feedback when a touch action fires. It asks the device for its vibrator once; where there is
/// none, or a pulse fails, haptics stay off for the rest of the run.
class ZqHaptic {
public:
    static constexpr int64_t Ms = 15;

    /// Pulses given, for tours and tests.
    static inline int Pulses = 0;

    /// One pulse.
    static void Tick();
    /// Forgets the vibrator, so that the next pulse asks the device again.
    static void Reset();

private:
    static inline std::function<bool(int)> _vib;
    static inline bool _tried = false;
};

}  // namespace zq
