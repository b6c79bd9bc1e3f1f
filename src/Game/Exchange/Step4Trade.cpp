/*
 * Runs the player's side of a trade, from the question to the exchange of items and money.
 * OnTradeStart opens the trade and stores the key, Offer and RemoveOffer fill the slots, Lock
 * fixes items and bets, and Confirm answers with the key once both sides are locked. An offer or a
 * removal changes Mine only after the server's result arrives, and until then a pending slot
 * blocks the next one. Each way a trade ends goes through ResetTrade.
 */
#include "Game/Exchange/Step4Trade.h"

#include <algorithm>

#include "Game/Exchange/Step4Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"

namespace zq {
namespace {

// As a start serial this means that no received items are to be added.
constexpr uint16_t NoStart = 0xFFFF;

}  // namespace

// The block ends after InFlightMs even without an answer, so a lost result cannot stop the player
// from changing the offer for good.
bool Step4Trade::InFlight() const {
    return (_pendingSlot >= 0 || _pendingDel >= 0) && _m.NowMs() - _inflightSince < InFlightMs;
}

void Step4Trade::SayStored(int text) {
    LastTradeText = ZqStep3Data::Text(text);
    _m.Say(text);
}

bool Step4Trade::AskTrade(uint16_t index, uint32_t serial, const std::string& name, bool targetBlocksTrade) {
    if (Trading) return _m.Say(1295), false;
    if (targetBlocksTrade) return _m.SayF(1398, name), false;
    const int64_t now = _m.NowMs();
    // Holds back a repeated question to the same player; another player can be asked at once.
    if (serial == _lastAskSerial && now - _lastAskMs <= InFlightMs - 1) return _m.Say(454), false;
    _lastAskMs = now;
    _lastAskSerial = serial;
    ++TradeRequests;
    return _m.Send(ZqStep4Feed::TradeAsk(index));
}

bool Step4Trade::AnswerTrade(bool yes) {
    if (!Asked) return false;
    // Copied first, because the reset destroys the question. Declining sends nothing and returns
    // false.
    const Question asked = *Asked;
    Asked.reset();
    _m.Fire();
    return yes && _m.Send(ZqStep4Feed::TradeAnswer(asked.Index, asked.Serial));
}

void Step4Trade::SetAskedName(const std::string& name) {
    if (Asked) Asked->Name = name;
}

int Step4Trade::MineCount() const {
    return static_cast<int>(std::ranges::count_if(Mine, [](const HeldItem& item) { return item != nullptr; }));
}

// Compares the handles and not the contents, so two stacks of the same kind are separate offers.
bool Step4Trade::IsOffered(const HeldItem& item) const {
    return item && std::ranges::find(Mine, item) != Mine.end();
}

// Returns 0 if the item may be offered, the id of the refusal text if not, and -1 for no item,
// which Offer refuses silently.
int Step4Trade::CannotOffer(const HeldItem& item) const {
    if (!item) return -1;
    if (static_cast<int>(item->Table) == TblUnitKey) return 456;
    const ItemDef* def = item->Def();
    if (def == nullptr || !def->Tradable || item->Storage != StorageCode::Bag) return 455;
    if (IsOffered(item)) return 457;
    // Each offered item needs a free place at the partner: with 3 free and 3 already offered, 3 <
    // 4 refuses the next.
    if (PartnerEmpty < MineCount() + 1) return 458;
    return 0;
}

bool Step4Trade::Offer(const HeldItem& item, int amount) {
    if (!Trading || Locked || InFlight()) return false;
    if (const int refusal = CannotOffer(item); refusal != 0) {
        if (refusal > 0) _m.Say(refusal);
        return false;
    }
    const auto free = std::ranges::find(Mine, nullptr);
    if (free == Mine.end()) return _m.Say(458), false;
    const ItemDef* def = item->Def();
    // CannotOffer has already ruled out a missing definition. The amount travels in one byte:
    // asking for 400 of a stack of 300 gives 300 and then 255, asking for 0 gives 1, and an item
    // that does not stack is sent as 1.
    const int64_t held = def->Stackable() ? std::min<int64_t>(amount, item->Amount()) : 1;
    const auto n = static_cast<uint8_t>(std::clamp<int64_t>(held, 1, 255));
    const auto slot = static_cast<uint8_t>(free - Mine.begin());
    if (!_m.Send(ZqStep4Feed::TradeAdd(item->Storage, item->Serial, slot, n))) return false;
    // Noted only after a successful send, so a failed one does not block the next try.
    _pendingSlot = slot;
    _pendingItem = item;
    _pendingAmount = n;
    _inflightSince = _m.NowMs();
    return true;
}

bool Step4Trade::RemoveOffer(int slot) {
    if (!Trading || Locked || InFlight() || slot < 0 || slot >= TradeSlots || !Mine[slot]) return false;
    if (!_m.Send(ZqStep4Feed::TradeDel(static_cast<uint8_t>(slot)))) return false;
    _pendingDel = slot;
    _inflightSince = _m.NowMs();
    return true;
}

bool Step4Trade::Lock(uint32_t rizazi, uint32_t gold) {
    if (!Trading || Locked) return false;
    const Step3Model& s = _m.Character();
    // Each bet is cut to the limit and to what the player owns. The bets go out before the lock,
    // and a bet of zero is not sent.
    BetRizazi = std::min({rizazi, MaxBetRizazi, s.Rizazi});
    BetGold = std::min({gold, MaxBetGold, s.Gold});
    if (BetRizazi != 0) _m.Send(ZqStep4Feed::TradeBet(0, BetRizazi));
    if (BetGold != 0) _m.Send(ZqStep4Feed::TradeBet(1, BetGold));
    Locked = true;
    _m.Fire();
    return _m.Send(ZqStep4Feed::TradeLock());
}

bool Step4Trade::Confirm() {
    // OkSent lets a trade be confirmed once, and without the key from OnTradeStart there is
    // nothing to send.
    if (!Trading || OkSent || !_key) return false;
    if (!Locked || !PartnerLocked) return _m.Say(459), false;
    OkSent = true;
    _m.Fire();
    return _m.Send(ZqStep4Feed::TradeOk(*_key));
}

bool Step4Trade::CancelTrade() {
    // Just sends the request; the trade stays open until OnTradeCancelResult brings 0.
    return Trading && _m.Send(ZqStep4Feed::TradeCancel());
}

// Leaves an open question, the partner's identity, the free places and the counters as they are.
void Step4Trade::ResetTrade() {
    Trading = false;
    Mine.fill(nullptr);
    MineAmount.fill(0);
    Theirs.fill(nullptr);
    BetRizazi = BetGold = PartnerRizazi = PartnerGold = 0;
    Locked = LockConfirmed = PartnerLocked = OkSent = OkConfirmed = PartnerOk = false;
    _pendingSlot = -1;
    _pendingItem.reset();
    _pendingDel = -1;
    _key.reset();
    _inflightSince = LongAgoMs;
}

void Step4Trade::OnTradeAskResult(uint8_t err) {
    constexpr int Texts[] = {687, 688, 689, 687, 691};
    SayStored(err < 5 ? Texts[err] : 692);
}

void Step4Trade::OnTradeAsked(uint16_t index, uint32_t serial) {
    if (Trading) return;
    Asked = Question{index, serial, {}};
    _m.Fire();
}

void Step4Trade::OnTradeAnswerResult(uint8_t err) {
    SayStored(err <= 6 ? 693 + err : 700);
}

void Step4Trade::OnTradeStart(uint16_t askerIndex, uint32_t askerSerial, uint8_t askerEmpty, uint16_t answerIndex,
                              uint32_t answerSerial, uint8_t answerEmpty, const TradeKey& key) {
    // Drops what a former trade left behind, and has to come before the new key is stored because
    // it clears the key.
    ResetTrade();
    Trading = true;
    _key = key;
    // The record names both sides by role, so the player's own serial decides which half is the
    // partner's.
    const bool asked = askerSerial == _m.Character().SelfSerial;
    PartnerIndex = asked ? answerIndex : askerIndex;
    PartnerSerial = asked ? answerSerial : askerSerial;
    MyEmpty = asked ? askerEmpty : answerEmpty;
    PartnerEmpty = asked ? answerEmpty : askerEmpty;
    Asked.reset();
    _m.Fire();
}

void Step4Trade::OnTradeCancelResult(uint8_t err) {
    if (err == 1) return _m.Say(703);
    if (err == 2) return _m.Say(704);
    if (err != 0) return _m.Say(705);
    ResetTrade();
    _m.Say(702);
    _m.Fire();
}

void Step4Trade::OnTradeCancelled() {
    ResetTrade();
    _m.Say(706);
    _m.Fire();
}

void Step4Trade::OnTradeLockResult(uint8_t err) {
    if (err == 0) LockConfirmed = true;
    _m.Fire();
}

void Step4Trade::OnTradePartnerLocked() {
    PartnerLocked = true;
    _m.Fire();
}

void Step4Trade::OnTradeAddResult(uint8_t err) {
    // Puts the item into the slot remembered by Offer. The pending fields are cleared for a
    // refusal too, which allows another try.
    if (err == 0 && _pendingSlot >= 0 && _pendingItem) {
        Mine[_pendingSlot] = _pendingItem;
        MineAmount[_pendingSlot] = _pendingAmount;
    } else if (err == 7) {
        _m.Say(455);
    }
    _pendingSlot = -1;
    _pendingItem.reset();
    _m.Fire();
}

void Step4Trade::OnTradePartnerAdd(uint8_t slot, ServerItemTable table, uint16_t index, uint32_t dur, uint32_t upt,
                                   uint8_t amount) {
    if (slot >= TradeSlots) return;
    // This copy serves the display of the partner's offer: its serial is just the slot number, and
    // a real one is given in OnTradeAccomplish.
    auto item = std::make_shared<InvItem>(
        InvItem{.Storage = 255, .Table = table, .Index = index, .Serial = slot, .Dur = dur, .Upt = upt, .Slot = slot});
    const ItemDef* def = item->Def();
    // A stack keeps its amount in Dur, which is also why a partial handover is subtracted from Dur
    // later.
    if (def != nullptr && def->Stackable()) item->Dur = amount;
    Theirs[slot] = std::move(item);
    _m.Fire();
}

void Step4Trade::OnTradeDelResult(uint8_t err) {
    if (err == 0 && _pendingDel >= 0) {
        Mine[_pendingDel].reset();
        MineAmount[_pendingDel] = 0;
    }
    _pendingDel = -1;
    _m.Fire();
}

void Step4Trade::OnTradePartnerDel(uint8_t slot) {
    if (slot >= TradeSlots) return;
    Theirs[slot].reset();
    _m.Fire();
}

void Step4Trade::OnTradePartnerBet(uint8_t unit, uint32_t amount) {
    (unit == 0 ? PartnerRizazi : PartnerGold) = amount;
    _m.Fire();
}

void Step4Trade::OnTradeOkResult(uint8_t err) {
    if (err == 0)
        OkConfirmed = true;
    else
        _m.Say(err == 100 ? 707 : 708);
    _m.Fire();
}

void Step4Trade::OnTradePartnerOk() {
    PartnerOk = true;
    _m.Fire();
}

void Step4Trade::OnTradeAccomplish(uint32_t rizazi, uint32_t gold, uint16_t startSerial, bool ok) {
    if (ok) {
        Step3Model& s = _m.Character();
        for (int slot = 0; slot < TradeSlots; ++slot) {
            const HeldItem& item = Mine[slot];
            if (!item) continue;
            const ItemDef* def = item->Def();
            // A stack given in part shrinks, so 20 out of 50 leave 30. A stack given whole, or an
            // item that does not stack, is removed.
            if (def != nullptr && def->Stackable() && MineAmount[slot] < item->Amount()) {
                item->Dur -= MineAmount[slot];
            } else {
                s.Items.Remove(item->Serial);
            }
        }
        if (startSerial != NoStart) {
            // Received items take consecutive serials in slot order, skipping empty slots: slots
            // 0, 2 and 5 with a start of 40 become 40, 41 and 42.
            uint16_t serial = startSerial;
            for (const HeldItem& theirs : Theirs) {
                if (!theirs) continue;
                s.Inventory.Insert(StorageCode::Bag, theirs->Table, theirs->Index, serial, theirs->Dur);
                // Insert is not given Upt, so it is set on the item afterwards if that can be
                // found.
                if (const HeldItem inserted = s.Items.Find(serial)) inserted->Upt = theirs->Upt;
                ++serial;
            }
        }
        // These are new totals, not differences, so they replace the old values.
        s.Rizazi = rizazi;
        s.Gold = gold;
        ++TradesDone;
        _m.Say(709);
    }
    // Comes last, since the exchange above still reads Mine, MineAmount and Theirs. Without ok the
    // trade closes with nothing moved.
    ResetTrade();
    _m.Fire();
}

void Step4Trade::OnTradeClosed(uint8_t) {
    ResetTrade();
    ++TradeCloses;
    _m.Say(711);
    _m.Fire();
}

}  // namespace zq
