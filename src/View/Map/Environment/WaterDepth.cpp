/*
 * Builds a map of water depth and distance to the shore around the camera, for the shaders and for
 * lookups through `At`. `Update` picks between keeping the map, advancing a `Build` over several
 * frames and building at once. The job casts rays down, sorts the hits through `SurfaceKind`,
 * fills small dry gaps and sweeps the grid twice to spread distances from the shore. Its results
 * reach the owner only in the last stage, so the previous map stays valid while it runs, and
 * cancelling loses nothing but the work.
 */
#include "View/Map/Environment/WaterDepth.h"

#include <cmath>

#include "Engine/Core/Engine.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Game/Services/ZqProf.h"
#include "View/Map/ZqRayGrid.h"

namespace zq {
namespace {

constexpr int N = WaterDepth::Res * WaterDepth::Res;
constexpr float Half = WaterDepth::Res / 2.0f;
// Stands for a distance not yet measured; the two sweeps lower it wherever a shore can be reached.
constexpr float Far = 10000;

}  // namespace

/// The steps of one build: cast, classify, fill gaps, measure the distance to the shore, hand over.
struct WaterDepth::Build final : ZqFrameBudget::Job {
    // A plain reference: the job must not outlive its `WaterDepth`.
    WaterDepth& Owner;
    Vec2 Centre;
    float Top;
    ZqRayGrid Grid;
    std::vector<float> Depth = std::vector<float>(N, 0);
    std::vector<float> Dist = std::vector<float>(N, 0);
    int Stage = 0;
    int Row = 0;
    int Cell = 0;
    int Pass = 0;

    // Rays start 40 m above the camera and are 1500 m long, so they end 1460 m below it.
    Build(WaterDepth& owner, Vec2 centre, float cameraY)
        : Owner(owner),
          Centre(centre),
          Top(cameraY + 40),
          Grid({.X0 = centre.x - Half, .Z0 = centre.y - Half, .Res = Res, .Cell = 1, .Top = Top}, 1500.0f, HitsPerRay) {
    }

    int Index(int i, int j) const { return j * Res + i; }

    // The stages must run in this order: filling needs every cell classified, and the distances
    // need the gaps filled, or each dry speck would act as a shore.
    ZqFrameBudget::StepResult Step() override {
        using R = ZqFrameBudget::StepResult;
        switch (Stage) {
            case 0:
                Grid.Lay(Res);
                Stage = 1;
                return R::NextFrame;
            case 1:
                if (!Grid.Ready(false)) return R::NextFrame;
                Stage = 2;
                return R::More;
            case 2: {
                for (const int end = std::min(N, Cell + 256); Cell < end; ++Cell)
                    Classify(Cell);
                if (Cell == N) {
                    Grid.Release();
                    Stage = 3;
                    // Filling starts at row 1 and stops before the last, because `FillRow` reads
                    // all eight neighbours without a bounds check.
                    Row = 1;
                }
                return R::More;
            }
            case 3: {
                // A dry speck amid the water is water too.
                for (const int end = std::min(Res - 1, Row + 32); Row < end; ++Row)
                    FillRow(Row);
                // A second pass closes gaps that had too few wet neighbours until the first pass
                // filled some of them.
                if (Row == Res - 1 && ++Pass < 2) Row = 1;
                if (Row == Res - 1) {
                    Stage = 4;
                    Row = 0;
                }
                return R::More;
            }
            case 4:
                for (const int end = std::min(Res, Row + 32); Row < end; ++Row)
                    Forward(Row);
                if (Row == Res) {
                    Stage = 5;
                    // The backward sweep goes from the last row up to row 0, so -1 marks its end.
                    Row = Res - 1;
                }
                return R::More;
            case 5:
                for (const int end = std::max(-1, Row - 32); Row > end; --Row)
                    Backward(Row);
                if (Row == -1) Stage = 6;
                return R::More;
            default:
                Owner._texels.resize(N);
                // Distances are capped at 200, which also covers cells still at `Far` because no
                // shore lies in the grid.
                for (int k = 0; k < N; ++k)
                    Owner._texels[size_t(k)] = {Depth[size_t(k)], std::min(Dist[size_t(k)], 200.0f)};
                Owner._centre = Centre;
                Owner.Publish();
                return R::Done;
        }
    }

