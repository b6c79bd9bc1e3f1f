#include <algorithm>

#include "Base/Format.h"
#include "Engine/Canvas/CanvasImage.h"
#include "Engine/Input/InputSystem.h"
#include "Net/Session/ZqSession.h"
#include "UI/Lobby/ZqLobby.h"

namespace zq {

bool ZqLobby::SceneReady() const {
    return !_host.WorldView() || _scene.Ready();
}

void ZqLobby::SetCameraOverride(std::optional<glm::vec3> eye, glm::vec3 target, float fovDeg) {
    _scene.SetCameraOverride(eye, target, fovDeg);
}

void ZqLobby::SceneStep(const ZqSession& session, SessionState state, float dt) {
    ZqWorldView* world = _host.WorldView();
    _scene.EnsureScene(world, _tracks.TrackCount(), _tracks.Idle());
    // The backdrop stands in for the scene until there is one to look at.
    if (auto* backdrop = _root->As<CanvasImage>()) {
        const Color tint = backdrop->Tint();
        const float alpha = world && _scene.Ready() ? 0.0f : 1.0f;
        if (tint.A != alpha) backdrop->SetTint({tint.R, tint.G, tint.B, alpha});
    }
    if (state == SessionState::CharSelect || state == SessionState::CharBusy) {
        std::array<const CharacterSlot*, 3> slots{};
        for (size_t i = 0; i < slots.size(); ++i) {
            const auto& character = session.Characters[i];
            slots[i] = character ? &*character : nullptr;
        }
        _scene.UpdateModels(world, slots);
    }
    TurnPreview(dt);
    FadeRaceArt(dt);
    UpdatePreview();
    // A fixed view holds the flight where it is, so that it goes on from there when the view is let go.
    const auto pose = _scene.HasOverride() ? std::nullopt : _tracks.Animate(dt);
    (void)_scene.ApplyCamera(world, _tracks.HasFile(), pose);
}

void ZqLobby::UpdatePreview() {
    // The character being made stands on the stage from the class page on, so that the class is chosen for someone.
    const bool shown = Current == Page::Attribute || Current == Page::Create;
    const std::string key = shown ? Format("{0}|{1}|{2}", int(RaceSex()), BaseShape(), ClassIndex) : std::string();
    _scene.UpdatePreview(_host.WorldView(), key, LobbyScene::PreviewLook(RaceSex(), BaseShape(), Race), _previewYaw);
}

void ZqLobby::PressTurn(int direction) {
    _rotate = direction;
    _turnLeft = TurnStepDeg;
}

void ZqLobby::TurnPreview(float dt) {
    if (_rotate == 0) return;
    // A held button turns on; a click turns the rest of one step.
    const InputSystem* input = _host.Keys();
    const bool held = !input || input->Mouse().Held[0];
    float turn = TurnSpeedDeg * dt;
    if (!held) {
        if (_turnLeft <= 0) {
            _rotate = 0;
            return;
        }
        turn = std::min(turn, _turnLeft);
    }
    _turnLeft -= turn;
    _previewYaw += _rotate == 1 ? turn : -turn;
}

}  // namespace zq
