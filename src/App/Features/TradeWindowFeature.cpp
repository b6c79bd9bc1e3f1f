/*
 * Builds the trade window on the first tick that finds a HUD with a root, then updates it once per
 * frame. The window acts through a set of callbacks: player requests go to the login's trade model
 * and are logged when sent, while bag, tip and link calls go to the shared windows and the HUD.
 * The feature owns the window, and its boxes are handed to the login to hold.
 */
#include "App/Features/TradeWindowFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/PlayWindows.h"
#include "Game/Exchange/Step4Model.h"
#include "Game/World/WorldModel.h"
#include "Net/Session/ZqSession.h"
#include "Protocol/Catalogue/Op.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Trade/ZqTradeWindow.h"
#include "UI/Windows/ZqWindows.h"

namespace zq {

TradeWindowFeature::TradeWindowFeature(LoginContext& login, PlayWindows& windows) : _login(login), _windows(windows) {
    _login.Wiring += _login.App.Frame.Add(TickRank::Windows4, "trade", [this] { TickTrade(); });
}

TradeWindowFeature::~TradeWindowFeature() {
    // Windows() is used rather than EnsureWindows(), so teardown does not create the core windows
    // just to clear a callback that captures this object.
    if (ZqWindows* windows = _windows.Windows()) windows->TradeVisible = nullptr;
}

// Passes the result through unchanged, so a request can be wrapped in place; a request that was
// not sent leaves no log line.
bool TradeWindowFeature::Logged(bool sent, std::string_view what) const {
    if (sent) _login.App.Log.Info("app", "{0}", std::string(what));
    return sent;
}

ZqTradeWindow* TradeWindowFeature::EnsureWindow() {
    // A retired login keeps whatever window it has, possibly none, and never builds a new one.
    if (_window || _login.Retired) return _window.get();
    ZqHud* hud = _login.Hud();
    // Null here is not final: TickTrade asks again on the next frame.
    if (!hud || !hud->Root()) return nullptr;
    Step4Trade& trade = _login.Step4.Trade;
    ZqTradeWindow::Requests requests{
        .Offer =
            [this, &trade](const HeldItem& item, int amount) {
                return Logged(trade.Offer(item, amount), Format("{0} trade offer", Op::d_trade_add_request_clzo));
            },
        .RemoveOffer =
            [this, &trade](int slot) {
                return Logged(trade.RemoveOffer(slot), Format("{0} trade take back", Op::d_trade_del_request_clzo));
            },
        .Lock =
            [this, &trade](uint32_t rizazi, uint32_t gold) {
                return Logged(trade.Lock(rizazi, gold), Format("{0} trade lock", Op::d_trade_lock_request_clzo));
            },
        .Confirm =
            [this, &trade] {
                return Logged(trade.Confirm(), Format("{0} trade confirm", Op::d_trade_ok_request_clzo));
            },
        .Cancel =
            [this, &trade] {
                return Logged(trade.CancelTrade(), Format("{0} trade cancel", Op::d_trade_cancle_request_clzo));
            },
        .Held = [this] { return _windows.HeldBagItem(); },
        .DropHeld = [this] { _windows.DropHeld(); },
        .NameOf = [this, &trade](uint32_t serial) -> std::optional<std::string> {
            // The partner's name is also stored in the trade model, so it outlasts the entity.
            // When the lookup fails, the stored name stays as it was.
            const EntityRef partner = _login.Model.TryGet(ObjKind::Player, serial);
            if (!partner) return std::nullopt;
            trade.PartnerName = partner->Name;
            return partner->Name;
        },
        .OwnName = [this] { return _login.Session.Selected ? _login.Session.Selected->Name : std::string(); },
        .Opened =
            [this] {
                ZqWindows* windows = _windows.EnsureWindows();
                // An active link is left alone, so a repeated opening does not link twice.
                if (windows && !windows->TradeLink.Active) windows->LinkOpened(&windows->TradeLink);
            },
        .ShowTip =
            [this](std::string_view key, std::string_view text, const Element& near) {
                if (ZqHud* shown = _login.Hud()) shown->ShowTip(key, text, near);
            },
        .HideTip =
            [this](std::string_view key) {
                if (ZqHud* shown = _login.Hud()) shown->HideTip(key);
            },
        .BarsTop = [hud] { return hud->BarsTop(); },
    };
    _window = std::make_unique<ZqTradeWindow>(hud->Ui, *hud->Root(), _login.Step4, _login.Step3, std::move(requests));
    // Its boxes go with the login, whose features answer them.
    _login.Owned.Hold(_window->Boxes);
    if (ZqWindows* windows = _windows.EnsureWindows())
        windows->TradeVisible = [this] { return _window && _window->TradeVisible(); };
    return _window.get();
}

void TradeWindowFeature::TickTrade() {
    if (_login.Retired) return;
    // Made ahead of the first trade, so that it shows on the frame the trade starts.
    if (ZqTradeWindow* window = EnsureWindow()) window->UpdateTrade();
}

}  // namespace zq
