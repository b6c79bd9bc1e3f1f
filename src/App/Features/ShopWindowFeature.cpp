/*
 * Owns the shop window and ties it to the play windows, the inventory and the store model. Make
 * builds the window and gives the others callbacks into it; Unhook takes those callbacks back
 * before the window is destroyed. A store opened by the server reaches the window through the
 * ShopOpened signal, and a purchase leaves through the NPC feature.
 */
#include "App/Features/ShopWindowFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/NpcFeature.h"
#include "App/Features/PlayWindows.h"
#include "Engine/Canvas/CanvasSystem.h"
#include "Engine/Input/InputSystem.h"
#include "Game/Character/Step3Model.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Windows/Inventory/InventoryWindow.h"
#include "UI/Windows/Shop/ZqShopWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

namespace {

constexpr size_t ShopKind = static_cast<size_t>(ZqWindows::Kind::Shop);

}  // namespace

ShopWindowFeature::ShopWindowFeature(LoginContext& login, PlayWindows& windows, NpcFeature& npc)
    : _login(login), _windows(windows), _npc(npc) {
    _login.Wiring += _windows.Made.Connect([this](ZqWindows& made) { Make(made); });
    _login.Wiring += _login.Step3.Store.ShopOpened.Connect([this] {
        // A store can open before the play windows exist. They are asked for first, which can run
        // Make through the Made signal, and the window is tested again in case there still is
        // none.
        if (!_window) _windows.EnsureWindows();
        if (_window) _window->OpenShop(_login.Step3.Store.ShopStore);
    });
}

ShopWindowFeature::~ShopWindowFeature() {
    Unhook();
}

// Each callback cleared here holds a raw pointer to the shop window, so the reset has to come
// last. The play windows and the inventory are looked up afresh, as either may be absent.
void ShopWindowFeature::Unhook() {
    if (ZqWindows* windows = _windows.Windows()) {
        windows->Refresh[ShopKind] = nullptr;
    }
    _hidden.Disconnect();
    if (InventoryWindow* inventory = _windows.Inventory()) {
        inventory->ShopDrop = nullptr;
        inventory->TakeBackBuy = nullptr;
        inventory->ShiftSell = nullptr;
        inventory->ShopSelling = nullptr;
    }
    _window.reset();
}

void ShopWindowFeature::Make(ZqWindows& windows) {
    ZqShopWindow::Requests ask{
        .Buy =
            [this](uint16_t store, const std::vector<std::pair<const ItemDef*, uint8_t>>& pairs,
                   std::span<const ZqStep3Feed::BuyLine> lines) {
                // The result goes back to the window, and a purchase that was not sent leaves no
                // log line.
                const bool sent = _npc.Buy(store, pairs, lines);
                if (sent)
                    _login.App.Log.Info("app", "{0} buy {1} lines at store {2}", Op::buy_store_request_clzo,
                                        lines.size(), store);
                return sent;
            },
        .Shift =
            [] {
                const InputSystem* input = CanvasSystem::Exists() ? CanvasSystem::Current().Input() : nullptr;
                return input && input->Shift();
            },
    };
    _window = std::make_unique<ZqShopWindow>(windows, _login.Step3, std::move(ask));
    ZqShopWindow* shop = _window.get();
    windows.Refresh[ShopKind] = [shop] { shop->RefreshShop(); };
    // The signal reports the hiding of other kinds of window too, so the kind is tested. Assigning
    // to the member replaces the connection of an earlier window.
    _hidden = windows.Hidden.Connect([shop](ZqWindows::Kind kind) {
        if (kind == ZqWindows::Kind::Shop) shop->Hidden();
    });
    if (InventoryWindow* inventory = _windows.Inventory()) {
        inventory->ShopDrop = [shop](int slot) { return shop->DropOnBag(slot); };
        inventory->TakeBackBuy = [shop](int slot, bool shift) { return shop->TakeBackBuy(slot, shift); };
        inventory->ShiftSell = [shop](const HeldItem& item) { return shop->ShiftSell(item); };
        // The mode alone is not enough, since a hidden shop may still stand in its sell mode.
        inventory->ShopSelling = [shop] { return shop->ShopVisible() && shop->ShopMode() == ZqShopWindow::SellMode; };
    }
}

}  // namespace zq
