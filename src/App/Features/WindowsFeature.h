#pragma once

#include <functional>
#include <memory>

#include "App/Features/PlayWindows.h"
#include "Base/Signal.h"
#include "Game/Presentation/ZqWindowLayout.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

class LoginContext;
class Step3Feature;
class ItemUser;
class LootFeature;
class InventoryWindow;

/// The play windows of one login: makes their root on the in-world screen once there is one, signs every window in
/// to the close registry, offers the window command and runs the windows' frame step. What the player arranged is
/// kept in the run's layout record, so a relog finds the windows where they were. A feature of the login.
class WindowsFeature : public PlayWindows {
public:
    /// The close registry's ids of the windows, by kind, and of the bags.
    static constexpr int32_t WindowIdBase = 1100;
    static constexpr int32_t BagIdBase = 1110;

    WindowsFeature(LoginContext& login, ZqWindowLayout& layout, Step3Feature& step3, ItemUser& use, LootFeature& loot);
    ~WindowsFeature() override;
    WindowsFeature(const WindowsFeature&) = delete;
    WindowsFeature& operator=(const WindowsFeature&) = delete;

    ZqWindows* EnsureWindows() override;
    ZqWindows* Windows() const override { return _windows.get(); }
    InventoryWindow* Inventory() const override { return _inventory.get(); }
    HeldItem HeldBagItem() const override;
    /// Opens or closes a window of a kind; false for an unknown kind or without an in-world screen.
    bool ToggleWindow(int kind);
    void TickWindows();
    /// This frame's facts for the hold: in the world, the HUD shown, loading, focus and a right press.
    DragFrame DragFacts() const;

private:
    void SignIn();
    void Fill(ZqWindows& windows);
    void MakeInventory(ZqWindows& windows);

    LoginContext& _login;
    ZqWindowLayout& _layout;
    Step3Feature& _step3;
    ItemUser& _use;
    LootFeature& _loot;
    std::unique_ptr<ZqWindows> _windows;
    std::unique_ptr<InventoryWindow> _inventory;  // after the windows, whose frames it fills
    Vec2 _screen{0};
    uint64_t _frames = 0;
};

}  // namespace zq
