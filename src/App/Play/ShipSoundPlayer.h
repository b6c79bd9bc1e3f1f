#pragma once

#include <string>
#include <vector>

#include "Base/Handle.h"
#include "Engine/Core/Math.h"

namespace zq {

class AudioSource;
class ScopeHost;

/// Plays the sounds of the transport ships: a sound file at a point in the world, heard up to a distance in server
/// units and fading linearly towards it from the camera. A few voices are kept and reused. The controller owns it;
/// the ships reach it through their sound hook, which it takes back when it goes.
class ShipSoundPlayer {
public:
    static constexpr size_t Voices = 4;

    explicit ShipSoundPlayer(const ScopeHost& scopes);
    ShipSoundPlayer(const ShipSoundPlayer&) = delete;
    ShipSoundPlayer& operator=(const ShipSoundPlayer&) = delete;
    ~ShipSoundPlayer();

    /// Gives the ships their sound hook, once.
    void Install();
    void Play(const std::string& file, Vec3 position, float distance);
    /// The share of full volume at `sceneDistance` from the listener, for a sound heard up to `distance`.
    static float Volume(float sceneDistance, float distance);

    /// Ship sounds played.
    int ShipSceneSounds = 0;

private:
    Handle<AudioSource> FreeVoice();

    const ScopeHost& _scopes;
    bool _installed = false;
    std::vector<Handle<AudioSource>> _voices;
};

}  // namespace zq
