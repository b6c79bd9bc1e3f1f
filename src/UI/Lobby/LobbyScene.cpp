/*
 * Runs the lobby's stage through calls that may be repeated every frame. EnsureScene spawns
 * LoadScene, and once that has set _sceneReady and created the node _chars, UpdateModels and
 * UpdatePreview may place figures. Both compare a text key with the last one and go through
 * Holder, which returns a placed node at once while Dress fills it with a model later. ApplyCamera
 * takes the main camera from the third-person rig; LeaveScene gives it back, restores the fog and
 * outdates a load still under way.
 */
#include "UI/Lobby/LobbyScene.h"

#include "Base/Console.h"
#include "Base/Format.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Math.h"
#include "Engine/Render/Camera.h"
#include "Engine/Render/Graphics.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Characters/CharacterRig.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {

namespace {

/// Part i of a character's own looks: five from the nibbles of its base shape, nothing for the other three.
uint16_t OwnPart(uint8_t raceSex, uint32_t baseShape, size_t i) {
    // Each nibble picks one of the 16 codes that belong to raceSex. With raceSex 2 and baseShape
    // 0x54321, part 1 is 2 * 16 + 2 = 34.
    return i < 5 ? uint16_t(raceSex * 16 + ((baseShape >> (4 * i)) & 0xF)) : uint16_t(CharacterFactory::Empty);
}

Graphics* EngineGraphics() {
    return Engine::Exists() ? &Engine::Current().GetGraphics() : nullptr;
}

bool IsLobbyEntry(const ZqWorldView& world) {
    return world.Map.Entry && world.Map.Entry->code == LobbyScene::MapCode;
}

/// Asks a dressed model to stand. Its clips may come in after the model, and a rig that was asked before its clip
/// was there keeps its rest pose, which faces away and does not breathe; asking again once it is there costs
/// nothing.
void KeepStanding(const NodeHandle& holder) {
    if (!holder || holder->ChildCount() == 0) return;
    const NodeHandle model = holder->Child(0);
    if (const Handle<CharacterRig> rig = model ? model->Get<CharacterRig>() : Handle<CharacterRig>()) {
        rig->Play(ZqMotion::Stand, 0);
    }
}

}  // namespace

LobbyScene::~LobbyScene() {
    // Tasks go first: LoadScene and Dress resume into this object, so none may be left running
    // when it is gone. The slot and preview holders are children of _chars and go with it.
    _tasks.CancelAll();
    if (_chars) _chars->Destroy();
}

CharacterFactory::Parts LobbyScene::PartsOf(const CharacterSlot& character) {
    CharacterFactory::Parts parts{};
    for (size_t i = 0; i < parts.size(); ++i) {
        // Zero counts as an equipment code; only a negative entry falls back to the character's
        // own looks.
        parts[i] =
            character.Equip[i] >= 0 ? uint16_t(character.Equip[i]) : OwnPart(character.RaceSex, character.BaseShape, i);
    }
    return parts;
}

// Holds every value a slot's look is built from, so that a change in one gives a new key and a
// rebuild. A value newly used for the look has to be added here too, or the old model stays.
std::string LobbyScene::SlotKey(const CharacterSlot& character) {
    std::string equip;
    for (size_t i = 0; i < character.Equip.size(); ++i) {
        if (i > 0) equip += ',';
        equip += std::to_string(character.Equip[i]);
    }
    return Format("{0}|{1}|{2}|{3}", character.Name, int(character.RaceSex), character.BaseShape, equip);
}

LobbyScene::Look LobbyScene::PreviewLook(uint8_t raceSex, uint32_t baseShape, int race) {
    Look look{.RaceSex = raceSex, .Face = FaceOf(raceSex, baseShape), .Scale = race == 2 ? 1.3f : 1.7f, .Hair = -1};
    for (size_t i = 0; i < look.Parts.size(); ++i)
        look.Parts[i] = OwnPart(raceSex, baseShape, i);
    return look;
}

