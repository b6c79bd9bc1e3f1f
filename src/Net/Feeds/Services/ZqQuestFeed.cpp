#include "Net/Feeds/Services/ZqQuestFeed.h"

#include "Net/Feeds/Common/BodyReader.h"
#include "Net/Feeds/Common/RequestWriter.h"
#include "Protocol/Catalogue/Op.h"

namespace zq::ZqQuestFeed {
namespace {

constexpr size_t ListHead = 2;

/// A result code alone, or the list.
bool IsQuestDownload(ByteView body) {
    return body.size() == 1 || CountedList<1, ListHead, SlotBytes, MaxSlots>(body);
}

constexpr RecvRule Table[] = {
    Handles(Op::quest_download_result_zocl, IsQuestDownload),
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
