#include "Engine/Render/Pipeline/SunShadows.h"

#include <bit>

#include <GLES3/gl3.h>
#include <glm/ext/matrix_clip_space.hpp>

#include "Engine/Render/Gl/FullScreenPass.h"

namespace zq {
namespace {

constexpr int LeastResolution = 64;
/// How far towards the sun something may stand from a cascade and still shade it.
constexpr float CasterReach = 300;
/// Texels at the rim of a tile that only the filter reads.
constexpr float RimTexels = 4;
/// How far from a point, in texels, its lookup can read: the lift along the normal and the filter's reach, with room
/// to spare.
constexpr float LookupReachTexels = 6;
constexpr float SlopeBias = 2;
constexpr float ConstantBias = 4;

/// Plans of other viewers after which the kept layer's viewer counts as gone, and another may take the layer over.
constexpr int ViewerGoneAfter = 8;

/// Mixes a value into a hash.
uint64_t Mix(uint64_t hash, uint64_t value) {
    return (hash ^ value) * 0x100000001b3ull;
}

/// What a still caster is drawn as; the sum over the casters does not depend on their order.
uint64_t SignatureOf(const DrawItem& item) {
    uint64_t hash = 0xcbf29ce484222325ull;
    hash = Mix(hash, uint64_t(reinterpret_cast<uintptr_t>(item.Object->Source)));
    hash = Mix(hash, uint64_t(reinterpret_cast<uintptr_t>(item.Object->Shape)));
    hash = Mix(hash, uint64_t(reinterpret_cast<uintptr_t>(item.Paint)));
    hash = Mix(hash, uint64_t(item.Submesh) << 32 | item.Slot);
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 3; ++row)
            hash = Mix(hash, std::bit_cast<uint32_t>((*item.Object->ToWorld)[column][row]));
    }
    return hash;
}

/// The angle between two turns, in radians.
float AngleBetween(Quat a, Quat b) {
    return 2 * std::acos(std::min(1.0f, std::abs(glm::dot(a, b))));
}

/// Where cascade `index` begins. Near ones are much shorter, since near shadows are seen large.
float SplitDistance(int index, int count, float distance) {
    return distance * std::pow(float(index) / float(count), 2.0f);
}

/// The least sphere around a slice of the view. Its size does not depend on where the camera looks, so turning the
/// camera does not make shadow edges crawl.
template <class Sphere>
Sphere AroundSlice(const CameraSettings& camera, const CameraView& view, float near, float far) {
    const float spread = glm::length(Vec2(1 / view.Projection[0].x, 1 / view.Projection[1].y));
    const float middle = (near + far) / 2;
    const float ahead = camera.Orthographic ? middle : std::min(far, middle * (1 + spread * spread));
    return {view.Position + view.Forward() * ahead,
            std::hypot(far - ahead, camera.Orthographic ? spread : far * spread)};
}

/// Moves in whole texels, so that moving the camera does not make shadow edges crawl either.
template <class Sphere>
Mat4 SunView(Quat sun, const Sphere& sphere, float halfSide, float texel) {
    const Quat back = glm::conjugate(sun);
    const Vec3 center = glm::round(back * sphere.Center / texel) * texel;
    return glm::orthoLH_NO(-halfSide, halfSide, -halfSide, halfSide, -halfSide - CasterReach, halfSide) *
           Trs(-center, back, Vec3(1));
}

}  // namespace

bool SunShadows::Fits(const Layer& layer, const Sphere& slice) const {
    return layer.Drawn && std::abs(layer.SliceRadius - slice.Radius) <= 1e-4f * slice.Radius &&
           glm::distance(layer.Area.Center, slice.Center) + slice.Radius <= layer.Area.Radius;
}

