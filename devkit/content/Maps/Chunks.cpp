#include "content/Maps/Chunks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include <fmt/format.h>

#include "content/Maps/Waters.h"
#include "content/Toolkit/Glb.h"
#include "content/Toolkit/Palette.h"
#include "content/Toolkit/Sculptor.h"

namespace zq::content {
namespace {

constexpr int GroundPixels = 512;
constexpr int LightPixels = 256;
constexpr int PlazaSides = 32;

/// Paving lies this far above the ground, so that the two never flicker.
constexpr float PavingHeight = 0.3f;

/// Lightmap numbers: the ramp, then one for each plaza, then one for each chunk.
constexpr int RampLightmap = 0;
constexpr int FirstPlazaLightmap = 1;

/// The corners of the paving's polygon lie on the plaza's circle; this much of the radius is inside it everywhere.
const float PavedShare = std::cos(Pi / PlazaSides);

/// The kerb's outer wall reaches this far below the plaza's height.
constexpr float KerbFoot = -1;

/// The square around a plaza's paving; the chunk of its centre holds the paving and the kerb.
Area PavedArea(const Plaza& plaza) {
    return {Flat(plaza.At) - plaza.Radius, Flat(plaza.At) + plaza.Radius};
}

/// A picture of an area whose border pixels lie on the area's border, so that neighbours meet without a seam.
Image PaintArea(Area area, int pixels, const std::function<vec4(vec2)>& shader) {
    const auto size = static_cast<float>(pixels);
    return Image::Painted(pixels, pixels,
                          [&](vec2 uv) { return shader(area.Min + (uv * size - 0.5f) / (size - 1) * area.Size()); });
}

/// The coordinates at which such a picture shows a point that is `uv` of the way across its area.
vec2 PixelCentred(vec2 uv, int pixels) {
    const auto size = static_cast<float>(pixels);
    return (uv * (size - 1) + 0.5f) / size;
}

Mesh Kerb(const Plaza& plaza, const Theme& theme) {
    const float radius = plaza.Radius;
    Sculptor s;
    s.With(theme.Stone).Faceted(PlazaSides);
    s.Lathe(FlipZ(plaza.At), {{radius + 3, KerbFoot}, {radius + 2, 0.7f}, {radius - 1.5f, 0.7f}, {radius - 2, 0}});
    return s.Take();
}

class ChunkCutter {
public:
    ChunkCutter(Workshop& shop, const Landscape& landscape, MapMaterials& materials)
        : _shop(shop),
          _land(landscape),
          _plan(landscape.Plan),
          _materials(materials),
          _count(_plan.Bounds.Size() / ChunkSize),
          _chunks(static_cast<std::size_t>(_count.x * _count.y)) {}

    Json Write() {
        AddBuildings();
        for (int plaza = 0; plaza < std::ssize(_plan.Plazas); ++plaza) {
            AddPlaza(plaza);
        }
        for (const Course& fall : _plan.Falls) {
            Add(ChunkAt(fall.Points.front()), FallSheet(fall, _land.Ground), _materials.Use(Stuff::Fall));
        }
        std::vector<Json> records(_chunks.size());
        ThreadPool::Shared().ParallelFor(_chunks.size(),
                                         [&](std::size_t chunk) { records[chunk] = Finish(static_cast<int>(chunk)); });
        std::erase_if(records, [](const Json& record) { return record.IsNull(); });
        return records;
    }

private:
    Model& ChunkAt(vec2 point) {
        const glm::ivec2 cell((point - _plan.Bounds.Min) / ChunkSize);
        return _chunks.at(static_cast<std::size_t>(cell.y * _count.x + cell.x));
    }

    /// Meshes of one material share a surface.
    static void Add(Model& chunk, const Mesh& mesh, const Material& material) {
        if (mesh.Empty()) {
            return;
        }
        const auto slot = std::ranges::find(chunk.Materials, material.Name, &Material::Name) - chunk.Materials.begin();
        if (slot == std::ssize(chunk.Materials)) {
            chunk.Materials.push_back(material);
            chunk.Surfaces.push_back({.Material = static_cast<int>(slot)});
        }
        chunk.Surfaces[static_cast<std::size_t>(slot)].Shape.Append(mesh);
    }

