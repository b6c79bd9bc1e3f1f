#pragma once

#include <array>
#include <vector>

#include "Engine/Render/Camera.h"
#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqMotion.h"
#include "View/Characters/ZqPhysicsFx.h"

namespace zq {

/// Steps every character body of the cosmetic physics once a frame, late, after animation, and times itself for the
/// frame statistics. At most one, on its own scene object, made on demand by the first body.
class ZqPhysicsRunner final : public Component {
public:
    static constexpr std::string_view NodeName = "ZQ cosmetic physics";
    static constexpr float LongestStep = 0.1f;

    /// Set while a world is only previewed, where nothing is simulated.
    static inline bool Preview = false;

    static Handle<ZqPhysicsRunner> Instance() { return _instance; }
    /// Makes the runner when there is none and the game is playing.
    static Handle<ZqPhysicsRunner> Ensure(Scene& scene);
    /// The physics clock: the sum of the clamped frame times.
    static double Clock() { return _clock; }
    static int Frame() { return _frame; }
    /// Forgets the clock and the previous level; for tests.
    static void ResetForTests();

    void Step(const Camera* camera, float dt);

    void OnDestroy() override;
    void LateUpdate() override;
    int Order() const override { return int(LateOrder::Springs); }

private:
    static inline Handle<ZqPhysicsRunner> _instance;
    static inline double _clock = 0;
    static inline int _frame = 0;
    static inline PhysicsLevel _previous = PhysicsLevel::High;

    Frustum _planes;
    std::vector<float> _distances;
};

}  // namespace zq