NodeHandle LobbyScene::SlotModel(int slot) const {
    if (slot < 0 || slot > 2) return {};
    return _models[size_t(slot)];
}

void LobbyScene::EnsureScene(ZqWorldView* world, size_t trackCount, const std::string& idle) {
    if (!world || _sceneLoading || IsLobbyEntry(*world)) return;
    _sceneLoading = true;
    _sceneReady = false;
    ZqSound::PlayLobbyBgm();
    // The raised number goes with the task, which compares it with _load after the wait to learn
    // whether it is still the current load.
    _tasks.Spawn(LoadScene(*world, trackCount, idle, ++_load));
}

Task<> LobbyScene::LoadScene(ZqWorldView& world, size_t trackCount, std::string idle, uint64_t load) {
    MapEntry entry{
        .index = -1, .code = std::string(MapCode), .name = "lobby", .folder = "lobby", .json = "Map/lobby/lobby.json"};
    try {
        (void)co_await world.LoadMap(std::move(entry), {0, 225, 0});
    } catch (const Cancelled&) {
        // Cancellation has to leave the coroutine; handled like a failure, it would go on to mark
        // the scene ready.
        throw;
    } catch (const std::exception& failure) {
        // A failed load is only logged: the steps below still run, and the scene counts as ready.
        Console::Warning("[zq] lobby scene: {0}", failure.what());
    }
    // Entering the world left the scene meanwhile: its fog and its character root are the world's now.
    if (load != _load) co_return;
    _sceneLoading = false;
    _sceneReady = true;
    if (Graphics* graphics = EngineGraphics()) {
        _fogWas = graphics->Lighting.Fog.Enabled;
        graphics->Lighting.Fog.Enabled = false;
    }
    Console::Info("[zq] lobby scene: {0}; camera tracks {1}, idle {2}", world.Map.Status, trackCount, idle);
    if (!_chars) _chars = world.WorldRoot->CreateChild("Lobby characters");
}

void LobbyScene::LeaveScene(ZqWorldView* world) {
    // Destroying the root takes the holders with it. The handles and keys are cleared as well, so
    // that a later lobby builds its figures again instead of finding their keys unchanged.
    if (_chars) _chars->Destroy();
    _chars = {};
    _models = {};
    _modelKeys = {};
    _preview = {};
    _previewKey.clear();
    // Fog goes off only once the scene is ready, so only then is there a setting to give back.
    const bool wasReady = _sceneReady;
    ++_load;
    _sceneLoading = false;
    _sceneReady = false;
    _driving = false;
    if (world && world->CamRig()) world->CamRig()->SetEnabled(true);
    if (wasReady) {
        if (Graphics* graphics = EngineGraphics()) graphics->Lighting.Fog.Enabled = _fogWas;
    }
}

NodeHandle LobbyScene::Holder(ZqWorldView& world, std::string name, glm::vec3 server, float yawDeg, const Look& look) {
    const NodeHandle holder = _chars->CreateChild(std::move(name));
    holder->SetLocalPosition(ZqCoords::ServerToLocal(server));
    holder->SetLocalRotation(AngleAxis(yawDeg, Axis::Up));
    _tasks.Spawn(Dress(world, holder, look));
    return holder;
}

