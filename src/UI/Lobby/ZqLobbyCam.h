#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "Base/Bytes.h"
#include "Platform/Files.h"
#include "UI/Kit/ZqUiSkin.h"

namespace zq {

/// The lobby's prepared camera flights, read from the track file, and their sampling. Positions come back in server
/// order, y up. One per lobby; none without the file.
class ZqLobbyCam {
public:
    static constexpr float Fps = 30;
    /// Keys at this frame or later are kept but make no track longer.
    static constexpr float LastFrame = 1499;
    /// More nodes or keys than this in one track or node are taken for a broken file.
    static constexpr int32_t MaxCount = 1 << 16;

    struct Node {
        std::array<float, 16> Matrix{};
        glm::vec3 Pos{0};
        glm::quat Rot{1, 0, 0, 0};
        std::vector<std::pair<float, glm::vec3>> PosKeys;
        std::vector<std::pair<float, glm::quat>> RotKeys;
    };
    struct Track {
        std::string Name;
        std::vector<Node> Nodes;
        float Length = 0;
    };

    std::map<std::string, Track, IgnoreCaseLess> Tracks;
    float Fov = 0.95f;  ///< Radians; the last track of the file sets it.

    /// None when the file is missing or cannot be read as a whole.
    static std::optional<ZqLobbyCam> Load(const Path& path);
    /// Throws for counts and sizes that the bytes cannot hold.
    static ZqLobbyCam Parse(ByteView file);

    float VerticalFov() const { return Fov * 0.788f; }
    float LengthOf(std::string_view track) const;
    /// Two points of the track: the eye along node 1 (or 100 units along x) from node 0, and node 0 itself.
    bool Evaluate(std::string_view track, float frame, glm::vec3& eye, glm::vec3& target) const;
    /// The camera pose from the product of the nodes' matrices.
    bool EvaluateView(std::string_view track, float frame, glm::vec3& eye, glm::vec3& forward, glm::vec3& up) const;

    static glm::vec3 SamplePos(const Node& node, float frame);
    static glm::quat SampleRot(const Node& node, float frame);
    static glm::vec3 Rotate(const glm::quat& q, const glm::vec3& v);

private:
    const Track* Find(std::string_view track) const;
};

}  // namespace zq
