#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Engine/Particles/ParticleSystem.h"
#include "Engine/Render/Camera.h"
#include "View/Characters/ZqPhysicsFx.h"

namespace zq {

/// Lets the falling leaves of the map's seasonal particles come to rest on the ground instead of vanishing in the
/// air: a leaf about to land lives until it does, and one that landed becomes a resting leaf. Stepped by the physics
/// runner at High; main thread only.
class ZqLeafSettle {
public:
    static constexpr float Cell = 1;
    static constexpr float NoGround = -1000000;
    static constexpr int RaysPerFrame = 40;
    static constexpr size_t MaxCells = 8000;

    static inline int Settled = 0;

    static void Step(PhysicsLevel level, const Camera* camera, double clock);
    static Handle<ParticleSystem> System() { return _system; }
    static size_t CachedCells() { return _heights.size(); }
    static void Reset();

private:
    static std::optional<float> GroundOf(float x, float z, float top, int& rays);

    static inline Handle<ParticleSystem> _system;
    static inline double _nextSearch = 0;
    static inline std::unordered_map<uint64_t, float> _heights;
    static inline NodeHandle _root;
};

}  // namespace zq
