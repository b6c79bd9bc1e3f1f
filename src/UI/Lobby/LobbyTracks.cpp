/*
 * Plays one camera track at a time by a frame counter, and picks tracks by the slot they face.
 * Play sets the track and its follow-up; Animate moves the counter, runs the follow-up at the end
 * and evaluates the pose, falling back to the looping idle track when none is set. FindTrack and
 * FindTrackBetween leave the player alone and rate a track's first or last view with DirError.
 */
#include "UI/Lobby/LobbyTracks.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "Base/Format.h"

namespace zq {

LobbyTracks::LobbyTracks(std::optional<ZqLobbyCam> cam, bool firstIdle)
    : _cam(std::move(cam)), _idle(firstIdle ? "c_ex01" : "c_ex02") {}

bool LobbyTracks::TrackDone() const {
    return !_cam || _track.empty() || _loop || _frame >= _cam->LengthOf(_track);
}

void LobbyTracks::Play(std::string_view track, bool reverse, bool loop, std::function<void()> done) {
    _done = nullptr;
    if (!_cam || track.empty() || !_cam->Tracks.contains(track)) {
        if (done) done();
        return;
    }
    _track = std::string(track);
    _reverse = reverse;
    _loop = loop;
    _done = std::move(done);
    _frame = 0;
}

void LobbyTracks::JumpToEnd() {
    // The follow-up of a one-shot track is not run here but by the next Animate, which finds the
    // counter at the end.
    if (_cam && !_track.empty()) _frame = _cam->LengthOf(_track);
}

void LobbyTracks::Forget() {
    _track.clear();
    _done = nullptr;
    _frame = 0;
}

std::optional<LobbyTracks::Pose> LobbyTracks::Animate(float dt) {
    if (!_cam) return std::nullopt;
    if (_track.empty()) Play(_idle, false, true);
    if (_track.empty()) return std::nullopt;
    _frame += dt * ZqLobbyCam::Fps;
    // At least one frame, so that fmod never divides by zero. A loop keeps its overshoot: frame
    // 103 of 100 goes on at 3.
    const float length = std::max(1.0f, _cam->LengthOf(_track));
    if (_frame >= length) {
        if (_loop) {
            _frame = std::fmod(_frame, length);
        } else {
            _frame = length;
            // Cleared before the call, because the follow-up may itself call Play and set a new
            // one, which clearing afterwards would lose. It also keeps the follow-up from running
            // again while the camera rests at the end.
            if (auto done = std::exchange(_done, nullptr)) done();
        }
    }
    Pose pose;
    if (!_cam->EvaluateView(_track, _reverse ? length - _frame : _frame, pose.Eye, pose.Forward, pose.Up))
        return std::nullopt;
    pose.FovDeg = _cam->VerticalFov() * 57.29578f;
    return pose;
}

float LobbyTracks::DirError(glm::vec3 eye, glm::vec3 target, int slot) {
    const glm::vec3& spot = SlotPos[std::clamp(slot, 0, 2)];
    // Height is left out; the angle is measured on the ground around the target. With the target
    // at the origin and the eye at x 0, z -10, slot 0 is about 0.18 degrees off and slot 1 about
    // 118.
    const double ax = eye.x - target.x, az = eye.z - target.z;
    const double bx = spot.x - target.x, bz = spot.z - target.z;
    const double aa = ax * ax + az * az, bb = bx * bx + bz * bz;
    // Eye or slot is too close to the target to give a direction; 999 lies above the largest real
    // angle, 180, so such a view loses to a real one.
    if (aa < 0.0001 || bb < 0.0001) return 999;
    const double lengths = std::sqrt(aa) * std::sqrt(bb);
    if (lengths < 1e-15) return 0;
    return float(std::acos(std::clamp((ax * bx + az * bz) / lengths, -1.0, 1.0)) * 180 / 3.14159265358979);
}

int LobbyTracks::ClosestSlot(glm::vec3 eye, glm::vec3 target) {
    int best = 0;
    for (int slot = 1; slot < 3; ++slot) {
        if (DirError(eye, target, slot) < DirError(eye, target, best)) best = slot;
    }
    return best;
}

std::string LobbyTracks::FindTrack(std::string_view prefix, int a, int b, int slot, bool fromStart,
                                   std::string_view suffix) const {
    if (!_cam || b < a) return {};
    std::string best;
    float bestError = 0;
    for (int i = a; i <= b; ++i) {
        const std::string name = Format("{0}{1}{2}", prefix, i, suffix);
        if (!_cam->Tracks.contains(name)) continue;
        glm::vec3 eye, target;
        if (!_cam->Evaluate(name, fromStart ? 0 : _cam->LengthOf(name), eye, target)) continue;
        const float error = DirError(eye, target, slot);
        if (best.empty() || error < bestError) {
            best = name;
            bestError = error;
        }
    }
    return best;
}

std::string LobbyTracks::FindTrackBetween(int from, int to) const {
    if (!_cam) return {};
    for (int i = 1; i <= 3; ++i) {
        const std::string name = Format("c_02_0{0}", i);
        if (!_cam->Tracks.contains(name)) continue;
        glm::vec3 startEye, startTarget, endEye, endTarget;
        _cam->Evaluate(name, 0, startEye, startTarget);
        _cam->Evaluate(name, _cam->LengthOf(name), endEye, endTarget);
        if (ClosestSlot(startEye, startTarget) == from && ClosestSlot(endEye, endTarget) == to) return name;
    }
    return {};
}

}  // namespace zq
