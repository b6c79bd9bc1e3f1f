#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Engine/Scene/Node.h"
#include "Game/World/WorldEntity.h"
#include "Net/Feeds/Common/AttackResult.h"

namespace zq {

class CharacterRig;
class CharacterView;
class CombatModel;
class EntityViews;
class LocalPlayer;
class WorldModel;

/// Whether a rate-limited warning is written: the first 20 reports, then every 50th.
constexpr bool FirstThenEvery50(int calls, int count) {
    return calls <= 20 || count % 50 == 0;
}

/// The general attacks of every character as the world shows them: the attacker turns and swings at a height that
/// fits its target, the hits land on the clip's hit events (or at once when the swing is cut short), releasing the
/// target's damage numbers and making it flinch. The own avatar swings as soon as it asks to attack, and the
/// server's result joins that swing. Owned by the world view; main thread only.
class ZqBlows {
public:
    struct PendingSwing {
        float Started = 0;
        bool Joined = false;
        int Events = 0;
        std::function<void(int)> Hits;
    };

    int BlowsStarted = 0;
    int BlowsJoined = 0;
    int BlowsMissing = 0;
    int BlowDiag = 0;
    int HitsShown = 0;
    int BlocksShown = 0;
    static inline int CutsAvatar = 0;
    static inline int CutsOthers = 0;
    static inline int CutsLost = 0;
    /// What moved the avatar last, for the cut log; the controller binds it.
    static inline Hook<std::string()> AvatarMoveSource{"ZqBlows.AvatarMoveSource"};
    static inline std::string LastCutBy;
    /// Shows a block on a view; the held-item marks draw it. The world view binds both.
    Hook<void(CharacterView&)> Block{"ZqBlows.Block"};
    /// Shows a character that takes part in a fight, even before its model came.
    Hook<void(CharacterView&)> Reveal{"ZqBlows.Reveal"};
    using HitStep = std::function<void(int)>;
    /// The sound of a swing and of a hit; the effects runtime binds them while a world plays.
    static inline Hook<void(CharacterView& attacker, int part)> SwingSound{"ZqBlows.SwingSound"};
    static inline Hook<void(CharacterView* attacker, CharacterView& target, bool critical)> HitSound{
        "ZqBlows.HitSound"};
    /// Where the delayed hit effects run; the world root.
    NodeHandle Root;
    /// While true, hits show no plain hit effect (a rocket's own effect stands for it), or nothing at all (a unit
    /// shot brings its own effect and sound).
    std::function<bool()> NoGeneralHitMagic, UnitHitNow;
    int FxHits = 0;
    /// The event step of an attack that is shown otherwise than as a blow (a shot), wrapping its hit step; none
    /// for a blow.
    std::function<std::optional<HitStep>(CharacterView* attacker, CharacterView* target, const AttackResult& result,
                                         HitStep hit)>
        EventStepOf;

    /// `avatar` gives the own avatar's view; `realNow` the real time since start-up.
    ZqBlows(EntityViews& views, std::function<Handle<CharacterView>()> avatar, std::function<float()> realNow);
    ~ZqBlows();

    void Bind(WorldModel* world, CombatModel* combat, LocalPlayer* local);
    void SetLocal(LocalPlayer* local) { _local = local; }

    void OnAttacked(CombatKind kind, uint32_t serial, const AttackResult& result);
    void OnAvatarAttackSent(const EntityRef& target, uint8_t part);
    /// The avatar's battle unit sent an attack: a swing at the middle.
    void UnitAttackSent(const EntityRef& target) { OnAvatarAttackSent(target, 1); }
    static void OnAttackCut(CharacterRig& rig, int eventsPassed, int events, float clipTime);
    static int AttackHeight(Vec3 attacker, float attackerHeight, Vec3 target, float targetHeight, bool targetIsPlayer,
                            int part);
    const std::shared_ptr<PendingSwing>& AvatarSwing() const { return _avatarSwing; }
    void BlowMissing(CharacterView* attacker, const std::string& where);
    void PlaySwing(CharacterView* attacker, int part);
    /// A hit effect and sound: at once for a delay of 0 or more, else at the attack clip's hit time.
    void PlayAttackHit(CharacterView* attacker, CharacterView* target, bool critical, int part, float delay);
    void PlayHitNow(CharacterView* attacker, CharacterView* target, bool critical);

private:
    CharacterView* ViewOf(CombatKind kind, uint32_t serial) const;
    EntityRef EntityOf(CombatKind kind, uint32_t serial) const;
    void Release(const AttackResult& result) const;
    void LogSwing(const CharacterView& avatar, const CharacterView* targetView, const WorldEntity& target) const;

    static inline ZqBlows* _current = nullptr;
    static inline int _cutLogs = 0;
    static inline int _cutByLogs = 0;

    EntityViews& _views;
    std::function<Handle<CharacterView>()> _avatar;
    std::function<float()> _realNow;
    WorldModel* _world = nullptr;
    CombatModel* _combat = nullptr;
    LocalPlayer* _local = nullptr;
    std::shared_ptr<PendingSwing> _avatarSwing;
    Handle<CharacterView> _lastSwing;
    float _lastSwingAt = -1;
    int _blowLogs = 0;
    /// Renewed on every bind: hit callbacks that rigs still hold from an older session then do nothing.
    std::shared_ptr<int> _session = std::make_shared<int>(0);
    Subscriptions _bound;
    Subscription _cut;
};

}  // namespace zq
