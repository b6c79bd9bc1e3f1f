#pragma once

#include <vector>

#include "Engine/Render/Renderer.h"
#include "Engine/Scene/Scene.h"

namespace zq {

/// Shows a freshly dropped ground item flying from whoever dropped it in a short spinning arc, bouncing twice and
/// settling, while its contact shadow grows and darkens. Lives on the item's root object, is stepped by the physics
/// runner, and removes itself when done, leaving the item exactly in the pose it was given.
class ZqDropTumble final : public Component {
public:
    static constexpr float Duration = 0.75f;
    static constexpr float LowDuration = 0.55f;
    static constexpr float MaxWait = 2;
    static constexpr std::string_view ShadowName = "contact shadow";
    static constexpr size_t MaxPoints = 256;

    /// One flight, in the root's local space: `Start` x and z are where it begins beside the rest place and y its
    /// height; the item turns `Spin` degrees about `Axis`.
    struct Params {
        Vec3 Start{0};
        Vec3 Axis{0};
        float Spin = 0;
        float Duration = ZqDropTumble::Duration;
    };

    static inline std::vector<ZqDropTumble*> All;

    static Params Launch(Vec3 dropperLocal, float launchHeight, int boxIndex, float duration);
    static void Sample(const Params& params, float t, Vec3& offset, Quat& rotation);

    void OnEnable() override;
    void OnDisable() override;
    void Step(float dt);

    bool Running() const { return _elapsed >= 0; }
    float Elapsed() const { return std::max(_elapsed, 0.0f); }
    bool Done() const { return _done; }
    const Params& Current() const { return _params; }
    int VisualCount() const { return int(_visuals.size()); }
    NodeHandle Visual(int i) const { return _visuals[size_t(i)].Node; }
    Vec3 RestPosition(int i) const { return _visuals[size_t(i)].RestPosition; }
    Quat RestRotation(int i) const { return _visuals[size_t(i)].RestRotation; }

private:
    struct Piece {
        NodeHandle Node;
        Vec3 RestPosition{0}, WrittenPosition{0};
        Quat RestRotation = NoRotation, WrittenRotation = NoRotation;
        bool Untouched() const;
    };

    bool Begin();
    void Apply(float t);
    void Finish();
    void End();

    float _wait = 0;
    float _elapsed = -1;
    Params _params;
    std::vector<Piece> _visuals;
    NodeHandle _shadow;
    Vec3 _shadowScale{1};
    Handle<SpriteRenderer> _shadowSprite;
    Color _shadowColour;
    Vec3 _pivot{0};
    std::vector<Vec3> _points;
    float _restBottom = 0;
    bool _decided = false, _done = false;
};

}  // namespace zq
