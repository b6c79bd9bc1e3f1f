#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Game/Character/ItemBag.h"
#include "Game/Character/ZqSkillRules.h"
#include "Game/Tables/SfDef.h"
#include "Net/Feeds/Character/Step3Sink.h"

namespace zq {

class Step3Model;

/// The answers to the own skill and force casts, and the results of everyone's. Owned by `Step3Model`.
class Step3Casting {
public:
    static constexpr int64_t PendingHoldMs = 3000;
    static constexpr int TextSfStateRefused = 139;

    explicit Step3Casting(Step3Model& model) : _m(model) {}

    /// 0 when the cast may be sent, else the game text that refuses it.
    int CheckUse(const SfDef* sf, int hp, int fp, int sp, bool dead, CastTarget target, bool targetDead) const;
    int CheckCast(const SfDef* sf, int hp, int fp, int sp, bool hasTarget, bool targetIsSelf, bool targetIsEnemy,
                  bool targetOwnRace) const;
    bool SfStateRefused(const SfDef* sf) const;
    int CheckWeapon(const SfDef* sf) const;
    HeldItem EquippedOf(ServerItemTable table) const;
    uint16_t BulletSerial() const;
    int AmmoCheck() const;
    int BulletIndex() const;
    /// Sends a cast; `counter` is the running attack counter, raised for attacking casts.
    bool Cast(const SfDef* sf, CombatKind kind, uint16_t index, uint32_t serial, float x, float y, float z,
              int32_t& counter);

    /// Builds the frame of a unit throw, when battle units are on.
    std::function<std::optional<Bytes>(CombatKind, uint16_t, uint32_t, uint8_t)> UnitThrow;

    void OnSfOne(uint8_t type, uint8_t err);
    void OnSfAttack(const SfAttackResult& r);
    void OnSfOther(const SfOtherResult& r);
    /// A refused normal attack also ends a pending cast.
    void OnAttackError();
    /// Records a cast that was sent.
    void Sent(const SfDef* sf);
    static std::string SfErrorText(uint8_t type, uint8_t err);

    const SfDef* Pending = nullptr;
    int64_t PendingSince = 0;
    int Casts = 0, CastResults = 0, CastErrors = 0, SfAttackResults = 0;
    uint8_t LastSfError = 0;

private:
    void Finished(uint8_t err);

    HeldItem Bullet() const;

    Step3Model& _m;
    uint8_t _attackSerial = 0;
};

}  // namespace zq