    // Goes through the hits twice, since solid hits can only be judged once the height of the
    // water is known. Several water hits give the highest one.
    void Classify(int k) {
        const std::span<const RaycastHit> hits = Grid.Hits(size_t(k));
        std::optional<float> surface;
        for (const RaycastHit& hit : hits) {
            if (Owner.SurfaceKind && Owner.SurfaceKind(hit) == 2) {
                surface = surface ? std::max(*surface, hit.Point.y) : hit.Point.y;
            }
        }
        if (!surface) {
            // Distance 0 marks dry ground, from which the sweeps measure.
            Depth[size_t(k)] = Dist[size_t(k)] = 0;
            return;
        }
        std::optional<float> bottom;
        bool covered = false;
        for (const RaycastHit& hit : hits) {
            if (!Owner.SurfaceKind || Owner.SurfaceKind(hit) != 0) continue;
            // Solid more than 5 cm above the water, such as a bridge, hides it from above. The
            // cell gets depth -1 but an open distance, so that the bridge does not count as a
            // shore.
            if (hit.Point.y > *surface + 0.05f) covered = true;
            if (hit.Point.y < *surface - 0.01f && (!bottom || hit.Point.y > *bottom)) bottom = hit.Point.y;
        }
        if (covered) {
            Depth[size_t(k)] = -1;
            Dist[size_t(k)] = Far;
            return;
        }
        // Depth runs to the highest solid below the surface: water at 5.0 over ground at 3.2 gives
        // 1.8. With no bottom, or one deeper than 30, it is 30. At 2 cm or less the cell counts as
        // shore.
        const float depth = !bottom || *surface - *bottom > 30 ? 30 : *surface - *bottom;
        Depth[size_t(k)] = depth;
        Dist[size_t(k)] = depth > 0.02f ? Far : 0;
    }

    void FillRow(int j) {
        for (int i = 1; i < Res - 1; ++i) {
            if (Dist[size_t(Index(i, j))] > 0) continue;
            int wet = 0;
            for (int dj = -1; dj <= 1; ++dj) {
                for (int di = -1; di <= 1; ++di)
                    wet += (di || dj) && Dist[size_t(Index(i + di, j + dj))] > 0;
            }
            // Five of eight keeps real shores in place: a dry cell on a straight shoreline has
            // three wet neighbours and stays dry. Cells are changed in place, so one filled here
            // counts for the next.
            if (wet >= 5) {
                Dist[size_t(Index(i, j))] = Far;
                Depth[size_t(Index(i, j))] = 0.6f;
            }
        }
    }

    // Takes the way through one neighbour if it is shorter; neighbours off the grid are skipped. A
    // cell three across and one down from the shore gets 2 + 1.4142 = 3.4142, slightly more than
    // the true 3.16.
    void Relax(int i, int j, int di, int dj, float cost) {
        const int ni = i + di;
        const int nj = j + dj;
        if (ni < 0 || nj < 0 || ni >= Res || nj >= Res) return;
        float& here = Dist[size_t(Index(i, j))];
        here = std::min(here, Dist[size_t(Index(ni, nj))] + cost);
    }

    // Looks only at the left neighbour and the row before, which this sweep has already settled.
    // Rows and cells must therefore be visited in rising order.
    void Forward(int j) {
        for (int i = 0; i < Res; ++i) {
            Relax(i, j, -1, 0, 1);
            Relax(i, j, 0, -1, 1);
            Relax(i, j, -1, -1, 1.4142f);
            Relax(i, j, 1, -1, 1.4142f);
        }
    }

