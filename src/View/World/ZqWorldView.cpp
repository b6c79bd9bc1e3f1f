/*
 * Builds the scene of the running client and joins map, character views, blows, shots, camera and
 * sun through callbacks. The constructor does the wiring that lasts as long as the view; Bind
 * connects the signals of one session's models and can be called again for the next. A model can
 * arrive later than its view, so the glow, the holy stone's look and the fade are settled in
 * ModelAttached, with _holyLook and _fighting remembering what happened before. Dispose takes it
 * all down in a fixed order.
 */
#include "View/World/ZqWorldView.h"

#include "Engine/Core/Engine.h"
#include "Engine/Render/Graphics.h"
#include "Game/Combat/CombatModel.h"
#include "Game/Navigation/ZqCoords.h"
#include "Game/Player/LocalPlayer.h"
#include "Game/Services/ZqProf.h"
#include "Game/World/WorldModel.h"
#include "View/Assets/Ground/ZqGroundItemTag.h"
#include "View/Assets/ZqLoading.h"
#include "View/Assets/ZqObj.h"
#include "View/Characters/CharacterRig.h"
#include "View/Characters/CharacterView.h"
#include "View/Characters/ZqPhysicsFx.h"
#include "View/Characters/ZqPhysicsRunner.h"
#include "View/Effects/ZqFx.h"
#include "View/Effects/ZqFxData.h"
#include "View/Effects/ZqItemGlow.h"
#include "View/Map/Environment/MapEnvironment.h"
#include "View/World/FxRuntime.h"
#include "View/World/ZqBuffAura.h"
#include "View/World/ZqFadeIn.h"
#include "View/World/ZqHolyObjects.h"
#include "View/World/ZqPeaceHolster.h"
#include "View/World/ZqRankAuras.h"
#include "View/World/ZqWeaponTrail.h"