    void AddBuildings() {
        std::vector<std::pair<vec2, Mesh>> meshes;
        for (const StandingBuilding& building : _land.Contents.Buildings) {
            meshes.emplace_back(Flat(building.At), Mesh()).second.Append(building.Design.Shape, building.Transform);
            if (!building.Design.Veil.Empty()) {
                Mesh veil;
                veil.Append(building.Design.Veil, building.Transform);
                Add(ChunkAt(Flat(building.At)), veil, _materials.Use(Stuff::Veil));
            }
        }
        for (const Plaza& plaza : _plan.Plazas) {
            meshes.emplace_back(Flat(plaza.At), Kerb(plaza, _plan.Colours));
        }
        Palette palette;
        for (auto& [at, mesh] : meshes) {
            palette.Map(mesh);
            _land.Light.MapToRamp(mesh);
        }
        const Material material = _materials.AddLit("buildings", palette.Colours(),
                                                    _materials.AddLightmap(RampLightmap, Lighting::Ramp()), false);
        for (const auto& [at, mesh] : meshes) {
            Add(ChunkAt(at), mesh, material);
        }
    }

    void AddPlaza(int number) {
        constexpr float UnitsPerTile = 36;
        const Plaza& plaza = _plan.Plazas[static_cast<std::size_t>(number)];
        const Area area = PavedArea(plaza);
        const float height = PavingAbove(plaza);
        Mesh paving = Sculptor()
                          .Smooth(PlazaSides)
                          .Lathe(FlipZ(Raised(area.Centre(), height)), {{plaza.Radius, 0}, {0, 0}})
                          .Take();
        for (Vertex& vertex : paving.Vertices) {
            const vec2 offset = Flat(FlipZ(vertex.Position)) - area.Min;
            vertex.Uv = offset / UnitsPerTile;
            vertex.LightUv = PixelCentred(offset / area.Size(), LightPixels);
        }
        const Image light = PaintArea(area, LightPixels, [&](vec2 point) {
            return Lighting::Encode(_land.Light.LightAt(Raised(point, height), Up));
        });
        const Texture lightmap = _materials.AddLightmap(FirstPlazaLightmap + number, light);
        Add(ChunkAt(area.Centre()), paving, _materials.Use(Stuff::Cobbles, lightmap, std::to_string(number)));
    }

    void AddGround(Model& chunk, int number, Area area) {
        const Terrain& ground = _land.Ground;
        Mesh mesh = ground.Shape(area);
        LeaveOutPavedGround(mesh, _plan.Plazas, area);
        for (Vertex& vertex : mesh.Vertices) {
            vertex.Uv = PixelCentred(vertex.Uv, GroundPixels);
            vertex.LightUv = PixelCentred(vertex.LightUv, LightPixels);
        }
        const Image colours =
            PaintArea(area, GroundPixels, [&](vec2 point) { return vec4(ground.ColourAt(point), 1); });
        const Image light = PaintArea(area, LightPixels, [&](vec2 point) {
            return Lighting::Encode(_land.Light.LightAt(ground.Locate({point}), ground.NormalAt(point)));
        });
        const int lightmap = FirstPlazaLightmap + static_cast<int>(_plan.Plazas.size()) + number;
        Add(chunk, mesh,
            _materials.AddLit(fmt::format("ground_{}", number), colours, _materials.AddLightmap(lightmap, light),
                              true));
        for (const Pool& pool : _plan.Pools) {
            Add(chunk, PoolSurface(pool, ground, area), _materials.Use(pool.Lava ? Stuff::Lava : Stuff::Water));
        }
    }

