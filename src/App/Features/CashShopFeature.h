#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "App/Features/MenuMemory.h"
#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Base/Signal.h"
#include "Game/CashShop/ZqCashShop.h"
#include "Protocol/ZqOp.h"

namespace zq {

class IZqCashShopView;
class LoginContext;
class PlayWindows;
class PremiumFeature;

/// The cash shop of one login: its model, fed by the cash shop messages and the catalogue's parts, the bought items
/// put into the bag, and at most one view, the modern panel or, with "-zqOldCashShop", the classic window, made on
/// first use under the in-world screen, toggled by the screen's button and closed by Esc. A feature of the login.
class CashShopFeature {
public:
    static constexpr int32_t CloseId = 160;

    CashShopFeature(LoginContext& context, PremiumFeature& premium, PlayWindows& windows, MenuMemory& memory);
    ~CashShopFeature();
    CashShopFeature(const CashShopFeature&) = delete;
    CashShopFeature& operator=(const CashShopFeature&) = delete;

    /// The process was started with the exact argument "-zqOldCashShop".
    static bool OldCashShop();
    /// The zone chain's handler for type 57 and (90,4); true when consumed.
    bool OnCashShopPacket(ZqOp op, ByteView body);
    /// Makes the view, hidden, when there is none; false without the in-world screen.
    bool EnsureCashShopWindow();
    /// Opens or closes the view; nothing without a zone connection.
    void ToggleCashShop();
    /// Puts bought items into the bag, in order, up to the first that finds no free slot.
    void PutCashItems(std::span<const CashBought> items);

    IZqCashShopView* View() const { return _view.get(); }

    ZqCashShop Shop;
    /// Hands a finished request to the zone connection; tests catch it here.
    Seam<bool(const Bytes&)> SendFrame;
    /// For the tours: the run's, so that a new login goes on counting.
    MenuMemory::CashCounters& Counts;

private:
    void OnEvent(const CashEventInfo& event);
    void Say(const std::string& text) const;

    LoginContext& _context;
    PremiumFeature& _premium;
    PlayWindows& _windows;
    std::unique_ptr<IZqCashShopView> _view;
};

}  // namespace zq
