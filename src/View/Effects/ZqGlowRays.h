#pragma once

#include <string_view>
#include <vector>

#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Component.h"
#include "View/Characters/ZqMotion.h"

namespace zq {

/// A fan of curved, tapering light ribbons near the far end of a highly upgraded weapon's blade, turning slowly and
/// facing the camera, with a soft halo from level 5. One procedural mesh, rebuilt once per game time; one material
/// and texture shared by every fan. Lives on its own "glow rays" object under the held item.
class ZqGlowRays final : public Component {
public:
    static inline bool Enabled = true;
    static constexpr int MinLevel = 4;
    static constexpr int Seg = 10;
    static inline int Attached = 0;

    int Level = MinLevel;
    Color Colour = Color::White;
    /// In server units, the units of the world root.
    float Radius = 0;
    int Count = 0;

    static int CountOf(int level);
    static float ScaleOf(int level);
    static float BrightOf(int level);
    static float HaloOf(int level);
    static Color ColourOf(Color glow, std::string_view kind);
    /// Rays for every blade of a held item; the first made, or none below level 4 or without a blade.
    static Handle<ZqGlowRays> Attach(NodeHandle held, int level, Color glow, std::string_view kind);
    static Handle<ZqGlowRays> AttachOne(NodeHandle held, int level, Color glow, std::string_view kind, Vec3 grip,
                                        Vec3 far, Vec3 dir, Handle<Renderer> on);

    void Build();
    void Tick(double now);
    void LateUpdate() override;
    int Order() const override { return int(LateOrder::RaysAndDecals); }
    const MeshPtr& GetMesh() const { return _mesh; }
    bool Shown() const { return _mr && _mr->IsEnabled(); }
    /// Rebuilds of the mesh so far, for diagnostics.
    int Rebuilds = 0;

private:
    MeshPtr _mesh;
    Handle<MeshRenderer> _mr;
    Handle<Renderer> _held;
    bool _heldLooked = false;
    NodeHandle _on;
    Vec3 _anchor{0};
    std::vector<float> _phase;
    double _last = -1;
};

}  // namespace zq
