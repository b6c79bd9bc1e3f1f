#pragma once

#include <memory>

#include "App/Features/FieldShared.h"
#include "Base/Bytes.h"
#include "Base/Signal.h"
#include "Game/Field/ZqMachine.h"
#include "Protocol/ZqOp.h"

namespace zq {

class LoginContext;
class NpcFeature;
class ZqHud;
class ZqMachineWindow;

/// The auto-mining machine of one login (`ZqMachine`), opened from its NPC's menu. A feature of the login.
class FieldMachine {
public:
    static constexpr int NpcCode = 33;

    FieldMachine(LoginContext& login, NpcFeature& npc);
    ~FieldMachine();
    FieldMachine(const FieldMachine&) = delete;
    FieldMachine& operator=(const FieldMachine&) = delete;

    /// NPC code 33.
    void Menu();
    /// The window's close button.
    void Close();
    bool OnFieldPacket(ZqOp op, ByteView body);
    void Tick();

    /// Null until first opened.
    ZqMachineWindow* Window() const { return _window.get(); }

    ZqMachine Machine;
    bool Shown = false;

private:
    void TickWindow();

    LoginContext& _login;
    NpcFeature& _npc;
    FieldShared::CharacterWatch _character;
    std::unique_ptr<ZqMachineWindow> _window;
    const ZqHud* _hud = nullptr;
};

}  // namespace zq
