#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Base/Random.h"
#include "Base/Task.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Scene/Node.h"
#include "View/Effects/FxAnchor.h"
#include "View/Effects/ZqFxRecords.h"

namespace zq {

class GltfCache;
class ZqMagic;

/// The effect level: at Low only essential effects play, without quakes and lights, and with half the particles.
enum class FxQuality : uint8_t { Low = 0, Original = 1, Improved = 2 };

/// One drawable piece of an effect mesh, with its pose below the template's root and one material per slot.
struct FxPart {
    MeshPtr Mesh;
    Mat4 ToRoot{1};
    std::vector<MaterialPtr> Mats;
    std::vector<FxLayer> Layers;
};

/// An effect mesh loaded once per path and shared by every effect that shows it. Never released.
struct FxTemplate {
    NodeHandle Go;
    std::vector<FxPart> Parts;
    float Duration = 0;
    std::string Clip;
};
using FxTemplatePtr = std::shared_ptr<const FxTemplate>;

/// Blend factors and switches of one alpha type.
struct FxBlend {
    BlendFactor Source = BlendFactor::One;
    BlendFactor Destination = BlendFactor::Zero;
    bool AlphaClip = false;
    bool DepthWrite = true;
    bool FogToBlack = false;
};

/// The effect runtime's entry and what every effect shares: the level and switches, the world root, the log, the
/// shared templates and materials. Main thread only, but for the log. The world view attaches it.
class ZqFx {
public:
    static inline FxQuality Quality = FxQuality::Original;
    static inline bool ParticlesOff = false;
    static inline bool Lights = true;
    /// Where every effect lives; anchor points are in its local space.
    static inline NodeHandle Root;
    /// Plays a positioned sound; none leaves effects silent.
    static inline std::function<void(uint32_t, Vec3)> Sound;
    static inline std::function<bool(uint32_t)> SoundExists;

    // Counters for diagnostics and soak tours; they only grow.
    static inline std::atomic<int> Magics{0}, Entities{0}, Particles{0}, HitMarkers{0}, Projectiles{0}, Missing{0},
        Quakes{0};

    static constexpr size_t LogLimit = 400;
    static constexpr size_t LogDrop = 100;

    /// Sets the root, takes the model roots from the world view's cache and starts loading the effect data.
    static void Attach(NodeHandle worldRoot, const GltfCache& cache);
    /// Forgets the root, the templates and the materials; for a world view that goes, and for tests.
    static void Detach();
    static bool Attached();

    /// Starts a script at an anchor, aiming at a target; none when it cannot play. The hit callback runs once.
    static Handle<ZqMagic> Play(std::string_view script, const FxAnchor& at, const FxAnchor& target = {},
                                std::function<void()> onHit = {}, bool essential = false);
    static void Note(std::string_view line);
    /// A copy of the effect log.
    static std::vector<std::string> Log();
    static void ClearLog();
    /// Starts loading every template the script will need.
    static void Prewarm(std::string_view script);
    /// The shared load of an effect mesh; none when it cannot be made.
    static Task<FxTemplatePtr> Template(std::string glbRel, std::string jsonRel = {});
    /// Templates asked for so far.
    static size_t TemplateCount();

    static TexturePtr MainTex(const MaterialPtr& material);
    static FxBlend Blend(int alphaType);
    /// The shared effect material of a texture and layer; `overrideType` of 0 or more replaces the layer's type.
    static MaterialPtr MaterialFor(const TexturePtr& texture, const FxLayer& layer, int overrideType, bool zdisable);
    static size_t MaterialCount();
    static void QualityProps(PropertyBlock& block);
    /// Shakes the main camera.
    static void Quake(float seconds, float density);
    /// The random source of scripts and particles.
    static Random& Rng();
    /// Draws a mesh for every camera this frame; nothing without a drawing engine.
    static void Draw(const MeshPtr& mesh, const Mat4& toWorld, const MaterialPtr& material, const DrawOptions& options);
};

}  // namespace zq