void SunShadows::FootprintOf(const Cascade& cascade, std::span<const DrawItem> items, std::vector<Rect>& into) {
    into.clear();
    const int block = std::max(1, _tileSide / FootprintBlocks);
    const int side = (_tileSide + block - 1) / block;
    _blocks.assign(size_t(side * side), 0);
    bool any = false;
    const Drawable* previous = nullptr;
    for (const DrawItem& item : items) {
        if (std::exchange(previous, item.Object) == item.Object) continue;
        const Bounds& box = item.Object->WorldBounds;
        Vec2 low(INFINITY);
        Vec2 high(-INFINITY);
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const Vec4 clip = cascade.WorldToClip * Vec4(box.Center + sign * box.Extents, 1);
            low = glm::min(low, Vec2(clip));
            high = glm::max(high, Vec2(clip));
        }
        // A texel more on each side, for the rasteriser's rounding.
        const Vec2 texels = Vec2(float(_tileSide));
        const Vec2i first = Vec2i(glm::floor((low * 0.5f + 0.5f) * texels)) - 1;
        const Vec2i end = Vec2i(glm::ceil((high * 0.5f + 0.5f) * texels)) + 1;
        if (end.x <= 0 || end.y <= 0 || first.x >= _tileSide || first.y >= _tileSide) continue;
        const Vec2i from = glm::max(first, Vec2i(0)) / block;
        const Vec2i to = (glm::min(end, Vec2i(_tileSide)) - 1) / block;
        for (int y = from.y; y <= to.y; ++y) {
            for (int x = from.x; x <= to.x; ++x)
                _blocks[size_t(y * side + x)] = 1;
        }
        any = true;
    }
    if (!any) return;
    // Runs of covered blocks along each row; a run that the row below had too grows that one's rectangle.
    _open.clear();
    for (int y = 0; y < side; ++y) {
        _next.clear();
        for (int x = 0; x < side;) {
            if (!_blocks[size_t(y * side + x)]) {
                ++x;
                continue;
            }
            const int runStart = x;
            while (x < side && _blocks[size_t(y * side + x)])
                ++x;
            const Vec2i corner = cascade.Corner + Vec2i(runStart, y) * block;
            const Vec2i size(std::min(x * block, _tileSide) - runStart * block, std::min(block, _tileSide - y * block));
            const auto below = std::ranges::find_if(
                _open, [&](const Rect& rect) { return rect.Corner.x == corner.x && rect.Size.x == size.x; });
            if (below == _open.end()) {
                _next.push_back({corner, size});
                continue;
            }
            _next.push_back({below->Corner, below->Size + Vec2i(0, size.y)});
            _open.erase(below);
        }
        into.insert(into.end(), _open.begin(), _open.end());
        _open.swap(_next);
    }
    into.insert(into.end(), _open.begin(), _open.end());
}

