#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqMotion.h"

namespace zq {

/// Plants a character's feet on uneven ground after animation: raises a foot that would sink into a step, lowers one
/// over a dip a little, drops the pelvis when a foot must go down, and bends each leg with a two-bone solver. On the
/// model root of every biped ("Bip01") model; the character view suspends it while dead or sitting. Scene units.
class ZqFootIK final : public Component {
public:
    static constexpr float ProbeUp = 0.6f;
    static constexpr float ProbeDown = 0.6f;
    static constexpr float MaxFootShift = 0.15f;
    static constexpr float MaxPelvisDrop = 0.08f;
    static constexpr float Rate = 18;
    static constexpr float MaxExtraKnee = 20;

    NodeHandle Pelvis, LThigh, LCalf, LFoot, RThigh, RCalf, RFoot;
    NodeHandle Root;
    bool Suspended = false;
    /// The visual ground's height under a world point near a ground line; the map's by default.
    static std::function<std::optional<float>(Vec3 point, float groundLine)> Ground;
    /// Whether the improved look and the visual ground are on, without which feet follow the animation alone.
    static std::function<bool()> Enabled;

    float LeftOffset() const { return _lOff; }
    float RightOffset() const { return _rOff; }

    static Handle<ZqFootIK> Attach(NodeHandle model, NodeHandle root);
    static NodeHandle FindDeep(const NodeHandle& node, std::string_view name);
    static float Knee(Vec3 a, Vec3 b, Vec3 c);
    static void Solve(Node& a, Node& b, Node& c, Vec3 target, Vec3 forward);

    void Apply(bool settle, float dt);
    void LateUpdate() override { Apply(false, GetScene().Time.Delta); }
    int Order() const override { return int(LateOrder::FootPlacement); }

private:
    void Leg(Node& a, Node& b, Node& c, Vec3 animFoot, float off, Vec3 forward);

    float _lOff = 0, _rOff = 0, _pelvis = 0;
    bool _init = false;
};

}  // namespace zq
