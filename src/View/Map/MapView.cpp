/*
 * Loads a map and keeps the cells around a focus point in the scene. Load reads the description,
 * sorts chunks and entities into grid cells and puts up the near ones; after that, repeated calls
 * to Stream drop far cells and bring in one near cell at a time. Both paths meet in LoadCell, and
 * UnloadCell undoes its work. Loading is done in coroutines that can outlive the map they began
 * with, so each carries the load generation it started under and checks it after a wait. Unload
 * raises that generation, which makes older work give up.
 */
#include "View/Map/MapView.h"

#include <algorithm>

#include "Base/Console.h"
#include "Base/Format.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Platform/Device.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqMapTextures.h"
#include "View/Assets/ZqObj.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {
namespace {

/// A cell that failed waits this long before the next try, doubling with every failure up to a minute.
double RetryDelay(int failures) {
    // Gives 2, 4, 8, 16 and 32 seconds for the first five failures; from the sixth on 64 is cut to
    // 60. The cap of 5 keeps the shift small, and failures must be at least 1, because a negative
    // shift is undefined.
    return std::min(60.0, 2.0 * double(1 << std::min(failures - 1, 5)));
}

double NowSeconds() {
    return Engine::Exists() ? Engine::Current().Time().Unscaled : 0.0;
}

}  // namespace

MapView::MapView(GltfCache& cache, NodeHandle worldRoot)
    : _cache(cache),
      _worldRoot(worldRoot),
      _entities(cache),
      _environment(std::make_unique<MapEnvironment>(_materials, &cache)) {
    // The chunks get pointers into the environment and the two callbacks capture this, so the view
    // has to stay at one address and the environment has to live as long as the chunks use it.
    _chunks.Water = &_environment->Water();
    _chunks.Remaster = &_environment->Remaster();
    _entities.Prepared = [this](const MapEntityInfo& record, Node& copy) { _environment->PrepareEntity(record, copy); };
    _entities.HdSwap = [this](Node& model, std::string_view glb) { _environment->Hd().ApplyHdTextures(model, glb); };
}

MapView::~MapView() {
    // The loads and streaming tasks work on this object, so they are cancelled before Unload takes
    // its contents away.
    for (const Task<bool>& load : _loads)
        load.Cancel();
    _tasks.CancelAll();
    Unload();
}

// Counts cells whose chunk is in the scene, including those still waiting for their entities, so
// it can run ahead of the cells marked Loaded.
int MapView::ChunksLoaded() const {
    return int(std::ranges::count_if(_cells, [](const auto& item) { return bool(item.second.Chunk); }));
}

// Returns the cell at these coordinates, making it on first use; chunks and entities that share a
// cell meet here. The key enters _order only when the cell is new, so _order holds no duplicates.
MapView::Cell& MapView::GetCell(int x, int z, float size) {
    const int64_t key = MapGrid::CellKey(x, z);
    auto [at, added] = _cells.try_emplace(key);
    if (added) {
        Cell& cell = at->second;
        cell.X = x;
        cell.Z = z;
        cell.MinX = float(x) * size;
        cell.MaxX = float(x + 1) * size;
        // Cell z counts against the world's z. With size 64, cell (3, 2) spans x from 192 to 256
        // and z from -192 to -128.
        cell.MinZ = float(-z - 1) * size;
        cell.MaxZ = float(-z) * size;
        _order.push_back(key);
    }
    return at->second;
}

std::vector<MapView::Cell*> MapView::Wanted(Vec3 focus, float dist) {
    // Equal distances keep the order in which the cells were entered.
    std::vector<std::tuple<float, size_t, Cell*>> near;
    for (size_t index = 0; index < _order.size(); ++index) {
        Cell& cell = _cells.at(_order[index]);
        const float d = MapGrid::RectDist(cell, focus);
        if (d <= dist) near.emplace_back(d, index, &cell);
    }
    // The index in the middle of the tuple is unique, so the comparison is settled before it
    // reaches the pointers.
    std::ranges::sort(near);
    std::vector<Cell*> cells;
    for (const auto& [d, index, cell] : near)
        cells.push_back(cell);
    return cells;
}

