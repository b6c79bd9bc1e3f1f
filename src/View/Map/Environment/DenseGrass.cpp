/*
 * Covers the ground round the camera with instanced grass cards, held in a cache of square cells.
 * Other code first notes a plant material to copy and the places where grass stands;
 * DenseGrassUpdate then drops far cells, builds a few near ones and draws what is stored. A cell
 * is built by casting rays down and keeping the hits on gentle slopes whose material counts as
 * grass ground. DenseGrassUnload empties the caches, after which nothing is drawn until a material
 * is noted again.
 */
#include "View/Map/Environment/DenseGrass.h"

#include <cmath>

#include "Base/Random.h"
#include "Engine/Core/Engine.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/RaycastBatch.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Render/Shader.h"
#include "View/Map/Environment/MapFoliage.h"
#include "View/Map/MapMaterials.h"

namespace zq {
namespace {

// Kept one cell wider than the visited square, so that a camera moving to and fro over a cell
// border does not drop and rebuild the same row.
constexpr int KeepCells = 8;
constexpr int VisitCells = 7;
// Each built cell costs a whole batch of raycasts, so the up to 225 visited cells are filled over
// several frames.
constexpr int MostBuiltPerFrame = 6;
/// The kinds of the material library that carry grass have a detail strength above this.
constexpr float GrassDetail = 0.58f;

}  // namespace

DenseGrass::CellKey DenseGrass::CellOf(float x, float z) {
    // Floor, not a plain cast, which would round towards zero and merge the cells on either side
    // of it: -0.1 must land in cell -1, not 0.
    return {int(std::floor(x / GrassCell)), int(std::floor(z / GrassCell))};
}

void DenseGrass::NoteGrassMaterial(const MaterialPtr& leafMat) {
    // The first material that is not null wins and stays until the unload.
    if (!_grassSrc && leafMat) _grassSrc = leafMat;
}

void DenseGrass::NoteGrassAt(float x, float, float z) {
    _grassSeeds.insert(CellOf(x, z));
}

// Looks at the cell and its eight neighbours, so grass spreads at most one cell beyond a noted
// place.
bool DenseGrass::NearGrassSeed(CellKey key) const {
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (_grassSeeds.contains({key.first + dx, key.second + dz})) return true;
        }
    }
    return false;
}

bool DenseGrass::IsGrassGround(const MaterialPtr& m) {
    if (!m) return false;
    // The verdict is stored per material id, as this is asked for many rays. A later change to the
    // material's shader, queue or detail strength goes unnoticed until the unload.
    const auto [found, added] = _grassGround.try_emplace(m->Id(), false);
    if (added) {
        found->second = m->GetShader().Name() == MapMaterials::LayeredShaderName && m->Queue <= 2449 &&
                        m->Has("_DetailK") && m->GetFloat("_DetailK") > GrassDetail;
    }
    return found->second;
}

MaterialPtr DenseGrass::GroundMaterialAt(const RaycastHit& hit) {
    const Collider* collider = hit.Collider.Get();
    if (!collider) return nullptr;
    const auto* meshCollider = dynamic_cast<const MeshCollider*>(collider);
    const Handle<MeshRenderer> renderer = collider->GetNode().Get<MeshRenderer>();
    if (!meshCollider || !meshCollider->SharedMesh() || !renderer) return nullptr;
    const MeshData& data = meshCollider->SharedMesh()->Data();
    // Submeshes are laid end to end in triangle order, and the running total tells which one was
    // hit. With 10 and 6 triangles, index 12 fails 10 > 12 and passes 16 > 12, so it takes
    // material 1. This needs the renderer's materials to be in the order of the collider mesh's
    // submeshes.
    int end = 0;
    for (size_t i = 0; i < data.Submeshes.size(); ++i) {
        end += int(data.Submeshes[i].size() / 3);
        if (end > hit.TriangleIndex) return i < renderer->Materials.size() ? renderer->Materials[i] : nullptr;
    }
    return nullptr;
}

MeshPtr DenseGrass::CardMesh() {
    // Two upright quads crossing at the middle, 0.5 wide and 0.45 high. Their feet are at y = 0,
    // so the card stands on the hit point. The wind height and reach set in DenseGrassUpdate use
    // the same 0.45 and must change with it.
    MeshData data;
    const Vec3 normalA = glm::normalize(Vec3(0, 0.6f, 1));
    const Vec3 normalB = glm::normalize(Vec3(1, 0.6f, 0));
    data.Positions = {{-0.25f, 0, 0}, {0.25f, 0, 0}, {0.25f, 0.45f, 0}, {-0.25f, 0.45f, 0},
                      {0, 0, -0.25f}, {0, 0, 0.25f}, {0, 0.45f, 0.25f}, {0, 0.45f, -0.25f}};
    data.Normals = {normalA, normalA, normalA, normalA, normalB, normalB, normalB, normalB};
    data.Uv0 = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}, {1, 0}, {1, 1}, {0, 1}};
    data.Submeshes = {{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}};
    return Mesh::Create("ZQ grass card", std::move(data));
}

