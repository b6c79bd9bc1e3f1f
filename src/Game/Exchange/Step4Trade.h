/*
 * Declares the state of one trade at a time together with the methods that change it. Methods
 * returning bool start an action and report whether it went ahead, while the void methods with an
 * On prefix take in results and the partner's moves. Both sides' offers, bets and lock and OK
 * flags sit in public fields, so other code can read them directly. The trade key and the details
 * of an add or remove still under way stay private.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "Game/Character/ItemBag.h"
#include "Game/World/GameClock.h"
#include "Net/Feeds/Character/Step4Sink.h"

namespace zq {

class Step4Model;

/// Direct trade with another player: the question, both offers, bets, lock and the final OK. Owned by `Step4Model`.
class Step4Trade {
public:
    static constexpr int TradeSlots = 15;
    static constexpr int TblUnitKey = 19;
    // Even two bets of this size add up to 4,000,000,000, which still fits in uint32_t.
    static constexpr uint32_t MaxBetRizazi = 2000000000;
    static constexpr uint32_t MaxBetGold = 5000000;
    static constexpr int64_t InFlightMs = 10000;

    struct Question {
        uint16_t Index = 0;
        uint32_t Serial = 0;
        std::string Name;
    };

    // The model is kept by reference, so it must outlive this object.
    explicit Step4Trade(Step4Model& model) : _m(model) {}

    // Tests bit 15 alone: 0x8000 gives true, 0x4000 gives false. The shift binds tighter than the
    // mask, so no extra brackets are needed.
    static bool BlocksTrade(uint64_t stateFlags) { return (stateFlags >> 15 & 1) != 0; }
    bool InFlight() const;
    bool AskTrade(uint16_t index, uint32_t serial, const std::string& name, bool targetBlocksTrade);
    bool AnswerTrade(bool yes);
    void SetAskedName(const std::string& name);
    bool Offer(const HeldItem& item, int amount);
    bool RemoveOffer(int slot);
    bool Lock(uint32_t rizazi, uint32_t gold);
    bool Confirm();
    bool CancelTrade();
    int MineCount() const;
    bool IsOffered(const HeldItem& item) const;
    int CannotOffer(const HeldItem& item) const;

    void OnTradeAskResult(uint8_t err);
    void OnTradeAsked(uint16_t index, uint32_t serial);
    void OnTradeAnswerResult(uint8_t err);
    void OnTradeStart(uint16_t askerIndex, uint32_t askerSerial, uint8_t askerEmpty, uint16_t answerIndex,
                      uint32_t answerSerial, uint8_t answerEmpty, const TradeKey& key);
    void OnTradeCancelResult(uint8_t err);
    void OnTradeCancelled();
    void OnTradeLockResult(uint8_t err);
    void OnTradePartnerLocked();
    void OnTradeAddResult(uint8_t err);
    void OnTradePartnerAdd(uint8_t slot, ServerItemTable table, uint16_t index, uint32_t dur, uint32_t upt,
                           uint8_t amount);
    void OnTradeDelResult(uint8_t err);
    void OnTradePartnerDel(uint8_t slot);
    void OnTradePartnerBet(uint8_t unit, uint32_t amount);
    void OnTradeOkResult(uint8_t err);
    void OnTradePartnerOk();
    void OnTradeAccomplish(uint32_t rizazi, uint32_t gold, uint16_t startSerial, bool ok);
    void OnTradeClosed(uint8_t code);

    bool Trading = false;
    uint16_t PartnerIndex = 0;
    uint32_t PartnerSerial = 0;
    std::string PartnerName;
    std::optional<Question> Asked;
    std::array<HeldItem, TradeSlots> Mine{};
    // Has the same length as Mine, so one slot index from 0 to 14 fits both arrays.
    std::array<uint8_t, TradeSlots> MineAmount{};
    std::array<HeldItem, TradeSlots> Theirs{};
    int MyEmpty = 0, PartnerEmpty = 0;
    uint32_t BetRizazi = 0, BetGold = 0, PartnerRizazi = 0, PartnerGold = 0;
    bool Locked = false, LockConfirmed = false, PartnerLocked = false;
    bool OkSent = false, OkConfirmed = false, PartnerOk = false;
    int TradesDone = 0, TradeCloses = 0, TradeRequests = 0;
    std::string LastTradeText;

private:
    void ResetTrade();
    void SayStored(int text);

    Step4Model& _m;
    // Empty until a key is set, which keeps "no key" apart from a key of any value.
    std::optional<TradeKey> _key;
    // Valid slots start at 0, so -1 can stand for no slot.
    int _pendingSlot = -1;
    HeldItem _pendingItem;
    uint8_t _pendingAmount = 0;
    int _pendingDel = -1;
    int64_t _inflightSince = LongAgoMs;
    int64_t _lastAskMs = LongAgoMs;
    uint32_t _lastAskSerial = 0;
};

}  // namespace zq
