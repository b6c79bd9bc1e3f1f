#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Base/Task.h"
#include "Engine/Render/Camera.h"
#include "View/Assets/GltfCache.h"
#include "View/Map/MapCells.h"
#include "View/Map/MapChunks.h"
#include "View/Map/MapEntities.h"
#include "View/Map/MapGround.h"
#include "View/Map/MapInfo.h"
#include "View/Map/MapMaterials.h"

namespace zq {

class MapEnvironment;
struct RaycastHit;

/// The 3D scene of the current map: its description, the cells streamed in and out around the player, their
/// chunks and placed objects, materials and environment. The world view owns one for its whole life and drives
/// it every frame with `UpdateSky`, `Stream` and `Draw`. Main thread only. Everything of one map hangs below
/// `Root`, and each cell owns what goes with it.
class MapView {
public:
    using Cell = MapCell;

    bool LoadEntities = true;
    bool LoadSky = true;
    /// Server units around the focus within which cells are loaded.
    float StreamDistance = 6000;
    /// Cells go only beyond this many times the load distance.
    float UnloadFactor = 1.35f;
    static inline bool ForgetStreamedChunks = true;

    NodeHandle Root;
    NodeHandle Sky;
    std::optional<MapInfo> Info;
    std::optional<MapEntry> Entry;
    float Progress = 0;
    std::string Status;

    int ChunkLoads = 0;
    int ChunkUnloads = 0;

    MapView(GltfCache& cache, NodeHandle worldRoot);
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;
    ~MapView();

    /// Loads the map and every cell within `StreamDistance` of the entry point. False without a description, or
    /// when another load or an unload came first.
    Task<bool> Load(MapEntry entry, Vec3 focusServer);
    /// Loads at most one missing cell near the focus, and lets far ones go.
    void Stream(Vec3 focusServer);
    void UpdateSky(const Camera* camera);
    void Draw(const Camera* camera);
    void Unload();

    /// Whether the cells with content within `dist` of the focus are loaded.
    bool CellsReady(Vec3 focusServer, float dist, int& loaded, int& total) const;
    static std::vector<std::string> ChunkFilesNear(const MapInfo* info, Vec3 focusServer, float dist);
    static std::optional<MapInfo> ReadInfo(const Path& assetsRoot, const MapEntry* entry) {
        return MapInfo::Read(assetsRoot, entry);
    }

    int ChunksLoaded() const;
    int EntitiesPlaced() const { return _entities.EntitiesPlaced; }
    int EntityInstances() const { return _entities.EntityInstances; }
    int ModernMaterials() const { return _chunks.ModernMaterials; }
    MapMaterials& Materials() { return _materials; }
    MapEntities& Entities() { return _entities; }
    MapEnvironment& Environment() { return *_environment; }
    const std::map<int64_t, Cell>& Cells() const { return _cells; }
    /// The cells within `dist` of the focus, nearest first.
    std::vector<Cell*> Wanted(Vec3 focus, float dist);
    Cell& GetCell(int x, int z, float size);

    // The ground queries, which need no map view.
    static bool CastCollision(Ray ray, float maxDist, RaycastHit& hit) {
        return MapGround::CastCollision(ray, maxDist, hit);
    }
    static std::optional<float> GroundAt(Vec3 serverPos, float above, float below) {
        return MapGround::GroundAt(serverPos, above, below);
    }
    static Vec3 GroundNormalAt(Vec3 serverPos, float above, float below) {
        return MapGround::GroundNormalAt(serverPos, above, below);
    }
    static std::optional<float> SurfaceIn(float x, float z, float lo, float hi) {
        return MapGround::SurfaceIn(x, z, lo, hi);
    }
    static bool GroundNear(Vec3 serverPos, float refY, float& y, Vec3& normal, float window) {
        return MapGround::GroundNear(serverPos, refY, y, normal, window);
    }
    static float VisualGroundY(Vec3 serverPos, float collisionY) {
        return MapGround::VisualGroundY(serverPos, collisionY);
    }

private:
    Task<bool> LoadNow(MapEntry entry, Vec3 focusServer);
    Task<> LoadCell(int64_t key, int gen);
    Task<> StreamOne(int64_t key, int gen);
    Task<> LoadSkies(int gen);
    void UnloadCell(Cell& cell);
    bool IsCurrent(int gen) const { return gen == _loadGen && bool(Root); }
    void WarnOnce(const std::string& file, std::string_view text);
    /// Puts the sky and the cloud dome around the camera's eye.
    void FollowCamera(const Camera& camera);
    /// Follows `camera` also when it begins to draw, after anything that moved it since the update.
    void SkyRenderHook(const Camera* camera);

    GltfCache& _cache;
    NodeHandle _worldRoot;
    NodeHandle _chunkRoot;
    NodeHandle _entRoot;
    NodeHandle _templRoot;
    MapMaterials _materials;
    MapChunks _chunks{_materials};
    MapEntities _entities;
    std::unique_ptr<MapEnvironment> _environment;
    std::map<int64_t, Cell> _cells;
    std::vector<int64_t> _order;
    std::set<std::string> _warned;
    bool _streaming = false;
    uint64_t _skyCam = 0;
    bool _skyHooked = false;
    Subscription _skyHook;
    int _loadGen = 0;
    std::vector<Task<bool>> _loads;
    TaskScope _tasks;  // last, so that its tasks stop before the rest goes
};

}  // namespace zq
