#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Task.h"
#include "Game/Combat/ZqRanged.h"
#include "View/World/FxPort.h"
#include "View/World/ZqFxSequence.h"

namespace zq {

class CharacterView;
class ZqClipLibrary;
class ZqShots;
struct FxClip;
struct FxRef;
struct SfFx;

/// Skill and force casts as timed sequences: the caster's cast clip, cast effects, the invoke at the clip's release
/// (on the caster, on the target, in flight or once per hit), the damage effects and sounds, and the damage step
/// that lets the caller release damage numbers. Owned by `ZqWorldView`; main thread only.
class ZqSfSequences {
public:
    using Damage = std::function<void(CharacterView*)>;
    static constexpr size_t MaxSequences = 50;

    std::deque<std::shared_ptr<FxSequenceInfo>> FxSequences;
    int FxCasts = 0;
    int FxHits = 0;
    int SfClipsStarted = 0;
    int SfClipsMissing = 0;
    /// The own avatar's view, named so in reports.
    std::function<Handle<CharacterView>()> Avatar;

    ZqSfSequences(NodeHandle root, ZqClipLibrary& clips, ZqShots& shots, std::function<float()> realNow);

    /// Null only without a caster.
    std::shared_ptr<FxSequenceInfo> PlaySf(CharacterView* caster, std::vector<CharacterView*> targets, int table,
                                           int index, int level, bool attack, Damage onDamage);
    static std::optional<std::string> Race(const CharacterView* view);
    static std::string Weapon(const CharacterView* view);
    static const FxClip* ChooseClip(const SfFx& fx, const std::optional<std::string>& race, const std::string& weapon,
                                    int tier, int level, const CharacterView* view);
    static std::vector<const FxRef*> Pick(const SfFx& fx, std::string_view phase, int tier, int level,
                                          const std::string& weapon);
    static void PlaySounds(const SfFx& fx, std::string_view phase, int tier, int level, const CharacterView* at);
    FxRunPtr Spawn(const FxRef* effect, CharacterView* at, CharacterView* target, bool essential);
    void Fly(CharacterView* from, CharacterView* to, const FxRef* carried, std::function<void()> arrived, float speed);
    void PlayNamedClip(CharacterView& view, std::string clip, bool attackRule, bool hitStop, float blendSpeed,
                       Handle<ZqFxSequence> events);
    void PlayClip(CharacterView& view, std::string key);
    void SfClipMissing(const CharacterView* view, const std::string& clip, const std::string& why);

private:
    struct Cast;

    Task<> NamedClip(Handle<CharacterView> view, std::string clip, bool attackRule, bool hitStop, float blendSpeed,
                     Handle<ZqFxSequence> events);
    Task<> GenericClip(Handle<CharacterView> view, std::string key);
    void PlainInvoke(const std::shared_ptr<Cast>& cast);
    void InvokeForce(const std::shared_ptr<Cast>& cast, ForceInvoke mode);
    void InvokeSkill(const std::shared_ptr<Cast>& cast, ForceInvoke mode, std::function<void(CharacterView*)> damage);
    /// Plays the carried effect of an invoke at the target and answers how long after now its hit lands.
    float CarriedAtTarget(const FxRef* carried, CharacterView* caster, CharacterView* target);
    /// Plays the carried effect of an invoke that lands at once: at the target for `AtTargetInstant`, else at the
    /// caster.
    void CarriedInPlace(const FxRef* carried, ForceInvoke mode, CharacterView* caster, CharacterView* target);
    void DamageStep(const std::shared_ptr<Cast>& cast, CharacterView* target);
    void DamageAll(const std::shared_ptr<Cast>& cast);
    float CarriedSpeed(const FxRef* carried) const;
    void Note(const std::string& line) const;

    NodeHandle _root;
    ZqClipLibrary& _clips;
    ZqShots& _shots;
    std::function<float()> _realNow;
    int _sfClipLogs = 0;
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace zq
