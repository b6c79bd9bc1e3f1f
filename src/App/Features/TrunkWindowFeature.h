#pragma once

#include <memory>

#include "Base/Signal.h"
#include "Game/Character/ItemBag.h"
#include "Game/World/WorldEntity.h"

namespace zq {

class ItemUseFeature;
class LoginContext;
class NpcFeature;
class PlayWindows;
class ZqTrunkWindow;

/// The account storage window of one login: opens it by the storage command (at a keeper, or from afar), carries its
/// requests to the trade model, signs it in to the close registry, and closes it once the player walks 30 units away
/// from the keeper. An item that links to the storage opens it from afar. A feature of the login; the window is made on
/// first use.
class TrunkWindowFeature {
public:
    static constexpr float CloseDistance = 30;
    static constexpr int32_t CloseId = 1140;

    TrunkWindowFeature(LoginContext& login, PlayWindows& windows, ItemUseFeature& itemUse, NpcFeature& npc);
    ~TrunkWindowFeature();
    TrunkWindowFeature(const TrunkWindowFeature&) = delete;
    TrunkWindowFeature& operator=(const TrunkWindowFeature&) = delete;

    /// Opens the window at the keeper of that serial, or from afar for -1; false without an in-world screen.
    bool Open(int keeper);
    ZqTrunkWindow* Window() const { return _window.get(); }
    void TickTrunk();

private:
    ZqTrunkWindow* EnsureWindow();
    bool Logged(bool sent, std::string_view what) const;
    /// A stored item onto the cursor, to be dropped on a bag slot or another storage slot.
    void PickUp(const HeldItem& item);

    LoginContext& _login;
    PlayWindows& _windows;
    std::unique_ptr<ZqTrunkWindow> _window;
    EntityRef _keeper;
    glm::vec3 _anchor{0};
};

}  // namespace zq
