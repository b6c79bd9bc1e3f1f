#include "Net/Feeds/Services/ZqQuestFeed.h"

#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"

namespace zq::ZqQuestFeed {
namespace {

constexpr size_t ListHead = 2;

/// A result code alone, or the list.
bool IsQuestDownload(ByteView body) {
    return body.size() == 1 || CountedList<1, ListHead, SlotBytes, MaxSlots>(body);
}

constexpr RecvRule Table[] = {
    Range({3, 12}, "quest_download_result", 1, 212, IsQuestDownload),
    Exact({24, 1}, "insert_new_quest_inform", SlotBytes),
    Exact({24, 111}, "insert_next_quest_inform", SlotBytes),
    Exact({24, 2}, "select_waited_quest_command", 6),
    Exact({24, 4}, "insert_quest_failure", 6),
    Exact({24, 5}, "quest_complete_inform", 1),
    Exact({24, 6}, "quest_process_inform", 4),
    Exact({24, 7}, "quest_fail_inform", 2),
    Exact({24, 8}, "quest_select_reward_inform", 1),
    Exact({24, 15}, "insert_quest_item_inform", 11),
    Exact({4, 34}, "town_or_field_inform", 1),
    Exact({11, 9}, "reward_add_item", 14),
};

QuestSlotInfo ReadSlot(BodyReader& in) {
    return {.Slot = in.U8(),
            .Type = in.U8(),
            .Index = in.U16(),
            .Num0 = in.U16(),
            .Num1 = in.U16(),
            .Num2 = in.U16(),
            .PassSec = in.U32()};
}

Item ReadItem(BodyReader& in) {
    return {.Table = in.Table(), .ItemIndex = in.U16(), .Dur = in.U32(), .Lv = in.U32()};
}

}  // namespace

RecvRuleList Rules() {
    return Table;
}

QuestSlotInfo Slot(ByteView body, size_t offset) {
    return ReadSlot(BodyReader(body).Past(offset));
}

std::vector<QuestSlotInfo> Download(ByteView body) {
    BodyReader in(body);
    if (in.Size() < ListHead || in.U8() != 0) return {};
    return in.List(in.U8(), SlotBytes, ReadSlot);
}

Progress Process(ByteView body) {
    BodyReader in(body);
    return {.Slot = in.U8(), .Act = in.U8(), .Count = in.U16()};
}

Failure Fail(ByteView body) {
    BodyReader in(body);
    return {.Code = in.U8(), .Slot = in.U8()};
}

WaitedEvent Waited(ByteView body) {
    BodyReader in(body);
    return {.EventType = in.U8(), .EventIndex = in.U32(), .NodeIndex = in.U8()};
}

Item QuestItem(ByteView body) {
    BodyReader in(body);
    return ReadItem(in);
}

Reward RewardItem(ByteView body) {
    BodyReader in(body);
    return {ReadItem(in), in.U16(), in.U8()};
}

Bytes BriefPass(uint8_t slot) {
    return RequestWriter({24, 14}).U8(slot).Frame();
}

Bytes SelectReward(uint8_t slot, uint8_t item) {
    constexpr uint8_t NotChosen = 255;
    return RequestWriter({24, 9}).U8(slot).U8(item).U8(NotChosen).Frame();
}

}  // namespace zq::ZqQuestFeed
