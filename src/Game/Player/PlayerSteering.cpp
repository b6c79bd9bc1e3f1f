/*
 * Turns key or stick input into a target ahead of the avatar, which the stepper then walks
 * towards. SetDirection expects repeated calls while input is held: it sends a move at once when
 * the input changes, and otherwise renews the aim at intervals. A zero direction ends the walk
 * through KeyRelease, with a short run-on where the way is clear. Leap replaces whatever walk was
 * under way. The jump rules and the key repeat at the end keep no link to the player.
 */
#include "Game/Player/PlayerSteering.h"

#include <cmath>

#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"

namespace zq {
namespace {

// Compared with squared lengths, so input shorter than 0.01 counts as released.
constexpr float Released = 1e-4f;
constexpr float BlockedKeepDeg = 30;
constexpr float RadToDeg = 57.29578f;

// Both vectors must have unit length. The clamp matters because rounding can push the product just
// past 1, where acos gives NaN. A direction still at its zero default gives 90 degrees against
// anything.
float AngleDeg(glm::vec2 a, glm::vec2 b) {
    const float dot = std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f);
    return std::acos(dot) * RadToDeg;
}

// Divides without a check, so callers first rule out lengths near zero with Released.
glm::vec2 Unit(glm::vec2 v) {
    const float n = std::sqrt(v.x * v.x + v.y * v.y);
    return {v.x / n, v.y / n};
}

}  // namespace

void PlayerSteering::EndKeys(bool block) {
    if (block && _wasd) {
        _wasdBlocked = true;
        _blockedDir = _wasdDir;
    }
    _wasd = false;
    _runOn = false;
}

void PlayerSteering::SetDirection(glm::vec2 dir, uint8_t bits, bool keyboardMode, float cameraYaw) {
    LocalPlayer& p = _p;
    // Refusals are counted only for real input, so the zero directions of idle keys don't raise
    // the counters.
    const bool zero = dir.x * dir.x + dir.y * dir.y < Released;
    if (p.Locked && p.Locked()) {
        if (!zero) ++p.LockedRequests;
        return;
    }
    if (p.JumpBusy()) {
        if (!zero)
            ++p.JumpRefusals;
        else
            _keyBits = 0;
        return;
    }
    if (zero) {
        const bool was = _wasd;
        _wasd = false;
        _wasdBlocked = false;
        if (was) KeyRelease();
        _keyBits = 0;
        return;
    }
    if (p.RefuseRestricted()) return;
    dir = Unit(dir);
    // Key input takes over from a clicked goal, so its searches are dropped even if the direction
    // turns out to be blocked below.
    p.Planner.DropSearches();
    if (AngleDeg(dir, _wasdDir) > LocalPlayer::WasdResendAngle) {
        p._sliding = false;
        p._slideCircle = false;
    }
    if (_wasdBlocked) {
        // After a stop at an obstacle, holding the keys must not push against it again. A heading
        // 20 degrees off the blocked one is still refused, and one 35 degrees off lifts the block.
        if (AngleDeg(dir, _blockedDir) < BlockedKeepDeg) return;
        _wasdBlocked = false;
    }
    // Set when the walk starts, the keys or the mode change, a run-on is taken over or the heading
    // turns enough. It skips the wait below and is passed on to SendMove.
    bool queue = false;
    if (!_wasd) {
        _keyboardMode = keyboardMode;
        _camFace = cameraYaw;
        p.Planner._straight = false;
        p.Planner._leg = false;
        p._holdAtWaypoint = false;
        queue = true;
    } else if (_runOn || bits != _keyBits || keyboardMode != _keyboardMode) {
        _keyBits = bits;
        _keyboardMode = keyboardMode;
        queue = true;
    } else {
        _keyboardMode = keyboardMode;
        _camFace = cameraYaw;
        queue = AngleDeg(dir, _wasdDir) > LocalPlayer::WasdResendAngle;
    }
    p._path.clear();
    _runOn = false;
    _wasd = true;
    const int64_t now = p.Now();
    // _wasdDir is not updated on this way out, so small turns add up against the last aimed
    // heading until they pass the resend angle.
    if (!queue && now - _keyAimMs < LocalPlayer::KeyRetargetMs) {
        KeyFace();
        return;
    }
    _keyBits = bits;
    _wasdDir = dir;
    _keyAimMs = now;
    // A plain renewal must not replace the slide target with an aim straight into the obstacle.
    if (!queue && p._sliding) return;

    glm::vec3 aim(p.Pos.x + dir.x * LocalPlayer::KeyAhead, p.Pos.y, p.Pos.z + dir.y * LocalPlayer::KeyAhead);
    if (p.Walls != nullptr) {
        const ZqWalls::Hit hit = p.Walls->Trace(p.Pos, aim);
        if (hit.Blocked) {
            const float escape = ZqCoords::DistXZ(p.Pos, hit.Point) - LocalPlayer::KeyEscapeWallGap;
            // A wall ahead normally refuses the aim. Beside an object, a shorter step that keeps a
            // gap to the wall is allowed, so the avatar can get out from between the two.
            if (AtObject(dir) && escape >= LocalPlayer::KeyEscapeMinStep) {
                aim = {p.Pos.x + dir.x * escape, p.Pos.y, p.Pos.z + dir.y * escape};
                ++p.KeyEscapes;
            } else {
                ++p.KeyBlocked;
                // With the bits cleared, the next call with nonzero bits sees a change and tries
                // again at once instead of waiting for KeyRetargetMs.
                _keyBits = 0;
                return;
            }
        }
    }
    ++p.KeyAims;
    p.MoveDir = _keyboardMode ? LocalPlayer::DirClass(bits) : 0;
    if (!p._moving) {
        p._lastRealMs = now;
        p.MoveSource = "keys";
    }
    p._target = aim;
    p._moving = true;
    p.FaceTo(aim);
    KeyFace();
    p.SendMove(false, queue);
}

