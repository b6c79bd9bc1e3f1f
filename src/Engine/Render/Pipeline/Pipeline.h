#pragma once

#include <filesystem>
#include <map>

#include "Engine/Render/Pipeline/MeshDrawer.h"
#include "Engine/Render/Pipeline/OverlayDrawer.h"
#include "Engine/Render/Pipeline/SunShadows.h"
#include "Engine/Render/Post/PostChain.h"

namespace zq {

/// All that needs the graphics device. A camera is drawn forward: shadows, opaque queues, ambient occlusion, copies of
/// the scene, transparent queues, post-processing.
class Pipeline {
public:
    Pipeline(const Graphics& graphics, Scene& scene, DrawCollector& collector, RenderStats& stats,
             const std::filesystem::path& programCache);

    const GlContext& Context() const { return _context; }
    /// Half floats where the device can draw into them.
    TextureFormat HdrFormat() const;
    /// The cube that shiny materials reflect; none for the ambient light.
    void SetReflection(TexturePtr cube) { _reflection = std::move(cube); }

    /// Sizes the picture of the screen and makes it black.
    void ClearScreen(Vec2i size);
    void ResizeScreen(Vec2i size);
    /// Into its target, or the screen.
    void DrawCamera(const Camera& camera);
    void DrawCubeFace(const Camera& camera, Texture& cube, int face);
    /// Fills the levels below the first from it; on a software rasteriser with DrawCubeMipmaps.
    void MakeCubeMipmaps(Texture& cube);
    void DrawOverlay() { _overlay.Draw(_screen); }
    /// Sends the frame's last work to the device, so that it is drawn while the next frame is being made rather than
    /// when that frame first changes target. Swapping a window would send it too, but later, and an offscreen window
    /// never swaps.
    void Submit();
    void Blit(Texture& source, Texture& target);
    /// In sRGB.
    GpuTexture& Screen() { return _screen; }

    /// Whether a warm-up draws a sample with each variant, so that the driver finishes building it; otherwise it
    /// builds the program alone.
    bool DrawsWarmUpSamples = true;
    /// False when the variant does not compile.
    bool WarmUp(const Material& material, ShaderVariant variant);
    bool WasBuilt(const Shader& shader, ShaderVariant variant) const { return _programs.WasBuilt(shader, variant); }
    /// Whether draws turn `BuiltinKeyword::ReflectionProbe` on while a probe's picture is there.
    bool MarksReflectionProbe() const { return _drawer.MarksReflectionProbe; }
    bool Compiles(const Shader& shader) { return _programs.Get(shader) != nullptr; }
    /// Frees the buffers of cameras that have stopped, and whatever else was released.
    void EndFrame();
    /// Deletes the programs that no mesh can be drawn with while the graphics' global keywords stand as they do, at
    /// once and not at the end of the frame, so that a give-back of free memory that follows finds them gone.
    int ReleaseUnreachablePrograms();

private:
    /// What one camera draws into.
    struct CameraBuffers {
        GpuTexture Color;
        GpuTexture Depth;
        GpuTexture ColorCopy;
        GpuTexture DepthCopy;
        PostChain Post;
        int64_t UsedInFrame = 0;
        /// Of the flat picture in the camera's target: what it shows, and the target's revision once it was drawn.
        uint64_t FlatShown = 0;
        uint64_t FlatTargetRevision = 0;
        /// Of the flat picture's last drawing: the digest of its items up to each one, under `FlatView`.
        std::vector<uint64_t> FlatSteps;
        uint64_t FlatView = 0;
        /// The flat picture and its depth once its first `PartCount` items were drawn, under the digest `PartShown`.
        GpuTexture PartColor;
        GpuTexture PartDepth;
        size_t PartCount = 0;
        uint64_t PartShown = 0;
    };

    CameraBuffers& BuffersFor(uint64_t key, Vec2i size, bool hdr);
    /// For the `viewer` that keeps its levels of detail from frame to frame, as the collector does; 0 for none.
    void DrawScene(const Camera& camera, uint64_t viewer, Vec2 jitter, CameraBuffers& buffers);
    /// Draws the items of the flat picture from `first` up to `end`, over what the target and the depth hold; from
    /// the first item on, over the camera's background. The collector's bones and the frame must be sent already.
    void DrawFlat(const Camera& camera, const FrameUniforms& frame, GpuTexture& depth, GpuTexture& target,
                  size_t first = 0, size_t end = SIZE_MAX);
    void DrawFlatTarget(const Camera& camera, CameraBuffers& buffers);
    void CopySceneForTransparents(CameraBuffers& buffers, FrameUniforms& frame);
    void BindReflection(FrameUniforms& frame);

    GlContext _context;
    const Graphics& _graphics;
    Scene& _scene;
    DrawCollector& _collector;
    RenderStats& _stats;
    ProgramCache _programs;
    MeshDrawer _drawer;
    /// The digests of a flat picture's items up to each one, of the picture being drawn.
    std::vector<uint64_t> _steps;
    OverlayDrawer _overlay;
    LightSet _lights;
    SunShadows _shadows;
    TexturePtr _reflection;
    /// On a software renderer, what the draws read of the reflection: a copy of its cube that is never drawn into. Such
    /// a device holds the first draw of a pass that samples a texture that it has drawn into until it has finished all
    /// that was sent before, and is idle after it; a texture that it was only given it reads at once.
    GpuTexture _reflectionCopy;
    /// The revision of the cube that the copy holds.
    uint64_t _copiedRevision = 0;
    GpuTexture _screen;
    std::map<uint64_t, CameraBuffers> _buffers;
};

}  // namespace zq