    /// Null for a chunk with nothing in it.
    Json Finish(int number) {
        const vec2 corner = _plan.Bounds.Min + vec2(number % _count.x, number / _count.x) * ChunkSize;
        Model& chunk = ChunkAt(corner);
        if (_plan.HasGround) {
            AddGround(chunk, number, {corner, corner + ChunkSize});
        }
        std::size_t triangles = 0;
        for (const Surface& surface : chunk.Surfaces) {
            triangles += surface.Shape.Triangles();
        }
        if (triangles == 0) {
            return {};
        }
        const glm::ivec2 cell(corner / ChunkSize);
        const std::string name = fmt::format("chunk_{}_{}", cell.x, cell.y);
        const std::string path = _plan.Folder() + name + ".glb";
        chunk.Nodes.Add(name, NoBone, {});
        _shop.Write(Root::Assets, path, EncodeGlb(chunk));
        return Json::Object({{"file", path}, {"x", cell.x}, {"z", cell.y}, {"tris", triangles}});
    }

    Workshop& _shop;
    const Landscape& _land;
    const MapPlan& _plan;
    MapMaterials& _materials;
    glm::ivec2 _count;
    std::vector<Model> _chunks;
};

}  // namespace

float PavingAbove(const Plaza& plaza) {
    return plaza.At.y + PavingHeight;
}

void LeaveOutPavedGround(Mesh& ground, const std::vector<Plaza>& plazas, Area chunk) {
    // Chunks are loaded and dropped one by one: a chunk that lacks the paving cannot count on its neighbour to cover
    // the hole, nor to stand on. The paving goes to the chunk of its centre, as `ChunkCutter::ChunkAt` places it.
    const auto holds = [&](const Plaza& plaza) {
        const vec2 centre = PavedArea(plaza).Centre();
        return glm::all(glm::greaterThanEqual(centre, chunk.Min)) && glm::all(glm::lessThan(centre, chunk.Max));
    };
    const auto paved = [&](const Vertex& vertex, const Plaza& plaza) {
        const vec3 point = FlipZ(vertex.Position);
        return glm::distance(Flat(point), Flat(plaza.At)) <= plaza.Radius * PavedShare &&
               point.y < PavingAbove(plaza) && point.y >= plaza.At.y + KerbFoot;
    };
    // The paving is a flat convex polygon. A triangle whose corners all lie inside it, below it and no lower than the
    // kerb's foot is hidden by it from above, and by the kerb from the side.
    const auto hidden = [&](std::size_t first) {
        return std::ranges::any_of(plazas, [&](const Plaza& plaza) {
            return holds(plaza) &&
                   std::ranges::all_of(std::span(ground.Indices).subspan(first, 3),
                                       [&](std::uint32_t index) { return paved(ground.Vertices[index], plaza); });
        });
    };
    std::vector<std::uint32_t> indices;
    std::vector<bool> used(ground.Vertices.size());
    for (std::size_t first = 0; first + 3 <= ground.Indices.size(); first += 3) {
        if (hidden(first)) {
            continue;
        }
        for (std::size_t corner = first; corner < first + 3; ++corner) {
            indices.push_back(ground.Indices[corner]);
            used[ground.Indices[corner]] = true;
        }
    }
    // The corners keep their order, so that a ground without paving over it stays as it was.
    Mesh kept;
    std::vector<std::uint32_t> renumbered(ground.Vertices.size());
    for (std::size_t vertex = 0; vertex < ground.Vertices.size(); ++vertex) {
        renumbered[vertex] = static_cast<std::uint32_t>(kept.Vertices.size());
        if (used[vertex]) {
            kept.Vertices.push_back(ground.Vertices[vertex]);
        }
    }
    for (const std::uint32_t index : indices) {
        kept.Indices.push_back(renumbered[index]);
    }
    ground = std::move(kept);
}

Json WriteChunks(Workshop& shop, const Landscape& landscape, MapMaterials& materials) {
    return ChunkCutter(shop, landscape, materials).Write();
}

}  // namespace zq::content
