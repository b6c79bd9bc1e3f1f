#pragma once

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Field/ZqMachine.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcFeature;

/// The auto-mining machine of one login (`ZqMachine`), opened from its NPC's menu. A feature of the login.
class FieldMachine {
public:
    static constexpr int NpcCode = 33;

    FieldMachine(LoginContext& login, NpcFeature& npc);

    /// NPC code 33.
    void Menu();
    /// The window's close button.
    void Close();
    bool OnFieldPacket(ZqOp op, ByteView body);
    void Tick();

    ZqMachine Machine;
    bool Shown = false;

private:
    LoginContext& _login;
    NpcFeature& _npc;
    FieldShared::CharacterWatch _character;
    Subscription _menu;
};

}  // namespace zq
