/*
 * Keeps one character view per world entity and fills it with a model that loads in the
 * background. Adding an entity makes the node, the placeholder and the delegates that read the
 * entity's live state, then starts a build; attaching happens later, if the view still exists and
 * no newer build has replaced this one. Removing an entity or clearing drops the build's token, so
 * a model that arrives late is thrown away. The set of settled view ids records finished attempts,
 * successful or not, and the readiness count relies on it.
 */
#include "View/World/EntityViews.h"

#include "Base/Console.h"
#include "Engine/Render/Renderer.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Tables/ZqTables.h"
#include "Game/World/WorldModel.h"
#include "Net/Feeds/World/ZqFieldFeed.h"
#include "View/Assets/Modern/ZqPbrSwitch.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqStructures.h"
#include "View/World/ZqSiegeVisual.h"

namespace zq {

namespace {

// Measured on the `RealNow` clock: a monster hit at 100 counts as in combat until 106.
constexpr float HitMemory = 6;

std::string ViewName(const WorldEntity& entity) {
    // Kinds other than player and monster, such as an animus or a unit, are also labelled "NPC ".
    const char* kind = entity.Kind == ObjKind::Player    ? "Player "
                       : entity.Kind == ObjKind::Monster ? "Monster "
                                                         : "NPC ";
    std::string name = kind + std::to_string(entity.Serial);
    if (!entity.Name.empty()) name += " " + entity.Name;
    return name;
}

Color PlaceholderColor(ObjKind kind) {
    if (kind == ObjKind::Player) return {0.3f, 0.9f, 0.3f, 1};
    if (kind == ObjKind::Monster) return {0.9f, 0.3f, 0.25f, 1};
    return {0.95f, 0.85f, 0.3f, 1};
}

}  // namespace

// One set shared by the whole process, because the static `AttachModel` and `ModelMissing` write
// to it without an `EntityViews` at hand. That also lets a view that is not in `_views` be
// recorded as settled.
std::set<uint64_t>& EntityViews::SettledIds() {
    static std::set<uint64_t> settled;
    return settled;
}

EntityViews::EntityViews(CharacterFactory& factory, NodeHandle objects)
    : _factory(factory), _objects(objects), _settled(SettledIds()) {}

bool EntityViews::Settled(const CharacterView& view) const {
    return _settled.contains(view.Id());
}

CharacterView* EntityViews::ViewOf(const WorldEntity* entity) const {
    if (!entity) return nullptr;
    const auto found = _views.find(entity->Key());
    // A view whose node has been destroyed can still have an entry here; its stale handle is
    // answered with null.
    return found != _views.end() && found->second ? found->second.Get() : nullptr;
}

void EntityViews::OnAdded(const EntityRef& entity) {
    if (!entity || _views.contains(entity->Key())) return;
    NodeHandle node = _objects->CreateChild(ViewName(*entity));
    Handle<CharacterView> view = node->Add<CharacterView>();
    // `Cull` reads the tag back as exactly an `EntityRef`, so another type here would make it fall
    // back to the node's position.
    view->Tag = entity;
    BindDelegates(*view, entity);
    view->GroundSnap = entity->Kind != ObjKind::Npc;
    const float height = entity->Kind == ObjKind::Monster ? 12 : 15.5f;
    view->SetPickSize(height, 0.3f * height);
    const NodeHandle placeholder = CharacterFactory::Placeholder(node, PlaceholderColor(entity->Kind), height);
    view->SetPlaceholder(placeholder);
    // Under budgeted loading the capsule stays hidden until the model comes or is known to be missing.
    if (!ZqLoading::Legacy) placeholder->SetActive(false);
    view->PlaceNow();
    // Registered before the hook and the build, so both can already find the view by its entity.
    _views.emplace(entity->Key(), view);
    if (OnViewMade) OnViewMade(*view);
    if (LoadModels) Build(entity, *view);
    ZqSiegeVisual::Sync(entity.get(), view.Get());
}

void EntityViews::BindDelegates(CharacterView& view, const EntityRef& entity) {
    // The delegates hold the entity itself, so a removed entity's view reads its last state and never a stranger's.
    const WorldEntity* e = entity.get();
    // Only `ServerPos` copies this reference. The other delegates capture the bare pointer and
    // depend on that copy, or on the one in `Tag`, to keep the entity alive.
    const EntityRef keep = entity;
    // Captures this object, so the views' delegates must not be called after it is gone. The clock
    // is looked up at each call and reads 0 while `RealNow` is unset.
    const auto now = [this] { return RealNow ? RealNow() : 0.0f; };
    const bool player = e->Kind == ObjKind::Player;
    const bool monster = e->Kind == ObjKind::Monster;
    view.ServerPos = [keep] { return keep->Pos; };
    view.Yaw = [e] { return e->Yaw; };
    view.Moving = [e] { return e->Moving; };
    view.MoveSpeed = [e] { return e->Speed; };
    view.DeathTime = [e] { return e->DeathTime; };
    view.Running = [e, monster, now] {
        return monster ? (e->MonState & 0x40) != 0 || now() - e->LastHitTime < HitMemory : e->Running;
    };
    // A player whose state flags say it is lying is shown as dead even when `Dead` is not set.
    view.Dead = [e, player] { return e->Dead || (player && StateFlagLying(e->StateFlag)); };
    // Players tell combat by a state bit; every other kind counts as fighting for a while after
    // its last hit.
    view.InCombat = [e, player, now] { return player ? (e->StateFlag & 2) != 0 : now() - e->LastHitTime < HitMemory; };
    view.Sitting = [e, player] { return player && WorldModel::IsSitting(e->StateFlag); };
    view.MoveDir = [e, player] { return uint8_t(player && e->Moving ? e->MoveDir : 0); };
    // A player flies by its state; a monster by its kind, which the monster table tells.
    const MonsterEntry* record = monster ? ZqTables::Monster(e->RecIndex) : nullptr;
    const bool flier = record && record->flies != 0;
    view.Flying = [e, player, flier] { return player ? WorldModel::IsFlying(e->StateFlag) : flier; };
    if (e->Kind == ObjKind::Animus) {
        view.HoldMoveClip = [this, e, now] { return WorldModel::ChaseHold(e, now(), MasterMoving(*e, SelfMoving)); };
    }
}

bool EntityViews::MasterMoving(const WorldEntity& animus, const std::function<bool()>& selfMoving) const {
    if (animus.MasterSerial == 0 || !_model) return false;
    // The client's own character answers through the callback instead of a lookup in the model.
    // Without a callback it counts as standing still.
    if (animus.MasterSerial == _model->SelfSerial) return selfMoving && selfMoving();
    const EntityRef master = _model->TryGet(ObjKind::Player, animus.MasterSerial);
    return master && master->Moving;
}

// Picks the factory call by kind, marks this build as the entity's latest and hands the waiting to
// a task spawned on the view. Calling it again while a model is loading is allowed: the new token
// takes the place of the old one, whose build then discards its result.
void EntityViews::Build(const EntityRef& entity, CharacterView& view) {
    const NodeHandle parent(&view.GetNode());
    Task<NodeHandle> build;
    // Dereferences `UnitParts`, so each use must first check that it is set.
    const auto unitParts = [&] { return std::vector<uint8_t>(entity->UnitParts->begin(), entity->UnitParts->end()); };
    if (entity->Kind == ObjKind::Player && entity->RidingUnit && entity->UnitParts) {
        build = _factory.CreateUnit(unitParts(), parent, false, false);
        // Recorded when the build starts, not when it ends, so a repeated shape message for the
        // same version does not start a second build.
        _dressedVersion[entity->Key()] = entity->ShapeVersion;
    } else if (entity->Kind == ObjKind::Player) {
        // Until the parts are known, face and hair are passed as -1 along with the empty parts.
        const bool shaped = entity->Parts.has_value();
        build = _factory.CreatePlayer(entity->RaceSex, parent, entity->Parts, shaped ? entity->Face : -1,
                                      shaped ? entity->Hair : -1);
        _dressedVersion[entity->Key()] = entity->ShapeVersion;
    } else if (ZqFieldFeed::IsStructure(entity->Kind)) {
        // The build animation plays only for the first model of a structure that was just placed.
        const bool created = ZqStructures::Fresh.erase(entity->Key()) > 0;
        build = ZqStructures::Create(_factory.Cache(), entity, parent, created);
    } else if (entity->Kind == ObjKind::Monster) {
        build = _factory.CreateMonster(entity->RecIndex, parent);
    } else if (entity->Kind == ObjKind::Animus) {
        build = _factory.CreateAnimus(entity->RecIndex, entity->AnimusLevel, parent);
    } else if (entity->Kind == ObjKind::Unit) {
        // A unit standing without a pilot waits in its ready pose; one whose parts are unknown has no model.
        build = _factory.CreateUnit(entity->UnitParts ? unitParts() : std::vector<uint8_t>{}, parent, false, true);
    } else {
        build = _factory.CreateNpc(entity->StoreIndex, parent);
    }
    const int version = entity->ShapeVersion;
    const bool player = entity->Kind == ObjKind::Player;
    // Every kind is rebuilt now and then (upgrades, units), and a slow older build must not cover a newer one:
    // a build stays wanted while its token is the entity's latest.
    auto token = std::make_shared<char>();
    _builds[entity->Key()] = token;
    // The weak pointer leaves the map as the token's lasting owner, so replacing or erasing the
    // map entry is what expires it. A player build is also dropped when the shape has moved on:
    // one started at version 3 is not attached once the entity is at 4.
    std::function<bool()> current = [entity, version, player, latest = std::weak_ptr<char>(token)] {
        return !latest.expired() && (!player || entity->ShapeVersion == version);
    };
    view.Spawn(AttachModel(Handle<CharacterView>(&view), std::move(build), nullptr, std::move(current), OnAttached));
}

Task<> EntityViews::AttachModel(Handle<CharacterView> view, Task<NodeHandle> build, ModelHook onModel,
                                std::function<bool()> current,
                                std::function<void(CharacterView&, NodeHandle, bool)> attached) {
    NodeHandle model;
    try {
        if (build) model = co_await std::move(build);
    } catch (const Cancelled&) {
        // Cancellation must not pass for a missing model, which would log a warning and show the
        // placeholder.
        throw;
    } catch (const std::exception& error) {
        Console::Warning("[zq] model: {0}", error.what());
    }
    // Checked again after the wait, since the view may have gone or a newer build begun meanwhile.
    // This comes before the test for a missing model, so an outdated build that failed cannot mark
    // the view as settled or show its placeholder.
    if (!view || (current && !current())) {
        ZqObj::Kill(model);
        co_return;
    }
    if (!model) {
        ModelMissing(*view);
        co_return;
    }
    // Has to be read before `SetModel`, after which the view has a model in any case.
    const bool first = !view->HasModel();
    view->SetModel(model);
    if (onModel) onModel(model);
    SettledIds().insert(view->Id());
    if (attached) attached(*view, model, first);
}

void EntityViews::ModelMissing(CharacterView& view) {
    // A failed attempt settles the view too; otherwise the readiness count would go on waiting for
    // a model that is not coming.
    SettledIds().insert(view.Id());
    if (const NodeHandle placeholder = view.GetNode().FindChild("Placeholder")) placeholder->SetActive(true);
}

void EntityViews::OnRemoved(const EntityRef& entity) {
    if (!entity) return;
    const uint64_t key = entity->Key();
    _dressedVersion.erase(key);
    // Expires the token of a build still under way. Both maps are cleaned before the view is
    // looked up, so this happens even when no view is found.
    _builds.erase(key);
    const auto found = _views.find(key);
    if (found == _views.end()) return;
    if (const Handle<CharacterView> view = found->second) {
        _settled.erase(view->Id());
        if (OnViewGone) OnViewGone(*view);
        view->GetNode().Destroy();
    }
    _views.erase(found);
}

void EntityViews::Clear() {
    for (const auto& [key, view] : _views) {
        if (!view) continue;
        _settled.erase(view->Id());
        // Runs while `_views` is being walked, so the hook must not add or remove entities. The
        // view is still whole at this point.
        if (OnViewGone) OnViewGone(*view);
        view->GetNode().Destroy();
    }
    _views.clear();
    _dressedVersion.clear();
    _builds.clear();
}

void EntityViews::Redress(const EntityRef& entity) {
    if (!entity) return;
    CharacterView* view = ViewOf(entity.get());
    if (!view) return;
    // Done before the early returns, so the siege visual follows the entity even when models are
    // off or the shape is unchanged.
    ZqSiegeVisual::Sync(entity.get(), view);
    if (!LoadModels) return;
    const auto dressed = _dressedVersion.find(entity->Key());
    // Only player builds record a version, so for other kinds nothing is found and each call
    // rebuilds.
    if (dressed != _dressedVersion.end() && dressed->second == entity->ShapeVersion) return;
    ++Redressed;
    Build(entity, *view);
}

// Unlike `Redress`, builds again even when the model already shows the current version.
void EntityViews::Rebuild(const EntityRef& entity) {
    if (!entity || !LoadModels) return;
    if (CharacterView* view = ViewOf(entity.get())) {
        ++Redressed;
        Build(entity, *view);
    }
}

void EntityViews::Cull(Vec3 focusServer, int64_t frame) {
    if (ObjectDistance <= 0 || frame % 10 != 0) return;
    // Squared distances are compared, which saves a root: an `ObjectDistance` of 300 gives 90000,
    // and a view at exactly 300 stays on.
    const float limit = ObjectDistance * ObjectDistance;
    for (const auto& [key, view] : _views) {
        if (!view) continue;
        // The entity's own position decides: the view's would stand still while it is switched off.
        const auto* entity = std::any_cast<EntityRef>(&view->Tag);
        const Vec3 at = entity && *entity ? (*entity)->Pos : ZqCoords::ServerToLocal(view->GetNode().LocalPosition());
        const Vec3 d = at - focusServer;
        const bool active = glm::dot(d, d) <= limit;
        if (view->GetNode().IsActive() != active) view->GetNode().SetActive(active);
    }
}

void EntityViews::CharactersReady(Vec3 avatarServer, float within, int& ready, int& total,
                                  std::vector<std::string>* missing, const CharacterView* avatar) const {
    ready = total = 0;
    // The focus is converted because the views are compared by their nodes' local positions.
    const Vec3 focus = ZqCoords::ServerToLocal(avatarServer);
    const auto count = [&](const CharacterView& view) {
        ++total;
        // A view that is not running counts as settled even if no attempt was recorded for it.
        const bool settled = _settled.contains(view.Id()) || !view.IsRunning();
        // A model still waiting for its modern materials would change its look under the lifted loading screen.
        const NodeHandle model = view.Model();
        const Handle<ZqPbrSwitch> modern = model ? model->Get<ZqPbrSwitch>() : Handle<ZqPbrSwitch>();
        if (settled && !(modern && modern->Pending())) {
            ++ready;
        } else if (missing && missing->size() <= 3) {
            missing->push_back(view.GetNode().Name);
        }
    };
    // The avatar is counted whatever its distance; the range applies to the entity views alone.
    if (avatar) count(*avatar);
    for (const auto& [key, view] : _views) {
        if (!view) continue;
        const Vec3 d = view->GetNode().LocalPosition() - focus;
        // A range of 0 or less counts every living view.
        if (within > 0 && glm::dot(d, d) > within * within) continue;
        count(*view);
    }
    // With models switched off no build settles these views, so all are reported ready to keep a
    // caller from waiting for them.
    if (!LoadModels) ready = total;
}

}  // namespace zq
