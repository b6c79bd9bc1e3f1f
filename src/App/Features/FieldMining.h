#pragma once

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Game/Field/ZqMining.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;

/// Mining by hand for one login: the mode and its cycles (`ZqMining`) with the avatar's swing between a cycle's
/// start and its end, stopped when the avatar steps or leaves combat mode. A feature of the login.
class FieldMining {
public:
    static constexpr const char* SwingKey = "COMBAT_ATTACK_MININGTOOL";

    explicit FieldMining(LoginContext& login);

    /// The mining window's mode button.
    void ToggleMode();
    bool OnFieldPacket(ZqOp op, ByteView body);
    void Tick();
    /// Whether the mining window stands: combat mode, a mining tool and a living avatar.
    bool Possible() const;

    ZqMining Mining;
    int Swings = 0;

private:
    void PlayLoop();
    void StopLoop();

    LoginContext& _login;
    FieldShared::CharacterWatch _character;
    std::string _clip;
    float _nextSwing = 0;
    bool _missingLogged = false;
};

}  // namespace zq
