#pragma once

#include <cstdint>
#include <string>

#include "Game/Tables/SfDef.h"
#include "Net/Feeds/Character/Step3Sink.h"

namespace zq {

class Step3Model;

/// The answers to the own skill and force casts, and the results of everyone's. Owned by `Step3Model`.
class Step3Casting {
public:
    explicit Step3Casting(Step3Model& model) : _m(model) {}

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

    Step3Model& _m;
};

}  // namespace zq
