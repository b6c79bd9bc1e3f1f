#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Component.h"
#include "View/Characters/ZqMotion.h"

namespace zq {

/// Lays the meshes of a light entity flat on the ground under it, as a grid that follows the terrain. The ground is
/// sampled coarsely only when the decal moves or grows; the grid is fitted to those samples every frame.
class ZqFxGroundDecal final : public Component {
public:
    static constexpr int Grid = 17;
    static constexpr int Samples = 11;
    static constexpr float Lift = 0.05f;
    static constexpr float ProbeUp = 1;
    static constexpr float ProbeDown = 1.5f;
    static constexpr float ModeCircle = 1;
    static constexpr float ModeLight = 2;
    static constexpr float MaskInner = 0.455f;
    static constexpr float MaskOuter = 0.48f;
    static constexpr float LightPeak = 0.5f;

    /// The ground height at a world point near a reference height, or none; the map's visual ground by default.
    static std::function<std::optional<float>(Vec3, float)> Ground;

    float Mode = ModeCircle;
    int Resamples = 0;

    static MeshPtr BuildGrid();
    static float CircleMask(float r);
    static float LightFalloff(float r);

    void Init(NodeHandle inst, float mode);
    void Conform();
    void Sample(Vec3 centre, float refY, float half);
    float HeightAt(float x, float z) const;
    void LateUpdate() override { Conform(); }
    int Order() const override { return int(LateOrder::RaysAndDecals); }
    void OnDestroy() override;

private:
    struct Part {
        NodeHandle T;
        Handle<MeshRenderer> Renderer;
        MeshPtr Mesh;
        std::vector<Vec3> V;
    };

    std::vector<Part> _parts;
    std::array<float, Samples * Samples> _h{};
    Vec3 _hc{0};
    float _hHalf = 0;
    float _hRef = 0;
    bool _have = false;
};

}  // namespace zq
