/*
 * Receives the server's trade, trunk and upgrade events and hands each to the class of its topic.
 * Those classes work back through this one: they send frames, print texts, read the clock and
 * reach the character model by way of the reference they are built with. After changing their
 * state they call Fire, which emits Changed and touches the character model. The character model
 * is held by reference and must outlive this object.
 */
#pragma once

#include <string>

#include "Base/Clock.h"
#include "Base/Signal.h"
#include "Game/Character/Step3Model.h"
#include "Game/Exchange/Step4Trade.h"
#include "Game/Exchange/Step4Trunk.h"
#include "Game/Exchange/Step4Upgrade.h"
#include "Net/Feeds/Character/Step4Sink.h"

namespace zq {

/// Trade with another player, the account trunk and the upgrade window of one session. Created right after the
/// character model, whose items, money and send function it uses. It owns one class per topic.
class Step4Model final : public IStep4Sink, public ITrunkSink {
public:
    // Takes the clock as a function, so every time read through NowMs comes from the source chosen
    // here.
    Step4Model(Step3Model& step3, MsClock now);

    // IStep4Sink
    void OnTradeAskResult(uint8_t err) override { Trade.OnTradeAskResult(err); }
    void OnTradeAsked(uint16_t index, uint32_t serial) override { Trade.OnTradeAsked(index, serial); }
    void OnTradeAnswerResult(uint8_t err) override { Trade.OnTradeAnswerResult(err); }
    void OnTradeStart(uint16_t askerIndex, uint32_t askerSerial, uint8_t askerEmpty, uint16_t answerIndex,
                      uint32_t answerSerial, uint8_t answerEmpty, const TradeKey& key) override {
        Trade.OnTradeStart(askerIndex, askerSerial, askerEmpty, answerIndex, answerSerial, answerEmpty, key);
    }
    void OnTradeCancelResult(uint8_t err) override { Trade.OnTradeCancelResult(err); }
    void OnTradeCancelled() override { Trade.OnTradeCancelled(); }
    void OnTradeLockResult(uint8_t err) override { Trade.OnTradeLockResult(err); }
    void OnTradePartnerLocked() override { Trade.OnTradePartnerLocked(); }
    void OnTradeAddResult(uint8_t err) override { Trade.OnTradeAddResult(err); }
    void OnTradePartnerAdd(uint8_t slot, ServerItemTable table, uint16_t index, uint32_t dur, uint32_t upt,
                           uint8_t amount) override {
        Trade.OnTradePartnerAdd(slot, table, index, dur, upt, amount);
    }
    void OnTradeDelResult(uint8_t err) override { Trade.OnTradeDelResult(err); }
    void OnTradePartnerDel(uint8_t slot) override { Trade.OnTradePartnerDel(slot); }
    // The result of a bet is ignored; Step4Trade::Lock has already stored the amounts by then.
    void OnTradeBetResult(uint8_t) override {}
    void OnTradePartnerBet(uint8_t unit, uint32_t amount) override { Trade.OnTradePartnerBet(unit, amount); }
    void OnTradeOkResult(uint8_t err) override { Trade.OnTradeOkResult(err); }
    void OnTradePartnerOk() override { Trade.OnTradePartnerOk(); }
    void OnTradeAccomplish(uint32_t rizazi, uint32_t gold, uint16_t startSerial, bool ok) override {
        Trade.OnTradeAccomplish(rizazi, gold, startSerial, ok);
    }
    void OnTradeClosed(uint8_t code) override { Trade.OnTradeClosed(code); }
    void OnTrunkEst(uint8_t ret, uint32_t leftRizazi) override { Trunk.OnTrunkEst(ret, leftRizazi); }
    void OnTrunkDownload(uint8_t ret, double rizazi, double gold, uint8_t packNum,
                         const std::vector<TrunkNetItem>& items) override {
        Trunk.OnTrunkDownload(ret, rizazi, gold, packNum, items);
    }
    void OnTrunkPasswd(uint8_t ret) override { Trunk.OnTrunkPasswd(ret); }
    void OnTrunkExtend(uint8_t ret, uint8_t packNum, uint32_t leftRizazi) override {
        Trunk.OnTrunkExtend(ret, packNum, leftRizazi);
    }
    void OnTrunkIo(uint8_t kase, uint8_t ret, uint32_t leftRizazi, uint32_t fee) override {
        Trunk.OnTrunkIo(kase, ret, leftRizazi, fee);
    }
    void OnTrunkMoney(uint8_t ret, double trunkRizazi, double trunkGold, uint32_t rizazi, uint32_t gold,
                      uint32_t fee) override {
        Trunk.OnTrunkMoney(ret, trunkRizazi, trunkGold, rizazi, gold, fee);
    }
    void OnTrunkCreateCost(uint8_t state) override { Trunk.OnTrunkCreateCost(state); }
    void OnUpgradeResult(uint8_t err) override { Upgrade.OnUpgradeResult(err); }
    void OnDowngradeResult(uint8_t err) override { Upgrade.OnDowngradeResult(err); }

    // ITrunkSink
    void OnTrunkDivision(bool potion, int err, uint16_t startSerial, uint16_t startAmount, uint16_t targetSerial,
                         uint16_t targetAmount) override {
        Trunk.OnTrunkDivision(potion, err, startSerial, startAmount, targetSerial, targetAmount);
    }
    void OnTrunkHintIndex(uint8_t ret, uint8_t hintIndex) override { Trunk.OnTrunkHintIndex(ret, hintIndex); }
    void OnTrunkHintAnswer(uint8_t ret, const std::string& password) override {
        Trunk.OnTrunkHintAnswer(ret, password);
    }

    // Passes on the result of SendFrame, which the trade uses to decide whether a request counts
    // as pending.
    bool Send(const Bytes& frame) const { return _s.SendFrame(frame); }
    void Say(int text) const;
    void SayF(int text, const std::string& arg) const;
    void Fire();
    int64_t NowMs() const { return _now(); }
    Step3Model& Character() const { return _s; }

    // Carries no arguments, so a listener has to read the current state from the topic classes
    // itself.
    Signal<> Changed;
    // Members are built in the order of their declaration, so _s and _now are not yet set while
    // these three are constructed. Their constructors may keep the reference but must not call
    // Send, Say, NowMs or Character through it.
    Step4Trade Trade{*this};
    Step4Trunk Trunk{*this};
    Step4Upgrade Upgrade{*this};

private:
    Step3Model& _s;
    MsClock _now;
    // Declared last and therefore destroyed first, while Trunk, which its callback calls, still
    // exists. The callback also captures this, so it is tied to the address of this object.
    Subscription _otherAmount;
};

}  // namespace zq
