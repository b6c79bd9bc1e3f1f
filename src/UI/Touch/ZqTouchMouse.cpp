/*
 * Turns finger gestures into the state of one virtual mouse. The gesture methods set the position
 * and button flags, and Send passes on to the input system what differs from the last send; it
 * does nothing until Create has run. A click spans two steps: the press goes out at once, and a
 * pending flag has Tick send the release. Tick also parks the pointer when the delay has run out
 * with no button or finger held.
 */
#include "UI/Touch/ZqTouchMouse.h"

#include <algorithm>
#include <utility>

#include "Engine/Canvas/EventSystem.h"
#include "Engine/Input/InputSystem.h"

namespace zq {

ZqTouchMouse::ZqTouchMouse(InputSystem& input, EventSystem* ui, std::function<double()> now)
    : _input(input), _ui(ui), _now(std::move(now)) {}

void ZqTouchMouse::Create() {
    if (_ready) return;
    _ready = true;
    // The one mouse now: a system mouse, where there is one, is a finger like the others.
    _input.MouseAsTouch = true;
    Send();
    RebindUi();
}

void ZqTouchMouse::Destroy() {
    if (!_ready) return;
    // Nothing stays pressed or hovered after the device goes.
    _left = _right = _pendingLeftUp = _pendingRightUp = false;
    _pos = Parked;
    // Must run before _ready is cleared: Send returns early otherwise, and a held button would
    // stay pressed in the input.
    Send();
    _ready = false;
    _input.MouseAsTouch = false;
    if (_ui) _ui->TouchPointers = true;
}

void ZqTouchMouse::RebindUi() {
    if (_ui) _ui->TouchPointers = false;
}

void ZqTouchMouse::Send() {
    if (!_ready) return;
    // The position goes first, so that a press or release queued after it lands at the new point.
    if (!_sentOnce || _pos != _sentPos) _input.MoveMouse(_pos);
    if (_left != _sentLeft) _left ? _input.PressMouse(0) : _input.ReleaseMouse(0);
    if (_right != _sentRight) _right ? _input.PressMouse(1) : _input.ReleaseMouse(1);
    _sentPos = _pos;
    _sentLeft = _left;
    _sentRight = _right;
    _sentOnce = true;
    ++Sent;
}

void ZqTouchMouse::Move(Vec2 p) {
    if (!_ready) return;
    // Even a step too short to send, under 0.1 pixel, stops the parking delay.
    _releasedAt = -1;
    const Vec2 step = p - _pos;
    if (step.x * step.x + step.y * step.y < 0.01f) return;
    _pos = p;
    Send();
}

void ZqTouchMouse::LeftDown(Vec2 p) {
    if (!_ready) return;
    _pos = p;
    _releasedAt = -1;
    _left = true;
    Send();
}

void ZqTouchMouse::LeftUp(Vec2 p) {
    if (!_ready) return;
    _pos = p;
    _left = false;
    _releasedAt = _now();
    Send();
}

void ZqTouchMouse::LeftClick(Vec2 p) {
    if (_ready) {
        _pos = p;
        _releasedAt = -1;
        _left = true;
        Send();
    }
    _pendingLeftUp = true;
    _releasedAt = _now();
}

void ZqTouchMouse::RightClick(Vec2 p) {
    if (!_ready) return;
    _pos = p;
    _right = true;
    Send();
    _pendingRightUp = true;
    _releasedAt = _now();
}

bool ZqTouchMouse::FingerDown(std::span<const TouchState> touches) {
    return std::ranges::any_of(
        touches, [](const TouchState& t) { return t.Phase != TouchPhase::Ended && t.Phase != TouchPhase::Canceled; });
}

void ZqTouchMouse::Tick(bool holding) {
    if (!_ready) return;
    bool letUp = false;
    if (std::exchange(_pendingLeftUp, false)) {
        _left = false;
        letUp = true;
    }
    if (std::exchange(_pendingRightUp, false)) {
        _right = false;
        letUp = true;
    }
    // A negative _releasedAt means that no delay runs. Released at 10.0, the pointer parks in the
    // first tick after 11.5; that one Send also carries a button let up above.
    if (_releasedAt >= 0 && _now() - _releasedAt > ParkAfterSec && !holding && !_left && !_right) {
        _releasedAt = -1;
        _pos = Parked;
        Send();
        return;
    }
    if (letUp) Send();
}

}  // namespace zq