void SunShadows::Plan(const Light* sun, const CameraSettings& camera, const CameraView& view,
                      const RenderSettings& settings, DrawCollector& collector, FrameUniforms& frame, uint64_t viewer,
                      RenderStats& stats) {
    _count = 0;
    _layered = false;
    const Quat sunTurn = sun ? sun->GetNode().Rotation() : NoRotation;
    _reach.Clear(sunTurn);
    const float distance = std::min(settings.ShadowDistance, camera.Far);
    if (!sun || !sun->CastsShadows || !(sun->ShadowStrength > 0) || !camera.RenderShadows || !(distance > 0)) return;

    _count = std::clamp(settings.ShadowCascades, 1, MaxShadowCascades);
    const Vec2i tiles(_count > 1 ? 2 : 1, _count > 2 ? 2 : 1);
    _tileSide = std::clamp(settings.ShadowResolution, LeastResolution, GlContext::Current()->MaxTextureSide) / tiles.x;
    _mapSize = tiles * _tileSide;
    frame.Shadow = Vec4(std::min(sun->ShadowStrength, 1.0f), distance, _count, 1 / distance);

    // The layer is one viewer's; another takes it over once that one has stopped drawing.
    bool keeps = settings.KeepStillShadows && viewer != 0;
    if (keeps && viewer != _stillViewer) {
        keeps = _stillViewer == 0 || ++_plansOfOthers > ViewerGoneAfter;
        for (Layer& layer : _layers)
            layer.InMap = false;
        if (keeps) {
            _stillViewer = viewer;
            for (Layer& layer : _layers)
                layer.Drawn = false;
        }
    }
    if (keeps) {
        _plansOfOthers = 0;
        // A turn of the sun that moves a shadow by a texel across a whole cascade shows; a smaller one does not.
        const float tolerance = 1 / (float(_tileSide) - 2 * RimTexels);
        if (_stillMapSize != _mapSize || AngleBetween(_stillSun, sunTurn) > tolerance) {
            _stillSun = sunTurn;
            _stillMapSize = _mapSize;
            for (Layer& layer : _layers)
                layer.Drawn = false;
        }
    }

    for (int index = 0; index < _count; ++index) {
        const Sphere slice = AroundSlice<Sphere>(camera, view, SplitDistance(index, _count, distance),
                                                 SplitDistance(index + 1, _count, distance));
        const Vec2i tile(index % 2, index / 2);
        Cascade& cascade = _cascades[size_t(index)];
        cascade.Corner = tile * _tileSide;
        cascade.Kept = cascade.Redraw = false;
        cascade.Still.clear();
        Sphere sphere = slice;
        float texel = 0;
        const auto fit = [&](const Sphere& area, Quat turn) {
            sphere = area;
            texel = 2 * area.Radius / (float(_tileSide) - 2 * RimTexels);
            cascade.WorldToClip = SunView(turn, area, texel * float(_tileSide) / 2, texel);
            collector.CollectCasters(Frustum::Of(cascade.WorldToClip), cascade.Casters);
        };
        Layer& layer = _layers[size_t(index)];
        if (keeps) {
            if (!Fits(layer, slice)) {
                layer.Drawn = false;
                layer.Area = {slice.Center, slice.Radius * KeptMargin};
                layer.SliceRadius = slice.Radius;
            }
            fit(layer.Area, _stillSun);
            const auto moving =
                std::ranges::partition(cascade.Casters, [](const DrawItem& item) { return !item.Object->StillShadow; });
            cascade.Still.assign(moving.begin(), moving.end());
            cascade.Casters.erase(moving.begin(), moving.end());
            cascade.Kept = !cascade.Still.empty();
        }
        if (cascade.Kept) {
            uint64_t signature = cascade.Still.size();
            for (const DrawItem& item : cascade.Still)
                signature += SignatureOf(item);
            cascade.Redraw = !layer.Drawn || signature != layer.Signature;
            if (cascade.Redraw) ++stats.StillShadowRedraws;
            layer.Drawn = true;
            layer.Signature = signature;
            if (cascade.Redraw || !layer.InMap) {
                cascade.Restore.assign(1, Rect{cascade.Corner, Vec2i(_tileSide)});
            } else {
                cascade.Restore.swap(layer.Dirty);
            }
            FootprintOf(cascade, cascade.Casters, layer.Dirty);
            _layered = true;
        } else {
            // Without still casters a cascade needs no room to move in, and keeps its detail. Another viewer's
            // cascade leaves the layer as it is, but not the map.
            if (keeps) layer.Drawn = false;
            layer.InMap = false;
            fit(slice, sunTurn);
        }
        _reach.AddCascade(Vec4(sphere.Center, sphere.Radius * sphere.Radius), LookupReachTexels * texel);
        // An object's box once; it holds as far as its shaders move its vertices, from where they cast too.
        for (const std::vector<DrawItem>* casters : {&cascade.Casters, &cascade.Still}) {
            const Drawable* previous = nullptr;
            for (const DrawItem& caster : *casters) {
                if (std::exchange(previous, caster.Object) != caster.Object)
                    _reach.AddCaster(caster.Object->WorldBounds);
            }
        }

        const Vec3 halfTile(0.5f / Vec2(tiles), 0.5f);
        const Mat4 clipToTile = Trs(Vec3(Vec2(tile) / Vec2(tiles), 0) + halfTile, NoRotation, halfTile);
        frame.WorldToShadow[size_t(index)] = clipToTile * cascade.WorldToClip;
        frame.CascadeSpheres[size_t(index)] = Vec4(sphere.Center, sphere.Radius * sphere.Radius);
        frame.CascadeTexels[index] = texel;
    }
    // A map without casters reads as open sky everywhere: neither it nor any lookup of it would change a pixel.
    if (!_reach.HasCasters()) {
        _count = 0;
        _layered = false;
        frame.Shadow = Vec4(0);
    }
    // Another viewer's cascades, or none, leave the map without this layer.
    if (!_layered) {
        for (Layer& layer : _layers)
            layer.InMap = false;
    }
}

