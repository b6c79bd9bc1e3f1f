#pragma once

#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqMotion.h"

namespace zq {

/// Twists a model's upper spine for a fraction of a second on every hit, on top of the animated pose. One per model
/// object, added by the first hit.
class ZqHitFlinch final : public Component {
public:
    static constexpr float Duration = 0.27f;
    static inline int StartedTotal = 0;

    float Remaining = 0;
    int Started = 0;

    static Handle<ZqHitFlinch> On(NodeHandle model);
    /// The twist in degrees with `remaining` seconds to go.
    static float Angle(float remaining);

    void Begin();
    void Step(float dt);
    void LateUpdate() override { Step(GetScene().Time.Delta); }
    int Order() const override { return int(LateOrder::Flinch); }

private:
    NodeHandle _spine;
    bool _searched = false;
};

}  // namespace zq