Task<bool> MapView::Load(MapEntry entry, Vec3 focusServer) {
    // Finished loads are dropped here, which keeps the list from growing with each map; the
    // destructor needs the others to cancel them.
    std::erase_if(_loads, [](const Task<bool>& load) { return load.IsDone(); });
    Task<bool> load = LoadNow(std::move(entry), focusServer);
    _loads.push_back(load);
    return load;
}

// Parameters are taken by value because a coroutine outlives the caller's arguments. The old map
// goes first, so after a failed read there is no map at all. False means the description was
// missing or another load or Unload overtook this one.
Task<bool> MapView::LoadNow(MapEntry entry, Vec3 focusServer) {
    Unload();
    if (!ZqMapTextures::Active() && !ZqLoading::Legacy) _cache.ReleaseHdPlaceholders();
    const int gen = ++_loadGen;
    Entry = entry;
    Info = ReadInfo(_cache.Root(), &*Entry);
    if (!Info) {
        Status = "map " + entry.code + ": no converted json";
        co_return false;
    }
    Root = _worldRoot ? _worldRoot->CreateChild("Map " + Info->name)
                      : Engine::Current().GetScene().Create("Map " + Info->name);
    _chunkRoot = Root->CreateChild("Chunks");
    _entRoot = Root->CreateChild("Entities");
    _templRoot = Root->CreateChild("Templates");
    _templRoot->SetActive(false);
    // The materials keep these two pointers, and the cells point into Info's lists. Both must
    // therefore be the view's own members, not locals, and stay unchanged until Unload has emptied
    // the users.
    _materials.Begin(&*Info, &*Entry);
    _entities.Begin(_templRoot, _worldRoot);

    const float size = Info->CellSize();
    for (const MapChunkInfo& chunk : Info->chunks)
        GetCell(chunk.x, MapGrid::ChunkCellZ(chunk.z), size).ChunkInfo = &chunk;
    if (LoadEntities) {
        for (const MapEntityInfo& entity : Info->entities) {
            // Entities without a place belong to no cell and are skipped. A cell may also hold
            // entities alone, with no chunk.
            if (!MapInfo::IsPlaced(entity)) continue;
            const auto [x, z] = MapGrid::EntityCell(entity, size);
            GetCell(x, z, size).Entities.push_back(&entity);
        }
    }
    if (LoadSky && !Info->skies.empty()) co_await LoadSkies(gen);
    if (!IsCurrent(gen)) co_return false;
    _environment->BeginMap(*Entry, Root);

    // Keys are kept instead of cell pointers: while LoadCell waits, an Unload may clear the cells,
    // and a key can simply be looked up again.
    std::vector<int64_t> wanted;
    for (const Cell* cell : Wanted(focusServer, StreamDistance)) {
        wanted.push_back(MapGrid::CellKey(cell->X, cell->Z));
        // Every cell of the first view is read at once, nearest first, while the cells are put up one by one: each
        // read goes to a worker and back, and in turn they cost a frame or two apiece.
        if (cell->ChunkInfo && !cell->ChunkInfo->file.empty()) (void)_cache.Preload(cell->ChunkInfo->file);
        _entities.StartTemplates(cell->Entities);
    }
    for (size_t n = 0; n < wanted.size(); ++n) {
        if (!IsCurrent(gen)) co_return false;
        Status = Format("map {0}: cell {1}/{2}", Info->name, n + 1, wanted.size());
        // Set before the cell is loaded, so it names the cell in progress: with four cells it
        // shows 0.25 during the first and 1 during the last.
        Progress = float(n + 1) / float(std::max<size_t>(1, wanted.size()));
        co_await LoadCell(wanted[n], gen);
    }
    if (!IsCurrent(gen)) co_return false;
    Progress = 1;
    _streaming = false;
    Status = Format("map {0}: {1} chunks, {2} entities ({3} instanced)", Info->name, ChunksLoaded(), EntitiesPlaced(),
                    EntityInstances());
    // The last map's models and pictures are freed by now, but the allocator keeps their pages: hand them back, so
    // that the process is as large as this map needs and not as the maps that it has left.
    if (const auto& giveBack = Device::Current().ReturnFreeMemory) giveBack();
    co_return true;
}

