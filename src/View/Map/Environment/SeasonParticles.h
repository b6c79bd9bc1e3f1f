#pragma once

#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Scene/Node.h"
#include "View/Map/Environment/ZqEnvironment.h"

namespace zq {

class Camera;

/// What falls from the sky in the season: snow in winter, blossoms in spring, leaves in autumn, from a box that
/// follows the camera. Owned by the map's environment; the system lives under the map's root. Main thread.
class SeasonParticles {
public:
    /// Keeps the system of the season at the camera with the season's rate; a rate of 0 removes it.
    void Update(const Camera* cam, EnvMode mode, Season season, NodeHandle root);
    /// Makes the system of a season, replacing any other.
    void BuildParticles(Season season, NodeHandle root);
    /// The live particles; 0 without a system.
    size_t SeasonParticleCount() const;
    /// Lets `seconds` pass at once, from an empty system when `restart`.
    void Simulate(float seconds, bool restart);
    void Unload();

    /// Particles a second for a season in a look, with the snowfall option.
    static float Rate(EnvMode mode, Season season, int snowfall);
    Handle<ParticleSystem> System() const { return _fx; }
    Season BuiltFor() const { return _fxSeason; }

private:
    void Kill();

    NodeHandle _fxNode;
    Handle<ParticleSystem> _fx;
    Season _fxSeason = Season::Summer;
};

}  // namespace zq
