#pragma once

#include <cmath>
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

/// Conversions between the frames of the game. Models keep server units. The scene is ten times smaller and turned
/// half a turn about the vertical axis; the map-local frame has the scene's axes at the server's scale; the frame of
/// the map's glTF files mirrors the map-local X axis.
namespace zq::ZqCoords {

constexpr float Scale = 0.1f;
constexpr float InvScale = 10.0f;

inline glm::vec3 ToVantor(float x, float y, float z) {
    return {x * -Scale, y * Scale, z * -Scale};
}
inline glm::vec3 ToVantor(glm::vec3 server) {
    return ToVantor(server.x, server.y, server.z);
}
inline glm::vec3 ToServer(glm::vec3 scene) {
    return {scene.x * -InvScale, scene.y * InvScale, scene.z * -InvScale};
}
inline glm::vec3 DirToVantor(glm::vec3 server) {
    return ToVantor(server);
}
inline glm::vec3 DirToServer(glm::vec3 scene) {
    return ToServer(scene);
}
inline glm::vec3 ServerToLocal(glm::vec3 server) {
    return {-server.x, server.y, -server.z};
}
inline glm::vec3 GltfToLocal(float x, float y, float z) {
    return {-x, y, z};
}
inline glm::quat GltfRotToLocal(float x, float y, float z, float w) {
    return glm::quat(w, x, -y, -z);
}
inline glm::vec3 GltfToServer(float x, float y, float z) {
    return {x, y, -z};
}

/// Scene degrees of a 16-bit server yaw.
constexpr float ServerYawToVantor(float yaw) {
    return yaw * (360.0f / 65536.0f);
}
/// Scene degrees of a yaw byte, which has 255 steps a turn.
constexpr float YawByteToVantor(uint8_t yaw) {
    return static_cast<float>(yaw) * 1.4117647f;
}

/// The 16-bit server yaw of looking from one server point to another; 0 when they stand on the same spot.
float ServerYaw(glm::vec3 from, glm::vec3 to);
/// The same facing as a scene yaw, from -180 to 180 degrees.
float FacingVantor(glm::vec3 from, glm::vec3 to);

/// The distance of every range, reach and arrival test: heights do not count.
inline float DistXZ(glm::vec3 a, glm::vec3 b) {
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

/// A point's place on the ground plane: X and Z.
inline glm::vec2 OnGround(glm::vec3 point) {
    return {point.x, point.z};
}

}  // namespace zq::ZqCoords
