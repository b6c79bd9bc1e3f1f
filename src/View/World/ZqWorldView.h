#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Base/Task.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Lighting.h"
#include "Game/Tables/TableRecords.h"
#include "Game/World/WorldEntity.h"
#include "View/Assets/GltfCache.h"
#include "View/Characters/CharacterFactory.h"
#include "View/Map/MapView.h"
#include "View/World/EntityViews.h"
#include "View/World/ThirdPersonCamera.h"
#include "View/World/ZqBlows.h"
#include "View/World/ZqCasts.h"
#include "View/World/ZqPicker.h"
#include "View/World/ZqSfSequences.h"
#include "View/World/ZqShots.h"
#include "View/World/ZqUnitShots.h"

namespace zq {

class CharacterView;
class CombatModel;
class LocalPlayer;
class Scene;
class WorldModel;
struct ShapeInfo;

/// The 3D picture of the running client: the "ZQ World" root, the map, one character view per world entity and the
/// own avatar, the camera rig and the sun. The controller creates one at start-up, binds it to each session's
/// models, spawns the avatar on every map entry and calls `Update` last in its frame. Main thread only.
class ZqWorldView {
public:
    static inline ZqWorldView* Instance = nullptr;

    GltfCache Cache;
    NodeHandle WorldRoot;
    MapView Map;
    CharacterFactory Factory;
    EntityViews Views;
    ZqBlows Blows;
    ZqPicker Picker{[this] { return _camera; }};
    ZqShots Shots{WorldRoot, [this] { return _avatar; }, [this] { return float(_scene.Time.Unscaled); }};
    ZqUnitShots UnitShots{Shots, WorldRoot};
    ZqSfSequences Sequences{WorldRoot, Factory.Clips, Shots, [this] { return float(_scene.Time.Unscaled); }};
    ZqCasts Casts{Views, Factory.Clips, [this] { return _avatar; }, [this] { return AvatarSerial; }};
    uint32_t AvatarSerial = 0;
    /// The own character's questions, bound once for the run by the session's world wiring: each answer reads the
    /// login of the moment, and without one the character neither lies nor sits.
    Hook<bool()> AvatarLying{"ZqWorldView.AvatarLying"};
    Hook<bool()> AvatarSitting{"ZqWorldView.AvatarSitting"};
    std::optional<uint32_t> AvatarBaseShape;
    int FadeIns = 0;
    int FightReveals = 0;
    int GroundItems = 0;
    Hook<bool(uint32_t)> StealthParty{"ZqWorldView.StealthParty"};
    Hook<bool()> StealthSelfRiding{"ZqWorldView.StealthSelfRiding"};
    Hook<bool()> SightBlind{"ZqWorldView.SightBlind"};
    /// Whether the own character is a game master, whose stealth rules differ. The game gives the client no way to
    /// tell, so it stays unset and the own character is never one.
    OptionalHook<bool()> StealthSelfGm;
    Hook<float()> SightPlus{"ZqWorldView.SightPlus"};
    int StealthHidden = 0, SightHidden = 0, StealthTranslucent = 0, ShadowCasters = 0;
    /// Raised when a character view appears, an entity's or the avatar's, and just before one is destroyed.
    Signal<CharacterView&> ViewAdded, ViewRemoved;

    /// `scene` is the engine's; `assetsRoot` the content root that holds "Character/" and the maps.
    ZqWorldView(Scene& scene, const Path& assetsRoot, bool editMode = false);
    ZqWorldView(const ZqWorldView&) = delete;
    ZqWorldView& operator=(const ZqWorldView&) = delete;
    ~ZqWorldView();

    Handle<Camera> MainCamera() const { return _camera; }
    Handle<ThirdPersonCamera> CamRig() const { return _camRig; }
    Handle<Light> Sun() const { return _sun; }
    Handle<CharacterView> Avatar() const { return _avatar; }
    bool LoadModels() const { return Views.LoadModels; }
    void SetLoadModels(bool load) { Views.LoadModels = load; }

