#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Base/Bytes.h"

namespace zq {

enum class SiegePhase : int32_t { Off, Requested, Deploying, Deployed, ReleaseRequested, Releasing };

/// The siege kit mode of the own character: the transform and release with their timings, what the mode allows,
/// the siege attack request, the messages about other characters and the kit's clip names. The controller owns one.
class ZqSiegeState {
public:
    static constexpr double ServerDeploySeconds = 3.0;
    static constexpr double AnimSeconds = 2.6333334;
    static constexpr double PhaseSeconds = ServerDeploySeconds > AnimSeconds ? ServerDeploySeconds : AnimSeconds;
    static constexpr double RequestTimeout = 10.0;
    static constexpr float KitRange = 50.0f;
    static constexpr uint32_t KeyCompoundSiege = 266476;
    static constexpr uint32_t KeyDoomBlast = 266479;
    static constexpr int32_t TextSiegeSkillOnly = 1527;

    bool Active() const { return Phase != SiegePhase::Off; }
    bool TakeBlocked() const { return Active(); }
    bool CanMove() const { return Phase == SiegePhase::Off; }
    bool CanJump() const { return Phase == SiegePhase::Off; }
    bool KitShown() const { return Phase >= SiegePhase::Deploying; }
    bool SiegeAttackMode() const { return Phase >= SiegePhase::Deploying && Phase <= SiegePhase::ReleaseRequested; }
    bool SfHeld() const { return Phase == SiegePhase::Releasing; }
    static bool IsSiegeSkill(uint32_t key) { return key == KeyCompoundSiege || key == KeyDoomBlast; }
    static int32_t SfRule(bool siegeMode, uint32_t key) {
        return IsSiegeSkill(key) != siegeMode ? TextSiegeSkillOnly : 0;
    }
    /// -1 holds the cast back while the kit comes off.
    int32_t SfRuleNow(uint32_t key) const { return SfHeld() ? -1 : SfRule(SiegeAttackMode(), key); }
    bool CanSiegeAttack(double now) const { return Phase == SiegePhase::Deployed && now - Since >= 0; }

    void Request(int32_t kitSerial, double now);
    void RequestRelease(double now);
    void OnTransformResult(uint8_t code, int32_t kitIndex, double now);
    void OnReleaseResult(uint8_t code, double now);
    void Reset(double now);
    void ForceOff(double now);
    void Tick(double now);

    static Bytes BuildAttack(uint32_t count, uint8_t kind, uint16_t index, int16_t x, int16_t z, uint8_t part,
                             uint16_t bullet);
    static bool ParseOtherOn(ByteView body, uint32_t& serial, int32_t& kitIndex);
    static bool ParseOtherOff(ByteView body, uint32_t& serial);

    static std::string KitKind(std::string_view kitGlb);
    static std::string ClipOn(std::string_view prefix, std::string_view kind);
    static std::string ClipOff(std::string_view prefix, std::string_view kind);
    static std::string ClipStand(std::string_view prefix, std::string_view kind);
    static std::string ClipAttack(std::string_view prefix, std::string_view kind, int part);
    static std::string KitClip(std::string_view kitGlb, std::string_view action);

    SiegePhase Phase = SiegePhase::Off;
    int32_t KitSerial = -1;
    int32_t KitIndex = -1;
    double Since = 0;
    /// Jumps that the kit forbade, and siege attacks held back until the kit stood.
    int JumpsIgnored = 0;
    int AttacksHeld = 0;

private:
    void Off(double now);
};

}  // namespace zq
