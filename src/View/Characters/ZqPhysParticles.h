#pragma once

#include <array>
#include <cstdint>

#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqPhysicsFx.h"

namespace zq {

/// The shared particle pools of the cosmetic physics: sparks and debris of heavy hits, water splashes, and leaves
/// that came to rest. Made on first use under one root object of the physics runner's scene; main thread only.
/// Every random number comes from one seeded sequence, so the same hits give the same particles.
class ZqPhysParticles {
public:
    enum Pool : int { Sparks, Debris, Drops, Ring, Mist, Settled, PoolCount };
    static constexpr std::string_view RootName = "ZQ physics particles";
    static constexpr uint32_t FirstSeed = 12345;

    /// Whether the pools exist; makes them on the first call that can.
    static bool Ready();
    static void HitBurst(Vec3 at, Vec3 toward, float groundY, bool big);
    static void Splash(float x, float surfaceY, float z, bool big, PhysicsLevel level);
    static void Settle(Vec3 position, Color colour, float size, float rotation);

    /// Live particles of all the pools.
    static int Alive();
    static int Alive(Pool pool);
    static void Simulate(float dt);
    static void Clear();
    static Handle<ParticleSystem> System(Pool pool) { return _pools[size_t(pool)]; }
    static NodeHandle DebrisGround() { return _ground; }

    /// The next number of the sequence, in [0, 1).
    static float R();
    static float R(float a, float b) { return a + (b - a) * R(); }
    static Vec3 Hemi(Vec3 direction, float spread);
    static void ResetSeed() { _seed = FirstSeed; }

private:
    static inline NodeHandle _root, _ground;
    static inline std::array<Handle<ParticleSystem>, PoolCount> _pools;
    static inline uint32_t _seed = FirstSeed;
};

}  // namespace zq
