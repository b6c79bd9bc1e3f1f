#pragma once

#include <array>
#include <map>
#include <memory>

#include "Engine/Core/Color.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Texture.h"
#include "View/Map/Environment/ZqEnvironment.h"
#include "View/Map/Remaster/ZqSmoothNormals.h"

namespace zq {

/// The light and picture quality that go with the look: sharper filtering and smoothed normals on map meshes, a
/// three-colour ambient light with its probe, a shadow tint and a fill light from the camera's side that follow the
/// fog and the daylight in the Improved look, a flat grey ambient in the others, and the camera's anti-aliasing.
/// The map's environment owns one; the fill light is the process's own. Main thread.
class MapRemaster {
public:
    static constexpr Color FlatAmbient{0.55f, 0.57f, 0.62f, 1};
    /// Forbids temporal anti-aliasing; the look's token "NoTAA" sets it.
    static inline bool NoTaa = false;
    /// The ambient light of the Improved look as the scene's probe, which the shaders light with in place of the
    /// gradient; the flat ambient of the other looks drops it.
    static inline zq::AmbientProbe AmbientProbe{};

    MapSmoothing& Smoothing() { return _smoothing; }
    int SmoothedMeshes() const { return _smoothing.SmoothedMeshes; }

    /// Queues the renderer's mesh for smoothing and notes the filtering of its pictures.
    void RemasterPrepareRenderer(Renderer& r);
    void RemasterApplyMode(EnvMode mode, Camera* cam);
    /// Once a frame in the Improved look, with the fog's colour and the daylight (0 night to 1 day).
    static void RemasterUpdate(const Camera* cam, Color skyCol, Color sunCol, float sunIntensity, float daylight);
    static void SetGradientAmbient(Color sky, Color equator, Color ground);
    static void ApplyAntiAliasing(Camera* cam);
    static AntiAliasing EffectiveAntiAliasing();
    /// The fill light, made on first use; none before.
    static NodeHandle FillLight();
    void RemasterUnload();

    size_t NotedTextures() const { return _texAniso.size(); }

private:
    struct Noted {
        std::weak_ptr<Texture> Target;
        int Level = 0;
    };

    std::map<uint64_t, Noted> _texAniso;
    MapSmoothing _smoothing;
};

}  // namespace zq
