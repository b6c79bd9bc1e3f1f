#include "Engine/Render/Pipeline/Pipeline.h"

#include <GLES3/gl3.h>

#include "Base/Numbers.h"
#include "Engine/Render/Gl/FullScreenPass.h"
#include "Engine/Scene/Scene.h"

namespace zq {
namespace {

constexpr float LeastRenderScale = 0.1f;
/// A camera that draws now and then keeps its buffers this long.
constexpr int64_t BufferKeepFrames = 30;
/// No camera has this id.
constexpr uint64_t WarmUpKey = 0;

FrameUniforms FrameOf(const CameraView& view, Vec2 size, Vec2 jitter, const FrameTime& time) {
    FrameUniforms frame;
    frame.WorldToView = view.WorldToView;
    frame.ViewToClip = Trs(Vec3(jitter * 2.0f / size, 0), NoRotation, Vec3(1)) * view.Projection;
    frame.WorldToClip = frame.ViewToClip * view.WorldToView;
    frame.ClipToView = glm::inverse(frame.ViewToClip);
    frame.CameraPosition = Vec4(view.Position, view.Projection[3].w);
    frame.Screen = Vec4(size, 1.0f / size);
    frame.Time = Vec4(time.Now, time.Delta, time.Unscaled, 0);
    return frame;
}

}  // namespace

Pipeline::Pipeline(const Graphics& graphics, Scene& scene, DrawCollector& collector, RenderStats& stats,
                   const std::filesystem::path& programCache)
    : _graphics(graphics),
      _scene(scene),
      _collector(collector),
      _stats(stats),
      _programs(programCache, stats),
      _drawer(graphics, _programs, stats),
      _overlay(graphics, _programs, stats) {
    _collector.CutoutsFirst = _context.IsSoftware();
    _drawer.SendsInPieces = _context.IsSoftware();
    _drawer.MarksReflectionProbe = _context.IsSoftware();
    _drawer.BoundsShadowSamples = _context.IsSoftware();
    DrawsWarmUpSamples = !_context.IsSoftware();
}

TextureFormat Pipeline::HdrFormat() const {
    return _context.DrawsToHalfFloats ? TextureFormat::RgbaHalf : TextureFormat::Rgba8;
}

void Pipeline::ClearScreen(Vec2i size) {
    _screen.Ensure({size});
    _screen.BindAsTarget();
    _context.ClearColor({0, 0, 0, 1});
}

void Pipeline::ResizeScreen(Vec2i size) {
    if (!_screen.Exists() || _screen.Size() != size) ClearScreen(size);
}

void Pipeline::DrawCamera(const Camera& camera) {
    if (camera.Target && camera.Target->Kind() != TextureKind::Target) {
        throw std::logic_error(camera.Target->Name + " is not a target texture");
    }
    const RenderSettings& settings = _graphics.Settings;
    GpuTexture& output = camera.Target ? camera.Target->Gpu() : _screen;
    const float scale = camera.Target ? 1 : std::max(Clamp01(settings.RenderScale), LeastRenderScale);
    const Vec2i size = glm::max(Vec2i(glm::round(Vec2(output.Size()) * scale)), 1);
    CameraBuffers& buffers = BuffersFor(camera.Id(), size, settings.Hdr && camera.AllowHdr);
    if (camera.Target && camera.FlatColors) return DrawFlatTarget(camera, buffers);

    const bool post = camera.PostProcessing && !camera.FlatColors;
    const PostRequest request{
        .Effects = post ? PostEffects::Of(_scene) : PostEffects(),
        .Smoothing = post ? camera.Smoothing : AntiAliasing::None,
        .Upscaling = size == output.Size() ? Upscaler::Auto : settings.Upscaling,
        .View = camera.View(),
    };
    DrawScene(camera, camera.Id(), buffers.Post.Jitter(request), buffers);

    if (!camera.Target) {
        buffers.Post.Run(_programs, request, buffers.Color, buffers.Depth, output);
    } else if (!post) {
        FullScreenPass(_programs, "Post/Copy").Input("_Source", buffers.Color).DrawTo(output);
    } else {
        buffers.Post.RunToLinear(_programs, request, buffers.Color, buffers.Depth, output);
    }
    if (camera.Target) camera.Target->NoteDrawnInto();
}

void Pipeline::DrawFlatTarget(const Camera& camera, CameraBuffers& buffers) {
    Texture& target = *camera.Target;
    GpuTexture& output = target.Gpu();
    const CameraView view = camera.View();
    _collector.Collect(_scene, camera, view, camera.Id());
    // A flat picture has no light, time or effects: while what it shows stays the same, the target still holds it.
    const uint64_t items = _drawer.FlatDigest(_collector.Opaque(), _collector.Bones(), _collector.Instances(), &_steps);
    ValueDigest seen;
    seen.Add(view.WorldToView);
    seen.Add(view.Projection);
    seen.Add(camera.Background.ToLinear());
    seen.Add(output.Size().x);
    seen.Add(output.Size().y);
    seen.Add(buffers.Color.Shape().Format);
    seen.Add(_graphics.Settings.TextureMipLimit);
    seen.Add(_graphics.Settings.Anisotropy);
    ValueDigest shown = seen;
    shown.Add(items);
    shown.Add(uintptr_t(&target));
    if (items != 0 && shown.Value == buffers.FlatShown && target.Revision() == buffers.FlatTargetRevision) {
        ++_stats.PicturesKept;
        return;
    }
    // The items up to a place in the list, drawn from the same view, leave the same picture and depth: when only
    // the last ones change (prints on the ground), the picture resumes from a copy made at the first of them.
    const auto partShown = [&](size_t count) {
        ValueDigest part = seen;
        part.Add(count);
        part.Add(_steps[count]);
        return part.Value;
    };
    const size_t count = _steps.size() - 1;
    size_t resume = 0;
    size_t split = 0;
    if (items != 0 && buffers.PartCount > 0 && buffers.PartCount < count &&
        partShown(buffers.PartCount) == buffers.PartShown) {
        resume = buffers.PartCount;
    } else if (items != 0 && buffers.FlatView == seen.Value) {
        // The first step that differs follows the first item that changed.
        const auto [changed, was] = std::ranges::mismatch(_steps, buffers.FlatSteps);
        split = changed == _steps.begin() || changed == _steps.end() ? 0 : size_t(changed - _steps.begin()) - 1;
    }

    // A copy into a target of the picture's own shape would change no pixel, so the picture is drawn there.
    const bool direct = output.Shape() == buffers.Color.Shape();
    GpuTexture& picture = direct ? output : buffers.Color;
    const FrameUniforms frame = FrameOf(view, buffers.Color.Size(), Vec2(0), _scene.Time);
    // Once for the picture, however many parts it is drawn in.
    _drawer.Upload(_collector);
    _drawer.SetFrame(frame);
    if (resume > 0) {
        buffers.PartColor.CopyTo(picture);
        buffers.PartDepth.CopyTo(buffers.Depth);
        DrawFlat(camera, frame, buffers.Depth, picture, resume);
        ++_stats.PicturesResumed;
    } else if (split > 0) {
        DrawFlat(camera, frame, buffers.Depth, picture, 0, split);
        const auto keep = [](GpuTexture& from, GpuTexture& to) {
            to.Ensure(from.Shape());
            from.CopyTo(to);
        };
        keep(picture, buffers.PartColor);
        keep(buffers.Depth, buffers.PartDepth);
        buffers.PartCount = split;
        buffers.PartShown = partShown(split);
        DrawFlat(camera, frame, buffers.Depth, picture, split);
    } else {
        DrawFlat(camera, frame, buffers.Depth, picture);
    }
    if (!direct) FullScreenPass(_programs, "Post/Copy").Input("_Source", buffers.Color).DrawTo(output);
    target.NoteDrawnInto();
    // Something the digest cannot see is drawn anew every frame.
    buffers.FlatShown = items != 0 ? shown.Value : 0;
    buffers.FlatTargetRevision = target.Revision();
    buffers.FlatSteps.swap(_steps);
    buffers.FlatView = items != 0 ? seen.Value : 0;
}

void Pipeline::DrawCubeFace(const Camera& camera, Texture& cube, int face) {
    CameraBuffers& buffers = BuffersFor(camera.Id(), cube.Size(), true);
    // A probe's camera is made for the frame it draws in, and keeps no levels of detail: its memory would serve only
    // the next face of that frame, which looks another way, and each refresh would push a camera that draws every
    // frame out of the few that a renderer remembers.
    DrawScene(camera, 0, Vec2(0), buffers);
    // Unlike every other texture, a cube's faces hold their top row first.
    FullScreenPass(_programs, "Post/Copy", CopyFlipRows).Input("_Source", buffers.Color).DrawTo(cube.Gpu(), face);
    cube.NoteDrawnInto();
}

void Pipeline::MakeCubeMipmaps(Texture& cube) {
    _context.IsSoftware() ? DrawCubeMipmaps(_programs, cube.Gpu()) : cube.Gpu().GenerateMipmaps();
}

void Pipeline::Submit() {
    _context.Send();
    _context.EndFrame();
    ++_stats.Flushes;
}

void Pipeline::Blit(Texture& source, Texture& target) {
    if (target.Kind() != TextureKind::Target || source.Kind() == TextureKind::Cube || &source == &target) {
        throw std::logic_error(source.Name + " cannot be drawn into " + target.Name);
    }
    FullScreenPass(_programs, "Post/Copy").Input("_Source", source.Gpu(), source.Sampling.Filter).DrawTo(target.Gpu());
    target.NoteDrawnInto();
}

Pipeline::CameraBuffers& Pipeline::BuffersFor(uint64_t key, Vec2i size, bool hdr) {
    CameraBuffers& buffers = _buffers[key];
    buffers.UsedInFrame = _scene.Time.Frame;
    buffers.Color.Ensure({size, hdr ? HdrFormat() : TextureFormat::Rgba8, true});
    buffers.Depth.Ensure({.Size = size, .Use = TextureShape::Role::Depth});
    return buffers;
}

void Pipeline::DrawScene(const Camera& camera, uint64_t viewer, Vec2 jitter, CameraBuffers& buffers) {
    const CameraView view = camera.View();
    FrameUniforms frame = FrameOf(view, buffers.Color.Size(), jitter, _scene.Time);
    _collector.Collect(_scene, camera, view, viewer);
    if (camera.FlatColors) {
        _drawer.Upload(_collector);
        _drawer.SetFrame(frame);
        return DrawFlat(camera, frame, buffers.Depth, buffers.Color);
    }
    _lights.Gather(_scene, _graphics.Lighting, Frustum::Of(view.WorldToClip()), frame);
    _shadows.Plan(_lights.Sun(), camera, view, _graphics.Settings, _collector, frame, viewer, _stats);
    _drawer.Upload(_collector);
    BindReflection(frame);
    _shadows.Draw(_drawer, _programs, frame);

    _drawer.SetFrame(frame);
    buffers.Color.BindAsTarget(&buffers.Depth);
    _context.ClearColor(camera.Background.ToLinear());
    _context.ClearDepth();
    _drawer.Draw(_collector.Opaque(), _lights);
    if (camera.PostProcessing && _graphics.Settings.AmbientOcclusion) {
        buffers.Post.Occlude(_programs, buffers.Color, buffers.Depth);
    }

    if (_collector.Transparent().empty()) return;
    if (camera.AllowSceneCopies) CopySceneForTransparents(buffers, frame);
    buffers.Color.BindAsTarget(&buffers.Depth);
    _drawer.Draw(_collector.Transparent(), _lights);
}

void Pipeline::DrawFlat(const Camera& camera, const FrameUniforms& frame, GpuTexture& depth, GpuTexture& target,
                        size_t first, size_t end) {
    target.BindAsTarget(&depth);
    if (first == 0) {
        _context.ClearColor(camera.Background.ToLinear());
        _context.ClearDepth();
    }
    const std::span<const DrawItem> items = _collector.Opaque();
    _drawer.DrawFlat(items.subspan(first, std::min(end, items.size()) - first), frame.WorldToClip);
}

void Pipeline::CopySceneForTransparents(CameraBuffers& buffers, FrameUniforms& frame) {
    // A copy costs a pass over the screen, so it is made only when something in view reads it.
    bool depth = false;
    bool color = false;
    const Material* previous = nullptr;
    for (const DrawItem& item : _collector.Transparent()) {
        if (std::exchange(previous, item.Paint) == item.Paint) continue;
        const Program* program = _drawer.ProgramFor(item);
        depth |= program && program->ReadsSceneDepth();
        color |= program && program->ReadsSceneColor();
    }
    const auto copy = [](GpuTexture& from, GpuTexture& to, int unit) {
        to.Ensure(from.Shape());
        from.CopyTo(to);
        to.Bind(unit);
    };
    if (depth) copy(buffers.Depth, buffers.DepthCopy, TextureUnit::SceneDepth);
    if (color) copy(buffers.Color, buffers.ColorCopy, TextureUnit::SceneColor);
    frame.SceneInputs.x = depth;
    frame.SceneInputs.y = color;
    if (depth || color) _drawer.SetFrame(frame);
}

void Pipeline::BindReflection(FrameUniforms& frame) {
    if (!_reflection) return;
    GpuTexture* read = &_reflection->Gpu();
    if (_context.IsSoftware()) {
        // A probe's picture is swapped in whole once drawn, so the copy is made when another picture comes. No two
        // textures share a revision, so it alone tells the pictures apart.
        if (_reflection->Revision() != _copiedRevision) {
            _reflectionCopy.CopyCubeFrom(*read);
            _copiedRevision = _reflection->Revision();
            ++_stats.ReflectionCopies;
        }
        read = &_reflectionCopy;
    }
    read->Bind(TextureUnit::Reflection, TextureSampling::Clamped(TextureFilter::Trilinear));
    frame.SceneInputs.z = 1;
    frame.SceneInputs.w = float(_reflection->MipCount() - 1);
}

bool Pipeline::WarmUp(const Material& material, ShaderVariant variant) {
    // A software renderer builds its code for a draw from the formats and sampling of the textures bound to it as
    // well, which a sample with the material's defaults does not share with the real draws: it would build code that
    // nothing draws with, at a few hundred milliseconds a variant. There the program alone is built.
    if (!material.GetShader().DrawsMeshes() || !DrawsWarmUpSamples)
        return _programs.Get(material.GetShader(), variant) != nullptr;
    // Drivers compile for the format of the target too, so these have the formats of the real ones.
    CameraBuffers& buffers = BuffersFor(WarmUpKey, Vec2i(2), _graphics.Settings.Hdr);
    variant.ShadowPass ? buffers.Depth.BindAsTarget() : buffers.Color.BindAsTarget(&buffers.Depth);
    _context.ClearDepth();
    _shadows.BindForSampling();
    _drawer.SetFrame({});
    if (!_drawer.DrawSample(material, variant)) return false;
    ++_stats.WarmUpSamples;
    return true;
}

int Pipeline::ReleaseUnreachablePrograms() {
    const int released = _programs.ReleaseWithout(_graphics.GlobalKeywords);
    _context.CollectGarbage();
    return released;
}

void Pipeline::EndFrame() {
    const int64_t oldest = _scene.Time.Frame - BufferKeepFrames;
    std::erase_if(_buffers, [oldest](const auto& entry) { return entry.second.UsedInFrame < oldest; });
    _context.CollectGarbage();
}

}  // namespace zq
