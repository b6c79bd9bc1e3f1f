/*
 * Keeps a height map of opaque cover around the camera and publishes it to the shaders as a global
 * texture with its rectangle. `Update` compares the camera with the centre of the last finished
 * map: a small drift keeps it, a larger one starts a `Rebuild` spread over frames, and a jump or a
 * missing texture runs one to the end at once. The job works in its own buffers and writes to its
 * owner only in its last stage, so the old map stays in use until then. `OpaqueAt` decides what
 * counts as cover and caches the answer per collider.
 */
#include "View/Map/Environment/SnowOcclusion.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Engine/Core/Engine.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/Gl/GlContext.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Renderer.h"
#include "Game/Services/ZqProf.h"
#include "View/Map/MapGround.h"
#include "View/Map/ZqRayGrid.h"

namespace zq {
namespace {

// 160 * 160 = 25600 texels, one ray each. The square is 192 m wide, so `Half` is 96 m.
constexpr int N = SnowOcclusion::OcclRes * SnowOcclusion::OcclRes;
constexpr float Half = SnowOcclusion::OcclSize / 2;
// More than one hit is kept so that a ray can pass foliage or glass and still find the opaque
// surface below it.
constexpr size_t HitsPerRay = 4;
/// Render queues from here on are cut-out or see-through, which snow falls through.
constexpr int CoverQueueEnd = 2450;

bool NoOcclusionFromEnvironment() {
    const char* value = std::getenv("ZQ_SNOW_NOOCCL");
    return value && std::strcmp(value, "1") == 0;
}

}  // namespace

bool SnowOcclusion::NoSnowOcclusion = NoOcclusionFromEnvironment();

// Without a current context this is false, and the map is stored as 32-bit floats.
bool SnowOcclusion::OcclHalf() {
    const GlContext* gl = GlContext::Current();
    return gl && !gl->FiltersFloats && gl->Supports(TextureFormat::RHalf);
}

/// Lays the rays, waits for the workers, keeps the highest cover of each texel and hands the map over.
struct SnowOcclusion::Rebuild final : ZqFrameBudget::Job {
    // A plain reference: the job must not outlive the `SnowOcclusion` that built it.
    SnowOcclusion& Owner;
    Vec3 Centre;
    float Top;
    bool Sync;
    ZqRayGrid Grid;
    std::vector<float> Heights;
    int Stage = 0;
    int Texel = 0;

    // Rays start 400 m above the camera and are 1200 m long, so they reach 800 m below it.
    Rebuild(SnowOcclusion& owner, Vec3 centre, float camY, bool sync)
        : Owner(owner),
          Centre(centre),
          Top(camY + 400),
          Sync(sync),
          Grid({.X0 = centre.x - Half, .Z0 = centre.z - Half, .Res = OcclRes, .Cell = OcclCell, .Top = Top}, 1200.0f,
               HitsPerRay) {}

    // `More` means there is work left that can go on at once, `NextFrame` that the rays are not
    // ready yet. Each call does a small piece, so the frame budget can stop between calls.
    ZqFrameBudget::StepResult Step() override {
        using R = ZqFrameBudget::StepResult;
        switch (Stage) {
            case 0:
                if (Grid.Lay(16)) Stage = 1;
                return R::More;
            case 1:
                if (!Grid.Ready(Sync)) return R::NextFrame;
                Heights.assign(N, Nothing);
                Stage = 2;
                return R::More;
            case 2:
                // 256 texels a call, so 100 calls cover the map.
                for (const int end = std::min(N, Texel + 256); Texel < end; ++Texel)
                    Heights[size_t(Texel)] = Cover(Texel);
                if (Texel == N) {
                    // The hits are no longer needed once the last texel is read.
                    Grid.Release();
                    Stage = 3;
                }
                return R::More;
            default:
                // Heights and centre are replaced together, so the rectangle published afterwards
                // matches the texture.
                Owner._occlPx = std::move(Heights);
                Owner._occlCentre = {Centre.x, 0, Centre.z};
                Owner.Upload();
                return R::Done;
        }
    }

