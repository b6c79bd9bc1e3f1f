#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// The words that open a trade, from which its confirmation is derived.
using TradeKey = std::array<uint32_t, 4>;

/// One item in the account's trunk.
struct TrunkNetItem {
    uint16_t Serial = 0;
    ServerItemTable Table{};
    uint16_t Index = 0;
    uint32_t Dur = 0;  ///< Durability or amount.
    int Slot = 0;      ///< The client's slot, or -1.
    uint32_t Upt = 0;  ///< The upgrade word.
    uint8_t Race = 0;  ///< The race that it was stored for.
    uint8_t CsMethod = 0;
    uint32_t LendT = 0;  ///< The rental time.

    bool operator==(const TrunkNetItem&) const = default;
};

/// Takes the messages of trade, trunk and item upgrade. Error and result bytes are the server's own codes.
class IStep4Sink {
public:
    virtual ~IStep4Sink() = default;

    virtual void OnTradeAskResult(uint8_t err) = 0;
    virtual void OnTradeAsked(uint16_t index, uint32_t serial) = 0;
    virtual void OnTradeAnswerResult(uint8_t err) = 0;
    /// `askerEmpty` and `answerEmpty` count each side's free bag slots.
    virtual void OnTradeStart(uint16_t askerIndex, uint32_t askerSerial, uint8_t askerEmpty, uint16_t answerIndex,
                              uint32_t answerSerial, uint8_t answerEmpty, const TradeKey& key) = 0;
    virtual void OnTradeCancelResult(uint8_t err) = 0;
    virtual void OnTradeCancelled() = 0;
    virtual void OnTradeLockResult(uint8_t err) = 0;
    virtual void OnTradePartnerLocked() = 0;
    virtual void OnTradeAddResult(uint8_t err) = 0;
    virtual void OnTradePartnerAdd(uint8_t slot, ServerItemTable table, uint16_t index, uint32_t dur, uint32_t upt,
                                   uint8_t amount) = 0;
    virtual void OnTradeDelResult(uint8_t err) = 0;
    virtual void OnTradePartnerDel(uint8_t slot) = 0;
    virtual void OnTradeBetResult(uint8_t err) = 0;
    virtual void OnTradePartnerBet(uint8_t unit, uint32_t amount) = 0;
    virtual void OnTradeOkResult(uint8_t err) = 0;
    virtual void OnTradePartnerOk() = 0;
    virtual void OnTradeAccomplish(uint32_t rizazi, uint32_t gold, uint16_t startSerial, bool ok) = 0;
    virtual void OnTradeClosed(uint8_t code) = 0;

    virtual void OnTrunkEst(uint8_t ret, uint32_t leftRizazi) = 0;
    /// The two balances are as they came off the wire, so they may be any double.
    virtual void OnTrunkDownload(uint8_t ret, double rizazi, double gold, uint8_t packNum,
                                 const std::vector<TrunkNetItem>& items) = 0;
    virtual void OnTrunkPasswd(uint8_t ret) = 0;
    virtual void OnTrunkExtend(uint8_t ret, uint8_t packNum, uint32_t leftRizazi) = 0;
    virtual void OnTrunkIo(uint8_t kase, uint8_t ret, uint32_t leftRizazi, uint32_t fee) = 0;
    virtual void OnTrunkMoney(uint8_t ret, double trunkRizazi, double trunkGold, uint32_t rizazi, uint32_t gold,
                              uint32_t fee) = 0;
    virtual void OnTrunkCreateCost(uint8_t state) = 0;

    virtual void OnUpgradeResult(uint8_t err) = 0;
    virtual void OnDowngradeResult(uint8_t err) = 0;
};

/// Takes the trunk's messages about split stacks and the password hint.
class ITrunkSink {
public:
    virtual ~ITrunkSink() = default;

    virtual void OnTrunkDivision(bool potion, int err, uint16_t startSerial, uint16_t startAmount,
                                 uint16_t targetSerial, uint16_t targetAmount) = 0;
    virtual void OnTrunkHintIndex(uint8_t ret, uint8_t hintIndex) = 0;
    /// `password` is empty unless the answer was right.
    virtual void OnTrunkHintAnswer(uint8_t ret, const std::string& password) = 0;
};

}  // namespace zq
