#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "Base/Task.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Node.h"
#include "Game/Tables/TableRecords.h"
#include "View/Map/Environment/ZqSeasonDecor.h"
#include "View/Map/Environment/ZqXmasDress.h"

namespace zq {

class GltfCache;
class MapHd;
class MapRemaster;

/// The operator's seasonal decorations on the current map: a holder for each active place, snapped to the ground,
/// with its model loaded once, dressed for the holidays when its set asks, in the foliage look of the Improved
/// mode; places that are no longer active are hidden. Owned by the map's environment; main thread.
class MapDecor {
public:
    /// One decorated place.
    struct DecorItem {
        SeasonDecorSet Set;
        SeasonDecorPlace Place;
        std::string Key;
        NodeHandle Holder;
        NodeHandle Model;
        std::optional<ZqXmasDress::Result> Dress;
        bool Loading = false;
        bool Snapped = false;
        bool Failed = false;
        /// Whether the model's parts keep the camera out, as the map's placed objects do.
        bool Solid = false;
    };

    /// Off: nothing becomes active.
    static inline bool SeasonDecorEnabled = true;
    /// Seconds since start-up; replaceable for tests.
    std::function<double()> Clock;

    MapDecor(GltfCache* cache, MapHd& hd, MapRemaster* remaster = nullptr)
        : _cache(cache), _hd(hd), _remaster(remaster) {}

    /// Revises the decorations every 2 s, and at once after a change of look.
    void SeasonDecorUpdate(NodeHandle root, const std::optional<MapEntry>& entry);
    /// Updates at once, waits while a model loads (at most `timeoutSeconds`), and updates again.
    Task<> SeasonDecorSettle(float timeoutSeconds);
    void Unload();

    /// Items with a model whose holder is shown.
    int SeasonDecorShown() const;
    /// Key, holder and dress of every item, shown or hidden.
    std::vector<std::tuple<std::string, NodeHandle, std::optional<ZqXmasDress::Result>>> SeasonDecorItems() const;
    const std::map<std::string, DecorItem>& Items() const { return _decor; }

private:
    struct Swap {
        Handle<Renderer> Target;
        std::vector<MaterialPtr> Originals;
        std::vector<MaterialPtr> Converted;
    };

    double Now() const;
    void CreateDecorHolder(DecorItem& item);
    void SnapDecor(DecorItem& item);
    Task<> LoadDecor(std::string key, NodeHandle owner);
    void PrepareDecorModel(Node& go);
    /// Gives a snapped item's model the colliders of the map's large placed objects, which the camera's boom keeps
    /// out of, so that a decoration in a square neither stands whole between the camera and the player nor holds
    /// the camera inside it. Added once the item stands where it is snapped to.
    static void MakeSolid(DecorItem& item);
    void ApplySwaps(bool improved);

    GltfCache* _cache;
    MapHd& _hd;
    MapRemaster* _remaster;
    std::map<std::string, DecorItem> _decor;
    NodeHandle _decorRoot;
    NodeHandle _decorOwner;
    NodeHandle _root;
    std::optional<MapEntry> _entry;
    double _decorNext = 0;
    std::optional<EnvMode> _decorMode;
    /// Foliage versions by source material, shared by every decoration of the map.
    std::map<uint64_t, MaterialPtr> _foliage;
    std::vector<Swap> _swaps;
    TaskScope _tasks;  // last, so that its loads stop before the rest goes
};

}  // namespace zq
