/*
 * Turns the ships' sound hook into positioned, non-looping voices whose loudness falls with the
 * distance from the camera. Install routes MapShips::ShipSound to Play, which works out the
 * volume, fetches the clip and borrows a voice from FreeVoice. A sound that fails one of these
 * steps is dropped, not queued.
 */
#include "App/Play/ShipSoundPlayer.h"

#include <algorithm>

#include "App/Core/LoginContext.h"
#include "Engine/Audio/AudioSource.h"
#include "Engine/Core/Engine.h"
#include "Engine/Scene/Scene.h"
#include "Game/Navigation/ZqCoords.h"
#include "View/Map/Environment/MapShips.h"
#include "View/Sound/ZqSound.h"
#include "View/World/ZqWorldView.h"

namespace zq {

ShipSoundPlayer::ShipSoundPlayer(const ScopeHost& scopes) : _scopes(scopes) {}

ShipSoundPlayer::~ShipSoundPlayer() {
    // The hook is process-wide and must not reach a controller that is gone.
    if (_installed) MapShips::ShipSound = nullptr;
}

void ShipSoundPlayer::Install() {
    if (_installed) return;
    _installed = true;
    MapShips::ShipSound = [this](const std::string& file, Vec3 position, float distance) {
        Play(file, position, distance);
    };
}

float ShipSoundPlayer::Volume(float sceneDistance, float distance) {
    // A reach of zero or less is silent and never gets to the division. Otherwise the scene
    // distance is first brought to server units, the unit of `distance`: 50 server units away with
    // a reach of 200 gives 1 - 50 / 200 = 0.75.
    if (distance <= 0) return 0;
    const float server = sceneDistance / ZqCoords::Scale;
    return std::clamp(1 - server / distance, 0.0f, 1.0f);
}

void ShipSoundPlayer::Play(const std::string& file, Vec3 position, float distance) {
    if (!ZqSound::Instance || !ZqSound::SfxOn || !Engine::Exists()) return;
    const ZqWorldView* world = _scopes.World();
    const Handle<Camera> camera = world ? world->MainCamera() : Handle<Camera>();
    // The fall-off is measured from the camera; without one there is nobody to hear the ship.
    if (!camera) return;
    const Vec3 listener = camera->GetNode().Position();
    const float volume = Volume(glm::distance(position, listener), distance);
    if (volume <= 0) return;
    const ZqSound::ClipPtr clip = ZqSound::FileClip(file);
    // A voice is asked for only once there is a clip, so a file without one creates no node.
    const Handle<AudioSource> voice = clip ? FreeVoice() : Handle<AudioSource>();
    if (!voice) return;
    voice->GetNode().SetPosition(position);
    voice->Clip = clip;
    voice->Loop = false;
    voice->Volume = std::clamp(ZqSound::SfxVolume * volume, 0.0f, 1.0f);
    voice->Play();
    ++ShipSceneSounds;
}

Handle<AudioSource> ShipSoundPlayer::FreeVoice() {
    // Dead handles go first: the loop below dereferences each one, and they would count against
    // the limit.
    std::erase_if(_voices, [](const Handle<AudioSource>& voice) { return !voice; });
    for (const Handle<AudioSource>& voice : _voices) {
        if (!voice->IsPlaying()) return voice;
    }
    // With four voices busy, a fifth sound is dropped.
    if (_voices.size() >= Voices) return {};
    const NodeHandle node = Engine::Current().GetScene().Create("ZQ Ship Sound");
    _voices.push_back(node->Add<AudioSource>());
    return _voices.back();
}

}  // namespace zq
