#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Game/Tables/SfDef.h"

namespace zq {

class Step3Model;

/// One effect on the own character.
struct Buff {
    uint16_t Code = 0xFFFF;
    uint8_t Level = 0;
    float Start = 0;     ///< Real clock, seconds, when the remaining time was last set.
    float Duration = 0;  ///< Remaining seconds at `Start`; 0 for a lasting effect.
    const SfDef* Sf = nullptr;
    int64_t AddedMs = 0;
    int64_t BlinkPhaseMs = -1;
    std::string ShownText;
    uint8_t ShownAlpha = 255;

    int64_t RecordDurationMs() const;
};

namespace ZqContAura {

/// The aura of the own character's newest effect of a continuous-effect list, 0 for none.
uint32_t AvatarAuraId(std::span<const Buff> effects, int list);

}  // namespace ZqContAura

/// The effects on the own character, the states they put it in and the bonuses they give. Owned by `Step3Model`.
class Step3Effects {
public:
    static constexpr int StateNoSkill = 0, StateNoForce = 1, StateNoHelpSkill = 2, StateNoHelpForce = 3;
    static constexpr int StateNoDebuffForce = 4, StateNoMove = 6, StateNoRun = 7, StateNoHpPotion = 15;
    static constexpr int StateNoFpPotion = 16, StateNoSpPotion = 17, StateBlind = 18, StateStone = 20;
    static constexpr int StateFeignDeath = 21;
    static constexpr int PlusGenDelay = 9, PlusRangedDelay = 10, PlusLauncherDelay = 11, PlusSkillDelay = 12;
    static constexpr int PlusForceDelay = 13, PlusMoveSpeed = 20, PlusSight = 26;
    static constexpr int TextRaceBuff = 3238;

    explicit Step3Effects(Step3Model& model) : _m(model) {}

    void OnEffectAdd(uint8_t level, uint16_t code, uint16_t seconds, bool restored);
    void OnEffectRemove(uint16_t code, uint32_t serial);
    void OnEffectTimes(const std::vector<uint16_t>& codes, const std::vector<int16_t>& seconds);
    void OnRaceBuff(uint8_t level, uint16_t code, uint32_t serial);
    void OnRaceBuffRelease();

    bool HasState(int state) const;
    bool NoRun() const { return HasState(StateNoRun); }
    bool NoMove() const { return HasState(StateNoMove); }
    bool NoAction() const { return HasState(StateStone) || HasState(StateFeignDeath); }
    bool FeignDeath() const { return HasState(StateFeignDeath); }
    float EffectPlus(int index) const;
    float GeneralDelayPlus() const;
    float SfDelayMs(const SfDef* sf) const;
    /// The run-speed bonus of the effects and the worn items, in speed steps.
    float RunSpeedBonus() const;
    float MoveSpeedBonus() const;
    float ForceRangeItemBonus() const;
    /// The range bonus of an effect index; forces also reach farther with some worn items.
    float RangePlus(int index) const;

    std::vector<Buff> Buffs;
    uint16_t RaceBuffCode = 0xFFFF;

private:
    float ItemBonus(int code) const;
    float Now() const;

    Step3Model& _m;
};

}  // namespace zq
