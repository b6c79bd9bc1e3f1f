#pragma once

#include <optional>
#include <vector>

#include "Engine/Core/Color.h"
#include "Engine/Core/Geometry.h"

namespace zq {

/// Each particle draws its own value from between the two.
template <class T>
struct Between {
    T Min;
    T Max;

    Between(T both) : Min(both), Max(both) {}
    Between(T min, T max) : Min(min), Max(max) {}
};

/// A factor that changes over a particle's life, along straight lines: `{{{0, 1}, {0.8f, 1}, {1, 0}}}`.
struct LifeCurve {
    struct Key {
        /// 0 at birth, 1 at death.
        float Age;
        float Value;
    };

    /// By ascending age. Without keys the factor is 1.
    std::vector<Key> Keys;

    float At(float age) const;
};

/// A floor that particles bounce off.
struct ParticleBounce {
    Plane Floor;
    /// The share of the speed into the floor that comes back out.
    float Bounce = 1;
    /// The share of all speed that each bounce takes.
    float Dampen = 0;
    /// The share of its starting lifetime that each bounce costs a particle.
    float LifetimeLoss = 0;
    /// A particle touches when its centre is this many of its radii from the floor.
    float RadiusScale = 1;
};

enum class BillboardMode : uint8_t {
    FacingCamera,
    /// Drawn out along the direction of flight.
    Stretched,
    /// Lying on the ground, facing up.
    Flat,
};

/// How a particle system emits, moves and draws. Particles live in world space; the system's scale enlarges its box
/// and the particles' sizes and speeds. Times are in seconds and angles in degrees. Any field may change at any time.
struct ParticleSettings {
    size_t MaxParticles = 1000;
    /// Particles a second; 0 for a system that is only emitted into.
    float EmissionRate = 0;
    /// How long it emits unless it loops, and how long it has run when it starts prewarmed.
    float Duration = 5;
    bool Looping = true;
    bool Prewarm = false;
    /// Where particles are born, in the system's own space.
    Bounds EmitterBox;

    Between<float> StartLifetime = 5.0f;
    /// Along the system's own z.
    Between<float> StartSpeed = 0.0f;
    Between<float> StartSize = 1.0f;
    Between<float> StartRotation = 0.0f;
    Between<Color> StartColor = Color::White;

    /// 1 is the Earth's.
    float GravityModifier = 0;
    /// A steady velocity on top of the particle's own, drawn for each axis of the world.
    Between<Vec3> VelocityOverLife = Vec3(0);
    /// Degrees a second.
    Between<float> RotationOverLife = 0.0f;
    /// The speed with which a smooth field of eddies pushes, and the eddies per unit of distance.
    float NoiseStrength = 0;
    float NoiseFrequency = 0.5f;
    LifeCurve AlphaOverLife;
    LifeCurve SizeOverLife;
    std::optional<ParticleBounce> Collision;

    BillboardMode Billboard = BillboardMode::FacingCamera;
    /// A stretched particle is `LengthScale` times its size long, plus `VelocityScale` times its speed.
    float LengthScale = 2;
    float VelocityScale = 0;
    /// No particle is drawn larger than this share of the picture's height.
    float MaxScreenSize = 0.5f;
};

}  // namespace zq
