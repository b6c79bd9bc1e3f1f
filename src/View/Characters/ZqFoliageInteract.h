#pragma once

#include <array>
#include <utility>
#include <vector>

#include "Engine/Core/Math.h"
#include "View/Characters/ZqPhysicsFx.h"

namespace zq {

class ZqBodyFx;

/// Tells the grass and foliage shaders where the characters nearest the camera stand, so that plants bend around
/// them. Rewritten every frame by the physics runner; main thread only.
class ZqFoliageInteract {
public:
    static constexpr float Range = 60;
    static constexpr int Max = 16;

    static inline int Count = 0;

    static void Update(PhysicsLevel level, Vec3 cameraPosition, double clock);
    /// (x, y, z, radius) of interactor `i`.
    static Vec4 Get(int i) { return Vec4(_positions[size_t(i)], _radii[size_t(i)]); }
    static void Clear();

private:
    static inline std::array<Vec3, Max> _positions{};
    static inline std::array<float, Max> _radii{};
    static inline std::vector<std::pair<float, const ZqBodyFx*>> _candidates;
    static inline int _previous = -1;
};

}  // namespace zq