bool PlayerSteering::AtObject(glm::vec2 dir) const {
    const ZqObstacles* obstacles = _p.Obstacles;
    if (obstacles == nullptr) return false;
    for (const ZqObstacles::Circle& c : obstacles->Items) {
        const glm::vec2 out(_p.Pos.x - c.X, _p.Pos.z - c.Z);
        const float n = std::sqrt(out.x * out.x + out.y * out.y);
        if (n > c.R + LocalPlayer::KeyEscapeNear) continue;
        // The heading must not lead into the object. A cosine of -0.2 allows up to about 101
        // degrees from straight outward, so sliding along the edge passes. At the centre there is
        // no outward direction, and the division is avoided.
        if (n < 0.001f || (dir.x * out.x + dir.y * out.y) / n >= -0.2f) return true;
    }
    return false;
}

void PlayerSteering::KeyRelease() {
    LocalPlayer& p = _p;
    const glm::vec2 d(p._target.x - p.Pos.x, p._target.z - p.Pos.z);
    // The run-on needs a walk in progress that isn't sliding, a target not yet reached and no wall
    // on the way. Otherwise the avatar stops here.
    if (p._moving && !p._sliding && d.x * d.x + d.y * d.y >= Released) {
        const glm::vec2 u = Unit(d);
        const glm::vec3 end(p.Pos.x + u.x * LocalPlayer::KeyRunOn, p.Pos.y, p.Pos.z + u.y * LocalPlayer::KeyRunOn);
        if (p.Walls == nullptr || !p.Walls->Trace(p.Pos, end).Blocked) {
            _runOn = true;
            p._lastRealMs = p.Now();
            // The run-on is where the walk now ends: a click's goal from before the keys is not taken up again.
            p.Goal = p._target = end;
            if (!_keyboardMode) p.MoveDir = 0;
            p.SendMove(false, true);
            return;
        }
    }
    if (p._moving) p.StopHere();
    p.MoveDir = 0;
}

void PlayerSteering::KeyFace() {
    LocalPlayer& p = _p;
    if (!_keyboardMode || !p._moving) return;
    p.FaceTo(p._target);
    if ((_keyBits & 0x02) != 0) {
        // Bit 0x02 turns the avatar to face against its travel. Bits 1, 4 and 8 alone take the
        // camera's yaw, while combinations such as 5 keep the heading of travel. The camera value
        // starts as NaN, hence the test.
        p.Yaw += 180;
    } else if ((_keyBits == 1 || _keyBits == 4 || _keyBits == 8) && std::isfinite(_camFace)) {
        p.Yaw = _camFace;
    }
}

