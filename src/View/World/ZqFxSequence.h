#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Engine/Scene/Scene.h"

namespace zq {

class CharacterView;

/// One skill or force cast as the world view plays it; shared with the caller, which may add targets and deliver
/// late damage through `DamageOn`.
struct FxSequenceInfo {
    std::string What;
    std::optional<std::string> Clip;
    int Table = 0, Index = 0, Level = 0;
    float Started = 0;
    float InvokeAt = 0;
    /// -1 while a projectile flies.
    float DamageAt = 0;
    int CastMagics = 0, InvokeMagics = 0, DamageMagics = 0;
    bool Projectile = false;
    bool DamageFired = false;
    float DamageFiredAt = 0;
    int Delivery = -1;
    float FlightSpeed = 0;
    float Speed = 1;
    std::function<void(CharacterView*)> DamageOn;
    /// Every hit but the last of a multi-hit skill: (target, hit, hits).
    std::function<void(CharacterView*, int, int)> PartOn;
    int HitEvents = 0;
    std::vector<float> EventAt;
    std::vector<Handle<CharacterView>> Targets;
    std::set<uint64_t> Hit;
};

/// Runs a cast's actions at their times or at the clip events of the caster, on its own node under the world root,
/// which it removes when nothing is left or after 15 s. Actions may schedule more actions while it runs them.
class ZqFxSequence final : public Component {
public:
    using Action = std::function<void()>;
    static constexpr float MaxSeconds = 15;

    float T = 0;
    std::string What;
    int EventsFired = 0;
    bool ClipPlays = false;
    /// What the sequence keeps alive while it runs.
    std::shared_ptr<void> Keep;

    void At(float t, Action action);
    /// At clip event `event`, or at `t` when the clip reports no events.
    void AtEvent(int event, float t, Action action);
    /// The caster's clip reached an event.
    void OnClipEvent(int event);
    void Update() override { Step(GetScene().Time.Delta); }
    void Step(float dt);

private:
    struct Timed {
        float Time;
        Action Do;
    };
    struct Keyed {
        int Event;
        float Time;
        Action Do;
    };

    static void Run(const Action& action, const std::string& what);

    std::vector<Timed> _todo;
    std::vector<Keyed> _onEvent;
};

}  // namespace zq