    // The mirror of `Forward`: it brings in distances from shores to the right and in later rows,
    // so it has to run in falling order.
    void Backward(int j) {
        for (int i = Res - 1; i >= 0; --i) {
            Relax(i, j, 1, 0, 1);
            Relax(i, j, 0, 1, 1);
            Relax(i, j, 1, 1, 1.4142f);
            Relax(i, j, -1, 1, 1.4142f);
        }
    }
};

std::unique_ptr<ZqFrameBudget::Job> WaterDepth::Start(Vec2 centre, float cameraY) {
    return std::make_unique<Build>(*this, centre, cameraY);
}

void WaterDepth::Publish() {
    std::vector<float> channels;
    channels.reserve(size_t(N) * 4);
    // Depth goes to red and distance to green; blue and alpha are constant.
    for (const Vec2& texel : _texels)
        channels.insert(channels.end(), {texel.x, texel.y, 0, 1});
    TextureData data = TextureData::FromFloats(Res, Res, TextureFormat::RgbaHalf, channels);
    if (!_texture) {
        _texture = zq::Texture::Create("ZQ water depth", std::move(data));
        _texture->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
    } else {
        _texture->SetData(std::move(data));
    }
}

void WaterDepth::Update(const Camera* camera, bool stillWater, bool playing) {
    if (!Engine::Exists()) return;
    PropertyBlock& globals = Engine::Current().GetGraphics().Globals;
    // A zero rectangle replaces the old one. Texture and centre are kept, so the map can be used
    // again if the camera is still near when water returns.
    if (!stillWater || !camera) {
        Cancel();
        globals.SetVector("_ZqWaterDepthRect", Vec4(0));
        return;
    }
    const Vec3 eye = camera->GetNode().Position();
    // Whole metres match the 1 m cells, so successive maps sample the same points.
    const Vec2 c(std::nearbyint(eye.x), std::nearbyint(eye.z));
    // Without a finished map the distance is infinite, which forces a build at once.
    const float d = _centre ? glm::length(c - *_centre) : INFINITY;
    // While not playing, each call builds the map to the end, whatever the distance.
    if (d >= SyncDist || !playing) {
        Cancel();
        BuildNow(c, eye.y);
    } else {
        if (d >= StartDist && !_job) _job = Start(c, eye.y);
        const auto scope = ZqProf::S("map.waterdepth");
        ZqFrameBudget::Step(_job, ZqFrameBudget::DefaultMs);
    }
    if (_texture && _centre) {
        globals.SetTexture("_ZqWaterDepthTex", _texture);
        globals.SetVector("_ZqWaterDepthRect", {_centre->x - Half, _centre->y - Half, float(Res), 1});
    }
}

void WaterDepth::BuildNow(Vec2 centre, float cameraY) {
    std::unique_ptr<ZqFrameBudget::Job> job = Start(centre, cameraY);
    ZqFrameBudget::RunToEnd(job);
}

void WaterDepth::Cancel() {
    _job.reset();
}

void WaterDepth::Unload() {
    Cancel();
    // Without a centre `At` finds nothing and the next `Update` builds from scratch.
    _centre.reset();
    if (Engine::Exists()) Engine::Current().GetGraphics().Globals.SetVector("_ZqWaterDepthRect", Vec4(0));
}

std::optional<Vec2> WaterDepth::At(Vec2 world) const {
    if (!_centre || _texels.empty()) return std::nullopt;
    // Rounded down, not cut towards zero: an offset of -0.3 gives -1 and is refused, where a cast
    // alone would give cell 0.
    const int i = int(std::floor(world.x - (_centre->x - Half)));
    const int j = int(std::floor(world.y - (_centre->y - Half)));
    if (i < 0 || j < 0 || i >= Res || j >= Res) return std::nullopt;
    return _texels[size_t(j * Res + i)];
}

}  // namespace zq
