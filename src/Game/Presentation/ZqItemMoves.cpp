/*
 * Collects the bag moves still to be reported and sends them as one message. Flush joins the
 * windows' Pending moves with the model's SlotReports, lets Final reduce both to one record per
 * item, and empties both lists once the message is out. Forget takes an item out of both lists,
 * since either alone would bring it back into the next message.
 */
#include "Game/Presentation/ZqItemMoves.h"

#include <unordered_map>

#include "Game/Character/Step3Model.h"

namespace zq {

std::vector<ZqStep3Feed::ItemSlot> ZqItemMoves::Final(const Step3Model& model,
                                                      std::span<const ZqStep3Feed::ItemSlot> moved) {
    std::vector<uint32_t> order;
    std::unordered_map<uint32_t, bool> seen;
    const auto name = [&](uint32_t serial) {
        if (seen.emplace(serial, true).second) order.push_back(serial);
    };
    for (const SlotReport& report : model.Inventory.SlotReports)
        name(report.Serial);
    for (const ZqStep3Feed::ItemSlot& move : moved)
        name(move.Serial);
    // Each item goes once, where it lies now: a later move of it wins, and one sold or put on meanwhile goes.
    std::vector<ZqStep3Feed::ItemSlot> records;
    for (const uint32_t serial : order) {
        // Find takes a 16-bit serial, so a larger one would be cut down and could match another
        // item.
        if (serial > 0xFFFF) continue;
        const HeldItem item = model.Items.Find(static_cast<uint16_t>(serial));
        if (!item || item->Storage != StorageCode::Bag || item->Slot < 0 || item->Slot >= BagSlotsTotal) continue;
        records.push_back({StorageCode::Bag, serial, static_cast<uint8_t>(item->Slot)});
    }
    return records;
}

void ZqItemMoves::Forget(Step3Model& model, uint32_t serial) {
    std::erase_if(Pending, [serial](const ZqStep3Feed::ItemSlot& move) { return move.Serial == serial; });
    std::erase_if(model.Inventory.SlotReports, [serial](const SlotReport& report) { return report.Serial == serial; });
}

bool ZqItemMoves::Flush(Step3Model& model, bool force, const std::function<bool(const Bytes&)>& send) {
    std::vector<SlotReport>& reports = model.Inventory.SlotReports;
    if (Pending.empty() && reports.empty()) return false;
    const int64_t now = model.NowMs();
    if (!force && now - SentMs < ReportMs) return false;
    const std::vector<ZqStep3Feed::ItemSlot> records = Final(model, Pending);
    // Nothing named is still in the bag, so the notes are dropped. SentMs stays, and the next real
    // move need not wait.
    if (records.empty()) {
        Pending.clear();
        reports.clear();
        return false;
    }
    // A failed send leaves both lists and SentMs untouched, so the next call tries again at once.
    if (!send || !send(ZqStep3Feed::BuildItemSlots(records))) return false;
    Pending.clear();
    reports.clear();
    SentMs = now;
    ++Reports;
    return true;
}

}  // namespace zq
