#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Base/Signal.h"
#include "Engine/Animation/Animation.h"
#include "Engine/Scene/Scene.h"
#include "View/Characters/ZqMotion.h"
#include "View/Characters/ZqMotionClock.h"

namespace zq {

class CharacterView;

/// Plays the clips of one character model by motion: loops, one-shots with hit events, hit stops, attack speeds and
/// its own cross-fade, all driven from a `ZqMotionClock`. The model factory adds it to the model root and fills the
/// clip names; the model's `CharacterView` and the combat visuals drive it.
class CharacterRig final : public Component {
public:
    using EventHandler = std::function<void(int)>;
    using DirClips = std::array<std::string, 4>;

    static constexpr float AttackSpeed = 1.3f;
    static constexpr float AttackSpeedAfterHits = 1.7f;
    static constexpr std::string_view TwinSuffix = "~twin";
    static constexpr std::string_view SiegeRefusal = "siege motion";

    Handle<Animation> Anim;
    std::string Stand, Walk, Run, CombatStand, Damage, Die, Corpse, CombatWalk, CombatRun, Sit, SitDown, StandUp, Fly;
    DirClips DirWalk, DirRun, DirCombatWalk, DirCombatRun, DirFly;
    std::vector<std::string> Jump;
    std::vector<std::string> Attacks;
    std::vector<std::optional<std::vector<std::string>>> AttackVariants;
    std::string Race;
    std::string Weapon = "NONE";
    std::vector<std::string> PartFiles;
    bool PlayerRules = false;
    bool RandomAttack = false;

    // Battle-unit data that other parts read.
    std::string UnitSkel, UnitRiding, UnitReady, UnitGetOff;
    int UnitArmsNo = -1;
    int UnitShoulderNo = -1;
    bool UnitShoulder = false;
    std::vector<uint8_t> UnitParts;
    std::vector<NodeHandle> UnitArmsFire;

    uint8_t MoveDir = 0;
    bool Flying = false;
    float LoopRate = 1;
    bool InCorpse = false;
    int MotionSerial = 0;
    int EventSerial = 0;
    bool NormalAttack = false;
    std::optional<std::string> LastRefusal;

    /// The event frames of the effect data's clip table, else those of the battle units' clips.
    static std::optional<std::vector<int>> DefaultEventFrames(std::string_view clip);
    /// Event frames (30 a clip second) of a clip by name.
    static inline std::function<std::optional<std::vector<int>>(std::string_view)> EventFrames = DefaultEventFrames;
    /// Frames a second for hit stops; 0 measures.
    static inline float FpsOverride = 0;
    /// (rig, events passed, events, clip time) of an attack motion cut short by a move.
    static Signal<CharacterRig&, int, int, float>& AttackCut();
    /// True only while the events of a cut attack are being delivered.
    static bool FlushingCut() { return _flushingCut; }

    bool Dead() const { return _dead; }
    const ZqMotionClock& Clock() const { return _clock; }
    ZqMotionClock& Clock() { return _clock; }
    std::optional<std::string> CurrentClip() const;
    /// The state of the current clip, which may be its twin; null before any.
    const AnimationState* CurrentState() const { return _cur; }
    bool InOneShot() const { return _oneShot && !_clock.Done; }
    bool InAttackMotion() const { return InOneShot() && _attackMotion; }
    bool LoopMotion() const { return !_oneShot; }
    int CurrentMotion() const { return _current; }
    bool SiegeOwnsMotion();

    void Play(ZqMotion motion, float fade);
    bool PlayOnce(ZqMotion motion, int variant);
    bool PlayAttack(int height, EventHandler onEvent, bool hitStop);
    bool PlayOnceClip(const std::string& clip, EventHandler onEvent = {}, bool attackRule = false, bool hitStop = false,
                      float blendSpeed = 0);
    bool PlayJump();
    void PlayDeath(bool instant);
    void Revive();
    void Invalidate();
    void EndOneShot();
    void Sample(ZqMotion motion, float time, int variant);
    void TickRig(float dt);
    float SecondsUntilClipTime(float clipTime) const;
    static float WallSeconds(float clipTime, bool blend, float speed, float blendSpeed);
    static std::optional<std::vector<int32_t>> Events(std::string_view clip);

    std::string ClipOf(ZqMotion motion) const;
    std::string FlyClip(ZqMotion motion) const;
    std::string DirClip(ZqMotion motion) const;
    std::string AttackClip(int part);
    bool Available(const std::string& clip) const;

    void Update() override { TickRig(GetScene().Time.Delta); }
    void OnDestroy() override;

private:
    void Begin(AnimationState* state, bool loop, bool blend, float speed, std::optional<std::vector<int32_t>> events,
               EventHandler onEvent, bool attackRule, bool hitStop);
    bool Blends(ZqMotion motion) const;
    AnimationState* Twin(AnimationState* state);
    void Apply();
    void Advance(float dt);
    void OnEvent(int index);
    void FlushCutEvents();
    void YieldToSiege();
    bool Refuse(std::string why);
    int Draw(size_t count);

    static inline bool _flushingCut = false;

    ZqMotionClock _clock;
    AnimationState* _cur = nullptr;
    std::vector<AnimationState*> _from;
    std::vector<float> _fromW;
    EventHandler _onEvent;
    int _current = -1;
    uint8_t _playedDir = 0;
    bool _playedFly = false;
    bool _driving = false;
    bool _oneShot = false;
    bool _attackMotion = false;
    bool _hitStop = false;
    bool _dead = false;
    bool _dying = false;
    bool _dieThenCorpse = false;
    bool _destroyed = false;
    uint32_t _random = 0x9E3779B9u;
    Handle<CharacterView> _view;
};

}  // namespace zq
