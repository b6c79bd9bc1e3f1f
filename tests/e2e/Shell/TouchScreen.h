#pragma once

#include <cstdlib>
#include <string>

#include "Platform/Device.h"

namespace zq {

/// The screen of a touch road: its size from ZQ_TOUCH_SIZE (1280x720 by default), and, made after the road so that
/// it sets the device that the road's platform made, a phone's density while it lives when ZQ_TOUCH_DPI asks for one.
struct TouchScreen {
    static std::string Size() {
        const char* size = std::getenv("ZQ_TOUCH_SIZE");
        return size ? size : "1280x720";
    }

    TouchScreen() {
        if (const char* dpi = std::getenv("ZQ_TOUCH_DPI")) Device::Current().ScreenDpi = std::strtof(dpi, nullptr);
    }
    ~TouchScreen() { Device::Current().ScreenDpi = 0; }
    TouchScreen(const TouchScreen&) = delete;
    TouchScreen& operator=(const TouchScreen&) = delete;
};

}  // namespace zq
