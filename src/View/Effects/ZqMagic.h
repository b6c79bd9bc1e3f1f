#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Engine/Render/Lighting.h"
#include "Engine/Scene/Component.h"
#include "View/Characters/ZqMotion.h"
#include "View/Effects/FxAnchor.h"
#include "View/Effects/ZqFxRecords.h"

namespace zq {

/// Runs one magic script on its "FX" object under the world root: keeps it at its anchor, fires each track when the
/// script's clock reaches it, and owns what the tracks spawn. Ends itself when all of that is gone, or at its limits.
class ZqMagic final : public Component {
public:
    static constexpr float TimeLimit = 30;
    static constexpr float StopLinger = 10;
    static constexpr float EndDelay = 0.05f;

    std::shared_ptr<const MagicScript> Script;
    float T = 0;
    bool HitFired = false;
    /// Repeats its children until stopped, and does not time out.
    bool Loop = false;
    /// Keeps following the start anchor even when the script does not ask to.
    bool Follow = false;
    float TrackScale = 1;

    bool Looping() const { return Loop && !_stopped; }
    bool Stopped() const { return _stopped; }
    size_t ChildCount() const { return _children.size(); }

    void Init(std::shared_ptr<const MagicScript> script, const FxAnchor& at, const FxAnchor& target,
              std::function<void()> onHit);
    /// No further track fires; a looping magic also removes its mesh entities at once.
    void Stop();
    void Tick(float dt);
    void Place();
    /// Moves the start anchor's point, for an effect that follows something other than a view.
    void MoveTo(Vec3 local) {
        _at.Local = local;
        Place();
    }
    void Update() override;

private:
    void Fire(const MagicTrack& track);
    void Light(const MagicTrack& track, NodeHandle host);
    void Spawn(const MagicTrack& track);

    FxAnchor _at, _target;
    std::function<void()> _onHit;
    size_t _next = 0;
    std::vector<NodeHandle> _children;
    float _endAt = -1;
    bool _stopped = false;
    float _stopT = 0;
};

/// Fades a point light of an effect out over its life, then switches it off and goes.
class ZqFxLightFade final : public Component {
public:
    float Life = 0.5f;

    void OnAttach() override;
    void Tick(float dt);
    void Update() override;

private:
    float _t = 0;
    Handle<Light> _light;
    float _start = 0;
};

/// Shakes the camera it sits on, after the camera has been placed, fading as it runs out.
class ZqFxShake final : public Component {
public:
    void Begin(float seconds, float density);
    bool Running() const { return _left > 0; }
    void Tick(float dt);
    void LateUpdate() override;
    /// After the camera rigs, which place the camera in their late update.
    int Order() const override { return int(LateOrder::Shake); }

private:
    float _left = 0;
    float _total = 0;
    float _density = 0;
};

}  // namespace zq
