/*
 * Prices ore processing, decides whether a request may go out, chooses the bag stack for a result,
 * and keeps the resources still to be collected. Ore enters through PutOre, CheckCut gates the
 * request, and the Build methods only return frames for the caller to send. ParseCut fills its out
 * parameter alone, so bringing its amounts into Results is the caller's step through AddResult.
 * AddResult and TakeResult do not raise Changed, unlike PutOre, ClearOre and OnDownload, so a
 * listener learns of them through Touch.
 */
#include "Game/Ore/ZqOreProc.h"

#include <algorithm>
#include <cmath>

#include "Base/Numbers.h"
#include "Game/Character/Step3Model.h"
#include "Game/Items/InvItem.h"
#include "Game/Tables/ItemDef.h"
#include "Protocol/Catalogue/Messages.h"
#include "Protocol/Records/DownloadRecords.h"
#include "Protocol/Records/ExchangeRecords.h"
#include "Protocol/Records/WorkRequests.h"
#include "Protocol/ZqWire.h"

namespace zq {

ZqOreProc::OreCheck ZqOreProc::CheckOre(const InvItem* item, bool listed) {
    if (item == nullptr || item->Storage != StorageCode::Bag || static_cast<uint8_t>(item->Table) != TableOre) {
        return OreCheck::NotOre;
    }
    return listed ? OreCheck::Listed : OreCheck::Ok;
}

void ZqOreProc::PutOre(const InvItem& item, int32_t count) {
    OreSerial = item.Serial;
    // At least 1, because HasOre and CheckCut take a count of zero as no ore at all.
    OreCount = std::max(1, count);
    Changed.Emit();
}

void ZqOreProc::ClearOre() {
    OreCount = 0;
    OreSerial = 0xFFFF;
    Changed.Emit();
}

int64_t ZqOreProc::Fee(const ItemDef* ore, int64_t n) const {
    if (ore == nullptr || n < 1) return 0;
    // The rate in ten-thousandths, held between 1% and 30%; the default 0.1 gives 1000.
    const int64_t tax = std::clamp<int64_t>(Saturate<int64_t>(TaxRate * 10000.0f), 100, 3000);
    const double d = ore->Durability;
    // The floor comes after the multiplication, so fractions of single ores add up. Durability 50
    // with MgrValue 1000 costs 100 each, so 3 ores make a base of 300, and a tax of 1000 brings
    // the fee to 300 * 11000 / 10000 = 330.
    const int64_t base =
        std::max<int64_t>(0, Saturate<int64_t>(std::floor((d / 1000 * MgrValue + d) * static_cast<double>(n))));
    // Wide enough that a large base cannot wrap in the product.
    return static_cast<int64_t>(std::min<__int128>(static_cast<__int128>(base) * (10000 + tax) / 10000, INT64_MAX));
}

// The first failing check wins, so an unanswered request is reported before leftover results, and
// those before lack of money.
ZqOreProc::CutCheck ZqOreProc::CheckCut(const ItemDef* ore, int64_t rizazi) const {
    if (OreSerial == 0xFFFF || OreCount <= 0) return CutCheck::NoOre;
    if (Waiting != 0) return CutCheck::Busy;
    if (!Results.empty()) return CutCheck::ResultsLeft;
    if (rizazi < Fee(ore, OreCount)) return CutCheck::NoMoney;
    return CutCheck::Ok;
}

int32_t ZqOreProc::CutText(CutCheck check) {
    switch (check) {
        case CutCheck::Busy: return 390;
        case CutCheck::ResultsLeft: return 391;
        case CutCheck::NoMoney: return 392;
        // NoOre lands here together with Ok, so 0 means no message and not that the cut may go
        // ahead.
        default: return 0;
    }
}

bool ZqOreProc::IntoBagTarget(const Step3Model* step3, int32_t res, int32_t amount, uint16_t& serial, int32_t& add) {
    serial = 0xFFFF;
    add = 0;
    if (amount <= 0 || step3 == nullptr) return false;
    const int cap = step3->Inventory.OverlapCap;
    const int perOp = ZqStackRules::MaxPerOp(cap);
    std::vector<const InvItem*> candidates;
    step3->Items.ForEach([&](const auto& item) {
        if (item->Storage == StorageCode::Bag && static_cast<uint8_t>(item->Table) == TableResource &&
            item->Index == res && !step3->ItemLocked(*item)) {
            candidates.push_back(item.get());
        }
    });
    // Sorting by slot makes the lowest slot with room win, whatever order ForEach visits the items
    // in.
    std::ranges::sort(candidates, {}, &InvItem::Slot);
    int64_t room = 0;
    for (const InvItem* item : candidates) {
        if (const int64_t free = ZqStackRules::Room(item->Dur, cap); free > 0) {
            serial = item->Serial;
            room = free;
            break;
        }
    }
    // No stack has room, so a free slot is needed; the serial stays 0xFFFF, which stands for a new
    // stack.
    if (serial == 0xFFFF) {
        if (step3->Inventory.FreeBagSlot() < 0) return false;
        room = cap;
    }
    // One request may move only part of the amount: with 50 wanted, room for 20 and a larger
    // perOp, add is 20 and the rest needs another call.
    add = static_cast<int32_t>(std::min<int64_t>({amount, room, perOp}));
    return add > 0;
}

bool ZqOreProc::AddResult(int32_t res, int32_t amount) {
    if (amount <= 0) return true;
    const auto found = std::ranges::find(Results, res, &Result::Res);
    if (found != Results.end()) {
        found->Amount += amount;
        return true;
    }
    // The limit stops new kinds only; a kind already listed has grown above even when the list is
    // full.
    if (static_cast<int>(Results.size()) >= MaxResults) return false;
    Results.push_back({res, amount});
    return true;
}

void ZqOreProc::TakeResult(int32_t res, int32_t amount) {
    const auto found = std::ranges::find(Results, res, &Result::Res);
    if (found == Results.end()) return;
    found->Amount -= amount;
    // A used-up row must go, since CheckCut refuses the next cut while Results has any row.
    if (found->Amount < 1) Results.erase(found);
}

void ZqOreProc::OnDownload(ByteView body) {
    const auto download = ZqMessages::TryRead<_cum_download_result_zocl>(body);
    // An unreadable body leaves the old list as it was and raises no signal.
    if (!download) return;
    Results.clear();
    for (const auto& held :
         EntriesOf(download->LeftCuttingRes, std::min<size_t>(MaxResults, download->byLeftCuttingResNum))) {
        if (held.byResIndex == 255 || held.byAmount == 0) continue;
        AddResult(held.byResIndex, held.byAmount);
    }
    Changed.Emit();
}

bool ZqOreProc::ParseCut(ByteView body, CutResult& result) {
    result = {};
    const auto cut = ZqMessages::TryRead<_ore_cutting_result_zocl>(body);
    if (!cut) return false;
    result.Err = cut->Err;
    result.Left = cut->Left;
    result.LeftRizazi = cut->LeftRizazi;
    result.Cost = cut->Cost;
    for (const auto& got : EntriesOf(cut->ResList, cut->byCuttingNum)) {
        const int32_t res = got.wResIndex;
        const auto found = std::ranges::find(result.Got, res, &Result::Res);
        // Repeated kinds are merged: entries of 3 and 4 for the same resource become one row of 7.
        if (found != result.Got.end()) {
            found->Amount += got.byAmount;
        } else {
            result.Got.push_back({res, got.byAmount});
        }
    }
    return true;
}

// The count travels in one byte, so it is clamped before the cast; 256 would otherwise turn into
// 0.
Bytes ZqOreProc::BuildCut(uint8_t npcIndex, uint16_t oreSerial, int32_t n) {
    return ZqWire::Build(_ore_cutting_request_clzo{
        .byNpcIndex = npcIndex, .wOreSerial = oreSerial, .byProcessNum = static_cast<uint8_t>(std::clamp(n, 1, 255))});
}

Bytes ZqOreProc::BuildIntoBag(uint16_t res, uint16_t serial, int32_t amount) {
    return ZqWire::Build(_ore_into_bag_request_clzo{
        .wResIndex = res, .wSerial = serial, .byAddAmount = static_cast<uint8_t>(std::clamp(amount, 1, 255))});
}

Bytes ZqOreProc::BuildDispose(int npcRace) {
    return ZqWire::Build(
        _cutting_complete_request_clzo{.byNpcRace = static_cast<uint8_t>(npcRace >= 0 && npcRace <= 2 ? npcRace : 0)});
}

}  // namespace zq
