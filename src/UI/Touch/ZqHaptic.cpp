/*
 * Sends one short vibration per call through a device callback that is fetched on the first call
 * and then cached; a missing callback, a false return or a standard exception leaves it empty.
 */
#include "UI/Touch/ZqHaptic.h"

#include <exception>

#include "Base/Console.h"
#include "Platform/Device.h"

namespace zq {

void ZqHaptic::Tick() {
    try {
        if (!_tried) {
            // Set before the device is asked, so that a lookup that throws is not repeated on the
            // next touch.
            _tried = true;
            _vib = Device::Current().Vibrate;
        }
        if (!_vib) return;
        if (!_vib(int(Ms))) {
            _vib = nullptr;
            return;
        }
        ++Pulses;
    } catch (const std::exception& error) {
        Console::Warning("[zq] haptics off: {0}", error.what());
        _vib = nullptr;
    }
}

void ZqHaptic::Reset() {
    _vib = nullptr;
    _tried = false;
    Pulses = 0;
}

}  // namespace zq