void SunShadows::Draw(MeshDrawer& drawer, ProgramCache& programs, FrameUniforms frame) {
    drawer.SetShadowReach(&_reach);
    if (_count > 0) {
        const TextureShape shape{.Size = _mapSize, .Use = TextureShape::Role::Shadow};
        const bool freshMap = _map.Ensure(shape);
        const std::span<Cascade> cascades = std::span(_cascades).first(size_t(_count));
        const auto clearTile = [&](const Cascade& cascade) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(cascade.Corner.x, cascade.Corner.y, _tileSide, _tileSide);
            GlContext::Current()->ClearDepth();
            glDisable(GL_SCISSOR_TEST);
        };
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(SlopeBias, ConstantBias);
        frame.Shadow = Vec4(0);
        const auto drawInto = [&](const Cascade& cascade, std::span<const DrawItem> casters) {
            glViewport(cascade.Corner.x, cascade.Corner.y, _tileSide, _tileSide);
            frame.WorldToClip = cascade.WorldToClip;
            drawer.SetFrame(frame);
            drawer.DrawShadows(casters);
        };
        if (_layered) {
            // The still casters of the cascades that are drawn anew, into the kept layer. The layer is read texel by
            // texel and never compared against.
            if (_still.Ensure({.Size = _mapSize, .Use = TextureShape::Role::Depth})) {
                for (Layer& layer : _layers)
                    layer.InMap = false;
            }
            bool bound = false;
            for (const Cascade& cascade : cascades) {
                if (!cascade.Redraw) continue;
                if (!std::exchange(bound, true)) _still.BindAsTarget();
                clearTile(cascade);
                drawInto(cascade, cascade.Still);
            }
            // The layer where the map lacks it, then the moving casters over it. The layer is drawn into the map
            // rather than copied: a copy waits for everything that the device still has to draw with the map, the
            // last frame's picture among it, where a draw only queues behind it.
            _restoreRects.clear();
            for (const Cascade& cascade : cascades) {
                if (!cascade.Kept) continue;
                if (freshMap) {
                    _restoreRects.emplace_back(cascade.Corner, Vec2i(_tileSide));
                    continue;
                }
                for (const Rect& restore : cascade.Restore) {
                    if (!restore.Empty()) _restoreRects.emplace_back(restore.Corner, restore.Size);
                }
            }
            if (!_restoreRects.empty()) {
                glDisable(GL_POLYGON_OFFSET_FILL);
                FullScreenPass(programs, "Pipeline/ShadowLayer")
                    .Input("_Layer", _still, TextureFilter::Point)
                    .DrawDepthTo(_map, _restoreRects);
                glEnable(GL_POLYGON_OFFSET_FILL);
            }
            _map.BindAsTarget();
            for (size_t index = 0; index < cascades.size(); ++index) {
                const Cascade& cascade = cascades[index];
                if (!cascade.Kept) clearTile(cascade);
                drawInto(cascade, cascade.Casters);
                _layers[index].InMap = cascade.Kept;
            }
        } else {
            _map.BindAsTarget();
            GlContext::Current()->ClearDepth();
            for (const Cascade& cascade : cascades)
                drawInto(cascade, cascade.Casters);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    BindForSampling();
}

void SunShadows::BindForSampling() {
    if (!_map.Exists()) _map.Ensure({.Use = TextureShape::Role::Shadow});
    _map.Bind(TextureUnit::Shadow);
}

}  // namespace zq
