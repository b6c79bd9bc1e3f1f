/*
 * Reads quest messages into small plain structs and builds the two quest requests. Most readers
 * call ReadThrough with the last field they need, so a body that ends before that field throws;
 * Download instead returns an empty list or the slots that arrived whole. SlotOf and ItemOf hold
 * the shared field mapping, so a slot or an item looks the same whichever message brought it. No
 * quest state is kept here.
 */
#include "Net/Feeds/Services/ZqQuestFeed.h"

#include <algorithm>

#include "Net/Feeds/Common/FeedRecords.h"
#include "Net/Feeds/Common/RecordReads.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/QuestRecords.h"
#include "Protocol/Records/QuestRequests.h"
#include "Protocol/ZqWire.h"

namespace zq::ZqQuestFeed {
namespace {

using SlotRecord = _quest_download_result_zocl____list;
// Ties the header's constants to the record, 14 bytes a slot and 15 slots, so that changing one
// without the other fails to compile.
static_assert(WireSize<SlotRecord> == SlotBytes && _quest_download_result_zocl::MaxSlots == MaxSlots);

constexpr RecvRule Table[] = {
    Handles(Op::quest_download_result_zocl),
    Handles(Op::insert_new_quest_inform_zocl),
    Handles(Op::insert_next_quest_inform_zocl),
    Handles(Op::select_waited_quest_command),
    Handles(Op::insert_quest_failure_zocl),
    Handles(Op::quest_complete_inform_zocl),
    Handles(Op::quest_process_inform),
    Handles(Op::quest_fail_inform),
    Handles(Op::quest_select_reward_inform_zocl),
    Handles(Op::insert_quest_item_inform_zocl),
    Handles(Op::town_or_field_inform_zocl),
    Handles(Op::reward_add_item_zocl),
};

QuestSlotInfo SlotOf(const SlotRecord& slot) {
    return {.Slot = slot.byQuestDBSlot,
            .Type = slot.byQuestType,
            .Index = slot.wQuestIndex,
            .Num0 = slot.Num0,
            .Num1 = slot.Num1,
            .Num2 = slot.Num2,
            .PassSec = slot.dwPassSec};
}

// Accepts any record with these four field names; QuestItem and RewardItem use it for two
// different messages.
Item ItemOf(const auto& record) {
    return {.Table = static_cast<ServerItemTable>(record.byTableCode),
            .ItemIndex = record.wItemIndex,
            .Dur = record.dwDur,
            .Lv = record.dwLv};
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

QuestSlotInfo Slot(ByteView body, size_t offset) {
    // subspan needs an offset within the body, so this check must come first. An offset equal to
    // the size passes it, but leaves an empty view that ReadThrough then rejects.
    if (offset > body.size()) throw DataError("a quest slot past the body");
    return SlotOf(ReadThrough(body.subspan(offset), &SlotRecord::dwPassSec));
}

std::vector<QuestSlotInfo> Download(ByteView body) {
    const auto list = ZqWire::Read<_quest_download_result_zocl>(body);
    // The record is read before its length is known to suffice, so its code and count may be used
    // only after Holds confirms that the body reaches bySlotNum.
    if (!Holds(body, &_quest_download_result_zocl::bySlotNum) || list.byRetCode != 0) return {};
    // Never more slots than the body holds whole.
    const size_t held = EntriesHeld(body, &_quest_download_result_zocl::SlotInfo, list.bySlotNum);
    std::vector<QuestSlotInfo> slots;
    // The loop runs over held, not bySlotNum: if five slots are announced but only 3 * 14 = 42
    // bytes of slots follow, three are returned.
    for (const SlotRecord& slot : EntriesOf(list.SlotInfo, held))
        slots.push_back(SlotOf(slot));
    return slots;
}

Progress Process(ByteView body) {
    const auto record = ReadThrough(body, &quest_process_inform::wCount);
    return {.Slot = record.byQuestDBSlot, .Act = record.byActIndex, .Count = record.wCount};
}

Failure Fail(ByteView body) {
    const auto record = ReadThrough(body, &quest_fail_inform::byQuestDBSlot);
    return {.Code = record.byFailCode, .Slot = record.byQuestDBSlot};
}

WaitedEvent Waited(ByteView body) {
    const auto record = ReadThrough(body, &select_waited_quest_command::byNode);
    return {.EventType = record.byQuestType, .EventIndex = record.dwQuestIndex, .NodeIndex = record.byNode};
}

Item QuestItem(ByteView body) {
    return ItemOf(ReadThrough(body, &_insert_quest_item_inform_zocl::dwLv));
}

Reward RewardItem(ByteView body) {
    const auto record = ReadThrough(body, &_reward_add_item_zocl::byReason);
    // The values are given by position because a designator cannot name the Item base. Their order
    // must follow Reward: the base, then Serial, then Reason.
    return {ItemOf(record), record.wSerial, record.byReason};
}

// The slot is the number the server gave, as in QuestSlotInfo::Slot, and not a position in the
// vector from Download.
Bytes BriefPass(uint8_t slot) {
    return ZqWire::Build(_brief_pass_report_clzo{.byQuestDBSlot = slot});
}

Bytes SelectReward(uint8_t slot, uint8_t item) {
    constexpr uint8_t NotChosen = 255;
    return ZqWire::Build(
        _quest_select_reward_repart_clzo{.byQuestDBSlot = slot, .bySelectItemIndex = item, .byClosing = NotChosen});
}

}  // namespace zq::ZqQuestFeed
