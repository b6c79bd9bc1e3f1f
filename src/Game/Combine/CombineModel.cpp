/*
 * Carries a combination from the filled slots to the accepted result. Search stores the recipe,
 * StartAnim sets the end time, and Tick sends the request once that time has passed. The answer
 * comes in through OnResult, and Toggle and Accept then settle the open result. Search has to run
 * before the animation ends, because Tick sends whatever Recipe holds then, and Put and Take do
 * not refresh it.
 */
#include "Game/Combine/CombineModel.h"

#include <algorithm>

#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ZqStep3Data.h"

namespace zq {

void CombineModel::OpenWindow() {
    Open = true;
    ResultOpen = false;
    Clear();
}

void CombineModel::CloseWindow() {
    Clear();
    Open = false;
    // Drops a combination whose animation is still running, before anything was sent. A request
    // already sent stays pending, and its success still opens the result view.
    AnimUntil = -1;
}

void CombineModel::Clear() {
    Slots.fill(std::nullopt);
}

int CombineModel::Filled() const {
    return static_cast<int>(std::ranges::count_if(Slots, [](const auto& slot) { return slot.has_value(); }));
}

bool CombineModel::Holds(const InvItem& item) const {
    return std::ranges::any_of(Slots, [&](const auto& slot) {
        // The serial is compared as well as the pointer because Validate may swap in another
        // object for the same item.
        return slot && (slot->Item.get() == &item || slot->Item->Serial == item.Serial);
    });
}

int32_t CombineModel::Put(int i, std::shared_ptr<const InvItem> item, int32_t amount, double now) {
    if (i < 0 || i >= ZqCombine::Slots || !Open || item == nullptr || Busy(now)) return -1;
    if (const int32_t refusal = ZqCombine::PutRefusal(item->Storage); refusal != 0) return refusal;
    // Holds also looks at slot i itself, so changing the amount of an item already placed takes a
    // Take first. A different item simply replaces what the slot held.
    if (Holds(*item) || amount <= 0 || static_cast<int64_t>(item->Amount()) < amount) return -1;
    // One request carries at most 255 of a material, so a slot never holds more than would be sent.
    if (amount > ZqCombine::MaxWireAmount) return -1;
    Slots[i] = Slot{std::move(item), amount};
    return 0;
}

bool CombineModel::Take(int i, double now) {
    if (i < 0 || i >= ZqCombine::Slots || !Open || !Slots[i] || Busy(now)) return false;
    Slots[i].reset();
    return true;
}

void CombineModel::Validate() {
    for (auto& slot : Slots) {
        if (!slot) continue;
        // Without a character model nothing can be found, so all slots are emptied.
        const std::shared_ptr<InvItem> now = _s != nullptr ? _s->Items.Find(slot->Item->Serial) : nullptr;
        if (now == nullptr || now->Storage != StorageCode::Bag || now->Amount() < 1) {
            slot.reset();
            continue;
        }
        slot->Item = now;
        // Amounts only shrink: a slot of 20 falls to 12 when 12 are left, and stays at 12 if the
        // stack grows again.
        slot->Amount = std::min<int64_t>(slot->Amount, now->Amount());
    }
}

std::vector<CombineMat> CombineModel::Mats() const {
    std::vector<CombineMat> mats;
    for (const auto& slot : Slots) {
        if (!slot) continue;
        const ItemDef* def = slot->Item->Def();
        mats.push_back({.Section = static_cast<uint8_t>(ZqStep3Data::ClientTable(slot->Item->Table)),
                        .Key = def != nullptr ? def->Key : 0,
                        .Amount = slot->Amount,
                        .Upt = slot->Item->Upt});
    }
    return mats;
}

int64_t CombineModel::Search() {
    Recipe = ZqCombine::Find(Mats(), _s != nullptr ? _s->RaceSex : 255);
    const CombineRecipe* recipe = ZqCombine::Recipe(Recipe);
    // -1 means no recipe, which keeps it apart from a recipe whose fee is 0.
    return Recipe >= 0 && recipe != nullptr ? int64_t{recipe->Fee} : -1;
}

void CombineModel::StartAnim(double now) {
    // Ignored while busy, so repeated calls do not prolong a running animation.
    if (!Busy(now)) AnimUntil = now + ZqCombine::AnimSeconds;
}

void CombineModel::Tick(double now) {
    if (Pending && now - PendingSince > PendingTimeout) {
        Pending = false;
        ++TimedOut;
    }
    if (AnimUntil < 0 || now < AnimUntil) return;
    // Reset before the checks and the send, so one animation leads to at most one request, even
    // when sending fails.
    AnimUntil = -1;
    if (!Open || Recipe < 0 || Pending) return;
    std::vector<std::pair<uint16_t, uint8_t>> pairs;
    for (const auto& slot : Slots) {
        if (slot) pairs.emplace_back(slot->Item->Serial, static_cast<uint8_t>(std::min(slot->Amount, 255)));
    }
    // When the send fails, neither Pending nor the counters change, and the window can be used
    // again at once.
    if (Send && Send(ZqCombine::BuildRequest(Recipe, pairs))) {
        Pending = true;
        PendingSince = now;
        ++Requests;
        ++Unanswered;
    }
}

void CombineModel::OnResult(const std::optional<CombineResult>& r) {
    Answered();
    Deliver(r);
}

void CombineModel::Answered() {
    ++Results;
    // The check keeps an answer without a counted request from taking the number below zero.
    if (Unanswered > 0) --Unanswered;
    if (Unanswered == 0) Pending = false;
}

void CombineModel::Deliver(const std::optional<CombineResult>& r) {
    if (!r) return;
    LastError = r->Err;
    // A refusal leaves the slots and the open window as they are, so the player can change the
    // materials and try again.
    if (r->Err != 0) {
        ++Refusals;
        const ZqCombine::ErrorInfo info = ZqCombine::ErrorText(r->Err);
        if (Say) Say(info.Text, info.Box, r->Err);
        return;
    }
    if (ResultOpen && Result) {
        // The open result is paid for and not yet accepted: it keeps its place.
        Queued.push_back(*r);
        return;
    }
    Result = r;
    Clear();
    Open = false;
    ResultOpen = true;
    // A late success can arrive during a newer animation; stopping it keeps Tick from going on
    // with slots that were just emptied.
    AnimUntil = -1;
}

int CombineModel::SelectedCount() const {
    if (!Result) return 0;
    return static_cast<int>(std::ranges::count_if(Result->Items, &CombineOut::Selected));
}

bool CombineModel::Toggle(int i) {
    if (!ResultOpen || !Result || Result->Dlg != 0 || i < 0 || i >= static_cast<int>(Result->Items.size())) {
        return false;
    }
    CombineOut& out = Result->Items[i];
    // Deselecting is handled before the limit, so a full choice can still be changed: with a
    // SelectCount of 2 and two chosen, a third is refused until one is cleared.
    if (out.Selected) {
        out.Selected = false;
        return true;
    }
    if (SelectedCount() >= Result->SelectCount) return false;
    out.Selected = true;
    return true;
}

bool CombineModel::Accept(bool again) {
    if (!ResultOpen || !Result) return false;
    // Only results with a Dlg below 2 send an accept message; the others just close.
    if (Result->Dlg < 2) {
        std::vector<uint8_t> chosen;
        for (size_t i = 0; i < Result->Items.size(); ++i) {
            if (Result->Items[i].Selected) chosen.push_back(static_cast<uint8_t>(i));
        }
        // The items are paid for: a choice that did not reach the server stays open to be sent again.
        if (!Send || !Send(ZqCombine::BuildAccept(Result->Key, Result->Dlg, chosen))) return false;
        ++Accepts;
    }
    ResultOpen = false;
    Result.reset();
    // A waiting result takes over the view at once. `again` is then ignored and false returned, so
    // the combine window reopens only when the last result is accepted with it set.
    if (!Queued.empty()) {
        Result = std::move(Queued.front());
        Queued.pop_front();
        ResultOpen = true;
        return false;
    }
    if (!again) return false;
    OpenWindow();
    return true;
}

}  // namespace zq
