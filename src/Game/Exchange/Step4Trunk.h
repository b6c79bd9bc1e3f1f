/*
 * Declares the trunk's local copy of items, money and page counts, the rules that can be checked
 * before sending, and the requests and answer handlers around them. Requests test these rules and
 * the pending markers first, so they return false instead of overlapping with work of the same
 * kind. OnTrunkPages supplies the page counts on which the withdraw-only rules depend. The public
 * fields can be read by other code, while the pending state is private.
 */
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Game/Character/ItemBag.h"
#include "Game/World/GameClock.h"
#include "Net/Feeds/Character/Step4Sink.h"

namespace zq {

class Step4Model;

/// The account trunk: its password, pages, items and money, and moves between it and the bag.
/// Owned by `Step4Model`.
class Step4Trunk {
public:
    static constexpr size_t PwMin = 4;
    static constexpr size_t PwMax = 12;
    static constexpr size_t AnswerMax = 16;
    static constexpr int TrunkSlotsPerPage = 20;
    static constexpr int TrunkMaxPages = 5;
    static constexpr uint8_t TrunkStorage = 5;
    static constexpr int WithdrawOnlyText = 901672;
    static constexpr int BadCharsText = 901800;
    static constexpr int UnknownHintText = 901801;
    // The position in this array is the hint index used in requests, so reordering it would change
    // which question an index shows.
    static constexpr std::array<int, 8> HintTexts{1886, 1887, 1888, 1889, 1942, 1943, 1944, 1945};
    static constexpr int64_t WaitMs = 10000;

    // Keeps a reference, so the model must live longer than the trunk.
    explicit Step4Trunk(Step4Model& model) : _m(model) {}

    // Readers and rules
    bool TrunkWaiting() const;
    // Joins the timed wait with the two untimed markers. Moves inside the trunk and the password
    // and hint requests test all three, while Deposit and Withdraw test only _pendingIo and Money
    // only _pendingMoney.
    bool Busy() const { return TrunkWaiting() || _pendingIo.has_value() || _pendingMoney; }
    HeldItem TrunkAt(int slot) const;
    // Pages count from 0: with TrunkPutPages at 3, pages 0 to 2 take deposits and page 3 onwards
    // does not. Until the counts are known, no page is restricted.
    bool TrunkPageWithdrawOnly(int page) const { return TrunkPagesKnown && page >= TrunkPutPages; }
    // Covers the pages between the base count and the put count: with 2 base and 4 put pages,
    // these are pages 2 and 3.
    bool TrunkPagePremium(int page) const { return TrunkPagesKnown && page >= TrunkBasePages && page < TrunkPutPages; }
    // Converts the slot to its page first: slot 65 is on page 3. Negative slots are ruled out
    // explicitly, because integer division would turn -1 into page 0.
    bool TrunkSlotWithdrawOnly(int slot) const {
        return slot >= 0 && TrunkPagesKnown && slot / TrunkSlotsPerPage >= TrunkPutPages;
    }
    int FreeTrunkSlot(int page) const;
    static int CannotStore(const InvItem* item);
    static bool TrunkCharsOk(std::string_view text);
    static int CheckCreate(std::string_view pw, std::string_view pw2, std::string_view answer);
    static bool ChangeReady(std::string_view prev, std::string_view pw, std::string_view pw2, std::string_view answer);
    static int CheckChange(std::string_view prev, std::string_view pw, std::string_view pw2, std::string_view answer);
    static std::string TrunkText(int id);
    static std::string HintQuestion(int index);
    static int TrunkErrorText(int r);
    static int DivisionErrorText(int e);
    // Not static, unlike the checks above, because it needs the character's stack cap.
    int MergeAmount(int64_t amount, int64_t targetHas) const;