Task<> MapView::LoadSkies(int gen) {
    Sky = Root->CreateChild("Sky");
    // A copy, because Info may be reset during a wait while the loop still walks the list.
    const std::vector<std::string> skies = Info->skies;
    for (const std::string& path : skies) {
        const NodeHandle sky = co_await _cache.Instantiate(path, Sky);
        // The node was made for a map that has since gone, and nothing else would remove it.
        if (!IsCurrent(gen)) {
            ZqObj::Kill(sky);
            co_return;
        }
        if (!sky) continue;
        // The sky's embedded pictures get their HD versions before it is converted, as the chunks' do.
        co_await MapHd::PrefetchEntityHd(sky, path);
        // The handle is tested again, since the node may have been destroyed during the wait.
        if (!IsCurrent(gen) || !sky) {
            ZqObj::Kill(sky);
            co_return;
        }
        _environment->Hd().ApplyHdTextures(*sky, path);
        _chunks.PrepareSky(*sky);
    }
}

void MapView::WarnOnce(const std::string& file, std::string_view text) {
    // insert reports whether the name is new, so a file warns once; Unload empties the set, and
    // the next map may warn again.
    if (_warned.insert(file).second) Console::Warning("[zq] map {0}: {1} {2}", Info ? Info->name : "", text, file);
}

Task<> MapView::LoadCell(int64_t key, int gen) {
    // Looks the cell up afresh and gives null once the generation is outdated or the cell is gone.
    // A Cell pointer must not be trusted across a co_await, so it is fetched again after those
    // below.
    const auto find = [this, key, gen]() -> Cell* {
        if (!IsCurrent(gen)) return nullptr;
        const auto found = _cells.find(key);
        return found == _cells.end() ? nullptr : &found->second;
    };
    Cell* cell = find();
    // Stream may run while the first view is still loading; the Loading flag keeps the two from
    // putting up the same cell twice.
    if (!cell || cell->Loaded || cell->Loading) co_return;
    cell->Loading = true;
    // Whatever ends this load, a cell that is still there is no longer loading.
    struct Clear {
        // Holds the lookup, not a pointer, so the destructor does not touch a dead cell or one of
        // a newer map with the same key. It also runs when an exception or a cancellation ends the
        // load.
        std::function<Cell*()> Find;
        ~Clear() {
            if (Cell* left = Find()) left->Loading = false;
        }
    } clear{find};

    if (const MapChunkInfo* chunkInfo = cell->ChunkInfo) {
        // Copied for the same reason as the key: the record belongs to Info, which may go during
        // the wait.
        const std::string file = chunkInfo->file;
        NodeHandle chunk = co_await _cache.Instantiate(file, _chunkRoot);
        if (!find()) {
            ZqObj::Kill(chunk);
            co_return;
        }
        if (chunk) {
            co_await _chunks.PrepareChunkAsync(chunk, [this, gen] { return IsCurrent(gen); });
            cell = find();
            if (!cell || !chunk) {
                ZqObj::Kill(chunk);
                co_return;
            }
            // Stored only once the chunk is prepared; until then this coroutine alone holds it and
            // has to destroy it if the load is overtaken.
            cell->Chunk = chunk;
        } else if (!file.empty() && !_cache.Exists(file)) {
            // A broken file has had its warning from the cache already.
            WarnOnce(file, "no chunk");
        }
    }
    cell = find();
    if (!cell) co_return;
    if (!cell->Entities.empty()) {
        cell->Ents = _entRoot->CreateChild(Format("E {0},{1}", cell->X, cell->Z));
        // The cell's node is created first, so it is there when the entities are loaded.
        co_await _entities.LoadCellEntities(key, find, [this, gen] { return IsCurrent(gen); });
        cell = find();
        if (!cell) co_return;
    }
    // Set last, because CellsReady and the entity count in UnloadCell rely on it. A cell whose
    // chunk file is missing gets here as well, so it counts as done and is not tried again while
    // it stays loaded.
    cell->Loaded = true;
    cell->Failures = 0;
    ++ChunkLoads;
}

