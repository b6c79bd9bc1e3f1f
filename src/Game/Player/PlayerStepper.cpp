/*
 * Moves the avatar along its target and path once per tick and keeps its position within what the
 * server accepts. Tick first advances searches, then takes one step, tested against walls and then
 * obstacles, and ends in Reports or Arrive. Ground sets the height after movement and returns to
 * the last accepted spot, _groundOk, if the gate refuses the new one. The gate measures from an
 * anchor derived from the last reported position, so reports, anchor and accepted spot must change
 * together. Server echoes and corrections bypass the gate and set the position directly.
 */
#include "Game/Player/PlayerStepper.h"

#include <cmath>

#include "Base/Format.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"

namespace zq {
namespace {

constexpr float Tiny = 0.01f;
constexpr float WallApproach = 2.5f;
constexpr float ChordMin = 0.5f;
constexpr float ContactGap = 0.05f;
constexpr float AnchorReach = 160;
constexpr int64_t RepeatRefusalMs = 1999;
constexpr float EchoBase = 10;
constexpr float EchoPerSpeed = 0.9f;

float Dist(glm::vec3 a, glm::vec3 b) {
    return ZqCoords::DistXZ(a, b);
}

}  // namespace

PlayerStepper::PlayerStepper(LocalPlayer& player) : _p(player) {}

// Keeps the target a fixed time ahead along the slide, so it must be renewed as the avatar moves,
// or the slide would run into its own target and end.
void PlayerStepper::RenewSlideTarget() {
    LocalPlayer& p = _p;
    const float ahead = p.Speed() * LocalPlayer::WasdLookaheadSec;
    p._target = {p.Pos.x + p._slideDir.x * ahead, p.Pos.y, p.Pos.z + p._slideDir.y * ahead};
}

bool PlayerStepper::ChordFree(glm::vec3 a, glm::vec3 b) const {
    if (_p.Walls != nullptr && _p.Walls->Trace(a, b).Blocked) return false;
    const ZqObstacles* circles = _p.Obstacles;
    return circles == nullptr || circles->Count() == 0 || !circles->Blocked(a, b).has_value();
}

// Keeps the straight line between two reported positions free of walls and circles. If the line
// from the last report to the next point is blocked but the line to the current one is free, the
// current position is reported as a corner. It must run before the position changes. If even the
// current line is blocked, a report here would not help.
void PlayerStepper::KeepChord(glm::vec3 next) {
    LocalPlayer& p = _p;
    const bool hasCircles = p.Obstacles != nullptr && p.Obstacles->Count() > 0;
    if (!p._moving || (p.Walls == nullptr && !hasCircles) || !p._mover.HasReport) return;
    const glm::vec3 reported(p._mover.ReportX, p._mover.ReportY, p._mover.ReportZ);
    if (Dist(reported, p.Pos) < ChordMin) return;
    if (ChordFree(reported, next) || !ChordFree(reported, p.Pos)) return;
    if (p._mover.RealPos(p.Pos.x, p.Pos.y, p.Pos.z)) {
        ++p.RealPosSent;
        ++p.CornerReports;
        p._lastRealMs = p.Now();
    }
}

// Only x and z change. The height stays old until the caller runs Ground.
void PlayerStepper::MoveTo(glm::vec3 next) {
    KeepChord(next);
    _p.Pos.x = next.x;
    _p.Pos.z = next.z;
}

bool PlayerStepper::ServerAccepts(glm::vec3 a, glm::vec3 b, float& y) const {
    if (_p.Walls != nullptr && _p.Walls->Trace(a, b).Blocked) return false;
    return ZqGroundRule::ReportOk(a, b, _p.SurfaceIn, y);
}

void PlayerStepper::SyncAnchor() {
    const ZqMover& mover = _p._mover;
    if (!mover.HasReport) return;
    const glm::vec3 reported(mover.ReportX, mover.ReportY, mover.ReportZ);
    // The same report is handled only once. A second pass would measure the anchor against itself.
    if (reported == _gateRep) return;
    _gateRep = reported;
    glm::vec3 anchor = reported;
    float y = 0;
    // The anchor's height is carried on from the previous anchor by the ground rule, so it can
    // differ from the reported height. Without a valid anchor within 160 units, or if the rule
    // refuses, the report is taken as it is.
    if (_gateAnchorOk && _p.SurfaceIn && glm::distance(_gateAnchor, reported) <= AnchorReach &&
        ZqGroundRule::ReportOk(_gateAnchor, reported, _p.SurfaceIn, y)) {
        anchor.y = y;
    }
    _gateAnchor = anchor;
    _gateAnchorOk = true;
}

bool PlayerStepper::GroundGate() {
    LocalPlayer& p = _p;
    if (!p.SurfaceIn) return true;
    SyncAnchor();
    float y = 0;
    // A distance from the last accepted spot beyond GateMaxStep is no ordinary step and passes
    // without a ground test.
    if (!_gateAnchorOk || Dist(_groundOk, p.Pos) > LocalPlayer::GateMaxStep || ServerAccepts(_gateAnchor, p.Pos, y)) {
        return true;
    }
    float h = 0;
    // When the direct line from the anchor fails, the last accepted spot may serve as a bridge.
    // Both halves must be acceptable and the report must really go out, since only then can the
    // anchor move up to that spot.
    if (Dist(_groundOk, _gateAnchor) >= LocalPlayer::GateReportDist && ServerAccepts(_gateAnchor, _groundOk, h)) {
        const glm::vec3 bridge(_groundOk.x, h, _groundOk.z);
        if (ServerAccepts(bridge, p.Pos, y) && p._mover.RealPos(_groundOk.x, _groundOk.y, _groundOk.z)) {
            ++p.RealPosSent;
            ++p.GateReports;
            p._lastRealMs = p.Now();
            SyncAnchor();
            return true;
        }
    }
    return false;
}

// With the gate, the height is followed from the last accepted spot to the new one. Without it, as
// after a server placement, the current position becomes the accepted spot untested. A missing or
// non-finite height leaves the old one.
void PlayerStepper::Ground(bool gate) {
    LocalPlayer& p = _p;
    std::optional<float> h;
    if (p.SurfaceIn) {
        const glm::vec3 from = gate ? glm::vec3(_groundOk.x, p.Pos.y, _groundOk.z) : p.Pos;
        h = ZqGroundRule::StepY(p.SurfaceIn, from, p.Pos.x, p.Pos.z);
    } else if (p.GroundAt) {
        h = p.GroundAt(p.Pos);
    }
    if (h && std::isfinite(*h)) p.Pos.y = *h;
    if (!gate || GroundGate()) {
        _groundOk = p.Pos;
        return;
    }
    // Callers see the refusal only through _edgeHit. Reports or the next Tick then turns it into a
    // stop.
    p.Pos = _groundOk;
    p._edgeHit = true;
    ++p.EdgeStops;
}

void PlayerStepper::EdgeStop() {
    LocalPlayer& p = _p;
    // Cleared first, so one refusal leads to one stop. EndKeys keeps held keys from walking into
    // the same edge again on the next tick.
    p._edgeHit = false;
    p.SetStopReason(Format("no ground the server accepts at ({0:0} {1:0}) from ({2:0} {3:0} {4:0})", p.Pos.x, p.Pos.z,
                           _gateAnchor.x, _gateAnchor.y, _gateAnchor.z));
    p.Steering.EndKeys(true);
    p.StopHere();
}

void PlayerStepper::Reports(int64_t now) {
    LocalPlayer& p = _p;
    Ground(true);
    if (p._edgeHit) return EdgeStop();
    if (!p._moving) return;
    if (p._mover.HasPending()) p._mover.Flush(now, p.Pos.x, p.Pos.y, p.Pos.z);
    // A move that went out since the last look restarts the report interval, so a separate
    // position report is sent only after RealPosMs without one.
    if (p._mover.MovesSent != _movesSeen) {
        _movesSeen = p._mover.MovesSent;
        p._lastRealMs = now;
    }
    if (now - p._lastRealMs >= LocalPlayer::RealPosMs) {
        p._lastRealMs = now;
        if (p._mover.RealPos(p.Pos.x, p.Pos.y, p.Pos.z)) ++p.RealPosSent;
    }
}

void PlayerStepper::Arrive(int64_t now) {
    LocalPlayer& p = _p;
    p.Planner._straight = false;
    p._moving = false;
    p.Steering._runOn = false;
    p.MoveDir = 0;
    // The height is settled before Stop, which sends the final position.
    Ground(true);
    p._mover.Stop(now, p.Pos.x, p.Pos.y, p.Pos.z);
}

void PlayerStepper::Tick(float dt) {
    LocalPlayer& p = _p;
    p.SyncFly();
    p.SyncNoRun();
    p.SyncRestriction();
    p.SyncRunSp();
    const int64_t now = p.Now();
    // A walk that began since the last tick starts its report interval now, not at some report
    // from before the pause.
    if (p._moving && !_movingSeen) p._lastRealMs = now;
    _movingSeen = p._moving;

    // Read before StepSearches, which may end the search. Its early return skips the rest of the
    // tick, so pending messages are flushed here instead.
    const bool hadSearch = p.Planner.Searching();
    if (p.Planner.StepSearches(now)) {
        if (hadSearch) p._mover.Flush(now, p.Pos.x, p.Pos.y, p.Pos.z);
        return;
    }
    if (p._holdAtWaypoint) {
        if (!p._moving || p.Steering._wasd) {
            p._holdAtWaypoint = false;
        } else {
            // At a waypoint whose move could not be sent yet, the avatar waits until the message
            // is out or no longer pending, so it doesn't run ahead of what was reported. Keys or a
            // stop end the wait.
            const int before = p._mover.MovesSent;
            p._mover.Flush(now, p.Pos.x, p.Pos.y, p.Pos.z);
            if (p._mover.MovesSent != before || !p._mover.HasPending()) {
                p._holdAtWaypoint = false;
            } else {
                ++p.WaypointWaits;
                return;
            }
        }
    }
    if (p._edgeHit) return EdgeStop();
    if (dt <= 0 || !p._moving) {
        p._mover.Flush(now, p.Pos.x, p.Pos.y, p.Pos.z);
        return;
    }

    const float speed = p.Speed();
    const float step = speed * dt;
    const bool keys = p.Steering._wasd;
    if (keys) {
        // The slide target is renewed before the distance to it is taken below.
        if (p._sliding) RenewSlideTarget();
        p.Steering.KeyFace();
    } else if (p.Planner._straight && p.Walls != nullptr && p.Planner.StraightTick(now, step)) {
        return;
    }

    const glm::vec2 d(p._target.x - p.Pos.x, p._target.z - p.Pos.z);
    const float len = std::sqrt(d.x * d.x + d.y * d.y);
    // A target 10 away with a step of 4 gives 4/10 of the way. A length of zero counts as arrival,
    // so the division by len isn't reached.
    const bool arrives = len <= step;
    const glm::vec3 next =
        arrives ? p._target : glm::vec3(p.Pos.x + d.x * step / len, p.Pos.y, p.Pos.z + d.y * step / len);

    if (len > Tiny && p.Walls != nullptr) {
        const ZqWalls::Hit hit = p.Walls->Trace(p.Pos, next);
        if (hit.Blocked) {
            // With more than 2.5 units left before the wall, the avatar first closes up to the
            // contact point and settles its height there.
            if (hit.Dist > WallApproach) {
                MoveTo(hit.Point);
                Ground(true);
            }
            ++p.WallStops;
            if (!keys) {
                if (p.Planner._straight) {
                    if (p.Planner.StraightSlide(hit.WallA, hit.WallB, step)) return;
                } else if (p._moving) {
                    // A route segment that meets a wall becomes a straight walk to the goal, with
                    // the same baseline that StartStraight sets, because StraightTick will judge
                    // it from the next tick on. The rest of the path is given up, and the flag is
                    // taken back if no slide is possible.
                    p.Planner._straight = true;
                    p.Planner._straightSince = now;
                    p.Planner._straightBest = Dist(p.Pos, p.Goal);
                    p.Planner._straightFlips = 0;
                    p._path.clear();
                    if (p.Planner.StraightSlide(hit.WallA, hit.WallB, step)) {
                        ++p.SegmentSlides;
                        return;
                    }
                    p.Planner._straight = false;
                }
            }
            // Read before StopHere and applied after it, so the wait for a running coarse search
            // survives whatever the stop resets. The avatar then stands until StepSearches brings
            // the result.
            const bool waitCoarse = p.Planner._straight && !keys && p.Planner._coarse != nullptr;
            p.SetStopReason(Format(
                "wall at ({0:0} {1:0} {2:0}) going to ({3:0} {4:0}), wall ({5:0},{6:0},{7:0})->({8:0},{9:0},{10:0}), "
                "straight {11}, path left {12}",
                hit.Point.x, hit.Point.y, hit.Point.z, p._target.x, p._target.z, hit.WallA.x, hit.WallA.y, hit.WallA.z,
                hit.WallB.x, hit.WallB.y, hit.WallB.z, p.Planner._straight, p._path.size()));
            p.StopHere();
            if (waitCoarse) p.Planner._waitCoarse = true;
            return;
        }
    }
    // True means that the obstacle code has finished this tick, including its own movement and
    // messages.
    if (len > Tiny && p.Obstacles != nullptr && p.Obstacles->Count() > 0 && ObstacleStep(now, d, len, step)) return;
    // The position is written directly below, not through MoveTo, so the corner check has to be
    // made here.
    if (len > Tiny) KeepChord(next);

    if (arrives) {
        p.Pos.x = p._target.x;
        p.Pos.z = p._target.z;
        if (!keys) {
            // What is left of the step is dropped at a waypoint, and the next tick starts towards
            // the new target.
            if (!p._path.empty()) {
                Ground(true);
                p._target = p._path.front();
                p._path.erase(p._path.begin());
                p.FaceTo(p._target);
                const bool sent =
                    p._mover.Move(now, p.Pos.x, p.Pos.y, p.Pos.z, p._target.x, p._target.z, p.Mode, 0, true, true);
                if (!sent && p._mover.HasPending()) p._holdAtWaypoint = true;
                return;
            }
            // The slide target is only a point ahead, not the goal, so reaching it extends the
            // slide instead of ending the walk.
            if (p.Planner._straight && p._sliding) {
                Ground(true);
                RenewSlideTarget();
                p.SendMove(true);
                return;
            }
            if (!p.Planner._straight && p.Planner._leg && Dist(p.Pos, p.Goal) > 5 && p.Planner.ContinueLeg()) return;
            return Arrive(now);
        }
        // Keys that reach their aim stop there, while a slide goes on to Reports and gets a new
        // target on the next tick.
        if (!p._sliding) return Arrive(now);
    } else {
        p.Pos.x += d.x * step / len;
        p.Pos.z += d.y * step / len;
    }
    Reports(now);
}

bool PlayerStepper::ObstacleStep(int64_t now, glm::vec2 d, float len, float step) {
    LocalPlayer& p = _p;
    const ZqObstacles& circles = *p.Obstacles;
    PlayerSteering& keys = p.Steering;
    const float speed = p.Speed();
    // While the keys slide round a circle, the held direction is probed for two steps and at least
    // 4 units. Once it is free, the slide ends and the avatar turns back to it.
    if (keys._wasd && p._slideCircle) {
        const float probe = std::max(2 * step, 4.0f);
        const glm::vec3 end(p.Pos.x + keys._wasdDir.x * probe, p.Pos.y, p.Pos.z + keys._wasdDir.y * probe);
        if (ChordFree(p.Pos, end)) {
            p._sliding = false;
            p._slideCircle = false;
            const float ahead = speed * LocalPlayer::WasdLookaheadSec;
            p._target = {p.Pos.x + keys._wasdDir.x * ahead, p.Pos.y, p.Pos.z + keys._wasdDir.y * ahead};
            p.FaceTo(p._target);
            p.SendMove(false);
            return true;
        }
    }
    const float reach = std::min(len, step);
    const glm::vec3 next(p.Pos.x + d.x * reach / len, p.Pos.y, p.Pos.z + d.y * reach / len);
    const std::optional<ZqObstacles::Contact> contact = circles.Blocked(p.Pos, next);
    if (!contact) return false;
    // Stops just short of the contact: a reach of 4 with T at 0.5 advances 1.95. The gap keeps the
    // avatar from starting the next step in touch with the circle.
    const float adv = std::max(0.0f, reach * contact->T - ContactGap);
    if (adv > 0) {
        MoveTo({p.Pos.x + d.x * adv / len, p.Pos.y, p.Pos.z + d.y * adv / len});
        Ground(true);
    }
    ++p.ObstacleStops;
    const ZqObstacles::Circle& hit = contact->Hit;
    const std::string objectText =
        Format("object {0:X} r {1:0.0} at ({2:0} {3:0})", static_cast<uint64_t>(hit.Key), hit.R, hit.X, hit.Z);

    const auto slide = [&](glm::vec2 tangent, bool circle) {
        // Compared before _slideDir is overwritten. A slide already under way that bends by no
        // more than the resend angle is quiet, so following a curve doesn't send a move each tick.
        const bool quiet =
            p._sliding &&
            std::acos(std::clamp(tangent.x * p._slideDir.x + tangent.y * p._slideDir.y, -1.0f, 1.0f)) * 57.29578f <=
                LocalPlayer::WasdResendAngle;
        p._slideDir = tangent;
        p._sliding = true;
        if (circle) p._slideCircle = true;
        ++p.ObstacleSlides;
        RenewSlideTarget();
        p.FaceTo(p._target);
        return quiet;
    };

    if (keys._wasd) {
        const glm::vec2 tangent = ZqObstacles::Slide(hit, keys._wasdDir, p.Pos, 0.25f);
        // A zero tangent means there is no way to slide, so the keys are blocked in this direction
        // and the avatar stops.
        if (tangent.x == 0 && tangent.y == 0) {
            p.SetStopReason(objectText);
            keys.EndKeys(true);
            p.StopHere();
            return true;
        }
        const bool quiet = slide(tangent, true);
        // The part of the step not used before the contact is spent along the tangent if that
        // stretch is free, so speed isn't lost at the edge.
        const float rest = std::max(0.0f, step - adv);
        const glm::vec3 end(p.Pos.x + tangent.x * rest, p.Pos.y, p.Pos.z + tangent.y * rest);
        if (rest > 0 && ChordFree(p.Pos, end)) {
            MoveTo(end);
            Ground(true);
        }
        if (!quiet) p.SendMove(false);
        return true;
    }
    if (p.Planner._straight) {
        const glm::vec2 toward(p.Goal.x - p.Pos.x, p.Goal.z - p.Pos.z);
        const float n = std::sqrt(toward.x * toward.x + toward.y * toward.y);
        // The goal direction is divided by n only if n exceeds Tiny. On top of the goal the zero
        // tangent leads to the stop below.
        const glm::vec2 tangent = n > Tiny ? ZqObstacles::Slide(hit, toward / n, p.Pos, 0.25f) : glm::vec2(0, 0);
        if (tangent.x == 0 && tangent.y == 0) {
            p.StopHere();
            return true;
        }
        if (!slide(tangent, false)) p.SendMove(false);
        return true;
    }
    p.SetStopReason(objectText);
    // The short run-on after the keys let go ends at what it meets, as the keys' walk does.
    if (keys._runOn) {
        keys.EndKeys(false);
        p.StopHere();
        return true;
    }
    // A route blocked by an object is planned again at most once per ReplanMs. During a leap,
    // within ArriveDist of the goal or too soon after the last plan, the avatar stops instead.
    if (!p.Leaping() && now - _lastReplanMs >= LocalPlayer::ReplanMs && Dist(p.Pos, p.Goal) > LocalPlayer::ArriveDist) {
        _lastReplanMs = now;
        ++p.Replans;
        p.Planner.Plan(p.Goal);
    } else {
        p.StopHere();
    }
    return true;
}

void PlayerStepper::OnServerEcho(glm::vec3 cur, glm::vec3) {
    LocalPlayer& p = _p;
    if (!p._moving) return;
    // The allowed gap grows with speed, since an echo lags behind a moving avatar: at speed 40 it
    // is 10 + 36 = 46. Smaller gaps are ignored.
    if (Dist(cur, p.Pos) > EchoBase + EchoPerSpeed * p.Speed()) {
        p.Pos = cur;
        ++p.Corrections;
        Ground(false);
    }
}

void PlayerStepper::OnServerCorrection(uint8_t, glm::vec3 serverPos) {
    LocalPlayer& p = _p;
    const int64_t now = p.Now();
    ++p.Corrections;
    // Recorded before the position is overwritten below.
    p.LastRefusedAt = p.Pos;
    if (now - _lastRefusalMs <= RepeatRefusalMs) ++p.RepeatRefusals;
    _lastRefusalMs = now;
    // Keys still held must not repeat the refused move, so their direction is blocked before the
    // walk and its searches are dropped.
    p.Steering.EndKeys(true);
    p._moving = false;
    p.Planner._straight = false;
    p.Planner.DropSearches();
    p._sliding = false;
    p._slideCircle = false;
    p._edgeHit = false;
    p._mover.CancelPending();
    p._path.clear();
    p.Pos = p._target = serverPos;
    Ground(false);
    p._mover.SetReported(serverPos.x, serverPos.y, serverPos.z);
    // Report, anchor and _gateRep all take the server's position, so the next gate test measures
    // from there and not from the refused walk.
    _gateAnchor = _gateRep = serverPos;
    _gateAnchorOk = true;
}

}  // namespace zq