void LobbyScene::UpdateModels(ZqWorldView* world, const std::array<const CharacterSlot*, 3>& slots) {
    if (!world || !_sceneReady || !_chars) return;
    for (size_t i = 0; i < 3; ++i) {
        const CharacterSlot* character = slots[i];
        std::string key = character ? SlotKey(*character) : std::string();
        // An empty slot has an empty key, the same as at the start, so nothing is built for it.
        if (key == _modelKeys[i]) {
            KeepStanding(_models[i]);
            continue;
        }
        // Stored before the model arrives, so a dressing that fails is not tried again every
        // frame.
        _modelKeys[i] = std::move(key);
        if (_models[i]) _models[i]->Destroy();
        _models[i] = {};
        if (!character) continue;
        const Look look{.RaceSex = character->RaceSex,
                        .Parts = PartsOf(*character),
                        .Face = FaceOf(character->RaceSex, character->BaseShape),
                        .Scale = 1,
                        .Hair = CharacterFactory::ShapeHair(character->RaceSex, character->BaseShape)};
        // LobbyYawToVantor adds 180, so slots 0, 1 and 2 end at 360, 240 and 120 degrees, a third
        // of a turn apart.
        _models[i] = Holder(*world, "Slot " + std::to_string(i), LobbyTracks::SlotPos[i],
                            LobbyYawToVantor(180.0f - 120.0f * float(i)), look);
    }
}

void LobbyScene::UpdatePreview(ZqWorldView* world, std::string key, const Look& look, float yawDeg) {
    // Without a ready stage the key counts as empty, so a standing preview is removed and gets
    // built again once the stage is back.
    if (!world || !_sceneReady || !_chars) key.clear();
    if (key != _previewKey) {
        _previewKey = key;
        if (_preview) _preview->Destroy();
        _preview = {};
        if (!key.empty()) _preview = Holder(*world, "Create preview", CreateSpot, 0, look);
    }
    if (_preview) {
        KeepStanding(_preview);
        _preview->SetLocalPosition(ZqCoords::ServerToLocal(CreateSpot));
        _preview->SetLocalRotation(AngleAxis(yawDeg + 180, Axis::Up));
    }
}

Task<> LobbyScene::Dress(ZqWorldView& world, NodeHandle holder, Look look) {
    NodeHandle model;
    try {
        model = co_await world.Factory.CreatePlayer(look.RaceSex, holder, look.Parts, look.Face, look.Hair);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& failure) {
        Console::Warning("[zq] lobby model: {0}", failure.what());
        co_return;
    }
    if (!model) co_return;
    // A changed slot, a new preview or leaving the lobby can destroy the holder during the wait;
    // its late model must not stay behind.
    if (!holder) {
        model->Destroy();
        co_return;
    }
    model->SetLocalScale(Vec3(look.Scale));
    if (const Handle<CharacterRig> rig = model->Get<CharacterRig>()) rig->Play(ZqMotion::Stand, 0);
    ++LobbyModels;
}

void LobbyScene::SetCameraOverride(std::optional<glm::vec3> eye, glm::vec3 target, float fovDeg) {
    _camOverride = eye;
    _camOverrideTarget = target;
    _camOverrideFov = fovDeg;
}

bool LobbyScene::ApplyCamera(ZqWorldView* world, bool haveTracks, const std::optional<LobbyTracks::Pose>& pose) {
    const Handle<Camera> camera = world ? world->MainCamera() : Handle<Camera>();
    if (!camera || !haveTracks) return false;
    // The rig is switched off so that it does not move the camera against the flight; LeaveScene
    // switches it on again.
    if (const Handle<ThirdPersonCamera> rig = world->CamRig(); rig && rig->IsEnabled()) rig->SetEnabled(false);
    _driving = true;
    Node& node = camera->GetNode();
    if (_camOverride) {
        const Vec3 eye = ZqCoords::ToVantor(*_camOverride);
        node.SetPosition(eye);
        node.SetRotation(LookRotation(ZqCoords::ToVantor(_camOverrideTarget) - eye, Axis::Up));
        camera->FieldOfView = _camOverrideFov;
        camera->Near = 0.05f;
        return true;
    }
    // No pose for this frame leaves the camera where it was, but the lobby still keeps hold of it.
    if (!pose) return true;
    node.SetPosition(ZqCoords::ToVantor(pose->Eye));
    node.SetRotation(LookRotation(ZqCoords::DirToVantor(pose->Forward), ZqCoords::DirToVantor(pose->Up)));
    camera->FieldOfView = pose->FovDeg;
    camera->Near = 0.1f;
    return true;
}

}  // namespace zq
