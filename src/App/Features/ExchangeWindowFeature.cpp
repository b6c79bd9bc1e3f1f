/*
 * Makes the exchange window on demand and sends the amounts entered in it as buy or sell requests.
 * The constructor hands the NPC services a set of callbacks, so opening, closing and the result of
 * a request arrive through them. The window in turn calls back into Send, which either counts the
 * request or gives the window back to the player when nothing went out.
 */
#include "App/Features/ExchangeWindowFeature.h"

#include "App/Core/LoginContext.h"
#include "App/Features/NpcStubsFeature.h"
#include "Base/Format.h"
#include "Game/Character/Step3Model.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "UI/Hud/ZqHud.h"
#include "UI/Windows/Exchange/ZqExchangeWindow.h"

namespace zq {

ExchangeWindowFeature::ExchangeWindowFeature(LoginContext& login, NpcStubsFeature& stubs)
    : _login(login), _stubs(stubs) {
    // The window may not have been made yet when one of these runs, so each path except opening
    // checks for null first.
    login.Wiring += stubs.AddWindow(NpcStubsFeature::Service::Exchange,
                                    {.Open = [this](const EntityRef& npc) { return OpenExchange(npc); },
                                     .IsOpen = [this] { return _window && _window->Open(); },
                                     .Close = [this] { CloseExchange(); },
                                     .OnResult =
                                         [this](bool ok) {
                                             if (_window) _window->OnResult(ok);
                                         },
                                     .Restore =
                                         [this] {
                                             if (_window) _window->Restore();
                                         }});
}

ExchangeWindowFeature::~ExchangeWindowFeature() = default;

// Returns false, with nothing made or shown, when there is no interface root or the NPC reference
// is empty. Later calls show the same window again.
bool ExchangeWindowFeature::OpenExchange(const EntityRef& npc) {
    ZqHud* hud = _login.Hud();
    if (!hud || !hud->Root() || !npc) return false;
    if (!_window) {
        // Reads the model on each call, so the window gets the present amounts and not those from
        // when it was made.
        const auto money = [this] {
            const Step3Model& s = _login.Step3;
            return ZqExchangeWindow::Purse{.Gold = s.Gold, .Currency = s.Rizazi, .Race = RaceOfCode(s.RaceSex)};
        };
        _window = std::make_unique<ZqExchangeWindow>(hud->Ui, *hud->Root(), _stubs.Exchange, money,
                                                     [this](ZqExchange::Kind kind, uint32_t n) { Send(kind, n); });
        // Its boxes go with the login, whose features answer them.
        _login.Owned.Hold(_window->Boxes);
    }
    _window->Show();
    return true;
}

void ExchangeWindowFeature::CloseExchange() {
    if (_window) _window->Close();
}

void ExchangeWindowFeature::Send(ZqExchange::Kind kind, uint32_t amount) {
    const bool buy = kind == ZqExchange::Kind::Buy;
    const bool sent = _stubs.SendStub(
        buy ? ZqExchange::BuildBuy(amount) : ZqExchange::BuildSell(amount),
        buy ? Format("{0} exchange {1} rizazi for gold", Op::exchange_rizazi_for_gold_request_clzo, amount)
            : Format("{0} exchange {1} gold for rizazi", Op::exchange_gold_for_rizazi_request_clzo, amount));
    // A request that did not go out gets no answer to end the wait, so the flag is lowered and the
    // window restored here. Requests counts sent ones only.
    if (!sent) {
        _stubs.Exchange.Waiting = false;
        if (_window) _window->Restore();
        return;
    }
    ++Requests;
    _stubs.ExchangeSent();
}

}  // namespace zq
