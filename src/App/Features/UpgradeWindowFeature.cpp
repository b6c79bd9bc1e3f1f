/*
 * Drives the item upgrade window of a login from the frame tick. Each tick makes the window if it
 * can be made, then lets it update itself from the upgrade model. The window acts through a set of
 * callbacks that lead to the model, the bag and the HUD. In the other direction the bag offers
 * items through a hook, which has to be set again whenever the bag or the upgrade window is newly
 * made.
 */
#include "App/Features/UpgradeWindowFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/PlayWindows.h"
#include "Game/Exchange/Step4Model.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Upgrade/ZqUpgradeWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

UpgradeWindowFeature::UpgradeWindowFeature(LoginContext& login, PlayWindows& windows)
    : _login(login), _windows(windows) {
    // IsOpen answers false while there is no window, and Close relies on that, since it uses the
    // window unchecked.
    AppContext& app = _login.App;
    _login.Wiring += app.Frame.Add(TickRank::Windows4, "upgrade", [this] { TickUpgrade(); });
    _login.Wiring +=
        app.Close.Add(CloseRank::Upgrade, Closable{.Id = CloseId,
                                                   .Name = "upgrade",
                                                   .IsOpen = [this] { return _window && _window->UpgradeVisible(); },
                                                   .Close = [this] { _window->CloseUpgrade(); }});
    // A new set of windows brings a bag without the hook, so it is set again here.
    _login.Wiring += _windows.Made.Connect([this](ZqWindows&) { HookBag(); });
}

// The hook captures this object, and the bag can outlive it.
UpgradeWindowFeature::~UpgradeWindowFeature() {
    if (InventoryWindow* inventory = _windows.Inventory()) inventory->ToUpgrade = nullptr;
}

// Needs both the bag and the upgrade window, and either may come first. It therefore runs from
// both sides and does nothing until the second one exists.
void UpgradeWindowFeature::HookBag() {
    InventoryWindow* inventory = _windows.Inventory();
    if (!inventory || !_window) return;
    inventory->ToUpgrade = [this](const InvItem& item) {
        // The bag hands over its own slot's item; the model keeps the character's shared one.
        const HeldItem held = _login.Step3.Items.Find(item.Serial);
        // False when the serial is no longer among the character's items or the window does not
        // take the item.
        return _window && held && _window->PutFromBag(held);
    };
}

// Returns the existing window even for a retired login, but makes none for it. Null means that the
// HUD or its root is not there yet, and the next tick tries again.
ZqUpgradeWindow* UpgradeWindowFeature::EnsureWindow() {
    if (_window || _login.Retired) return _window.get();
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root()) return nullptr;
    Step4Upgrade& upgrade = _login.Step4.Upgrade;
    ZqUpgradeWindow::Requests requests{
        .Put = [&upgrade](const HeldItem& item) { return upgrade.PutUpgrade(item); },
        .Clear = [&upgrade](int slot) { upgrade.ClearSlot(slot); },
        .Upgrade =
            [this, &upgrade] {
                const bool sent = upgrade.Upgrade();
                if (sent)
                    _login.App.Log.Info("app", "{0} or {1} upgrade request", Op::upgrade_item_request_clzo,
                                        Op::downgrade_item_request_clzo);
                return sent;
            },
        .Close = [&upgrade] { upgrade.CloseUpgrade(); },
        .Held = [this] { return _windows.HeldBagItem(); },
        .DropHeld = [this] { _windows.DropHeld(); },
        .Holding = [this] { return _windows.Holding(); },
        .Opened =
            [this] {
                // Toggle would close a bag that is already open, hence the check before it.
                ZqWindows* windows = _windows.EnsureWindows();
                if (windows && !windows->IsOpen(ZqWindows::Kind::Inventory))
                    windows->Toggle(ZqWindows::Kind::Inventory);
            },
        .ShowTip =
            [this](std::string_view key, std::string_view text, const Element& near) {
                // The HUD is asked for at each call, not captured, as it may have gone since the
                // window was made.
                if (ZqHud* shown = _login.Hud()) shown->ShowTip(key, text, near);
            },
        .HideTip =
            [this](std::string_view key) {
                if (ZqHud* shown = _login.Hud()) shown->HideTip(key);
            },
    };
    _window = std::make_unique<ZqUpgradeWindow>(hud->Ui, *hud->Root(), upgrade, _login.Step3, std::move(requests));
    // This may make the bag and so run HookBag through the signal. The direct call after it covers
    // a bag that existed before, for which no signal comes.
    _windows.EnsureWindows();
    HookBag();
    return _window.get();
}

void UpgradeWindowFeature::TickUpgrade() {
    if (_login.Retired) return;
    // Made ahead of the first upgrade, so that it shows on the frame the upgrade opens.
    if (ZqUpgradeWindow* window = EnsureWindow()) window->UpdateUpgrade();
}

}  // namespace zq
