#pragma once

#include <functional>
#include <utility>

#include "App/Core/ZqGameApp.h"

namespace zq {

/// A step that is done once `settled` holds, or after `patience` seconds of the client's clock, when the step after it
/// says what did not arrive. Keys and clicks that go through the display server, another process, come in a frame
/// that is only known to come soon after `RealDesk::Send`; on a busy machine that may be a good many frames later.
class Until {
public:
    explicit Until(std::function<bool(ZqGameApp&)> settled, double patience = 10)
        : _settled(std::move(settled)), _patience(patience) {}

    bool operator()(ZqGameApp& app) {
        if (_since < 0) _since = app.App.Clock.Real;
        if (!_settled(app) && app.App.Clock.Real - _since < _patience) return false;
        _since = -1;
        return true;
    }

private:
    std::function<bool(ZqGameApp&)> _settled;
    double _patience;
    double _since = -1;
};

}  // namespace zq
