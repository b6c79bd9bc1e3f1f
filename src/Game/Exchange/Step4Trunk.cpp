/*
 * Checks each trunk request against the local state, sends it through the model and records what
 * is still pending. Password, hint and stack-merge requests start a timed wait, whereas moves to
 * or from the bag and money transfers set their own pending markers, which have no timeout here.
 * Slot changes inside the trunk are applied locally as soon as they are sent. Pages past the put
 * limit may give items out but not take new ones in, and every move path enforces this. Refusals
 * the player should see go out as text through the character model.
 */
#include "Game/Exchange/Step4Trunk.h"

#include <algorithm>
#include <cmath>

#include "Game/Exchange/Step4Model.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/Character/ZqStep4Feed.h"
#include "Net/Feeds/Character/ZqTrunkFeed.h"

namespace zq {
namespace {

constexpr int TextNotStorable = 1947;
constexpr int TextFormRefused = 1855;
constexpr int PotionTable = 13;
constexpr int MaxMerge = 9999;

// Stackability is read from the first item only, which is enough because table and index have
// already matched. An item without a definition never counts as the same stack.
bool SameStack(const InvItem& a, const InvItem& b) {
    const ItemDef* def = a.Def();
    return a.Table == b.Table && a.Index == b.Index && def != nullptr && def->Stackable();
}

}  // namespace

// Call this only after a send has succeeded; otherwise a failed request would keep the trunk busy
// for the whole wait.
void Step4Trunk::StartWaiting() {
    _waiting = true;
    _waitSince = _m.NowMs();
}

// The wait ends by itself even if no answer clears the flag: 9999 ms after the start it still
// holds, at 10000 ms it is over.
bool Step4Trunk::TrunkWaiting() const {
    return _waiting && _m.NowMs() - _waitSince < WaitMs;
}

// Trunk is keyed by serial, not by slot, so this scans every entry. Each stored handle is
// dereferenced, so the map must not hold empty ones.
HeldItem Step4Trunk::TrunkAt(int slot) const {
    for (const auto& [serial, item] : Trunk) {
        if (item->Slot == slot) return item;
    }
    return nullptr;
}

// Tries the wanted page first, then the lowest free slot of any page. Page 2, for example, covers
// slots 40 to 59. A page out of range or closed to deposits goes straight to the second search,
// and -1 means nothing is free.
int Step4Trunk::FreeTrunkSlot(int page) const {
    if (page >= 0 && page < TrunkPages && !TrunkPageWithdrawOnly(page)) {
        for (int at = 0; at < TrunkSlotsPerPage; ++at) {
            if (!TrunkAt(page * TrunkSlotsPerPage + at)) return page * TrunkSlotsPerPage + at;
        }
    }
    for (int slot = 0; slot < Capacity(); ++slot) {
        if (!TrunkSlotWithdrawOnly(slot) && !TrunkAt(slot)) return slot;
    }
    return -1;
}

// Gives three kinds of answer: -1 when there is no item or definition to judge, 0 when it may be
// stored, and otherwise the id of the text to show.
int Step4Trunk::CannotStore(const InvItem* item) {
    const ItemDef* def = item != nullptr ? item->Def() : nullptr;
    if (def == nullptr) return -1;
    return def->Storable() ? 0 : TextNotStorable;
}

bool Step4Trunk::TrunkCharsOk(std::string_view text) {
    return std::ranges::none_of(text, [](char c) {
        // The cast matters where char is signed: bytes from 128 up would be negative there and be
        // taken for control characters.
        return static_cast<unsigned char>(c) < 32 || c == '"' || c == '\'' || c == ';' || c == '\\';
    });
}

// Returns 0 when the form is fine, otherwise a text id. Lengths are counted in bytes, so a
// password of 4 to 12 bytes passes and an answer may have up to 16.
int Step4Trunk::CheckCreate(std::string_view pw, std::string_view pw2, std::string_view answer) {
    if (pw.empty() || pw.size() < PwMin || pw.size() > PwMax || pw != pw2 || answer.empty() ||
        answer.size() > AnswerMax) {
        return TextFormRefused;
    }
    return TrunkCharsOk(pw) && TrunkCharsOk(answer) ? 0 : BadCharsText;
}

// Looks at minimum lengths only. Two different new passwords still count as ready, so that
// CheckChange can report the mismatch with a text.
bool Step4Trunk::ChangeReady(std::string_view prev, std::string_view pw, std::string_view pw2,
                             std::string_view answer) {
    return !prev.empty() && pw.size() >= PwMin && pw2.size() >= PwMin && !answer.empty();
}

// A result of -1 means an incomplete or overlong form and has no text, a positive result is a text
// id, and 0 lets the change go ahead. "abcd" with "abce" passes the length tests and then gives
// TextFormRefused.
int Step4Trunk::CheckChange(std::string_view prev, std::string_view pw, std::string_view pw2, std::string_view answer) {
    if (!ChangeReady(prev, pw, pw2, answer) || prev.size() > PwMax || pw.size() > PwMax || answer.size() > AnswerMax) {
        return -1;
    }
    if (pw != pw2) return TextFormRefused;
    return TrunkCharsOk(pw) && TrunkCharsOk(answer) ? 0 : BadCharsText;
}

// Three ids bring their English wording along; all others are looked up in the step 3 data.
std::string Step4Trunk::TrunkText(int id) {
    switch (id) {
        case WithdrawOnlyText: return ZqLang::T(id, "Withdraw only: premium ended");
        case BadCharsText: return ZqLang::T(id, "The password and the answer may not contain the characters ' \" \\ ;");
        case UnknownHintText: return ZqLang::T(id, "(unknown question)");
        default: return ZqStep3Data::Text(id);
    }
}

std::string Step4Trunk::HintQuestion(int index) {
    return index >= 0 && index < 8 ? ZqStep3Data::Text(HintTexts[index]) : TrunkText(UnknownHintText);
}

// Codes 1 to 12 map by offset, so 5 becomes 1823. Zero, negative codes and 22 give 0, meaning
// nothing to say, and unknown codes share 1832 with code 19.
int Step4Trunk::TrunkErrorText(int r) {
    if (r <= 0 || r == 22) return 0;
    if (r <= 12) return 1818 + r;
    switch (r) {
        case 13: return 1826;
        case 14: return 1831;
        case 15: return 1903;
        case 16: return 1904;
        case 17: return 1964;
        case 18: return 1965;
        case 19: return 1832;
        case 20: return 2239;
        case 21: return 2240;
        case 23: return 2832;
        default: return 1832;
    }
}

// The sign is dropped first, so 4 and -4 both give 1825. Codes without a case of their own fall
// through to the general trunk table.
int Step4Trunk::DivisionErrorText(int e) {
    const int m = std::abs(e);
    switch (m) {
        case 0: return 0;
        case 3: return 1829;
        case 4:
        case 9: return 1825;
        case 5: return 1827;
        case 6: return 1830;
        case 11: return 1828;
        default: return TrunkErrorText(std::min(255, m));
    }
}

// Limits a merge to the room left in the target stack: asking for 50 with room for 30 gives 30.
// When the room is zero or less, the amount is not cut by it. The final clamp to 1..9999 also lets
// callers narrow the result to uint16_t without loss.
int Step4Trunk::MergeAmount(int64_t amount, int64_t targetHas) const {
    const int cap = _m.Character().Inventory.OverlapCap;
    const int64_t room = ZqStackRules::Room(targetHas, cap);
    if (room > 0) amount = std::min(amount, room);
    return static_cast<int>(std::clamp<int64_t>(amount, 1, MaxMerge));
}

// The error is stored and counted even when its code has no text to say.
void Step4Trunk::TrunkError(int r) {
    LastTrunkError = static_cast<uint8_t>(r);
    ++TrunkErrors;
    if (const int text = TrunkErrorText(r); text != 0) _m.Character().Say(TrunkText(text));
}

void Step4Trunk::RefuseWithdrawOnly() {
    LastRefusal = WithdrawOnlyText;
    _m.Character().Say(TrunkText(WithdrawOnlyText));
}

bool Step4Trunk::RequestCreateCost() {
    return _m.Send(ZqStep4Feed::TrunkCreateCost());
}

bool Step4Trunk::CreateTrunk(std::string_view pw, uint8_t hint, std::string_view answer) {
    return _m.Send(ZqStep4Feed::TrunkEst(pw, hint, answer));
}

bool Step4Trunk::OpenTrunk(std::string_view pw) {
    return !pw.empty() && _m.Send(ZqStep4Feed::TrunkDownload(pw));
}

// Only the open flag changes; the items stay in Trunk and nothing is sent.
void Step4Trunk::CloseTrunk() {
    TrunkOpen = false;
    _m.Fire();
}

// Positive check results are told to the player, while an incomplete form or a hint index outside
// the eight questions just returns false.
bool Step4Trunk::ChangePassword(std::string_view prev, std::string_view pw, std::string_view pw2, uint8_t hint,
                                std::string_view answer) {
    if (!TrunkOpen || Busy()) return false;
    const int check = CheckChange(prev, pw, pw2, answer);
    if (check > 0) {
        LastRefusal = check;
        _m.Character().Say(TrunkText(check));
        return false;
    }
    if (check != 0 || hint >= 8) return false;
    if (!_m.Send(ZqTrunkFeed::ChangePasswd(prev, pw, hint, answer))) return false;
    StartWaiting();
    return true;
}

bool Step4Trunk::RequestHint() {
    // The tests run left to right, so nothing is sent while the trunk is open or another request
    // is pending.
    if (TrunkOpen || Busy() || !_m.Send(ZqTrunkFeed::HintIndex())) return false;
    StartWaiting();
    return true;
}

bool Step4Trunk::SendHintAnswer(std::string_view answer) {
    if (answer.empty() || answer.size() > AnswerMax || Busy() || !_m.Send(ZqTrunkFeed::HintAnswer(answer))) {
        return false;
    }
    StartWaiting();
    return true;
}

void Step4Trunk::ForgetRecovered() {
    RecoveredPassword.reset();
    HintAnswerFailed = false;
}

// Ends in one of three ways: a merge when the target holds the same overlapping item, a swap when
// it holds something else, or a plain move into an empty slot. Only the merge waits for an answer;
// the other two change slots at once.
bool Step4Trunk::MoveInTrunk(const HeldItem& held, TrunkSlot to) {
    const int target = Index(to);
    if (!TrunkOpen || !held || held->Storage != TrunkStorage || !Trunk.contains(held->Serial)) return false;
    if (target < 0 || target >= Capacity() || target == held->Slot || Busy()) return false;
    const bool s = TrunkSlotWithdrawOnly(held->Slot);
    const bool t = TrunkSlotWithdrawOnly(target);
    const HeldItem there = TrunkAt(target);
    if (there == held) return false;
    if (there && there->Table == held->Table && there->Index == held->Index && there->Def() != nullptr &&
        there->Def()->Overlap()) {
        // Merging out of a withdraw-only page is allowed, but adding to a stack there from a
        // normal page would be a deposit.
        if (t && !s) return RefuseWithdrawOnly(), false;
        const bool potion = static_cast<int>(held->Table) == PotionTable;
        const auto amount = static_cast<uint16_t>(MergeAmount(held->Amount(), there->Amount()));
        if (!_m.Send(ZqTrunkFeed::Division(potion, held->Serial, there->Serial, amount))) return false;
        // Order is source, then target. Neither stack's amount is touched here.
        _pendingDiv = {held->Serial, there->Serial};
        StartWaiting();
        return true;
    }
    if (there) {
        // A swap moves items both ways, so if just one side is withdraw-only, something would be
        // put into it.
        if (s != t) return RefuseWithdrawOnly(), false;
        // Saved before held->Slot is overwritten, because the other item needs this slot.
        const int from = held->Slot;
        if (!_m.Send(ZqTrunkFeed::AlterSlot(held->Serial, static_cast<uint8_t>(target)))) return false;
        held->Slot = target;
        // Only what was sent moves: when the second slot change fails, the other item stays where it was.
        if (_m.Send(ZqTrunkFeed::AlterSlot(there->Serial, static_cast<uint8_t>(from)))) there->Slot = from;
        ++TrunkMoves;
        _m.Fire();
        return true;
    }
    // Moves between two withdraw-only slots pass, since both flags are then set.
    if (t && !s) return RefuseWithdrawOnly(), false;
    if (!_m.Send(ZqTrunkFeed::AlterSlot(held->Serial, static_cast<uint8_t>(target)))) return false;
    held->Slot = target;
    ++TrunkMoves;
    _m.Fire();
    return true;
}

bool Step4Trunk::Deposit(const HeldItem& item, TrunkSlot to) {
    const int trunkSlot = Index(to);
    // An unfinished transfer blocks the next one, because _pendingIo and _pendingMove have room
    // for just one.
    if (!TrunkOpen || !item || item->Storage != StorageCode::Bag || _pendingIo) return false;
    if (CannotStore(item.get()) >= 1) {
        LastRefusal = TextNotStorable;
        _m.Character().Say(TrunkText(TextNotStorable));
        return false;
    }
    if (TrunkSlotWithdrawOnly(trunkSlot)) return RefuseWithdrawOnly(), false;
    const HeldItem there = TrunkAt(trunkSlot);
    bool sent = false;
    // An empty slot takes a move, a matching stack a merge, and any other item a swap.
    if (!there) {
        sent = _m.Send(ZqStep4Feed::TrunkMove(0, TrunkStorage, item->Serial, static_cast<uint8_t>(trunkSlot)));
    } else if (SameStack(*item, *there)) {
        _pendingMove = MergeAmount(item->Amount(), there->Amount());
        sent = _m.Send(
            ZqStep4Feed::TrunkMerge(0, TrunkStorage, item->Serial, there->Serial, static_cast<uint16_t>(_pendingMove)));
    } else {
        sent = _m.Send(ZqStep4Feed::TrunkSwap(0, TrunkStorage, item->Serial, there->Serial));
    }
    // Recorded only once sent, so a failed send leaves the next transfer free to start. The item
    // handle is kept along with the slot it is heading for.
    if (sent) _pendingIo = PendingIo{0, TrunkStorage, item, trunkSlot};
    return sent;
}

bool Step4Trunk::Withdraw(const HeldItem& item, BagSlot to) {
    int bagSlot = Index(to);
    if (!TrunkOpen || !item || item->Storage != TrunkStorage || _pendingIo) return false;
    Step3Model& s = _m.Character();
    // A negative slot asks for the first free one; if it is still negative afterwards, the bag is
    // full.
    if (bagSlot < 0) bagSlot = s.Inventory.FreeBagSlot();
    if (bagSlot < 0) return false;
    const HeldItem there = s.Inventory.BagAt(bagSlot);
    bool sent = false;
    // A swap here would push the bag item into a withdraw-only page. The item goes to a free bag
    // slot instead, whatever slot was asked for, and is refused if there is none. Merging stays
    // allowed because nothing enters the trunk.
    if (there && TrunkSlotWithdrawOnly(item->Slot) && !SameStack(*item, *there)) {
        bagSlot = s.Inventory.FreeBagSlot();
        if (bagSlot < 0) return RefuseWithdrawOnly(), false;
        sent = _m.Send(ZqStep4Feed::TrunkMove(TrunkStorage, 0, item->Serial, static_cast<uint8_t>(bagSlot)));
    } else if (there && SameStack(*item, *there)) {
        _pendingMove = MergeAmount(item->Amount(), there->Amount());
        sent = _m.Send(
            ZqStep4Feed::TrunkMerge(TrunkStorage, 0, item->Serial, there->Serial, static_cast<uint16_t>(_pendingMove)));
    } else if (there) {
        sent = _m.Send(ZqStep4Feed::TrunkSwap(TrunkStorage, 0, item->Serial, there->Serial));
    } else {
        sent = _m.Send(ZqStep4Feed::TrunkMove(TrunkStorage, 0, item->Serial, static_cast<uint8_t>(bagSlot)));
    }
    if (sent) _pendingIo = PendingIo{TrunkStorage, 0, item, bagSlot};
    return sent;
}

bool Step4Trunk::Money(bool deposit, uint32_t rizazi, uint32_t gold) {
    if (!TrunkOpen || (rizazi == 0 && gold == 0) || _pendingMoney) return false;
    // Deposits are cut to what the character holds, so asking for 500 with 200 in hand sends 200.
    // The second zero test catches a request that shrinks to nothing.
    if (deposit) {
        rizazi = std::min(rizazi, _m.Character().Rizazi);
        gold = std::min(gold, _m.Character().Gold);
        if (rizazi == 0 && gold == 0) return false;
    }
    // The marker takes the result of the send, so a failed send does not block later transfers.
    _pendingMoney = _m.Send(ZqStep4Feed::TrunkMoney(deposit ? 0 : 1, rizazi, gold));
    return _pendingMoney;
}

bool Step4Trunk::Extend() {
    // Once the counts are known, the limit applies to base pages rather than shown pages: with 3
    // base and 7 shown pages, extending is still possible.
    const int pages = TrunkPagesKnown ? TrunkBasePages : TrunkPages;
    return TrunkOpen && pages < TrunkMaxPages && _m.Send(ZqStep4Feed::TrunkExtend());
}

void Step4Trunk::OnTrunkPages(int basePages, int putPages, int showPages) {
    TrunkBasePages = basePages;
    TrunkPutPages = putPages;
    TrunkPagesKnown = true;
    // Twelve pages of 20 slots make 239 the highest slot, which still fits the uint8_t used in
    // slot requests.
    TrunkPages = std::clamp(showPages, 1, 12);
    _m.Fire();
}

}  // namespace zq
