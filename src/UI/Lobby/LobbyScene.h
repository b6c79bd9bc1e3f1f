#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "Base/Task.h"
#include "Engine/Scene/Node.h"
#include "Net/Session/SessionTypes.h"
#include "UI/Lobby/LobbyTracks.h"
#include "View/Characters/CharacterFactory.h"

namespace zq {

class ZqWorldView;

/// The 3D stage behind the lobby's pages: the lobby map loaded into the world view, the characters of the three
/// slots and the creation preview standing on it, and the camera placed where the lobby's flight or a fixed view
/// says. The lobby owns it; the world view is asked for again every frame, since it may come late.
class LobbyScene {
public:
    /// Where the creation preview stands, in server coordinates.
    static constexpr glm::vec3 CreateSpot{1, -159.574f, 33};
    static constexpr std::string_view MapCode = "LOBBY";

    /// What a holder is dressed with.
    struct Look {
        uint8_t RaceSex = 0;
        CharacterFactory::Parts Parts{};
        int Face = -1;
        float Scale = 1;
        int Hair = -1;
    };

    LobbyScene() = default;
    LobbyScene(const LobbyScene&) = delete;
    LobbyScene& operator=(const LobbyScene&) = delete;
    ~LobbyScene();

    /// Starts the lobby map's load unless it is loaded, loading or the world view is missing.
    void EnsureScene(ZqWorldView* world, size_t trackCount, const std::string& idle);
    /// Takes the models and the camera back when the world is entered.
    void LeaveScene(ZqWorldView* world);
    /// Rebuilds the model of each slot whose character changed.
    void UpdateModels(ZqWorldView* world, const std::array<const CharacterSlot*, 3>& slots);
    /// Keeps the creation preview in step with the choices: a new key dresses it anew, an empty one removes it.
    void UpdatePreview(ZqWorldView* world, std::string key, const Look& look, float yawDeg);
    /// Puts the world view's camera where the override or the flight says; false when the lobby has no say.
    bool ApplyCamera(ZqWorldView* world, bool haveTracks, const std::optional<LobbyTracks::Pose>& pose);

    void SetCameraOverride(std::optional<glm::vec3> eye, glm::vec3 target, float fovDeg);
    bool HasOverride() const { return _camOverride.has_value(); }

    bool Ready() const { return _sceneReady; }
    bool Loading() const { return _sceneLoading; }
    NodeHandle CharacterRoot() const { return _chars; }
    NodeHandle SlotModel(int slot) const;
    NodeHandle PreviewHolder() const { return _preview; }
    int LobbyModels = 0;

    /// The eight part codes of a listed character: its equipment where given, else its own looks.
    static CharacterFactory::Parts PartsOf(const CharacterSlot& character);
    static int FaceOf(uint8_t raceSex, uint32_t shape) { return raceSex * 16 + int((shape >> 20) & 0xF); }
    static std::string SlotKey(const CharacterSlot& character);
    /// The look of the creation preview for the choices on the page.
    static Look PreviewLook(uint8_t raceSex, uint32_t baseShape, int race);
    static float LobbyYawToVantor(float yaw) { return yaw + 180; }

private:
    Task<> LoadScene(ZqWorldView& world, size_t trackCount, std::string idle, uint64_t load);
    Task<> Dress(ZqWorldView& world, NodeHandle holder, Look look);
    NodeHandle Holder(ZqWorldView& world, std::string name, glm::vec3 server, float yawDeg, const Look& look);

    bool _sceneLoading = false;
    bool _sceneReady = false;
    bool _fogWas = true;
    bool _driving = false;
    uint64_t _load = 0;  ///< Counts scene loads and leavings, so that a load that ends after its leaving does nothing.
    NodeHandle _chars;
    std::array<NodeHandle, 3> _models{};
    std::array<std::string, 3> _modelKeys{};
    NodeHandle _preview;
    std::string _previewKey;
    std::optional<glm::vec3> _camOverride;
    glm::vec3 _camOverrideTarget{0};
    float _camOverrideFov = 60;
    TaskScope _tasks;  // last, so that its tasks end before what they use
};

}  // namespace zq