bool PlayerSteering::Leap(glm::vec2 dir, uint8_t bits) {
    LocalPlayer& p = _p;
    if (dir.x * dir.x + dir.y * dir.y < Released || p.JumpBusy()) return false;
    if (p.Locked && p.Locked()) {
        ++p.LockedRequests;
        return false;
    }
    if (p.RefuseRestricted()) return false;
    dir = Unit(dir);
    float length = p.AddSpeed && p.AddSpeed() > 0 ? LocalPlayer::LeapDistFast : LocalPlayer::LeapDist;
    glm::vec3 end(p.Pos.x + dir.x * length, p.Pos.y, p.Pos.z + dir.y * length);
    if (p.Walls != nullptr) {
        const ZqWalls::Hit hit = p.Walls->Trace(p.Pos, end);
        if (hit.Blocked) {
            // The leap ends 1 unit before the wall: a hit at 8 gives 7, and a hit at 0.6 gives 0,
            // which the LeapMin test then refuses.
            length = std::max(0.0f, ZqCoords::DistXZ(p.Pos, hit.Point) - 1);
            end = {p.Pos.x + dir.x * length, p.Pos.y, p.Pos.z + dir.y * length};
        }
    }
    if (ZqCoords::DistXZ(p.Pos, end) <= LocalPlayer::LeapMin) return false;

    // The old walk is cleared only once no refusal is left, so a refused leap doesn't cancel it
    // here.
    p.Planner.DropPlans();
    p._path.clear();
    p._sliding = false;
    p._slideCircle = false;
    p._holdAtWaypoint = false;
    _wasd = false;
    _wasdBlocked = false;
    _runOn = false;
    p.Planner._reachWithin = 0;

    p.MoveDir = LocalPlayer::LeapClass;
    _keyboardMode = true;
    _keyBits = bits;
    p.Goal = p._target = end;
    if (!p._moving) {
        p._lastRealMs = p.Now();
        p.MoveSource = "leap";
    }
    p._moving = true;
    p.FaceTo(end);
    ++p.Leaps;
    p._mover.MoveClassChange(p.Now(), p.Pos.x, p.Pos.y, p.Pos.z, end.x, end.z, p.Mode, bits | 0x80);
    return true;
}

namespace ZqJumpRules {

Kind Decide(uint8_t bits, bool keyboardMode, MoveType mode, bool moving, bool blocked, bool noRun) {
    if ((bits & 0x02) != 0 || mode == MoveType::Fly || !keyboardMode || blocked) return Kind::None;
    // Bits 5 and 9 are 1 combined with 4 and 8. These directions leap in Run mode and otherwise do
    // nothing, without falling back to a jump in place. Other bits, such as 0, jump in place only
    // when standing.
    if (bits == 1 || bits == 4 || bits == 5 || bits == 8 || bits == 9) {
        return mode == MoveType::Run && !noRun ? Kind::Leap : Kind::None;
    }
    return moving ? Kind::None : Kind::InPlace;
}

}  // namespace ZqJumpRules

bool ZqKeyRepeat::Tick(bool held, double nowMs) {
    if (!held) {
        _downAt = std::numeric_limits<double>::quiet_NaN();
        return false;
    }
    // NaN marks the key as up, so the first held tick fires at once: held from 0, it fires at 0,
    // at 500 and then about every 33.3 ms.
    if (std::isnan(_downAt)) {
        _downAt = nowMs;
        _next = nowMs + DelayMs;
        return true;
    }
    if (_next > nowMs + 0.000001) return false;
    // After a stall the schedule lags by one interval at most. If the repeat due at 500 is first
    // seen at 1000, the next is due at about 967 rather than 533, so missed repeats don't come in
    // a burst.
    _next = std::max(_next + IntervalMs, nowMs - IntervalMs);
    return true;
}

}  // namespace zq
