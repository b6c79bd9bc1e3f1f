/*
 * Applies the answers to trunk requests to the state held here: contents, pages, money, password
 * and hint. A `ret` or `err` other than 0 is a refusal, which is recorded and leaves items and
 * balances as they were. Handlers with a mark for a request in flight (`_waiting`, `_pendingIo`,
 * `_pendingMoney`, `_pendingDiv`) clear it before they look at the result, so a refusal ends the
 * wait too. `OnTrunkDownload` fills `Trunk`, keyed by serial, and the move, division and amount
 * answers then edit it. `_m.Fire()` comes last, once the state is consistent.
 */
#include <algorithm>

#include "Game/Exchange/Step4Model.h"
#include "Game/Exchange/Step4Trunk.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {
namespace {

constexpr int TextPasswordChanged = 1818;

}  // namespace

void Step4Trunk::OnTrunkEst(uint8_t ret, uint32_t leftRizazi) {
    if (ret != 0) {
        TrunkError(ret);
    } else {
        HasTrunk = true;
        // `leftRizazi` is the whole remaining balance, so it is assigned and not subtracted.
        _m.Character().Rizazi = leftRizazi;
    }
    _m.Fire();
}

// Replaces the whole trunk, but only on success: a refusal returns before `Trunk.clear()`, so the
// contents held so far stay.
void Step4Trunk::OnTrunkDownload(uint8_t ret, double rizazi, double gold, uint8_t packNum,
                                 const std::vector<TrunkNetItem>& items) {
    if (ret != 0) {
        TrunkError(ret);
        _m.Fire();
        return;
    }
    Trunk.clear();
    TrunkRizazi = rizazi;
    TrunkGold = gold;
    const int slots = TrunkSlotsAllowed >= TrunkSlotsPerPage ? TrunkSlotsAllowed : std::max(1, int{packNum}) * 20;
    // With `TrunkPagesKnown` the page count is `packNum` held to 1 to 12, so 0 gives one page and
    // 15 gives twelve; otherwise it follows from `slots`.
    TrunkPages = TrunkPagesKnown ? std::clamp(int{packNum}, 1, 12) : std::clamp(slots / 20, 1, TrunkMaxPages);
    // May exceed `TrunkPages` when `packNum` is larger, so that items on those further pages keep
    // their slots.
    const int capacity = std::max(20, std::max(TrunkPages, std::min(TrunkMaxPages, int{packNum})) * 20);
    std::vector<bool> taken(static_cast<size_t>(capacity), false);
    std::vector<int> placed(items.size(), -1);
    // First pass: an item keeps the slot it names if that is in range and still free. Two passes
    // are needed so that a displaced item can't take a slot that a later item rightly names.
    for (size_t i = 0; i < items.size(); ++i) {
        const int wanted = items[i].Slot;
        if (wanted >= 0 && wanted < capacity && !taken[wanted]) {
            taken[wanted] = true;
            placed[i] = wanted;
        }
    }
    int next = 0;
    // Second pass: the rest fill the lowest free slots. With items naming 3, 3 and 0, the first
    // and third keep theirs and the second lands in 1. Once the capacity is used up, the remaining
    // items stay at -1.
    for (size_t i = 0; i < items.size(); ++i) {
        if (placed[i] >= 0) continue;
        while (next < capacity && taken[next])
            ++next;
        if (next >= capacity) break;
        taken[next] = true;
        placed[i] = next;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        const TrunkNetItem& n = items[i];
        // An item that found no slot is still stored, with slot -1; a repeated serial replaces the
        // earlier entry.
        Trunk[n.Serial] = std::make_shared<InvItem>(InvItem{.Storage = TrunkStorage,
                                                            .Table = n.Table,
                                                            .Index = n.Index,
                                                            .Serial = n.Serial,
                                                            .Dur = n.Dur,
                                                            .Upt = n.Upt,
                                                            .Slot = placed[i],
                                                            .CsMethod = n.CsMethod,
                                                            .LendT = n.LendT});
    }
    TrunkOpen = true;
    HasTrunk = true;
    _m.Fire();
}

void Step4Trunk::OnTrunkPasswd(uint8_t ret) {
    _waiting = false;
    // The result and its counter are set for refusals too; only `PasswdOk` counts successes alone.
    LastPasswdResult = ret;
    ++PasswdResults;
    if (ret != 0) {
        TrunkError(ret);
    } else {
        ++PasswdOk;
        _m.Say(TextPasswordChanged);
    }
    _m.Fire();
}

void Step4Trunk::OnTrunkExtend(uint8_t ret, uint8_t, uint32_t leftRizazi) {
    if (ret != 0) {
        TrunkError(ret);
    } else {
        // The count grows by one here only while `TrunkPagesKnown` is false, and never past
        // `TrunkMaxPages`.
        if (!TrunkPagesKnown) TrunkPages = std::min(TrunkMaxPages, TrunkPages + 1);
        _m.Character().Rizazi = leftRizazi;
    }
    _m.Fire();
}

