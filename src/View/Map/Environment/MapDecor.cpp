/*
 * Keeps a map's seasonal decorations in step with the date, the season and the chosen look. A
 * timed pass matches the active places against the remembered items, creates or hides holders, and
 * starts a load for an item that has no model yet. Loads run as tasks across several frames, so an
 * item gets its position and its model in either order, and colliders wait for both. Materials are
 * kept in pairs, original and foliage, so that a change of look swaps them without loading
 * anything again. A new root drops the whole state.
 */
#include "View/Map/Environment/MapDecor.h"

#include <set>

#include "Base/Clock.h"
#include "Base/Console.h"
#include "Base/Scheduler.h"
#include "Base/Text.h"
#include "Engine/Core/Engine.h"
#include "Engine/Render/Shader.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Assets/GltfCache.h"
#include "View/Assets/ZqObj.h"
#include "View/Map/Environment/MapFoliage.h"
#include "View/Map/Environment/ZqSeasons.h"
#include "View/Map/Environment/ZqShadows.h"
#include "View/Map/MapGround.h"
#include "View/Map/MapHd.h"
#include "View/Map/Remaster/MapRemaster.h"

namespace zq {
namespace {

constexpr double RevisionSeconds = 2;
/// Server units above and below a place's height within which its ground is looked for.
constexpr float SnapWindow = 40;
/// A visual ground farther than this from the place's own height is not its ground.
constexpr float SnapMostOff = 60;

// The place in server units; it must go through ZqCoords::ServerToLocal before a node takes it.
Vec3 PlacePos(const SeasonDecorPlace& place) {
    return {place.pos[0], place.pos[1], place.pos[2]};
}

}  // namespace

// A replaced clock wins, then the engine's time; the steady clock serves when no engine exists.
double MapDecor::Now() const {
    if (Clock) return Clock();
    return Engine::Exists() ? Engine::Current().RealTime() : SteadyNowSeconds();
}

void MapDecor::SeasonDecorUpdate(NodeHandle root, const std::optional<MapEntry>& entry) {
    _root = root;
    // The entry is copied only when the map's code differs, not on every frame.
    if (!(_entry && entry && _entry->code == entry->code)) _entry = entry;
    if (!root || !entry) return;
    // Another root means another map: handles, swaps and foliage of the old one are forgotten, and
    // the zeroed time and empty mode make the pass below run in full at once.
    if (!(_decorOwner == root) || !_decorOwner) {
        _decor.clear();
        _swaps.clear();
        _foliage.clear();
        _decorRoot = {};
        _decorOwner = root;
        _decorNext = 0;
        _decorMode.reset();
    }
    const double now = Now();
    const EnvMode mode = ZqEnvironment::Mode();
    // Both conditions must hold to skip, so a change of look is not held back by the two seconds.
    if (now < _decorNext && _decorMode == mode) return;
    _decorNext = now + RevisionSeconds;
    if (_decorMode != mode) {
        _decorMode = mode;
        ZqXmasDress::SetTwinkle(mode != EnvMode::Low);
        ApplySwaps(mode == EnvMode::Improved);
    }
    std::vector<ZqSeasonDecor::Pair> wanted;
    if (SeasonDecorEnabled) {
        wanted =
            ZqSeasonDecor::Active(ZqSeasonDecor::Data(), entry->code, ZqSeasons::Current(), ZqSeasonDecor::Today());
    }
    std::set<std::string> keys;
    for (const auto& [set, place] : wanted) {
        std::string key = ZqSeasonDecor::Key(*set, *place);
        // Two places of one name in one set are one item: the first one stands.
        if (!keys.insert(key).second) continue;
        auto [found, added] = _decor.try_emplace(key);
        // References into a std::map stay valid while others are inserted, so the item can be used
        // through the whole step.
        DecorItem& item = found->second;
        if (added) {
            item.Set = *set;
            // The item needs the set's own values (model, dress, scale) but not its list of
            // places.
            item.Set.places.clear();
            item.Place = *place;
            item.Key = key;
        }
        // A failed load is not tried again until the items are cleared, which spares a warning at
        // every pass.
        if (item.Failed) continue;
        if (!item.Holder) CreateDecorHolder(item);
        if (!item.Holder->IsActive()) item.Holder->SetActive(true);
        // Tried again at each pass until ground is found; until then the holder stands at the
        // place's written height.
        if (!item.Snapped) SnapDecor(item);
        if (!item.Solid) MakeSolid(item);
        // The model and the loading flag together keep a second load of the same item from
        // starting.
        if (!item.Model && !item.Loading && _cache) _tasks.Spawn(LoadDecor(key, root));
    }
    for (auto& [key, item] : _decor) {
        // Hidden, not removed: a place that becomes active again shows the model it already has.
        if (!keys.contains(key) && item.Holder && item.Holder->IsActive()) item.Holder->SetActive(false);
    }
}

void MapDecor::CreateDecorHolder(DecorItem& item) {
    if (!_decorRoot) _decorRoot = _root->CreateChild("Season decor");
    item.Holder = _decorRoot->CreateChild("Decor " + item.Place.name);
    item.Holder->SetLocalPosition(ZqCoords::ServerToLocal(PlacePos(item.Place)));
    item.Holder->SetLocalRotation(glm::angleAxis(glm::radians(item.Place.yaw), Vec3(0, 1, 0)));
    item.Holder->SetLocalScale(Vec3(ZqSeasonDecor::ScaleOf(item.Set, item.Place)));
}

// Looks for the ground near the place's height, then for the visible ground there. With a place at
// height 100, a visible ground at 150 is taken, but one at 165 is 65 off and refused, which leaves
// the item unsnapped.
void MapDecor::SnapDecor(DecorItem& item) {
    const Vec3 pos = PlacePos(item.Place);
    float y = 0;
    Vec3 normal(0, 1, 0);
    if (!MapGround::GroundNear(pos, pos.y, y, normal, SnapWindow)) return;
    const float visual = MapGround::VisualGroundY({pos.x, y, pos.z}, y);
    if (std::abs(visual - pos.y) > SnapMostOff) return;
    item.Holder->SetLocalPosition(ZqCoords::ServerToLocal({pos.x, visual, pos.z}));
    item.Snapped = true;
}

// The key is taken by value because the task outlives the pass that spawned it. The first item
// pointer serves only before the first wait; afterwards the item is looked up anew.
Task<> MapDecor::LoadDecor(std::string key, NodeHandle owner) {
    DecorItem* item = &_decor.at(key);
    item->Loading = true;
    const std::string path = item->Set.model;
    const NodeHandle holder = item->Holder;
    // The decorations belong to their map; after every wait the map may be another one.
    const auto find = [&]() -> DecorItem* {
        if (!(_decorOwner == owner) || !(_root == owner)) return nullptr;
        const auto found = _decor.find(key);
        return found == _decor.end() ? nullptr : &found->second;
    };
    try {
        const NodeHandle model = co_await _cache->Instantiate(path, holder);
        if (!model) {
            if (DecorItem* mine = find()) mine->Failed = true;
            Console::Warning("[zq] season decor: model {0} not found", path);
        } else if (!find() || !holder) {
            // The model arrived for a map or holder that is gone, so nobody else would remove it.
            ZqObj::Kill(model);
        } else {
            co_await MapHd::PrefetchEntityHd(model, path);
            // The second wait needs the same checks again, for the model as well as for the item.
            DecorItem* mine = find();
            if (!model) {
                // Destroyed meanwhile, with its holder or its map.
            } else if (!mine || !holder) {
                ZqObj::Kill(model);
            } else {
                // The order matters: the HD textures and the dress come before PrepareDecorModel,
                // which records the materials it finds as the originals and must recognise the
                // ornaments to leave them alone.
                _hd.ApplyHdTextures(*model, path);
                // Place, yaw and scale are the holder's; the model itself sits in it
                // untransformed.
                model->SetLocalPosition(Vec3(0));
                model->SetLocalRotation(Quat(1, 0, 0, 0));
                model->SetLocalScale(Vec3(1));
                if (EqualsIgnoreCase(Trim(mine->Set.dress), "xmas"))
                    mine->Dress = ZqXmasDress::Dress(model, ZqSeasonDecor::Seed(mine->Key));
                PrepareDecorModel(*model);
                mine->Model = model;
                // If the ground was found before the model came, this call adds the colliders;
                // otherwise a later pass does.
                MakeSolid(*mine);
            }
        }
    } catch (const std::exception& error) {
        if (DecorItem* mine = find()) mine->Failed = true;
        Console::Warning("[zq] season decor: {0}", error.what());
    }
    if (DecorItem* mine = find()) mine->Loading = false;
}

void MapDecor::MakeSolid(DecorItem& item) {
    // Called from both the pass and the load; whichever supplies the last missing part gets
    // through.
    if (!item.Model || !item.Snapped) return;
    item.Solid = true;
    const MaterialPtr ornaments = ZqXmasDress::Material();
    for (const Handle<MeshRenderer>& renderer : item.Model->GetAllInChildren<MeshRenderer>(Search::All)) {
        Node& node = renderer->GetNode();
        if (!renderer->SharedMesh || node.Get<Collider>()) continue;
        if (ornaments && renderer->FirstMaterial() == ornaments) continue;
        node.Add<MeshCollider>(renderer->SharedMesh);
        node.SetLayer(MapGround::VisualGroundLayer);
    }
    // The balls and the garland stay open to the camera, the star on top does not.
    if (item.Dress && item.Dress->Star && item.Dress->StarShape && !item.Dress->Star->Get<Collider>()) {
        item.Dress->Star->Add<MeshCollider>(item.Dress->StarShape);
        item.Dress->Star->SetLayer(MapGround::VisualGroundLayer);
    }
}

void MapDecor::PrepareDecorModel(Node& go) {
    const MaterialPtr ornaments = ZqXmasDress::Material();
    const auto isOrnament = [&](const Renderer& renderer) {
        return ornaments && renderer.FirstMaterial() == ornaments;
    };
    for (const Handle<Renderer>& renderer : go.GetAllInChildren<Renderer>(Search::All)) {
        if (!isOrnament(*renderer))
            renderer->Shadows = ZqShadows::MapEntitiesCast ? ShadowCasting::On : ShadowCasting::Off;
    }
    // Without the foliage shader the model keeps its own materials, and only the shadows above are
    // set.
    if (!Shader::Find(MapFoliage::FoliageShaderName)) return;
    // The model's height above its foot and its reach from its axis, in its own units, which scale the sway.
    Vec2 dims(1);
    const auto renderers = go.GetAllInChildren<MeshRenderer>(Search::All);
    for (const Handle<MeshRenderer>& renderer : renderers) {
        if (!renderer->SharedMesh || isOrnament(*renderer)) continue;
        const Bounds box = renderer->SharedMesh->LocalBounds();
        const Vec3 c = box.Center;
        const Vec3 e = box.Extents;
        // A mesh box centred at (0, 3, 0) with extents (2, 3, 1) gives a height of 6 and a reach
        // of 2; neither goes below 1.
        dims.x = std::max(dims.x, c.y + e.y);
        dims.y = std::max({dims.y, std::abs(c.x - e.x), std::abs(c.x + e.x), std::abs(c.z - e.z), std::abs(c.z + e.z)});
    }
    for (const Handle<MeshRenderer>& renderer : renderers) {
        if (isOrnament(*renderer)) continue;
        const bool vc = renderer->SharedMesh && !renderer->SharedMesh->Data().Colors.empty();
        // Comes before the materials are copied, so that whatever it changes in them is in both
        // lists of the swap.
        if (_remaster) _remaster->RemasterPrepareRenderer(*renderer);
        Swap swap{.Target = renderer, .Originals = renderer->Materials, .Converted = renderer->Materials};
        bool converted = false;
        for (MaterialPtr& material : swap.Converted) {
            if (!material) continue;
            MaterialPtr& foliage = _foliage[material->Id()];
            if (!foliage) {
                foliage =
                    MapFoliage::FoliageMaterial(*material, material->Queue > 2449, vc, Vec3(0), dims, false, false);
            }
            if (foliage) {
                material = foliage;
                converted = true;
            }
        }
        // A renderer with no foliage material needs no swap and keeps the shadows set in the first
        // loop.
        if (!converted) continue;
        const bool improved = ZqEnvironment::Improved();
        // In the other looks the converted list only waits in the swap until ApplySwaps puts it
        // on.
        if (improved) renderer->Materials = swap.Converted;
        renderer->Shadows = ZqShadows::EntitiesCast(improved) ? ShadowCasting::On : ShadowCasting::Off;
        renderer->StillShadow = true;
        _swaps.push_back(std::move(swap));
    }
}

void MapDecor::ApplySwaps(bool improved) {
    // Renderers may have been destroyed with their nodes; their swaps go first, since the loop
    // below uses every target.
    std::erase_if(_swaps, [](const Swap& swap) { return !swap.Target; });
    for (const Swap& swap : _swaps) {
        swap.Target->Materials = improved ? swap.Converted : swap.Originals;
        swap.Target->Shadows = ZqShadows::EntitiesCast(improved) ? ShadowCasting::On : ShadowCasting::Off;
    }
}

Task<> MapDecor::SeasonDecorSettle(float timeoutSeconds) {
    // Zero opens the time gate, so the pass runs now instead of at its next turn.
    _decorNext = 0;
    SeasonDecorUpdate(_root, _entry);
    // Measured on the steady clock, not on Now(), so a replaced clock that stands still cannot
    // make the wait endless.
    const double deadline = SteadyNowSeconds() + double(timeoutSeconds);
    while (SteadyNowSeconds() < deadline &&
           std::ranges::any_of(_decor, [](const auto& entry) { return entry.second.Loading; })) {
        co_await WaitUnscaledSeconds(0.05);
    }
    _decorNext = 0;
    // A last pass after the loads, which gives unsnapped items another try; a load that outlasted
    // the timeout simply goes on.
    SeasonDecorUpdate(_root, _entry);
}

int MapDecor::SeasonDecorShown() const {
    return int(std::ranges::count_if(_decor, [](const auto& entry) {
        const DecorItem& item = entry.second;
        // Asks the whole hierarchy, so a decoration under a hidden parent does not count as shown.
        return item.Model && item.Holder && item.Holder->IsActiveInHierarchy();
    }));
}

std::vector<std::tuple<std::string, NodeHandle, std::optional<ZqXmasDress::Result>>> MapDecor::SeasonDecorItems()
    const {
    std::vector<std::tuple<std::string, NodeHandle, std::optional<ZqXmasDress::Result>>> items;
    for (const auto& [key, item] : _decor)
        items.emplace_back(key, item.Holder, item.Dress);
    return items;
}

void MapDecor::Unload() {
    // Loads stop before the items are cleared, so that none resumes on a map being taken down. The
    // nodes are only let go of here, not destroyed.
    _tasks.CancelAll();
    _decor.clear();
    _swaps.clear();
    _foliage.clear();
    _decorRoot = _decorOwner = _root = {};
    _entry.reset();
    _decorMode.reset();
    _decorNext = 0;
}

}  // namespace zq