    float Cover(int texel) {
        float height = Nothing;
        for (const RaycastHit& hit : Grid.Hits(size_t(texel))) {
            // The height is compared first, which saves the material lookup for hits that could
            // not win.
            if (hit.Point.y > height && Owner.OpaqueAt(hit)) height = hit.Point.y;
        }
        return height;
    }
};

std::unique_ptr<ZqFrameBudget::Job> SnowOcclusion::Build(Vec3 c, float camY, bool sync) {
    return std::make_unique<Rebuild>(*this, c, camY, sync);
}

void SnowOcclusion::Upload() {
    const bool half = OcclHalf();
    // A copy, so that `Heights` still returns the values as they were built.
    std::vector<float> values = _occlPx;
    if (half) {
        // Half floats end near -65504; -100000 would turn into minus infinity and spoil the
        // filtering between texels.
        for (float& value : values)
            value = std::max(value, HalfNothing);
    }
    TextureData data =
        TextureData::FromFloats(OcclRes, OcclRes, half ? TextureFormat::RHalf : TextureFormat::RFloat, values);
    if (!_occl) {
        _occl = zq::Texture::Create("ZQ snow occlusion", std::move(data));
        _occl->Sampling = TextureSampling::Clamped(TextureFilter::Bilinear);
    } else {
        _occl->SetData(std::move(data));
    }
}

void SnowOcclusion::Update(Vec3 camPos) {
    if (!Engine::Exists()) return;
    // Snapped to whole texels so that successive maps sample the same ground points and cover
    // edges do not crawl: x = 10 gives 8 * 1.2 = 9.6.
    const Vec3 c{std::nearbyint(camPos.x / OcclCell) * OcclCell, 0, std::nearbyint(camPos.z / OcclCell) * OcclCell};
    const float d = glm::length(Vec2(c.x - _occlCentre.x, c.z - _occlCentre.z));
    // Beyond this distance the old map is too far off to wait for frames. A running job is
    // dropped, as it was laid around an earlier spot.
    if (!_occl || d >= OcclSyncDist) {
        Cancel();
        std::unique_ptr<ZqFrameBudget::Job> job = Build(c, camPos.y, true);
        ZqFrameBudget::RunToEnd(job);
    } else {
        // One rebuild at a time; a running one keeps the centre it started with.
        if (d >= OcclStartDist && !_occlJob) _occlJob = Build(c, camPos.y, false);
        if (_occlJob) {
            const auto scope = ZqProf::S("map.snowoccl");
            ZqFrameBudget::Step(_occlJob, 1.5f);
        }
    }
    if (_occl) {
        PropertyBlock& globals = Engine::Current().GetGraphics().Globals;
        globals.SetTexture("_ZqSnowOccl", _occl);
        // The corner with the lowest x and z, then the side length; for a centre at x = 9.6 the
        // corner is at -86.4.
        globals.SetVector("_ZqSnowOcclRect", {_occlCentre.x - Half, _occlCentre.z - Half, OcclSize, 1});
    }
}

void SnowOcclusion::Cancel() {
    _occlJob.reset();
}

bool SnowOcclusion::OpaqueAt(const RaycastHit& hit) {
    const Collider* collider = hit.Collider.Get();
    // A collider that is gone by now still counts as cover.
    if (!collider) return true;
    auto found = _colSubs.find(collider);
    // The key is a bare address, which a new collider can take over after the old one is
    // destroyed. Comparing the handle catches that and rebuilds the entry.
    if (found == _colSubs.end() || found->second.Owner != hit.Collider) {
        Subs subs{.Owner = hit.Collider};
        const auto* meshCollider = dynamic_cast<const MeshCollider*>(collider);
        const Handle<MeshRenderer> renderer = collider->GetNode().Get<MeshRenderer>();
        // The collider's own mesh comes first, because the triangle index of the hit refers to it;
        // the rendered mesh is the fallback.
        const MeshPtr mesh = meshCollider && meshCollider->SharedMesh() ? meshCollider->SharedMesh()
                             : renderer                                 ? renderer->SharedMesh
                                                                        : nullptr;
        if (mesh && renderer) {
            subs.Ends = MapGround::SubmeshEnds(*mesh);
            for (size_t i = 0; i < subs.Ends.size(); ++i) {
                const MaterialPtr material = i < renderer->Materials.size() ? renderer->Materials[i] : nullptr;
                // A submesh without a material is no cover. A queue of 2000 is, one of 3000 is
                // not.
                subs.Opaque.push_back(material && material->Queue < CoverQueueEnd);
            }
        }
        found = _colSubs.insert_or_assign(collider, std::move(subs)).first;
    }
    const Subs& subs = found->second;
    const int sub = MapGround::SubmeshOf(subs.Ends, hit.TriangleIndex);
    // A hit that belongs to no known submesh counts as cover.
    return sub < 0 || subs.Opaque[size_t(sub)];
}

// The far centre makes the next `Update` see a huge distance and build at once. The texture object
// is kept and refilled then.
void SnowOcclusion::Unload() {
    Cancel();
    _occlCentre = FarCentre;
    _colSubs.clear();
    if (Engine::Exists()) Engine::Current().GetGraphics().Globals.SetVector("_ZqSnowOcclRect", Vec4(0));
}

}  // namespace zq
