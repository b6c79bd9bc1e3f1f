#pragma once

#include <memory>

#include "Base/Signal.h"

namespace zq {

class LoginContext;
class NpcFeature;
class PlayWindows;
class ZqShopWindow;
class ZqWindows;

/// The shop window of one login: made with the play windows, filled with a store's goods when the server opens the
/// shop, sending its cart's purchase through the NPC talk and its sales through the character model, and the
/// inventory's side of it (goods dropped on bag slots, buy lines taken back, Shift sales). A feature of the login.
class ShopWindowFeature {
public:
    ShopWindowFeature(LoginContext& login, PlayWindows& windows, NpcFeature& npc);
    ~ShopWindowFeature();
    ShopWindowFeature(const ShopWindowFeature&) = delete;
    ShopWindowFeature& operator=(const ShopWindowFeature&) = delete;

    ZqShopWindow* Window() const { return _window.get(); }

private:
    void Make(ZqWindows& windows);
    void Unhook();

    LoginContext& _login;
    PlayWindows& _windows;
    NpcFeature& _npc;
    std::unique_ptr<ZqShopWindow> _window;
    /// The shop hears its window hidden for as long as it exists.
    Subscription _hidden;
};

}  // namespace zq