namespace zq {

namespace {

constexpr Color Sky{0.55f, 0.66f, 0.8f, 1};
/// A fighter revealed this recently before its model came still hurries the model's fade.
constexpr float FightMemory = 6;

// Null while no engine exists, so callers test the result and skip lighting and fog in that case.
Graphics* CurrentGraphics() {
    return Engine::Exists() ? &Engine::Current().GetGraphics() : nullptr;
}

/// A player on foot shows the glow of what it wears; a broken glow file only costs its own slot.
void ShowWornGlow(const CharacterView& view, NodeHandle model) {
    // The pointer form of any_cast gives null instead of throwing when the tag holds another type,
    // so a view without an entity simply leaves here.
    const auto* entity = std::any_cast<EntityRef>(&view.Tag);
    if (!entity || !*entity || (*entity)->Kind != ObjKind::Player || (*entity)->RidingUnit || !(*entity)->Parts) return;
    const std::array<uint16_t, 8> parts = *(*entity)->Parts;
    std::optional<std::vector<uint8_t>> levels;
    // An entity without part levels passes a null pointer on, not an empty list.
    if ((*entity)->PartLevels) levels.emplace((*entity)->PartLevels->begin(), (*entity)->PartLevels->end());
    ZqItemGlow::ApplyEquipment(model, parts, levels ? &*levels : nullptr, true);
}

}  // namespace

// Members are built in the order of their declaration, so the cache and the root exist before the
// map, factory and views that take them. The callbacks given to Blows read _avatar and _scene,
// which are set up later, so nothing may call them during construction.
ZqWorldView::ZqWorldView(Scene& scene, const Path& assetsRoot, bool editMode)
    : Cache(assetsRoot, editMode),
      WorldRoot(scene.Create("ZQ World")),
      Map(Cache, WorldRoot),
      Factory(Cache),
      Views(Factory, scene.Create("Objects", WorldRoot)),
      Blows(
          Views, [this] { return _avatar; }, [this] { return float(_scene.Time.Unscaled); }),
      _scene(scene) {
    WorldRoot->SetLocalScale(Vec3(ZqCoords::Scale));
    // This node was made in the initialiser of Views and is found again by its name, so both
    // places must spell it alike.
    _objects = WorldRoot->FindChild("Objects");
    Map.Environment().ProbeLeavesOut = _objects;
    Views.RealNow = [this] { return float(_scene.Time.Unscaled); };
    Views.SelfMoving = [this] { return _local && (_local->Moving() || _local->Planning()); };
    Blows.Block = [](CharacterView& view) { ZqMeleeView::Block(&view); };
    Blows.Reveal = [this](CharacterView& view) { RevealFighter(&view); };
    Blows.Root = WorldRoot;
    Blows.NoGeneralHitMagic = [this] { return Shots.NoGeneralHitMagic; };
    Blows.UnitHitNow = [this] { return UnitShots.UnitHitNow; };
    // A player's ranged shot, else a monster's, else a battle unit's; anything else is a blow.
    Blows.EventStepOf = [this](CharacterView* attacker, CharacterView* target, const AttackResult& result,
                               ZqBlows::HitStep hit) {
        // The argument is moved only in the last call, because an earlier one that declines leaves
        // it to the next.
        std::optional<ZqBlows::HitStep> step = Shots.RangedHits(attacker, target, result, hit);
        if (!step) step = Shots.MonsterRangedHits(attacker, target, hit);
        return step ? step : UnitShots.UnitHits(attacker, target, std::move(hit));
    };
    Sequences.Avatar = [this] { return _avatar; };
    Views.OnAttached = [this](CharacterView& view, NodeHandle model, bool first) { ModelAttached(view, model, first); };
    Views.OnViewMade = [this](CharacterView& view) { ViewAdded.Emit(view); };
    Views.OnViewGone = [this](CharacterView& view) { ViewRemoved.Emit(view); };
    // The winter's footprints and breath follow the characters that this view shows, without walking the scene.
    MapWinter& winter = Map.Environment().Winter();
    // These connections are kept apart from _bound, so that binding another session does not cut
    // them. The reference points into Map, which outlives them because _subscriptions is destroyed
    // first.
    _subscriptions += ViewAdded.Connect([&winter](CharacterView& view) { winter.Track(view); });
    _subscriptions += ViewRemoved.Connect([&winter](CharacterView& view) { winter.Untrack(view); });

    // A main camera already in the scene is reused, with its planes and background overwritten.
    _camera = Camera::Main(scene);
    if (!_camera) _camera = scene.Create("Main Camera")->Add<Camera>();
    _camera->Near = 0.1f;
    _camera->Far = 1500;
    _camera->Background = Sky;
    _camRig = _camera->GetNode().GetOrAdd<ThirdPersonCamera>();
    ZqWeaponTrail::Root = WorldRoot;
    ZqWeaponTrail::CameraNode = [this] { return _camera ? NodeHandle(&_camera->GetNode()) : NodeHandle(); };

    // The sun stands beside the world root, not under it, so Dispose has to destroy it separately.
    const NodeHandle sun = scene.Create("Sun");
    sun->SetRotation(Euler(50, -35, 0));
    _sun = sun->Add<Light>(LightType::Directional);
    _sun->Intensity = 1.6f;
    _sun->Tint = {1, 0.96f, 0.88f, 1};
    _sun->CastsShadows = true;
    if (Graphics* graphics = CurrentGraphics()) {
        graphics->Lighting.Sun = _sun;
        graphics->Globals.SetFloat("_ZqShadowStrength", 0.75f);
        graphics->Lighting.Ambient = AmbientLight::Flat({0.55f, 0.57f, 0.62f, 1});
        // The fog has the background's colour and ends at 1400, short of the far plane at 1500, so
        // distant ground melts into the sky before it is cut off.
        graphics->Lighting.Fog = {.Enabled = true, .Tint = Sky, .Start = 250, .End = 1400};
    }
    // The effect data loads in the background; until it is there, attacks have no hit frames of their own.
    if (editMode) {
        ZqFxData::Preload();
    } else {
        ZqFx::Attach(WorldRoot, Cache);
        UseFxRuntime();
    }
    // A view in edit mode does not become the Instance, yet it still takes over the physics hooks
    // below.
    if (!editMode) Instance = this;
    ZqPhysicsRunner::Preview = editMode;
    ZqPhysicsFx::World = this;
    ZqPhysicsFx::AvatarView = [this] { return _avatar; };
    ZqPhysicsFx::MapOf = [this] { return &Map; };
}

// An earlier Dispose is fine: its guard turns this second call into nothing.
ZqWorldView::~ZqWorldView() {
    Dispose();
    if (Instance == this) Instance = nullptr;
}

// The hooks are static, so a newer view may have taken them over. Only the present owner clears
// them, or the end of an old view would cut off its successor.
void ZqWorldView::ReleasePhysics() {
    if (ZqPhysicsFx::World != this) return;
    ZqPhysicsFx::World = nullptr;
    ZqPhysicsFx::AvatarView = nullptr;
    ZqPhysicsFx::MapOf = nullptr;
}

// A null model only detaches: the old connections go, Views and Blows are told, and nothing new is
// connected. Clearing _bound first keeps a second call from handling each event twice.
void ZqWorldView::Bind(WorldModel* model, CombatModel* combat) {
    _bound.Clear();
    _model = model;
    _combat = combat;
    Views.Bind(model);
    Blows.Bind(model, combat, _local);
    if (!model) return;
    _bound += model->Added.Connect(&Views, &EntityViews::OnAdded);
    // Before the entity views, which forget the view.
    _bound += model->Removed.Connect(this, &ZqWorldView::OnEntityRemoved);
    _bound += model->Removed.Connect(&Views, &EntityViews::OnRemoved);
    if (combat) _bound += combat->ShapeReceived.Connect(this, &ZqWorldView::OnShape);
    // Entities that entered the model before the connection raised no signal here, so they are
    // handed over directly.
    for (const EntityRef& entity : model->Entities())
        Views.OnAdded(entity);
}

// Both maps are keyed by entities or views of the session, so they are emptied together with the
// views they describe.
void ZqWorldView::ClearObjects() {
    Views.Clear();
    _holyLook.clear();
    _fighting.clear();
    // The aura managers outlive sessions; their effects belong to the views that go now.
    ZqBuffAura::Clear();
    ZqCarrierAura::Clear();
    ZqRankAuras::Clear();
}

// The model takes the shape before the view is dressed again. A serial that matches no player
// there changes no view.
void ZqWorldView::OnShape(const ShapeInfo& shape) {
    if (!_model) return;
    _model->ApplyShape(shape);
    if (const EntityRef entity = _model->TryGet(ObjKind::Player, shape.Serial)) Views.Redress(entity);
}

NodeHandle ZqWorldView::CreateGroundItem(const std::string& name, uint16_t box) {
    const NodeHandle item = _scene.Create("Ground item " + std::to_string(box) + " " + name);
    item->SetLayer(CharacterView::PickLayer);
    // The item keeps its local pose under the root and so takes on the root's scale; the pick box
    // is therefore measured in the root's units.
    item->SetParent(WorldRoot, KeepPose::Local);
    item->Add<BoxCollider>(Vec3(0, 3, 0), Vec3(8, 6, 8))->SetTrigger(true);
    const Handle<ZqGroundItemTag> tag = item->Add<ZqGroundItemTag>();
    tag->Box = box;
    tag->Created = float(_scene.Time.Unscaled);
    ZqPhysicsFx::GroundItemCreated(item);
    ++GroundItems;
    return item;
}

void ZqWorldView::OnEntityRemoved(const EntityRef& entity) {
    if (!entity) return;
    _holyLook.erase(entity->Key());
    // The key is the view's id, so the view must still be found at this point.
    if (const CharacterView* view = Views.ViewOf(entity.get())) _fighting.erase(view->Id());
}

void ZqWorldView::RefreshHolyLook(const EntityRef& entity) {
    if (!entity || entity->WireKind != WorldEntity::HolyStoneWire) return;
    const CharacterView* view = Views.ViewOf(entity.get());
    // A model still on its way gets the look when it arrives.
    if (!view || !view->HasModel()) return;
    // Repeated messages stop here. With look 1 stored, a message with look 2 is applied and
    // stored, and the next one with 2 returns.
    const auto shown = _holyLook.find(entity->Key());
    if (shown != _holyLook.end() && shown->second == entity->HolyLook) return;
    ZqHolyObjects::ApplyLook(view->Model(), entity->HolyLook);
    _holyLook[entity->Key()] = entity->HolyLook;
}

// Runs for every model put on a view, with first false for a later one. The stone's look is
// applied without asking _holyLook, whose entry describes the former model.
void ZqWorldView::ModelAttached(CharacterView& view, NodeHandle model, bool first) {
    ShowWornGlow(view, model);
    if (const auto* entity = std::any_cast<EntityRef>(&view.Tag);
        entity && *entity && (*entity)->WireKind == WorldEntity::HolyStoneWire) {
        ZqHolyObjects::ApplyLook(model, (*entity)->HolyLook);
        _holyLook[(*entity)->Key()] = (*entity)->HolyLook;
    }
    // A reveal at second 100 still counts for a model arriving at 105.9, but not at 106. The entry
    // is removed either way, before the early returns, so it cannot hurry a later model.
    const auto fought = _fighting.find(view.Id());
    const bool fighting = fought != _fighting.end() && float(_scene.Time.Unscaled) - fought->second < FightMemory;
    if (fought != _fighting.end()) _fighting.erase(fought);
    // Behind the loading screen nobody sees a model pop in, so only a model that arrives in view fades.
    if (!first || ZqLoading::Covered || ZqLoading::Legacy) return;
    if (!ZqFadeIn::Begin(model)) return;
    ++FadeIns;
    // A fighter has been on show already: its model comes in without waiting for its modern materials.
    if (fighting) ZqFadeIn::Hurry(model);
}

// Without a model, the time is noted for ModelAttached and the placeholder is switched on, counted
// once because an active one is skipped. With a model, only a fade that Hurry reports as hurried
// counts.
void ZqWorldView::RevealFighter(CharacterView* view) {
    if (!Handle<CharacterView>(view) || ZqLoading::Legacy) return;
    if (!view->HasModel()) {
        _fighting[view->Id()] = float(_scene.Time.Unscaled);
        const NodeHandle placeholder = view->GetNode().FindChild("Placeholder");
        if (placeholder && !placeholder->IsActive()) {
            placeholder->SetActive(true);
            ++FightReveals;
        }
        return;
    }
    if (ZqFadeIn::Hurry(view->Model())) ++FightReveals;
}

// For 1000 metres the far plane is 1000 and the fog runs from 190 to 950; for 50 the lower limits
// give 100 and a fog from 20 to 100.
void ZqWorldView::ApplyViewDistance(float metres) {
    _camera->Far = std::max(metres, 100.0f);
    if (Graphics* graphics = CurrentGraphics()) {
        graphics->Lighting.Fog.End = std::max(0.95f * metres, 100.0f);
        graphics->Lighting.Fog.Start = 0.2f * graphics->Lighting.Fog.End;
    }
    // A stream distance at the float maximum means no limit and stays so. Otherwise 1000 metres
    // give 11000, and 50 give the minimum of 1500.
    if (Map.StreamDistance < std::numeric_limits<float>::max())
        Map.StreamDistance = std::max(metres * 10 * 1.1f, 1500.0f);
}

// Streaming and culling measure from the own player's position and are skipped without one; sky,
// map drawing and stealth run regardless.
void ZqWorldView::Update() {
    // A scope closes when its step throws too; the throw then ends this frame's update.
    {
        const auto scope = ZqProf::S("map.sky");
        Map.UpdateSky(_camera.Get());
    }
    if (_local) {
        const auto scope = ZqProf::S("map.stream");
        Map.Stream(_local->Pos);
    }
    {
        const auto scope = ZqProf::S("map.draw");
        Map.Draw(_camera.Get());
    }
    UpdateStealth();
    if (_local) Views.Cull(_local->Pos, _scene.Time.Frame);
}

void ZqWorldView::CharactersReady(Vec3 avatarServer, float within, int& ready, int& total,
                                  std::vector<std::string>* missing) const {
    Views.CharactersReady(avatarServer, within, ready, total, missing, _avatar.Get());
}

// The signals go first, so no session event reaches views that are being destroyed. The cache goes
// last, after the map and models built from it. The camera stays in the scene.
void ZqWorldView::Dispose() {
    if (_disposed) return;
    _disposed = true;
    _bound.Clear();
    ReleasePhysics();
    ZqWeaponTrail::CameraNode = nullptr;
    // Trails of a later world (or of none) must not be made under this root once it is gone.
    if (ZqWeaponTrail::Root == WorldRoot) ZqWeaponTrail::Root = {};
    Blows.Bind(nullptr, nullptr, nullptr);
    ClearObjects();
    Map.Unload();
    // The effect root is static too, so it is detached only while it still belongs to this world.
    if (ZqFx::Root == WorldRoot) {
        ZqFx::Detach();
        DropFxRuntime();
    }
    if (WorldRoot) WorldRoot->Destroy();
    if (_sun) _sun->GetNode().Destroy();
    Cache.Dispose();
}

}  // namespace zq
