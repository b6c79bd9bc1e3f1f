#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Engine/Core/Geometry.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Scene/Node.h"
#include "View/Map/MapCells.h"

namespace zq {

class GltfCache;

/// The placed objects of a map: one hidden template per model, copied for every object, or, with instancing on,
/// drawn as instanced batches. Part of the map view; main thread only.
class MapEntities {
public:
    static constexpr float TileSize = 512;
    static constexpr size_t MostPerDraw = 1023;

    struct Part {
        MeshPtr Mesh;
        size_t Sub = 0;
        MaterialPtr Mat;
        Mat4 Matrix{1};
    };
    struct Template {
        NodeHandle Go;
        bool Instanceable = false;
        std::vector<Part> Parts;
    };
    using TemplatePtr = std::shared_ptr<const Template>;

    struct Batch {
        MeshPtr Mesh;
        size_t Sub = 0;
        MaterialPtr Mat;
        bool Shadows = true;
        std::vector<Mat4> Local;
        std::vector<Mat4> World;
        Bounds WorldBounds;
    };

    bool InstanceEntities = false;
    int EntitiesPlaced = 0;
    int EntityInstances = 0;
    int InstancedBatches = 0;
    int Missing = 0;
    /// Called for every placed copy, so that the environment can dress it.
    std::function<void(const MapEntityInfo&, Node&)> Prepared;
    /// Puts the HD pictures of a model's embedded images into a template once they are loaded, so that every copy
    /// shows them.
    std::function<void(Node&, std::string_view glb)> HdSwap;

    explicit MapEntities(GltfCache& cache) : _cache(cache) {}

    void Begin(NodeHandle templates, NodeHandle worldRoot);
    void End();

    Task<TemplatePtr> TemplateOf(const std::string& glb);
    /// Starts the models that these objects copy, side by side on the workers, so that placing them waits for the
    /// slowest and not for the sum of them; each model is read once.
    void StartTemplates(std::span<const MapEntityInfo* const> records);
    /// Places the objects of one cell under its holder; stops when `stillWanted` says the map has moved on.
    Task<> LoadCellEntities(int64_t key, std::function<MapCell*()> cell, std::function<bool()> stillWanted);
    void BakeBatch(Batch& batch) const;
    void Draw();
    int CountInstanced(const MapCell& cell) const;
    std::vector<Batch>& BatchesOf(int64_t key) { return _batches[key]; }
    void ForgetCell(int64_t key) { _batches.erase(key); }

private:
    static Task<TemplatePtr> BuildTemplate(Task<NodeHandle> made, std::string glb,
                                           std::function<void(Node&, std::string_view)> hdSwap);

    GltfCache& _cache;
    NodeHandle _templates;
    NodeHandle _worldRoot;
    std::map<std::string, Task<TemplatePtr>> _templateTasks;
    std::map<int64_t, std::vector<Batch>> _batches;
};

}  // namespace zq