// Meant to be called again and again with the current focus. One call may unload several cells but
// starts at most one load, and it does neither while an earlier streamed load is running.
void MapView::Stream(Vec3 focusServer) {
    if (!Root || !Info || _streaming) return;
    const double now = NowSeconds();
    Cell* winner = nullptr;
    float best = INFINITY;
    for (const int64_t key : _order) {
        Cell& cell = _cells.at(key);
        const float d = MapGrid::RectDist(cell, focusServer);
        // Unloading has its own limit, the stream distance times UnloadFactor, apart from the one
        // for loading. The strict comparison with best below lets the cell entered first win
        // between equal distances.
        if (cell.Loaded && d > StreamDistance * UnloadFactor) {
            UnloadCell(cell);
        } else if (!cell.Loaded && !cell.Loading && d <= StreamDistance && d < best && cell.RetryAt <= now) {
            best = d;
            winner = &cell;
        }
    }
    if (winner) {
        // Raised before the task is spawned: if the task ended inside Spawn, setting the flag
        // afterwards would leave it raised and stop the streaming.
        _streaming = true;
        _tasks.Spawn(StreamOne(MapGrid::CellKey(winner->X, winner->Z), _loadGen));
    }
}

Task<> MapView::StreamOne(int64_t key, int gen) {
    std::string failure;
    try {
        co_await LoadCell(key, gen);
    } catch (const Cancelled&) {
        // A cancellation is not a failure of the cell, so it passes on without a warning or a
        // delay.
        throw;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        Console::Warning("[zq] map stream: {0}", failure);
        // What the failed load left behind goes, and the cell waits before it is tried again, so that one broken
        // cell cannot take every frame from the others.
        if (const auto found = _cells.find(key); found != _cells.end() && gen == _loadGen) {
            Cell& cell = found->second;
            UnloadCell(cell);
            // UnloadCell has just counted an unload, but ChunkLoads rises only at the end of a
            // complete load; taking one back keeps the two counters matched.
            --ChunkUnloads;
            ++cell.Failures;
            cell.RetryAt = NowSeconds() + RetryDelay(cell.Failures);
        }
    }
    // A task left over from an earlier map must not clear the flag that a newer map's task has
    // raised.
    if (gen == _loadGen) _streaming = false;
}

// Takes a cell's contents out of the scene but keeps the cell with its chunk record and entity
// list, so that Stream can load it again.
void MapView::UnloadCell(Cell& cell) {
    if (cell.Chunk) {
        MapChunks::ForgetColliders(*cell.Chunk);
        if (cell.ChunkInfo && ForgetStreamedChunks) {
            // Comes before the Release below, because the import's materials are needed to find
            // the conversions to forget.
            if (const GltfImportPtr import = _cache.LoadedImport(cell.ChunkInfo->file)) _materials.Forget(*import);
        }
        ZqObj::Kill(cell.Chunk);
        cell.Chunk = {};
        if (cell.ChunkInfo) _cache.Release(cell.ChunkInfo->file);
    }
    if (cell.Ents) ZqObj::Kill(cell.Ents);
    cell.Ents = {};
    const int64_t key = MapGrid::CellKey(cell.X, cell.Z);
    _entities.EntityInstances -= _entities.CountInstanced(cell);
    // Only a completely loaded cell takes its entities off the total, so this has to run before
    // Loaded is cleared. The instanced count is likewise taken before ForgetCell.
    if (cell.Loaded) _entities.EntitiesPlaced -= int(cell.Entities.size());
    _entities.ForgetCell(key);
    cell.Loaded = false;
    ++ChunkUnloads;
}

