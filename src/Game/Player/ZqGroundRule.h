#pragma once

#include <functional>
#include <optional>

#include <glm/vec3.hpp>

/// Which walkable layer a character stands on, and whether a move can be walked along the ground the way the server
/// follows it. Stateless; everything goes through the surface query of the map. Server units.
namespace zq::ZqGroundRule {

/// The highest walkable surface at (x, z) strictly between `lo` and `hi`.
using Surface = std::function<std::optional<float>(float x, float z, float lo, float hi)>;

constexpr float Step = 25;
constexpr float NearTol = 23;
constexpr float SlopeK = 1.73f;
constexpr float StepWindow = 30;
constexpr float FineStep = 5;
constexpr float MaxFall = 2000;
constexpr float ClimbTol = 12;
constexpr float GroundNear = 50;
constexpr float FallMax = 400;
constexpr float SeedAbove = 40;
constexpr float SeedBelow = 80;
constexpr float RemoteStandTol = 30;
constexpr float RemoteMoveTol = 200;
constexpr float RemoteJump = 100;

std::optional<float> StepY(const Surface& surface, glm::vec3 from, float x, float z);
bool WalkConnected(glm::vec3 from, glm::vec3 to, float down, const Surface& surface, float& y);
bool FollowGround(glm::vec3 from, glm::vec3 to, const Surface& surface, float& y, glm::vec3& last);
bool ReportOk(glm::vec3 anchor, glm::vec3 cur, const Surface& surface, float& y);
bool ReportOk(glm::vec3 anchor, glm::vec3 cur, const Surface& surface);
std::optional<float> RemoteY(const Surface& surface, glm::vec3 prev, bool hasPrev, glm::vec3 server, bool moving);

}  // namespace zq::ZqGroundRule
