/*
 * Runs the drawing of a frame: it orders the cameras, brings reflection probes up to date, renders
 * each camera, lays the overlay on top and writes the requested screenshots. DrawFrame does all
 * this into the pipeline's own screen, and Present then copies that to the window and swaps.
 * Without a native window there is no pipeline; draws are still collected, while warming up
 * reports success with nothing to do. The WarmUp methods work out which shader variants later
 * draws will ask for and have the pipeline prepare them ahead of time.
 */
#include "Engine/Render/Graphics.h"

#include "Base/Console.h"
#include "Base/ScopeExit.h"
#include "Engine/Core/Window.h"
#include "Engine/Render/Pipeline/Pipeline.h"
#include "Engine/Scene/Scene.h"
#include "Platform/Files.h"

namespace zq {
namespace {

struct CubeFace {
    Vec3 Forward;
    Vec3 Up;
};

// The index is the cube face's number, which DrawProbe counts through and hands to DrawCubeFace,
// so the order matters.
const CubeFace CubeFaces[] = {
    {Axis::Right, Axis::Up},     {Axis::Left, Axis::Up},    {Axis::Up, Axis::Back},
    {Axis::Down, Axis::Forward}, {Axis::Forward, Axis::Up}, {Axis::Back, Axis::Up},
};

// Six square views of 90 degrees, one along each axis direction, meet at their edges and cover all
// directions without gaps.
CameraSettings CameraOf(const ReflectionProbe& probe) {
    return {
        .FieldOfView = 90,
        .Near = probe.Near,
        .Far = probe.Far,
        .Aspect = 1,
        .Background = probe.Background,
        .Layers = probe.Layers,
        .LeftOut = probe.LeftOut,
        .RenderShadows = false,
    };
}

}  // namespace

Graphics::Graphics(Scene& scene, Window& window, const std::filesystem::path& programCache)
    : _scene(scene), _window(window), _collector(std::make_unique<DrawCollector>(Settings, _stats)) {
    // Leaves the pipeline null, which the other methods test for before they touch the device.
    if (!window.Native()) return;
    _pipeline = std::make_unique<Pipeline>(*this, scene, *_collector, _stats, programCache);
    _pipeline->ClearScreen(window.Size());
    const GlContext& context = _pipeline->Context();
    _device = {"OpenGLES3", context.DeviceName, context.Version, context.VideoMemoryMb};
}

// Defined here, where Pipeline is a complete type, as deleting it through its smart pointer
// requires.
Graphics::~Graphics() = default;

void Graphics::Draw(const MeshPtr& mesh, const Mat4& toWorld, const MaterialPtr& material, const DrawOptions& options) {
    _collector->AddImmediate(mesh, {&toWorld, 1}, false, material, options);
}

void Graphics::DrawInstanced(const MeshPtr& mesh, std::span<const Mat4> toWorld, const MaterialPtr& material,
                             const DrawOptions& options) {
    _collector->AddImmediate(mesh, toWorld, true, material, options);
}

void Graphics::Render(Camera& camera) {
    RunGuarded("camera beginning", [&] { CameraBeginning.Emit(camera); });
    if (_pipeline) {
        _pipeline->DrawCamera(camera);
    } else {
        // Collecting goes on without a device.
        _collector->Collect(_scene, camera, camera.View(), camera.Id());
    }
}

void Graphics::Blit(Texture& source, Texture& target) {
    if (_pipeline) _pipeline->Blit(source, target);
}

Image Graphics::CaptureScreen() {
    Image image = _pipeline ? _pipeline->Screen().Read() : Image(_window.Size().x, _window.Size().y);
    for (Color32& pixel : image.Pixels) {
        // Makes the picture opaque, whatever alpha the passes left on the screen.
        pixel.A = 255;
    }
    return image;
}

// Only queued here; the file is written at the end of the next DrawFrame, when the picture is
// complete.
void Graphics::SaveScreenshot(std::filesystem::path file) {
    _screenshots.push_back(std::move(file));
}

void Graphics::SetOptionKeyword(PropertyId keyword, bool on) {
    // Remembered even when switched off, so that RecordedBits takes the keyword's present state
    // and not the recorded one.
    _optionKeywords.Set(keyword);
    GlobalKeywords.Set(keyword, on);
}

uint16_t Graphics::RecordedBits(const Shader& shader, const KeywordSet& keywords) const {
    const uint16_t options = shader.KeywordBits(_optionKeywords);
    // Option bits come from the present settings, all others from the record. With option bit
    // 0100, a recorded 0101 and a global 0010, the result is 0001: the recorded option is dropped,
    // and the global bit is no option.
    uint16_t bits = (shader.KeywordBits(keywords) & ~options) | (shader.KeywordBits(GlobalKeywords) & options);
    // A list made on a device whose drawer marks the probe's picture may be warmed on one that does not.
    if (_pipeline && !_pipeline->MarksReflectionProbe()) bits &= uint16_t(~shader.ReflectionProbeBit());
    return shader.WithShadowFilter(uint16_t(bits), Settings.ShadowFiltering);
}

bool Graphics::WarmUp(const Shader& shader, const KeywordSet& keywords, bool shadowPass) {
    if (!_pipeline || (shadowPass && !shader.CastsShadows())) return true;
    const uint16_t bits = RecordedBits(shader, keywords);
    return WarmUpPass(*Material::Create(shader), bits, shadowPass);
}

// Covers the colour pass with and without sun shadows, each again with the probe's bit when that
// can occur, and the shadow pass. For a mesh shader that casts shadows this comes to at most 5
// passes of 3 variants, 15 in all. The first failure ends it.
bool Graphics::WarmUp(const Material& material) {
    if (!_pipeline) return true;
    const Shader& shader = material.GetShader();
    const uint16_t keywords = shader.KeywordBits(material.Keywords) | shader.KeywordBits(GlobalKeywords);
    const uint16_t sun = shader.SunShadowBits(Settings.ShadowFiltering);
    // While a probe runs, its picture is there from its first frame on, and the drawer may mark it.
    const bool probe = shader.ReflectionProbeBit() != 0 && _pipeline->MarksReflectionProbe() &&
                       !_scene.Running<ReflectionProbe>().empty();
    const auto colour = [&](uint16_t bits) {
        return WarmUpPass(material, bits, false) && (sun == 0 || WarmUpPass(material, bits | sun, false));
    };
    return colour(keywords) && (!probe || colour(keywords | shader.ReflectionProbeBit())) &&
           (!shader.CastsShadows() || WarmUpPass(material, keywords, true));
}

bool Graphics::WarmUp(const GraphicsState& state) {
    const Shader* shader = Shader::Find(state.Shader);
    // An unknown shader name is a failure even without a pipeline, unlike in the other overloads.
    if (!shader) return false;
    if (!_pipeline) return true;
    const MaterialPtr material = Material::Create(*shader);
    material->SetBlend(state.State.Source, state.State.Destination);
    material->SetCull(state.State.Cull);
    material->SetDepth(state.State.Depth, state.State.DepthWrite);
    KeywordSet keywords;
    for (const std::string& keyword : state.Keywords) {
        keywords.Set(keyword);
    }
    const uint16_t bits = RecordedBits(*shader, keywords);
    // Prepares just the one recorded variant. Instancing is dropped for a shader that draws no
    // meshes.
    return _pipeline->WarmUp(*material,
                             {bits, state.ShadowPass, state.Skinned, state.Instanced && shader->DrawsMeshes()});
}

// Mesh shaders are also warmed skinned and instanced, but never both at once. The others need the
// plain variant only.
bool Graphics::WarmUpPass(const Material& material, uint16_t keywords, bool shadowPass) {
    const bool plain = _pipeline->WarmUp(material, {keywords, shadowPass});
    if (!plain || !material.GetShader().DrawsMeshes()) return plain;
    return _pipeline->WarmUp(material, {keywords, shadowPass, true}) &&
           _pipeline->WarmUp(material, {keywords, shadowPass, false, true});
}

bool Graphics::WarmUpBuilt(const Shader& shader, const KeywordSet& keywords, bool shadowPass) {
    if (!_pipeline || (shadowPass && !shader.CastsShadows())) return true;
    const MaterialPtr material = Material::Create(shader);
    const uint16_t bits = RecordedBits(shader, keywords);
    const ShaderVariant plain{bits, shadowPass};
    if (!shader.DrawsMeshes()) return _pipeline->WarmUp(*material, plain);
    // Building a variant that nobody draws costs as much as building the one that is needed.
    const ShaderVariant all[] = {plain, {bits, shadowPass, true}, {bits, shadowPass, false, true}};
    bool any = false;
    bool compiled = true;
    for (const ShaderVariant& variant : all) {
        if (!_pipeline->WasBuilt(shader, variant)) continue;
        any = true;
        // WarmUp stands first so that it still runs for the remaining variants after one has
        // failed.
        compiled = _pipeline->WarmUp(*material, variant) && compiled;
    }
    // When none was built before, the plain variant is warmed so that the shader is not left
    // wholly unprepared.
    return any ? compiled : _pipeline->WarmUp(*material, plain);
}

bool Graphics::Supports(const Shader& shader) {
    return !_pipeline || _pipeline->Compiles(shader);
}

int Graphics::ReleaseUnreachablePrograms() {
    return _pipeline ? _pipeline->ReleaseUnreachablePrograms() : 0;
}

void Graphics::DrawFrame() {
    // Reset in place, because the collector and the pipeline count into this same object.
    _stats = {};
    _cameras.clear();
    for (Camera* camera : _scene.Running<Camera>()) {
        // Kept as handles, since code run during one camera's drawing may destroy another.
        _cameras.emplace_back(camera);
    }
    std::ranges::sort(_cameras, {}, [](const Handle<Camera>& camera) {
        // False sorts before true, so cameras with a target texture come first and the screen's
        // cameras can show this frame's textures. Then DrawOrder decides, and the id keeps ties in
        // a stable order.
        return std::tuple(!camera->Target, camera->DrawOrder, camera.Id());
    });

    // With the scene hidden, neither probes nor cameras are drawn, but the overlay and screenshots
    // still are.
    if (_pipeline && SceneHidden) {
        _pipeline->ClearScreen(_window.Size());
        _pipeline->DrawOverlay();
        _pipeline->Submit();
        WriteScreenshots();
        return;
    }
    if (_pipeline) {
        // With no main camera the screen is cleared, so that the last frame's picture does not
        // stay behind the overlay.
        Camera::Main(_scene) ? _pipeline->ResizeScreen(_window.Size()) : _pipeline->ClearScreen(_window.Size());
        RunGuarded("reflection probe", [this] { RefreshProbes(); });
    }
    for (const Handle<Camera>& camera : _cameras) {
        // Asked again just before drawing, as an earlier camera's handlers may have destroyed or
        // stopped this one.
        if (camera && camera->IsRunning()) RunGuarded("camera", [&] { Render(*camera); });
    }
    if (_pipeline) {
        _pipeline->DrawOverlay();
        _pipeline->Submit();
    }
    WriteScreenshots();
}

void Graphics::Present() {
    _collector->EndFrame();
    if (!_pipeline) return;
    // Has to come before the swap, which shows what the window's surface holds at that moment.
    if (!_window.IsOffscreen()) _pipeline->Screen().CopyToWindow(_window.SurfaceSize());
    _window.Swap();
    _pipeline->EndFrame();
}

void Graphics::RefreshProbes() {
    for (ReflectionProbe* probe : _scene.Running<ReflectionProbe>()) {
        // Starts again at face 0, even if the probe was partway through its faces. A negative
        // _nextFace means that it has nothing to draw.
        if (probe->_isDue) probe->_nextFace = 0;
        probe->_isDue = false;
    }
    // One probe at a time, so that a frame draws at most one probe's faces.
    const auto drawing = std::ranges::find_if(_scene.Running<ReflectionProbe>(),
                                              [](const ReflectionProbe* probe) { return probe->_nextFace >= 0; });
    if (drawing != _scene.Running<ReflectionProbe>().end()) DrawProbe(**drawing);

    const ReflectionProbe* latest = nullptr;
    for (const ReflectionProbe* probe : _scene.Running<ReflectionProbe>()) {
        // The probe finished most recently supplies the reflection for the whole scene; on a tie
        // the first in the list stays. A probe that has not completed a cube yet is passed over.
        if (probe->_cube && (!latest || probe->_drawnInFrame > latest->_drawnInFrame)) latest = probe;
    }
    _pipeline->SetReflection(latest ? latest->_cube : nullptr);
}

void Graphics::DrawProbe(ReflectionProbe& probe) {
    // After the swap below, _drawing holds the previous _cube, so from the third drawing on two
    // textures take turns and none is made unless Side changes.
    if (!probe._drawing || probe._drawing->Width() != probe.Side) {
        probe._drawing = Texture::CreateCubeTarget(probe.GetNode().Name, probe.Side, _pipeline->HdrFormat());
    }
    const NodeHandle eye = _scene.Create("Probe camera");
    // Removes the temporary camera on every way out, including an exception from a face. The
    // handle is tested because a handler may have destroyed the node already.
    const ScopeExit remove([&] {
        if (eye) eye->Destroy();
    });
    // Inactive, so that the node does not join the scene's running cameras.
    eye->SetActive(false);
    eye->SetPosition(probe.GetNode().Position());
    Camera& camera = *eye->Add<Camera>();
    static_cast<CameraSettings&>(camera) = CameraOf(probe);

    // The probe's own picture must not show a reflection; RefreshProbes sets one again afterwards.
    _pipeline->SetReflection(nullptr);
    // At least one face a frame, and never past the sixth: from face 4 with 4 faces a frame, end
    // is 6; with 0 a frame, it is 5.
    const int end = std::min<int>(std::size(CubeFaces), probe._nextFace + std::max(1, probe.FacesPerFrame));
    for (; probe._nextFace < end; ++probe._nextFace) {
        const CubeFace& axes = CubeFaces[probe._nextFace];
        eye->SetRotation(LookRotation(axes.Forward, axes.Up));
        CameraBeginning.Emit(camera);
        _pipeline->DrawCubeFace(camera, *probe._drawing, probe._nextFace);
    }
    // The probe keeps its place in _nextFace and goes on next frame. Until all six faces are
    // there, _cube still shows the previous complete picture.
    if (probe._nextFace < int(std::size(CubeFaces))) return;
    _pipeline->MakeCubeMipmaps(*probe._drawing);
    std::swap(probe._cube, probe._drawing);
    probe._nextFace = -1;
    probe._drawnInFrame = _scene.Time.Frame;
}

void Graphics::WriteScreenshots() {
    // The queue is emptied first and each file is guarded by itself, so a failed write is neither
    // tried again next frame nor keeps the others from being written.
    for (const Path& file : std::exchange(_screenshots, {})) {
        RunGuarded("screenshot", [&] { Files::Write(file, CaptureScreen().EncodePng()); });
    }
}

}  // namespace zq
