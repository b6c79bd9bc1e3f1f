#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Base/Bytes.h"
#include "Base/Hook.h"
#include "Engine/Canvas/Element.h"
#include "Engine/Canvas/Sprite.h"
#include "Net/Feeds/Services/ZqCashShopFeed.h"

namespace zq {

class ZqPremium;

/// One of the two interchangeable views of the cash shop. The cash shop feature, the in-world screen's button and
/// the tours reach a view only through this.
class IZqCashShopView {
public:
    virtual ~IZqCashShopView() = default;

    /// The view's window exists and is shown.
    virtual bool Open() const = 0;
    /// The balance as `ZqUi::Money` writes it while the model knows it, else empty.
    virtual std::string CreditsText() const = 0;
    /// "page / pages" in the classic window; always empty in the panel.
    virtual std::string PageText() const = 0;
    /// The purchase controls of a selected good are on screen.
    virtual bool BuyBoardShown() const = 0;
    /// The view's root on the in-world canvas; null before it is built.
    virtual Element* Root() const = 0;
    /// The shown name of goods cell i; nothing when there is no such cell.
    virtual std::optional<std::string> CellName(int32_t i) const = 0;
    /// As a click on cell i; out of range does nothing.
    virtual void ClickCell(int32_t i) = 0;
    /// Buys the selected good at once, without the confirmation.
    virtual void PressBuyNow() = 0;
    /// Builds when needed, shows on top, refreshes, asks the server for the goods list and plays the opening sound.
    virtual void Show() = 0;
    virtual void Close() = 0;
    virtual void Toggle() = 0;
    /// Shows the sale notice for an event and refreshes.
    virtual void OnEvent(const CashEventInfo& event) = 0;
    /// Unsubscribes, closes the dialogs and destroys every scene object of the view.
    virtual void Destroy() = 0;
};

/// What a cash shop view asks of its feature, which binds every one; the wiring test names one left unbound.
struct CashShopRequests {
    /// Hands a finished request to the zone connection; false when nothing was sent.
    Hook<bool(const Bytes& frame)> SendFrame{"CashShopRequests.SendFrame"};
    /// The icon of an item by server table and index; none when it is unknown or has none.
    Hook<SpritePtr(ServerItemTable table, uint16_t index)> ItemIcon{"CashShopRequests.ItemIcon"};
    /// The item tooltip without a held item and upgrades; empty when the item is unknown.
    Hook<std::string(ServerItemTable table, uint16_t index)> ItemTip{"CashShopRequests.ItemTip"};
    Hook<void(const void* owner, std::string_view key, std::string_view text, const Element& near, SpritePtr icon)>
        ShowTip{"CashShopRequests.ShowTip"};
    Hook<void(const void* owner, std::string_view key)> HideTip{"CashShopRequests.HideTip"};
    Hook<void()> HideAnyTip{"CashShopRequests.HideAnyTip"};
    /// The login's premium model, for the premium goods' tooltips.
    Hook<const ZqPremium*()> Premium{"CashShopRequests.Premium"};
    /// A text of the game's numbered table.
    Hook<std::string(int32_t id)> Text{"CashShopRequests.Text"};
    /// The play windows shown now, which the sale notice keeps in front of it where it meets them.
    OptionalHook<std::vector<const Element*>()> ShownWindows;
};

}  // namespace zq
