#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/GraphicsStates.h"
#include "Engine/Render/Image.h"
#include "Engine/Render/Lighting.h"
#include "Engine/Render/Overlay.h"
#include "Engine/Render/RenderSettings.h"
#include "Engine/Render/Renderer.h"

namespace zq {

class DrawCollector;
class Pipeline;
class Window;

/// How `Graphics::Draw` and `DrawInstanced` draw a mesh.
struct DrawOptions {
    size_t Submesh = 0;
    int Layer = 0;
    /// Copied, so one block can serve many draws.
    const PropertyBlock* Properties = nullptr;
    ShadowCasting Shadows = ShadowCasting::On;
    bool ReceivesShadows = true;
    /// Measured unless given.
    std::optional<Bounds> WorldBounds{};
};

struct DeviceInfo {
    std::string Api = "Null";
    std::string Name = "no device";
    std::string Version;
    /// 0 when the driver does not tell.
    int VideoMemoryMb = 0;
};

/// Draws the scene and the overlay. The engine owns it. Headless, it still works out what each camera sees.
class Graphics {
public:
    RenderSettings Settings;
    SceneLighting Lighting;
    /// Values and keywords for every shader that has them.
    PropertyBlock Globals;
    KeywordSet GlobalKeywords;
    /// Turns a keyword of `GlobalKeywords` on or off as one that follows the applied graphics options: a recorded
    /// variant is then warmed with it as it stands now, whatever the record says of it.
    void SetOptionKeyword(PropertyId keyword, bool on);
    /// Drawn over the screen every frame; the canvas fills it.
    OverlayList Overlay;
    /// Just before each camera draws, also the one that draws a reflection probe.
    Signal<Camera&> CameraBeginning;
    /// While set, every way of drawing a mesh that the frames use is added to it, to be saved for warming up a later
    /// run. Costs a little for each change of material in a frame.
    std::shared_ptr<GraphicsStateList> Trace;
    /// The overlay covers the whole screen and nothing behind it needs drawing: while set, a frame draws the overlay
    /// alone, without cameras or probes. Headless, the cameras still work out what they see.
    bool SceneHidden = false;

    Graphics(Scene& scene, Window& window, const std::filesystem::path& programCache);
    ~Graphics();

    bool HasDevice() const { return _pipeline != nullptr; }
    const DeviceInfo& Device() const { return _device; }
    const RenderStats& Stats() const { return _stats; }

    /// Draws a mesh for every camera of this frame, without a node.
    void Draw(const MeshPtr& mesh, const Mat4& toWorld, const MaterialPtr& material, const DrawOptions& options = {});
    /// The same for many copies in one call, which are culled and sorted as one.
    void DrawInstanced(const MeshPtr& mesh, std::span<const Mat4> toWorld, const MaterialPtr& material,
                       const DrawOptions& options = {});

    /// Draws one camera now, running or not.
    void Render(Camera& camera);
    /// Stretches a texture over a target texture.
    void Blit(Texture& source, Texture& target);

    /// The last picture drawn, opaque; black when headless. In the phase EndOfFrame it is this frame's.
    Image CaptureScreen();
    /// Writes this frame's picture as a PNG file once it is drawn. A failure is logged.
    void SaveScreenshot(std::filesystem::path file);

    /// Builds a shader's variants for these keywords, plain, skinned and instanced, and, on a graphics card, draws with
    /// them out of sight, since drivers finish compiling only then (a software renderer builds its code for the
    /// textures of each real draw, which a sample does not share, so it builds the programs alone). False when one does
    /// not compile; true when headless. Where the keywords take the sun's shadow, its filter is the one that `Settings`
    /// asks for now, whatever they say of it.
    bool WarmUp(const Shader& shader, const KeywordSet& keywords, bool shadowPass = false);
    /// The same for only those of the three that this or an earlier run built, since a material may be drawn in any
    /// of them and a list of what was drawn may not say which; the plain one when none was.
    bool WarmUpBuilt(const Shader& shader, const KeywordSet& keywords, bool shadowPass = false);
    /// The same for a material with the global keywords, in its own render state and in both passes, and with the
    /// sun's shadow and without where its shader takes it; while a reflection probe runs, also with the probe's mark
    /// where the drawer sets it.
    bool WarmUp(const Material& material);
    /// Prepares one traced way of drawing, out of sight. False when its shader is unknown or does not compile; true
    /// when headless.
    bool WarmUp(const GraphicsState& state);
    /// Whether the shader's plain variant compiles on this device; true when headless.
    bool Supports(const Shader& shader);
    /// Lets go of the programs built without a keyword that `GlobalKeywords` turns on, since every mesh draw takes
    /// those: the variants of another scene or of other options, which are built again if they are drawn again.
    /// Returns how many went; none when headless.
    int ReleaseUnreachablePrograms();

    // For the loop.
    void DrawFrame();
    void Present();

private:
    bool WarmUpPass(const Material& material, uint16_t keywords, bool shadowPass);
    /// The bits of a recorded variant as the settings, option keywords and drawer of now would draw it.
    uint16_t RecordedBits(const Shader& shader, const KeywordSet& keywords) const;
    /// Draws at most one probe a frame.
    void RefreshProbes();
    void DrawProbe(ReflectionProbe& probe);
    void WriteScreenshots();

    Scene& _scene;
    Window& _window;
    DeviceInfo _device;
    RenderStats _stats;
    std::unique_ptr<DrawCollector> _collector;
    std::unique_ptr<Pipeline> _pipeline;
    std::vector<Handle<Camera>> _cameras;
    std::vector<std::filesystem::path> _screenshots;
    /// Every keyword ever given to `SetOptionKeyword`, on or off.
    KeywordSet _optionKeywords;
};

}  // namespace zq
