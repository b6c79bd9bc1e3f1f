#pragma once

#include <array>
#include <cstdint>

namespace zq {

/// How a picture drawn below the screen's size is enlarged.
enum class Upscaler : uint8_t {
    Auto,  ///< linear
    Linear,
    Point,
    EdgeAdaptive,  ///< follows edges, then sharpens
    Temporal,      ///< gathers detail over frames, and so also smooths edges
};

enum class AnisotropicFiltering : uint8_t { Off, PerTexture, ForcedOn };

/// How the edge of the sun's shadow is filtered where a surface looks it up in the map.
enum class ShadowFilter : uint8_t {
    OneTap,  ///< one filtered comparison: an edge one texel soft, for a quarter of the reads
    Tent,    ///< four filtered comparisons as a tent three texels wide
};

inline constexpr int MaxPointLights = 8;
inline constexpr int MaxShadowCascades = 4;
/// Of a mesh with coarser forms, itself included.
inline constexpr size_t MaxMeshLevels = 4;

/// Quality against speed. Any field may change at any time.
struct RenderSettings {
    /// The size of the screen cameras' 3D picture over the screen's, 0.1 to 1.
    float RenderScale = 1;
    Upscaler Upscaling = Upscaler::Auto;
    bool Hdr = true;
    bool AmbientOcclusion = false;

    /// No shadows at 0.
    float ShadowDistance = 50;
    /// The side of the map that the cascades share.
    int ShadowResolution = 2048;
    int ShadowCascades = 2;
    ShadowFilter ShadowFiltering = ShadowFilter::Tent;
    /// Whether the shadows of still casters (`Renderer::StillShadow`) are kept between frames in a layer of their own,
    /// so that a frame draws only the moving ones. The kept cascades cover a little more than their slice of the view,
    /// at a little less detail, so that the view can move within them before they are drawn anew.
    bool KeepStillShadows = true;
    /// For each object.
    int PointLightLimit = MaxPointLights;

    /// How many of their largest levels mipmapped textures leave out.
    int TextureMipLimit = 0;
    AnisotropicFiltering Anisotropy = AnisotropicFiltering::PerTexture;
    /// Scales the share of the picture that a model covers before its level of detail is chosen: above 1 keeps the
    /// detail to a greater distance, below 1 gives it up nearer. At least 0.1 is used.
    float LodBias = 1;
};

/// The work since the last frame began to draw, over all cameras and shadow cascades.
struct RenderStats {
    /// Draws of the scene's items (copies drawn as one count once) and of the overlay's batches: one a draw, however
    /// many sends it took.
    int DrawCalls = 0;
    /// The triangles of those draws, each once.
    int64_t Triangles = 0;
    /// Sends to the device beyond one a draw: the further pieces of draws sent in parts (a surface with the sun's
    /// shadow samples in one rectangle of the picture and without them around it, or in runs with and without them).
    int DrawPieces = 0;
    /// Times the work asked so far was sent to the device before a change of target would have sent it: the pieces of
    /// long passes and the end of the frame.
    int Flushes = 0;
    /// Shader variants that neither a warm-up nor the cache on disk had ready.
    int ProgramsCompiled = 0;
    /// Pictures of cameras that draw into textures, left as they were because nothing that they show changed.
    int PicturesKept = 0;
    /// Of those drawn again, the pictures that started from a copy of their unchanged first part.
    int PicturesResumed = 0;
    /// Times the bones of skinned meshes went to the device: once for each camera that draws some.
    int BoneUploads = 0;
    /// Draws of large surfaces that took the sun's shadow samples only in the part of the picture where a caster can
    /// shade them.
    int ShadowSamplesBounded = 0;
    /// Cascades of the sun's shadow map whose still casters were drawn anew, where the layer kept from an earlier
    /// frame no longer fitted the sun, the view or the casters.
    int StillShadowRedraws = 0;
    /// Copies of a reflection probe's picture, which a software renderer reads instead of the picture itself.
    int ReflectionCopies = 0;
    /// Triangles that the warm-up drew out of sight so that the driver finishes building a variant before its first
    /// real draw.
    int WarmUpSamples = 0;
    /// Renderers whose meshes have levels of detail, once for each camera that drew them or their shadows, by the
    /// level that the camera chose: the mesh itself at 0.
    std::array<int, MaxMeshLevels> DetailLevels{};
};

}  // namespace zq
