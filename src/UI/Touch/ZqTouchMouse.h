#pragma once

#include <functional>
#include <span>

#include "Engine/Core/Math.h"
#include "Engine/Input/InputSystem.h"

namespace zq {

class EventSystem;

/// The virtual mouse through which touches on the HUD and the play windows reach them: a tap is a left click, a long
/// press a right click, a moving finger a left-button drag. It becomes the one mouse for everything that polls the
/// input, and the UI then hears only the mouse. When the fingers have been off a while, the pointer parks far off
/// the screen so that nothing stays hovered. While it exists the system's mouse, as on a desktop that tries the phone's
/// road, is one more finger (`InputSystem::MouseAsTouch`). The touch overlay owns one on the phone.
class ZqTouchMouse {
public:
    static constexpr Vec2 Parked{-4000, -4000};
    static constexpr double ParkAfterSec = 1.5;
    static constexpr double LongPressSec = 0.45;
    static constexpr float DragMm = 4;

    /// `now` gives unscaled seconds. The event system may be null.
    ZqTouchMouse(InputSystem& input, EventSystem* ui, std::function<double()> now);
    ~ZqTouchMouse() { Destroy(); }
    ZqTouchMouse(const ZqTouchMouse&) = delete;
    ZqTouchMouse& operator=(const ZqTouchMouse&) = delete;

    bool Ready() const { return _ready; }
    Vec2 Position() const { return _pos; }
    bool LeftHeld() const { return _left; }
    bool RightHeld() const { return _right; }
    /// States queued to the input, for tests and tours.
    int Sent = 0;

    void Create();
    void Destroy();
    /// Has the UI take pointers from the mouse only.
    void RebindUi();
    /// Queues the current position and buttons.
    void Send();
    /// Every frame; `holding` while a finger is on the screen.
    void Tick(bool holding);
    /// Whether one of the input's touches is still on the screen: it began, moves or rests, and has not ended or
    /// been cancelled.
    static bool FingerDown(std::span<const TouchState> touches);

    // At screen pixels from the bottom left.
    void Move(Vec2 p);
    void LeftDown(Vec2 p);
    void LeftUp(Vec2 p);
    /// Down now, up at the next tick, so that the UI sees the press and the release in two frames.
    void LeftClick(Vec2 p);
    void RightClick(Vec2 p);
    /// Starts the parking delay.
    void Release() { _releasedAt = _now(); }

private:
    InputSystem& _input;
    EventSystem* _ui;
    std::function<double()> _now;
    bool _ready = false;
    Vec2 _pos = Parked;
    bool _left = false;
    bool _right = false;
    bool _pendingLeftUp = false;
    bool _pendingRightUp = false;
    double _releasedAt = -1;
    // What the input last heard, so that a send queues only the changes.
    Vec2 _sentPos{0};
    bool _sentLeft = false;
    bool _sentRight = false;
    bool _sentOnce = false;
};

}  // namespace zq
