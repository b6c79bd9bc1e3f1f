#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Base/Hook.h"
#include "Game/Macros/MacroCast.h"
#include "Game/Tables/SfDef.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class ItemUser;
class LoginContext;
class SfEffects;

/// The one road of every skill, force and class skill that the player uses: hot-bar presses, clicks while aiming,
/// macro steps and the drivers. It refuses what cannot go now and says why, waits for the attack motion, chooses the
/// target, asks for aim, walks into reach, and hands the cast to the character model. A feature of the login.
class CastEntry {
public:
    static constexpr double CastWhenFreeSeconds = 3.0;
    static constexpr int MaxReapproaches = 4;
    static constexpr int AimRefusal = -1;
    static constexpr int ActionRefusal = -2;
    static constexpr int MotionRefusal = -3;
    static constexpr int CombatModeRefusal = 1124;
    static constexpr int TextFlying = 2703;

    CastEntry(LoginContext& context, SfEffects& effects, ItemUser& items);

    /// `press` is a key or slot press, whose target is the combat target; otherwise `clicked` and `clickedSelf` name
    /// it. True when the cast went out, is parked behind the attack motion, or waits for its approach walk.
    bool CastSf(const SfDef* sf, bool press, const EntityRef& clicked, bool clickedSelf);
    bool CastSf(const SfDef* sf) { return CastSf(sf, true, nullptr, false); }
    bool CastOnSelf(const SfDef* sf) { return CastSf(sf, false, nullptr, true); }
    static bool SameSf(const SfDef* a, const SfDef* b) { return a && b && a->Type == b->Type && a->Index == b->Index; }

    void StartAim(const SfDef* sf);
    /// True when an aim was ended.
    bool EndAim();
    /// A click on an entity while aiming; true whenever it was taken, even on the dead.
    bool AimClick(const EntityRef& entity);
    bool AimClickSelf();
    MacroCast CastMacroStep(const SfDef* sf);
    /// Nothing of a cast waits: no park, approach, aim, unanswered cast or attack motion.
    bool MacroActionIdle() const;
    void CancelPendingCast();
    /// A press on the ground forgets both the parked cast and the one after the approach.
    void ForgetPending();
    /// Hot-bar slot 0 to 49, by the kind of its link.
    void UseLinkSlot(int slot);
    bool SendCast(const SfDef* sf, const EntityRef& target);
    bool SelfSitting() const;
    bool AvatarCannotAct() const;
    bool CastWaiting() const { return _parked.has_value() || _castAfterApproach != nullptr; }

    /// The parked cast and the cast after the approach, each frame after the character model's tick.
    void TickCasts();
    /// Ends aiming once the character is dead or without a combat model.
    void TickAim();

    /// Outcome of the latest `CastSf`: 0 sent, a text id, or one of the refusals above.
    int LastCastRefusal = 0;
    const SfDef* AimingSf = nullptr;
    int CastsSent = 0, Approaches = 0, Reapproaches = 0, ParkedCasts = 0;

    /// The siege kit's rule for a skill key: 0 allows, a text id or -1 refuses. Set by the vehicle rules.
    Hook<int32_t(uint32_t key)> SiegeRule{"CastEntry.SiegeRule"};
    /// Whether a monster is the dummy of the player's own running training; set by the training topic.
    Hook<bool(const WorldEntity&)> TrainingDummy{"CastEntry.TrainingDummy"};
    /// A hot-bar link to a macro item (kind 6) and to a skill scenario (kind 7).
    Hook<void(int)> UseMacroItem{"CastEntry.UseMacroItem"};
    Hook<void(int)> UseScenario{"CastEntry.UseScenario"};

private:
    struct Parked {
        const SfDef* Sf = nullptr;
        double At = 0;
        bool Press = false;
        bool Self = false;
        EntityRef Clicked;
    };

    bool Refuse(int text);
    bool IsOwnTrainingDummy(const WorldEntity& entity) const;
    bool IsSelf(const WorldEntity& entity) const;
    float ReachTo(const SfDef* sf, const WorldEntity& target) const;
    void TickApproach();

    LoginContext& _context;
    SfEffects& _effects;
    ItemUser& _items;
    std::optional<Parked> _parked;
    const SfDef* _castAfterApproach = nullptr;
    EntityRef _castTarget;
    int _castApproaches = 0;
};

}  // namespace zq