std::vector<Mat4> DenseGrass::BuildGrassCell(CellKey key, float camY) {
    // The seed depends on the cell alone, so a cell that was dropped gets the same ray positions
    // when it is built again. The unsigned casts let negative keys wrap in a defined way.
    const uint32_t seed = (uint32_t(key.first) * 73856093u) ^ (uint32_t(key.second) * 19349663u);
    Random random(seed);
    std::vector<Ray> rays;
    rays.reserve(GrassPerCell);
    for (int i = 0; i < GrassPerCell; ++i) {
        const float u = float(random.NextDouble());
        const float v = float(random.NextDouble());
        rays.push_back(
            {{(float(key.first) + u) * GrassCell, camY + 150, (float(key.second) + v) * GrassCell}, {0, -1, 0}});
    }
    RaycastBatch batch(Physics::Current(), std::move(rays), 400, 1, {.Layers = 0xBFFFFFFF});
    // The hits are read only after the batch has completed.
    batch.Complete();
    std::vector<Mat4> cards;
    for (size_t i = 0; i < size_t(GrassPerCell); ++i) {
        const std::span<const RaycastHit> hits = batch.Hits(i);
        if (hits.empty()) continue;
        const RaycastHit& hit = hits.front();
        // A normal with y of 0.75 is a slope of about 41 degrees; steeper ground gets no card. The
        // material lookup comes last, as it is the costliest test.
        if (!hit.Collider || hit.Normal.y < 0.75f || !IsGrassGround(GroundMaterialAt(hit))) continue;
        // These draws happen only for accepted hits, after all ray positions are drawn. A change
        // in the ground can therefore alter the look of later cards, but not where the rays fall.
        const float size = 0.75f + 0.6f * float(random.NextDouble());
        const float yaw = float(random.NextDouble()) * 360;
        const float ratio = 0.8f + 0.5f * float(random.NextDouble());
        // The card leans half way towards the slope, turned about its own upright first.
        const Quat tilt = FromToRotation(Axis::Up, glm::normalize((Axis::Up + hit.Normal) * 0.5f));
        const Quat turn = glm::angleAxis(glm::radians(yaw), Axis::Up);
        cards.push_back(glm::translate(Mat4(1), hit.Point) * glm::mat4_cast(tilt * turn) *
                        glm::scale(Mat4(1), Vec3(size, size * ratio, size)));
    }
    return cards;
}

void DenseGrass::DenseGrassUpdate(const Camera* cam, bool on) {
    if (!on || !cam || !_grassSrc || !Engine::Exists()) {
        // The stored cells are kept, so grass that is switched on again need not be rebuilt.
        DenseGrassInstances = 0;
        return;
    }
    if (!_grassMat) {
        // Works on a clone, so the wind and fade values do not reach the plant that the material
        // came from.
        _grassMat = _grassSrc->Clone();
        _grassMat->Name = "ZQ dense grass";
        _grassMat->SetFloat("_WindHeight", 0.45f);
        _grassMat->SetFloat("_WindRadius", 0.3f);
        _grassMat->SetFloat("_WindAmp", 1);
        _grassMat->SetFloat("_WindFreq", 1.5f);
        _grassMat->SetFloat("_WindSpeed", 1.6f);
        // Its own wind and height give its reach, not those of the plant that it was copied from.
        _grassMat->VertexReach = MapFoliage::FoliageReach * 0.45f;
        _grassMat->SetFloat("_UseVC", 0);
        _grassMat->SetFloat("_FadeStart", 26);
        _grassMat->SetFloat("_FadeEnd", 38);
        _grassMat->SetFloat("_Cull", 0);
        _grassMesh = CardMesh();
    }
    const Vec3 eye = cam->GetNode().Position();
    const CellKey centre = CellOf(eye.x, eye.z);
    std::erase_if(_grassCells, [&](const auto& cell) {
        return std::abs(cell.first.first - centre.first) > KeepCells ||
               std::abs(cell.first.second - centre.second) > KeepCells;
    });
    int built = 0;
    for (int dz = -VisitCells; dz <= VisitCells && built < MostBuiltPerFrame; ++dz) {
        for (int dx = -VisitCells; dx <= VisitCells && built < MostBuiltPerFrame; ++dx) {
            const CellKey key{centre.first + dx, centre.second + dz};
            if (_grassCells.contains(key)) continue;
            if (!NearGrassSeed(key)) {
                // An empty optional marks a cell without grass and costs nothing of the frame's
                // build limit. A seed noted afterwards does not change it until the cell has been
                // dropped and visited again.
                _grassCells.emplace(key, std::nullopt);
                continue;
            }
            const Vec2 middle((float(key.first) + 0.5f) * GrassCell, (float(key.second) + 0.5f) * GrassCell);
            // Too far for now, so nothing is stored and the cell is tested again next time. The
            // extra cell of distance covers the half diagonal of about 0.71 cells, so a cell that
            // only touches the radius with a corner is still built.
            if (glm::distance(middle, Vec2(eye.x, eye.z)) > GrassRadius + GrassCell) continue;
            // Stored even when no card came out of it, so bare ground is not cast again on every
            // frame.
            _grassCells.emplace(key, BuildGrassCell(key, eye.y));
            ++built;
        }
    }
    DenseGrassInstances = 0;
    const DrawOptions options{
        .Shadows = ShadowCasting::Off, .ReceivesShadows = true, .WorldBounds = Bounds{eye, Vec3(100)}};
    for (const auto& [key, cards] : _grassCells) {
        if (!cards || cards->empty()) continue;
        Engine::Current().GetGraphics().DrawInstanced(_grassMesh, *cards, _grassMat, options);
        DenseGrassInstances += int(cards->size());
    }
}

void DenseGrass::DenseGrassUnload() {
    _grassCells.clear();
    // Verdicts are keyed by material id, so they must go along with the materials they were made
    // for.
    _grassGround.clear();
    _grassSeeds.clear();
    // Clearing the clone makes the next update copy the newly noted material and build the card
    // mesh again.
    _grassMat = nullptr;
    _grassSrc = nullptr;
    _grassMesh = nullptr;
    DenseGrassInstances = 0;
}

}  // namespace zq