    // Requests
    bool RequestCreateCost();
    bool CreateTrunk(std::string_view pw, uint8_t hint, std::string_view answer);
    bool OpenTrunk(std::string_view pw);
    void CloseTrunk();
    bool ChangePassword(std::string_view prev, std::string_view pw, std::string_view pw2, uint8_t hint,
                        std::string_view answer);
    bool RequestHint();
    bool SendHintAnswer(std::string_view answer);
    void ForgetRecovered();
    bool MoveInTrunk(const HeldItem& held, TrunkSlot to);
    bool Deposit(const HeldItem& item, TrunkSlot to);
    /// Into that bag slot, or the first free one.
    bool Withdraw(const HeldItem& item, BagSlot to);
    bool Money(bool deposit, uint32_t rizazi, uint32_t gold);
    bool Extend();
    void OnTrunkPages(int basePages, int putPages, int showPages);

    // Answers
    void OnTrunkEst(uint8_t ret, uint32_t leftRizazi);
    void OnTrunkDownload(uint8_t ret, double rizazi, double gold, uint8_t packNum,
                         const std::vector<TrunkNetItem>& items);
    void OnTrunkPasswd(uint8_t ret);
    void OnTrunkExtend(uint8_t ret, uint8_t packNum, uint32_t leftRizazi);
    void OnTrunkIo(uint8_t kase, uint8_t ret, uint32_t leftRizazi, uint32_t fee);
    void OnTrunkMoney(uint8_t ret, double trunkRizazi, double trunkGold, uint32_t rizazi, uint32_t gold, uint32_t fee);
    void OnTrunkCreateCost(uint8_t state);
    void OnTrunkDivision(bool potion, int err, uint16_t startSerial, uint16_t startAmount, uint16_t targetSerial,
                         uint16_t targetAmount);
    void OnTrunkHintIndex(uint8_t ret, uint8_t hintIndex);
    void OnTrunkHintAnswer(uint8_t ret, const std::string& password);
    void OnOtherAmount(uint8_t storage, uint16_t serial, uint32_t amount);

    int PasswdResults = 0, PasswdOk = 0;
    // Starts at 255, so it does not look like a result of 0 before any answer has come.
    uint8_t LastPasswdResult = 255;
    int HintShown = 0;
    uint8_t HintIndex = 0;
    std::optional<std::string> RecoveredPassword;
    bool HintAnswerFailed = false;
    int HintAnswers = 0;
    int TrunkMoves = 0;
    bool HasTrunk = false;
    int TrunkSlotsAllowed = 0;
    bool TrunkOpen = false;
    int TrunkPages = 1;
    double TrunkRizazi = 0;
    double TrunkGold = 0;
    uint8_t CreateCostState = 255;
    // Keyed by item serial. An item's position is in its own Slot field, so moving it changes the
    // item and leaves the map alone.
    std::map<uint16_t, HeldItem> Trunk;
    int TrunkOps = 0, TrunkErrors = 0;
    uint8_t LastTrunkError = 0;
    // Holds the text id of the latest local refusal. It is not reset by a later success, so it
    // says nothing about whether the last request worked.
    int LastRefusal = 0;
    // While false, the base and put counts below are just their initial zeros and must not be used
    // as limits.
    bool TrunkPagesKnown = false;
    int TrunkBasePages = 0;
    int TrunkPutPages = 0;

private:
    // Describes the one transfer between bag and trunk that awaits its answer. From and To are
    // storage codes, and Target is a slot in the To storage.
    struct PendingIo {
        uint8_t From = 0;
        uint8_t To = 0;
        HeldItem Item;
        int Target = -1;
    };

    void TrunkError(int r);
    void RefuseWithdrawOnly();
    void StartWaiting();
    // Counts at least one page, so the capacity never drops below 20 slots.
    int Capacity() const { return std::max(1, TrunkPages) * TrunkSlotsPerPage; }

    Step4Model& _m;
    int64_t _waitSince = LongAgoMs;
    bool _waiting = false;
    // Serials of the stack being split from and the stack being added to, in that order.
    std::optional<std::pair<uint16_t, uint16_t>> _pendingDiv;
    std::optional<PendingIo> _pendingIo;
    // Amount of the merge last attempted. It is written before sending, so it has meaning only
    // while _pendingIo describes a merge.
    int _pendingMove = 0;
    bool _pendingMoney = false;
};

}  // namespace zq
