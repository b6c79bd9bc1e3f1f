#pragma once

#include <optional>
#include <span>
#include <vector>

#include "Base/Random.h"
#include "Engine/Particles/ParticleSettings.h"

namespace zq {

/// One live particle. It dies in the step after `RemainingLifetime` reaches 0.
struct Particle {
    Vec3 Position{0};
    Vec3 Velocity{0};
    /// Its share of `VelocityOverLife`, which neither gravity nor bounces change.
    Vec3 Drift{0};
    float StartLifetime = 0;
    float RemainingLifetime = 0;
    float StartSize = 0;
    float Rotation = 0;
    float Spin = 0;
    Color StartColor;

    Vec3 TotalVelocity() const { return Velocity + Drift; }
    /// 0 at birth, 1 at death.
    float Age() const { return 1 - RemainingLifetime / StartLifetime; }
};

/// One particle emitted by hand, in world space. What is left out is drawn from the settings.
struct EmitParams {
    Vec3 Position{0};
    Vec3 Velocity{0};
    std::optional<float> Size;
    std::optional<float> Lifetime;
    std::optional<zq::Color> Color;
    std::optional<float> Rotation;
};

/// The particles of one system and their motion, without scene or drawing.
class ParticleSimulation {
public:
    ParticleSettings Settings;

    explicit ParticleSimulation(uint64_t seed) : _random(seed) {}

    /// Starts emitting from the beginning. Prewarming happens in the next step, so the system may still be placed.
    void Play();
    /// Stops emitting; the live particles fly on.
    void Stop() { _emitting = false; }
    void Clear() { _particles.clear(); }
    bool IsEmitting() const { return _emitting; }

    /// Adds a particle, unless the system is full.
    void Emit(const EmitParams& params);

    /// Lets time pass with the emitter at a place. A long time is taken in several steps.
    void Advance(float seconds, const Mat4& toWorld);

    /// The live particles, to read or to change. Valid until the next emission or step.
    std::span<Particle> Particles() { return _particles; }
    std::span<const Particle> Particles() const { return _particles; }
    size_t ParticleCount() const { return _particles.size(); }

    /// Before the system's scale.
    float CurrentSize(const Particle& particle) const;
    Color CurrentColor(const Particle& particle) const;

private:
    void Step(float seconds, const Mat4& toWorld);
    void EmitDue(float seconds, const Mat4& toWorld, float scale);
    Particle Born(const EmitParams& params);
    void Move(Particle& particle, float seconds, float scale) const;
    void BounceOff(const ParticleBounce& collision, Particle& particle, float scale) const;
    float Draw(Between<float> range) { return _random.Range(range.Min, range.Max); }
    Vec3 Draw(Between<Vec3> range);

    std::vector<Particle> _particles;
    Random _random;
    bool _emitting = false;
    bool _prewarmDue = false;
    double _playTime = 0;
    /// The fraction of a particle that earlier steps left over.
    float _owed = 0;
};

}  // namespace zq
