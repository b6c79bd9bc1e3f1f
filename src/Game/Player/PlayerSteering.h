#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Game/World/GameClock.h"
#include "Net/Session/ZqMover.h"

namespace zq {

class LocalPlayer;

/// Steering the local player by keys or the stick, the run-on after a release, facing while steering, and leaps.
/// Owned by `LocalPlayer`.
class PlayerSteering {
public:
    explicit PlayerSteering(LocalPlayer& player) : _p(player) {}

    void SetDirection(glm::vec2 dir, uint8_t bits, bool keyboardMode, float cameraYaw);
    bool Leap(glm::vec2 dir, uint8_t bits);

    bool Active() const { return _wasd; }
    bool RunOn() const { return _runOn; }
    uint8_t KeyBits() const { return _keyBits; }
    bool KeyboardMode() const { return _keyboardMode; }

private:
    friend class LocalPlayer;
    friend class PlayerPlanner;
    friend class PlayerStepper;

    void KeyRelease();
    void KeyFace();
    bool AtObject(glm::vec2 dir) const;
    /// Ends key movement; with `block`, that direction stays refused until the keys turn.
    void EndKeys(bool block);

    LocalPlayer& _p;
    bool _wasd = false;
    bool _wasdBlocked = false;
    glm::vec2 _wasdDir{};
    glm::vec2 _blockedDir{};
    uint8_t _keyBits = 0;
    bool _keyboardMode = false;
    float _camFace = std::numeric_limits<float>::quiet_NaN();
    int64_t _keyAimMs = LongAgoMs;
    bool _runOn = false;
};

/// Whether the jump key jumps in place, leaps or does nothing.
namespace ZqJumpRules {
constexpr int CooldownMs = 1000;
enum class Kind : int { None = 0, InPlace = 1, Leap = 2 };
Kind Decide(uint8_t bits, bool keyboardMode, MoveType mode, bool moving, bool blocked, bool noRun);
}  // namespace ZqJumpRules

/// The auto-repeat of one held key: once at once, again after a delay, then thirty times a second.
class ZqKeyRepeat {
public:
    float DelayMs = 500;
    float IntervalMs = 33.333332f;

    bool Tick(bool held, double nowMs);

private:
    double _downAt = std::numeric_limits<double>::quiet_NaN();
    double _next = 0;
};

}  // namespace zq