    void Bind(WorldModel* model, CombatModel* combat);
    void ClearObjects();
    Task<bool> LoadMap(MapEntry entry, Vec3 focusServer) { return Map.Load(std::move(entry), focusServer); }
    void ApplyViewDistance(float metres);
    void Update();
    /// Every frame: the stealth look of every character.
    void UpdateStealth();
    /// The own avatar's look from the own state flags.
    StealthLook SelfStealthLook() const;
    /// Which characters near the avatar cast shadows; `others` below 0 sets no limit.
    void UpdateShadowCasters(Vec3 avatarServer, int others, bool avatarAlive);
    /// A character that takes part in a fight is shown at once: its placeholder while its model loads, else its
    /// waiting fade starts now.
    void RevealFighter(CharacterView* view);
    void Dispose();
    /// The scene object of an item on the ground, under the world root with its pick box; the controller dresses
    /// and places it.
    NodeHandle CreateGroundItem(const std::string& name, uint16_t box);
    /// After a holy-object message: shows the stone's look on its model, once per change.
    void RefreshHolyLook(const EntityRef& entity);
    CharacterView* ViewOf(const WorldEntity* entity) const { return Views.ViewOf(entity); }
    /// Where an entity's head (the avatar's for none) is on the screen, `extra` server units above it; false when
    /// it is hidden, has no view or lies behind the camera.
    bool HeadScreen(const WorldEntity* entity, Vec3& screen, float extra) const {
        if (entity && entity->StealthLook == StealthLook::Hidden) {
            screen = Vec3(0);
            return false;
        }
        return Picker.HeadScreen(entity ? Views.ViewOf(entity) : _avatar.Get(), screen, extra);
    }
    void Rebuild(const EntityRef& entity) { Views.Rebuild(entity); }
    int Spawned() const { return Views.Spawned(); }
    void CharactersReady(Vec3 avatarServer, float within, int& ready, int& total,
                         std::vector<std::string>* missing = nullptr) const;

    // The own avatar.
    Handle<CharacterView> SpawnAvatar(LocalPlayer& local, std::function<void(NodeHandle)> onModel = {},
                                      CombatModel* combat = nullptr);
    /// Removes the avatar and forgets its player, whose life ends before the next spawn.
    void DropAvatar();
    void RedressAvatar(CombatModel& combat, std::function<void(NodeHandle)> onModel = {});
    /// Boarding a battle unit: the avatar shows the unit of these parts; none does nothing.
    void DressAvatarUnit(const std::vector<uint8_t>* parts, std::function<void(NodeHandle)> onModel = {});
    struct Shape {
        std::optional<CharacterFactory::Parts> Parts;
        int Face = -1;
        int Hair = -1;
    };
    Shape AvatarShape(uint8_t raceSex, const std::optional<CharacterFactory::Parts>& equip) const;
    std::array<std::string, 10> AvatarShapeFiles(uint8_t raceSex,
                                                 const std::optional<CharacterFactory::Parts>& equip) const;
    Task<NodeHandle> CreateAvatarModel(uint8_t raceSex, NodeHandle parent,
                                       const std::optional<CharacterFactory::Parts>& equip);

private:
    void ReleasePhysics();
    void OnShape(const ShapeInfo& shape);
    void ModelAttached(CharacterView& view, NodeHandle model, bool first);
    void OnEntityRemoved(const EntityRef& entity);
    void BindAvatar(CharacterView& view, LocalPlayer& local, CombatModel* combat);
    void DressAvatar(Task<NodeHandle> build, std::function<void(NodeHandle)> onModel);
    void DestroyAvatarView();

    Scene& _scene;
    NodeHandle _objects;
    Handle<Camera> _camera;
    Handle<ThirdPersonCamera> _camRig;
    Handle<Light> _sun;
    Handle<CharacterView> _avatar;
    WorldModel* _model = nullptr;
    CombatModel* _combat = nullptr;
    LocalPlayer* _local = nullptr;
    int _avatarDressVersion = 0;
    /// The look last put on each holy stone's model, by entity key.
    std::unordered_map<uint64_t, uint8_t> _holyLook;
    std::vector<std::pair<float, Handle<CharacterView>>> _shadowScratch;
    /// View instance id -> real time of its last fight reveal before its model came.
    std::unordered_map<uint64_t, float> _fighting;
    bool _disposed = false;
    Subscriptions _bound;
    Subscriptions _subscriptions;  // last, so that it disconnects first
};

}  // namespace zq
