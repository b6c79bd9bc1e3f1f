#pragma once

#include <cstdint>
#include <limits>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "Game/World/GameClock.h"

namespace zq {

class LocalPlayer;

/// The local player's once-a-frame advance: walls, obstacle circles, ground, the server's straight-line picture of
/// the avatar, real-position reports and waypoints, and the answers to the server's echo and refusal.
/// Owned by `LocalPlayer`.
class PlayerStepper {
public:
    explicit PlayerStepper(LocalPlayer& player);

    void Tick(float dt);
    void OnServerEcho(glm::vec3 cur, glm::vec3 target);
    void OnServerCorrection(uint8_t code, glm::vec3 serverPos);

private:
    friend class LocalPlayer;
    friend class PlayerPlanner;
    friend class PlayerSteering;

    /// True when it handled the frame.
    bool ObstacleStep(int64_t now, glm::vec2 d, float len, float step);
    void KeepChord(glm::vec3 next);
    bool ChordFree(glm::vec3 a, glm::vec3 b) const;
    void Ground(bool gate);
    bool GroundGate();
    bool ServerAccepts(glm::vec3 a, glm::vec3 b, float& y) const;
    void SyncAnchor();
    void EdgeStop();
    void Arrive(int64_t now);
    void Reports(int64_t now);
    void RenewSlideTarget();
    /// Moves the avatar to a point of the step, keeping the server's picture free first.
    void MoveTo(glm::vec3 next);

    LocalPlayer& _p;
    glm::vec3 _groundOk{};
    glm::vec3 _gateRep{std::numeric_limits<float>::quiet_NaN(), 0, 0};
    glm::vec3 _gateAnchor{};
    bool _gateAnchorOk = false;
    bool _movingSeen = false;
    int _movesSeen = 0;
    int64_t _lastReplanMs = LongAgoMs;
    int64_t _lastRefusalMs = LongAgoMs;
};

}  // namespace zq
