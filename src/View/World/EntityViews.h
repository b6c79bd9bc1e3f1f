#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Task.h"
#include "Engine/Scene/Node.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class CharacterFactory;
class CharacterView;
class WorldModel;

/// The character view of every entity of the world model, by entity key: creates one with a placeholder when an
/// entity is added, builds its model behind it, drops it when the entity goes, and switches far ones off. Owned
/// by `ZqWorldView`; main thread only.
class EntityViews {
public:
    using ModelHook = std::function<void(NodeHandle)>;

    bool LoadModels = true;
    int Redressed = 0;
    /// Server units beyond which entity views are switched off; 0 or less switches culling off.
    static inline float ObjectDistance = 0;
    /// The real time since start-up, the clock of hits and deaths.
    std::function<float()> RealNow;
    /// Called when a model was attached: (view, model, first).
    std::function<void(CharacterView&, NodeHandle, bool)> OnAttached;
    /// Called when an entity's view is made, and just before one is destroyed.
    std::function<void(CharacterView&)> OnViewMade, OnViewGone;

    EntityViews(CharacterFactory& factory, NodeHandle objects);
    EntityViews(const EntityViews&) = delete;
    EntityViews& operator=(const EntityViews&) = delete;

    void Bind(WorldModel* model) { _model = model; }
    void OnAdded(const EntityRef& entity);
    void OnRemoved(const EntityRef& entity);
    /// Destroys every entity view and forgets all that was kept for them.
    void Clear();
    /// A shape message raised the entity's version: rebuild unless the model already shows it.
    void Redress(const EntityRef& entity);
    void Rebuild(const EntityRef& entity);
    CharacterView* ViewOf(const WorldEntity* entity) const;
    int Spawned() const { return int(_views.size()); }
    /// The views by entity key; a handle may be stale.
    const std::unordered_map<uint64_t, Handle<CharacterView>>& All() const { return _views; }
    bool MasterMoving(const WorldEntity& animus, const std::function<bool()>& selfMoving) const;
    /// Every 10th frame: views whose entity lies beyond `ObjectDistance` of the focus go inactive.
    void Cull(Vec3 focusServer, int64_t frame);
    void CharactersReady(Vec3 avatarServer, float within, int& ready, int& total, std::vector<std::string>* missing,
                         const CharacterView* avatar) const;
    bool Settled(const CharacterView& view) const;

    /// Attaches the model of `build` to the view when it is still wanted: the view lives and `current` says yes.
    static Task<> AttachModel(Handle<CharacterView> view, Task<NodeHandle> build, ModelHook onModel,
                              std::function<bool()> current,
                              std::function<void(CharacterView&, NodeHandle, bool)> attached);
    static void ModelMissing(CharacterView& view);
    static bool StateFlagLying(uint64_t flags) { return (flags & (uint64_t(1) << 19)) != 0; }
    /// Instance ids of views whose model attempt has finished.
    static std::set<uint64_t>& SettledIds();

    std::function<bool()> SelfMoving;

private:
    void BindDelegates(CharacterView& view, const EntityRef& entity);
    void Build(const EntityRef& entity, CharacterView& view);

    CharacterFactory& _factory;
    NodeHandle _objects;
    WorldModel* _model = nullptr;
    std::unordered_map<uint64_t, Handle<CharacterView>> _views;
    std::unordered_map<uint64_t, int> _dressedVersion;
    /// The token of each entity's latest model build; an older build finds its own expired.
    std::unordered_map<uint64_t, std::shared_ptr<char>> _builds;
    std::set<uint64_t>& _settled;
};

}  // namespace zq