// Carries out the move remembered in `_pendingIo`, since the answer's remaining arguments are not
// used to find the item. Without a remembered move only the balance and the counter change.
void Step4Trunk::OnTrunkIo(uint8_t, uint8_t ret, uint32_t leftRizazi, uint32_t) {
    // Taken out and emptied in one step, before the result is checked, so that no later answer can
    // apply the same move again.
    const std::optional<PendingIo> io = std::exchange(_pendingIo, std::nullopt);
    if (ret != 0) {
        TrunkError(ret);
        _m.Fire();
        return;
    }
    Step3Model& s = _m.Character();
    s.Rizazi = leftRizazi;
    ++TrunkOps;
    if (io && io->Item) {
        const HeldItem& p = io->Item;
        const bool fromTrunk = io->From == TrunkStorage;
        // The target lies on the opposite side from the source: a bag slot when the item leaves
        // the trunk, a trunk slot otherwise.
        const HeldItem q = fromTrunk ? s.Inventory.BagAt(io->Target) : TrunkAt(io->Target);
        const ItemDef* def = p->Def();
        // Same table and index and a stackable definition: the stacks merge. Anything else, an
        // item without a definition included, is moved or swapped.
        if (q && q->Table == p->Table && q->Index == p->Index && def != nullptr && def->Stackable()) {
            // Moving 10 from a stack of 30 adds 10 to the target and leaves 20; asking for 50
            // moves 30, and the emptied source is removed.
            const uint32_t n = std::min<uint32_t>(p->Amount(), static_cast<uint32_t>(std::max(1, _pendingMove)));
            q->Dur += n;
            if (p->Amount() == n) {
                if (fromTrunk)
                    Trunk.erase(p->Serial);
                else
                    s.Items.Remove(p->Serial);
            } else {
                p->Dur -= n;
            }
        } else {
            // Kept before `p->Slot` is overwritten, because the displaced item `q` goes to the
            // place that `p` leaves.
            const int oldSlot = p->Slot;
            if (fromTrunk) {
                // `io` still holds the item, so `p` stays valid after its entry is erased.
                Trunk.erase(p->Serial);
                if (q) {
                    s.Items.Remove(q->Serial);
                    q->Storage = TrunkStorage;
                    q->Slot = oldSlot;
                    Trunk[q->Serial] = q;
                }
                p->Storage = StorageCode::Bag;
                p->Slot = io->Target;
                s.Items.Put(p);
            } else {
                s.Items.Remove(p->Serial);
                if (q) {
                    Trunk.erase(q->Serial);
                    q->Storage = StorageCode::Bag;
                    q->Slot = oldSlot;
                    s.Items.Put(q);
                }
                p->Storage = TrunkStorage;
                p->Slot = io->Target;
                Trunk[p->Serial] = p;
            }
        }
    }
    _m.Fire();
}

void Step4Trunk::OnTrunkMoney(uint8_t ret, double trunkRizazi, double trunkGold, uint32_t rizazi, uint32_t gold,
                              uint32_t) {
    _pendingMoney = false;
    if (ret != 0) {
        TrunkError(ret);
    } else {
        TrunkRizazi = trunkRizazi;
        TrunkGold = trunkGold;
        _m.Character().Rizazi = rizazi;
        _m.Character().Gold = gold;
        ++TrunkOps;
    }
    _m.Fire();
}

void Step4Trunk::OnTrunkCreateCost(uint8_t state) {
    CreateCostState = state;
    // Other states leave `HasTrunk` untouched; they don't clear it.
    if (state == 2) HasTrunk = true;
    _m.Fire();
}

void Step4Trunk::OnTrunkDivision(bool, int err, uint16_t startSerial, uint16_t startAmount, uint16_t targetSerial,
                                 uint16_t targetAmount) {
    _waiting = false;
    _pendingDiv.reset();
    if (err != 0) {
        // Squeezes a signed code into a byte by its size: -5 becomes 5 and 300 becomes 255.
        LastTrunkError = static_cast<uint8_t>(std::min(255, std::abs(err)));
        ++TrunkErrors;
        if (const int text = DivisionErrorText(err); text != 0) _m.Character().Say(TrunkText(text));
        _m.Fire();
        return;
    }
    // The amounts are the new totals of both stacks, not differences. A source left with 0 is
    // removed, and a serial not found in `Trunk` is passed over.
    if (const auto source = Trunk.find(startSerial); source != Trunk.end()) {
        if (startAmount == 0)
            Trunk.erase(source);
        else
            source->second->Dur = startAmount;
    }
    if (const auto target = Trunk.find(targetSerial); target != Trunk.end() && targetAmount != 0) {
        target->second->Dur = targetAmount;
    }
    ++TrunkOps;
    ++TrunkMoves;
    _m.Fire();
}

void Step4Trunk::OnTrunkHintIndex(uint8_t ret, uint8_t hintIndex) {
    _waiting = false;
    if (ret != 0) {
        TrunkError(ret);
    } else {
        // A password recovered earlier must not stay beside a newly shown hint.
        RecoveredPassword.reset();
        HintIndex = hintIndex;
        ++HintShown;
        HintAnswerFailed = false;
    }
    _m.Fire();
}

void Step4Trunk::OnTrunkHintAnswer(uint8_t ret, const std::string& password) {
    _waiting = false;
    ++HintAnswers;
    if (ret != 0) {
        TrunkError(ret);
        RecoveredPassword.reset();
        HintAnswerFailed = true;
    } else {
        RecoveredPassword = password;
        HintAnswerFailed = false;
    }
    _m.Fire();
}

void Step4Trunk::OnOtherAmount(uint8_t storage, uint16_t serial, uint32_t amount) {
    // Amounts for other storages and unknown serials change nothing here, so no change is raised.
    if (storage != TrunkStorage) return;
    const auto found = Trunk.find(serial);
    if (found == Trunk.end()) return;
    found->second->Dur = amount;
    _m.Fire();
}

}  // namespace zq
