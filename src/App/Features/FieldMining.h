#pragma once

#include <memory>

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Game/Field/ZqMining.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class ZqHud;
class ZqMiningWindow;

/// Mining by hand for one login: the mode and its cycles (`ZqMining`) with the avatar's swing between a cycle's
/// start and its end, stopped when the avatar steps or leaves combat mode. A feature of the login.
class FieldMining {
public:
    static constexpr const char* SwingKey = "COMBAT_ATTACK_MININGTOOL";

    explicit FieldMining(LoginContext& login);
    ~FieldMining();
    FieldMining(const FieldMining&) = delete;
    FieldMining& operator=(const FieldMining&) = delete;

    /// The mining window's mode button.
    void ToggleMode();
    bool OnFieldPacket(ZqOp op, ByteView body);
    void Tick();
    /// Whether the mining window stands: combat mode, a mining tool and a living avatar.
    bool Possible() const;

    /// Null until mining first becomes possible.
    ZqMiningWindow* Window() const { return _window.get(); }

    ZqMining Mining;
    int Swings = 0;

private:
    void PlayLoop();
    void StopLoop();
    void TickWindow(bool possible);

    LoginContext& _login;
    FieldShared::CharacterWatch _character;
    std::string _clip;
    float _nextSwing = 0;
    bool _missingLogged = false;
    std::unique_ptr<ZqMiningWindow> _window;
    const ZqHud* _hud = nullptr;
};

}  // namespace zq