// Also runs at the start of a load, even the first, when Root and Entry are still empty. The users
// of Info and Entry are emptied before the two are reset, and the folder is read from Entry for
// the cache before it goes.
void MapView::Unload() {
    _skyHook = {};
    _skyHooked = false;
    _skyCam = 0;
    _environment->Unload();
    MapGround::ClearNoCollision();
    ZqMapTextures::ReleaseAll();
    // From here on, suspended loads find their generation outdated and stop at their next check.
    ++_loadGen;
    ZqObj::Kill(Root);
    _materials.End();
    _chunks.End();
    _entities.End();
    _cells.clear();
    _order.clear();
    _warned.clear();
    if (Entry && !Entry->folder.empty()) _cache.Release("Map/" + Entry->folder + "/");
    Root = Sky = _chunkRoot = _entRoot = _templRoot = {};
    Info.reset();
    Entry.reset();
    Progress = 0;
    _streaming = false;
}

void MapView::FollowCamera(const Camera& camera) {
    const Vec3 eye = camera.GetNode().Position();
    // The Improved sky sits right around the eye; the classic one keeps its own height.
    if (Sky) Sky->SetPosition({eye.x, ZqEnvironment::Improved() ? eye.y : Sky->Position().y, eye.z});
    const NodeHandle clouds = _environment->CloudDome();
    if (clouds && clouds->IsActiveInHierarchy()) clouds->SetPosition(eye);
}

void MapView::SkyRenderHook(const Camera* camera) {
    // The id is kept instead of the pointer, so a camera that has gone merely stops matching. The
    // handler is connected once per map, and later calls only change which camera the sky follows.
    _skyCam = camera ? camera->Id() : 0;
    if (_skyHooked || !Engine::Exists()) return;
    _skyHooked = true;
    // Whatever moves the camera after the update, the sky is drawn around the eye that draws it.
    _skyHook = Engine::Current().GetGraphics().CameraBeginning.Connect([this](Camera& drawing) {
        if (drawing.Id() == _skyCam && Root) FollowCamera(drawing);
        // Runs for each camera that draws, not just the followed one.
        if (Root) _environment->CloudsSeenFrom(drawing.GetNode().Position());
    });
}

// Moves the sky at once; the hook repeats that when the camera draws, after later movement.
void MapView::UpdateSky(const Camera* camera) {
    if (camera) FollowCamera(*camera);
    SkyRenderHook(camera);
    _environment->Update(camera);
    _environment->Decor().SeasonDecorUpdate(Root, Entry);
    _environment->Ships().ShipUpdate(Root, Entry);
}

void MapView::Draw(const Camera*) {
    if (!Root) return;
    _entities.Draw();
}

bool MapView::CellsReady(Vec3 focusServer, float dist, int& loaded, int& total) const {
    loaded = total = 0;
    if (!Root || !Info) return false;
    for (const auto& [key, cell] : _cells) {
        // Cells without content do not count. If none within reach has content, both counts are 0
        // and the answer is true, whereas without a map it is false.
        if (!cell.HasContent() || MapGrid::RectDist(cell, focusServer) > dist) continue;
        ++total;
        if (cell.Loaded) ++loaded;
    }
    return loaded == total;
}

// Works from a description alone, so it can be asked about a map that is not loaded. Files come
// nearest first, and equal distances keep the order of the description.
std::vector<std::string> MapView::ChunkFilesNear(const MapInfo* info, Vec3 focusServer, float dist) {
    if (!info) return {};
    const float size = info->CellSize();
    std::vector<std::tuple<float, size_t, std::string>> near;
    for (const MapChunkInfo& chunk : info->chunks) {
        if (chunk.file.empty()) continue;
        // Uses the chunk's own z, which is not reversed as a cell's is: with size 64, chunk z 2
        // spans 128 to 192.
        const float d = MapGrid::RectDist(float(chunk.x) * size, float(chunk.x + 1) * size, float(chunk.z) * size,
                                          float(chunk.z + 1) * size, focusServer);
        if (d <= dist) near.emplace_back(d, near.size(), chunk.file);
    }
    std::ranges::sort(near);
    std::vector<std::string> files;
    for (auto& [d, index, file] : near)
        files.push_back(std::move(file));
    return files;
}

}  // namespace zq
