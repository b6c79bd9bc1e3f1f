/*
 * Moves, emits, bounces and retires the particles of one system. `Advance` cuts the time into
 * equal steps; each step moves the living, adds the births that are due and then erases the dead.
 * Births by rate and by hand both go through `Born`, which draws from the one seeded generator, so
 * the order of draws decides what a seed produces.
 */
#include "Engine/Particles/ParticleSimulation.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Base/Numbers.h"

namespace zq {
namespace {

constexpr float Gravity = 9.81f;
constexpr float LongestStep = 0.1f;
// Up to 60 seconds are cut into steps of at most 0.1; beyond that the steps grow, so 120 seconds
// take 600 steps of 0.2.
constexpr int MostSteps = 600;

/// A smooth wave from -1 to 1 with a period of 1, made of two parabolas: thousands of snowflakes ask for it.
Vec3 Wave(Vec3 phase) {
    const Vec3 centred = glm::fract(phase) * 2.0f - 1.0f;
    // Phases 0 and 0.5 give 0, 0.25 gives -1 and 0.75 gives 1.
    return 4.0f * centred * (1.0f - glm::abs(centred));
}

/// Each axis of the push depends only on the other two, so the field stirs particles without bunching them.
Vec3 Eddies(Vec3 point, float time) {
    // The x of both vectors comes from y and z, and so on around, which keeps each axis out of its
    // own push.
    const Vec3 first(point.y, point.z, point.x);
    const Vec3 second(point.z, point.x, point.y);
    return (Wave(first + time * Vec3(0.11f, 0.07f, 0.13f)) + Wave(second * 0.63f + Vec3(0.3f, 0.55f, 0.8f))) * 0.5f;
}

}  // namespace

// Particles still alive from an earlier run are kept.
void ParticleSimulation::Play() {
    _emitting = true;
    _prewarmDue = true;
    _playTime = 0;
    _owed = 0;
}

void ParticleSimulation::Emit(const EmitParams& params) {
    if (_particles.size() >= Settings.MaxParticles) return;
    _particles.reserve(Settings.MaxParticles);
    // A lifetime of 0 or less adds nothing; `Age` divides by it.
    if (const Particle particle = Born(params); particle.StartLifetime > 0) _particles.push_back(particle);
}

void ParticleSimulation::Advance(float seconds, const Mat4& toWorld) {
    // The flag is cleared before the nested call, which would otherwise recurse without end. It is
    // used up even when prewarming is off, so switching that on later waits for the next `Play`.
    if (std::exchange(_prewarmDue, false) && Settings.Prewarm && Settings.Looping) Advance(Settings.Duration, toWorld);
    if (!std::isfinite(seconds)) return;
    // 0.25 seconds make 3 steps. Zero or negative time makes none, so the division in the loop
    // never sees 0.
    const int steps = std::min(CeilToInt(seconds / LongestStep), MostSteps);
    for (int step = 0; step < steps; ++step) {
        Step(seconds / static_cast<float>(steps), toWorld);
    }
}

float ParticleSimulation::CurrentSize(const Particle& particle) const {
    return particle.StartSize * Settings.SizeOverLife.At(particle.Age());
}

Color ParticleSimulation::CurrentColor(const Particle& particle) const {
    return particle.StartColor.WithAlpha(particle.StartColor.A * Settings.AlphaOverLife.At(particle.Age()));
}

void ParticleSimulation::Step(float seconds, const Mat4& toWorld) {
    // The length of the matrix's x column stands for the scale of all axes.
    const float scale = glm::length(Vec3(toWorld[0]));
    for (Particle& particle : _particles) {
        Move(particle, seconds, scale);
    }
    // Comes after the move, because newborns get their own partial move in `EmitDue`.
    if (_emitting) EmitDue(seconds, toWorld, scale);
    // Runs last, so a newborn whose lifetime is already over goes in the same step.
    std::erase_if(_particles, [](const Particle& particle) { return !(particle.RemainingLifetime > 0); });

    _playTime += seconds;
    if (!Settings.Looping && _playTime >= Settings.Duration) _emitting = false;
}

void ParticleSimulation::EmitDue(float seconds, const Mat4& toWorld, float scale) {
    _owed += std::max(Settings.EmissionRate, 0.0f) * seconds;
    // The inner minimum keeps the unsigned subtraction from wrapping when `MaxParticles` was
    // lowered below the live count.
    const size_t room = Settings.MaxParticles - std::min(_particles.size(), Settings.MaxParticles);
    const size_t due = std::min(Saturate<size_t>(_owed), room);
    // A rate of 25 over 0.1 seconds owes 2.5: two are born and 0.5 is carried over. Whole births
    // that found no room are dropped, not saved up for a burst.
    _owed = glm::fract(_owed);

    for (size_t number = 0; number < due; ++number) {
        const Vec3 place = Draw({Settings.EmitterBox.Min(), Settings.EmitterBox.Max()});
        Particle particle = Born({.Position = MultiplyPoint(toWorld, place),
                                  .Velocity = MultiplyVector(toWorld, Axis::Forward * Draw(Settings.StartSpeed))});
        // Births are spread over the step, or a slow frame would make snow fall in sheets.
        Move(particle, seconds * _random.NextFloat(), scale);
        _particles.reserve(Settings.MaxParticles);
        _particles.push_back(particle);
    }
}

Particle ParticleSimulation::Born(const EmitParams& params) {
    // `value_or` evaluates its argument even when a value was given, so every birth uses up the
    // same draws. Moving a field in the list below changes their order.
    const float lifetime = params.Lifetime.value_or(Draw(Settings.StartLifetime));
    return {.Position = params.Position,
            .Velocity = params.Velocity,
            .Drift = Draw(Settings.VelocityOverLife),
            .StartLifetime = lifetime,
            .RemainingLifetime = lifetime,
            .StartSize = params.Size.value_or(Draw(Settings.StartSize)),
            .Rotation = params.Rotation.value_or(Draw(Settings.StartRotation)),
            .Spin = Draw(Settings.RotationOverLife),
            .StartColor = params.Color.value_or(
                Color::Lerp(Settings.StartColor.Min, Settings.StartColor.Max, _random.NextFloat()))};
}

void ParticleSimulation::Move(Particle& particle, float seconds, float scale) const {
    // Drift and noise shift the position only; added to `Velocity` they would build up step by
    // step.
    Vec3 carried = particle.Drift;
    if (Settings.NoiseStrength != 0) {
        carried +=
            Eddies(particle.Position * Settings.NoiseFrequency, static_cast<float>(_playTime)) * Settings.NoiseStrength;
    }
    const Vec3 pull = Axis::Down * (Gravity * Settings.GravityModifier * scale * seconds);
    // Half the pull is the average gain over the step, exact for constant gravity.
    particle.Position += (particle.Velocity + pull * 0.5f + carried * scale) * seconds;
    particle.Velocity += pull;
    particle.Rotation += particle.Spin * seconds;
    particle.RemainingLifetime -= seconds;
    // Last, so that the floor is tested against the new position and age.
    if (Settings.Collision) BounceOff(*Settings.Collision, particle, scale);
}

void ParticleSimulation::BounceOff(const ParticleBounce& collision, Particle& particle, float scale) const {
    const float radius = CurrentSize(particle) * scale * 0.5f * collision.RadiusScale;
    const float depth = radius - collision.Floor.SignedDistance(particle.Position);
    const float speedIn = -glm::dot(particle.Velocity, collision.Floor.Normal);
    // A particle already leaving the floor is left alone, or the reflection would turn it back in.
    if (depth <= 0 || speedIn <= 0) return;

    particle.Position += collision.Floor.Normal * depth;
    // Coming in at 4 with a `Bounce` of 0.5 adds 6 along the normal, so it leaves at 2.
    particle.Velocity += collision.Floor.Normal * (speedIn * (1 + collision.Bounce));
    particle.Velocity *= 1 - collision.Dampen;
    // Counted from the starting lifetime: at 0.25, a particle born with 4 seconds loses 1 at each
    // bounce.
    particle.RemainingLifetime -= particle.StartLifetime * collision.LifetimeLoss;
}

Vec3 ParticleSimulation::Draw(Between<Vec3> range) {
    // A separate share for each axis, so the results fill the whole box and not just its diagonal.
    const Vec3 shares{_random.NextFloat(), _random.NextFloat(), _random.NextFloat()};
    return glm::mix(range.Min, range.Max, shares);
}

}  // namespace zq
