#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "Base/Handle.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/Character/Step3Sink.h"

namespace zq {

class CharacterView;
class CombatModel;
class EffectHooks;
class LoginContext;
class ZqWorldView;
struct FxSequenceInfo;
struct SfDef;

/// The skill and force results of the server, played as effect sequences on the world view: attacks with the
/// damage numbers held until the blow lands, the casts of other characters, and the confirmed support casts of the
/// avatar. A feature of the login, wired to its character model.
class SfEffects {
public:
    /// A damage value from 1 to 0xFFFD makes the target flinch; the others only show their number.
    static bool IsHit(uint16_t damage) { return damage >= 1 && damage <= 0xFFFD; }
    /// The effect table of an attack result: forces have their own, skills take the result's code when it names one.
    static int SkillType(const SfAttackResult& result) {
        if (result.Force) return 1;
        return result.EffectCode == 2 || result.EffectCode == 3 ? result.EffectCode : 0;
    }

    /// Own attack results are matched to the cast sent this long before at most.
    static constexpr double OwnResultSeconds = 4.0;

    /// The avatar's cast that went out last: its sequence started at the send, and what the server's result gave
    /// each target, shown when both the result and the blow's moment have come.
    struct SentSf {
        const SfDef* Sf = nullptr;
        double Sent = 0;
        std::shared_ptr<FxSequenceInfo> Info;
        bool HasResult = false;
        bool Critical = false;
        /// By view handle: the view and what its entity took.
        std::map<uint64_t, std::pair<Handle<CharacterView>, DamageEntry>> Result;
        std::set<uint64_t> Due;
        std::set<uint64_t> Applied;
        std::map<uint64_t, int> Shown;
    };

    SfEffects(LoginContext& context, EffectHooks& effects);

    /// A cast request of the avatar went out: an attack starts its sequence now, a support cast waits for its answer.
    void FxCastSent(const SfDef* sf, const EntityRef& target);

    /// A skill or force attack of any attacker: the damage goes to the combat model, held, then the sequence plays.
    void OnSfAttacked(const SfAttackResult& result);
    /// A support cast of any performer; the avatar's own play on their confirmation instead.
    void OnSfOther(const SfOtherResult& result);
    /// The answer to the avatar's own support cast.
    void OnSfOneResult(uint8_t type, uint8_t code);
    /// Shows what the result gave a target, less the parts shown already; once per target.
    void ApplySfDamage(SentSf& sent, uint64_t view);
    /// One hit, `part` of `parts`, of a multi-hit sequence: a share of the damage, so that all add up to it.
    void ApplySfPart(SentSf& sent, uint64_t view, int part, int parts);
    /// Turns a caster other than the avatar towards its target, or only stops it without one.
    void FaceCaster(CharacterView* caster, CharacterView* target);
    static bool FaceSfCaster(WorldEntity* entity, const glm::vec3* point);

    int FxSfPlayed = 0;
    int FxSfStartedAtSend = 0;
    std::shared_ptr<SentSf> Sent;
    /// The support cast that the avatar sent last, waiting for its answer: effect table, index, level and target.
    struct Support {
        int Type = 0;
        int Index = 0;
        int Level = 1;
        CombatKind TargetKind = CombatKind::Player;
        uint32_t TargetSerial = 0;
        bool HasTarget = false;
    };
    std::optional<Support> SupportSent;

private:
    CharacterView* FxView(CombatKind kind, uint32_t serial) const;
    /// True when the result was the avatar's own, for the cast that it sent.
    bool OwnResult(const SfAttackResult& result);

    LoginContext& _context;
    EffectHooks& _effects;
    /// Lives as long as this feature; late callbacks of the world view check it before they touch the login.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace zq
