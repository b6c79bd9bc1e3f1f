#pragma once

#include <vector>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/ItemCodes.h"

namespace zq {

/// One slot of the player's quest list.
struct QuestSlotInfo {
    uint8_t Slot = 0;
    uint8_t Type = 0;
    uint16_t Index = 0;
    uint16_t Num0 = 0;
    uint16_t Num1 = 0;
    uint16_t Num2 = 0;
    uint32_t PassSec = 0;  ///< Seconds since the quest began.

    /// The progress counter of an act; the last one for any act but 0 and 1.
    uint16_t Num(int act) const { return act == 0 ? Num0 : (act == 1 ? Num1 : Num2); }
    bool operator==(const QuestSlotInfo&) const = default;
};

/// The wire side of quests. All readers but `Download` throw on a body that is too short.
namespace ZqQuestFeed {

constexpr size_t SlotBytes = 14;
constexpr size_t MaxSlots = 15;

struct Progress {
    uint8_t Slot = 0;
    uint8_t Act = 0;
    uint16_t Count = 0;
};

struct Failure {
    uint8_t Code = 0;
    uint8_t Slot = 0;
};

/// A quest event that waits for the player to take it up.
struct WaitedEvent {
    uint8_t EventType = 0;
    uint32_t EventIndex = 0;
    uint8_t NodeIndex = 0;
};

/// An item that a quest hands out.
struct Item {
    ServerItemTable Table{};
    uint16_t ItemIndex = 0;
    uint32_t Dur = 0;  ///< Durability or amount.
    uint32_t Lv = 0;   ///< The upgrade word.
};

/// An item given as a reward, by a quest or otherwise.
struct Reward : Item {
    static constexpr uint8_t ByMail = 5;

    uint16_t Serial = 0;
    uint8_t Reason = 0;
};

RecvRuleList Rules();

QuestSlotInfo Slot(ByteView body, size_t offset = 0);
/// Empty when the server reports a failure.
std::vector<QuestSlotInfo> Download(ByteView body);
Progress Process(ByteView body);
Failure Fail(ByteView body);
WaitedEvent Waited(ByteView body);
Item QuestItem(ByteView body);
Reward RewardItem(ByteView body);

/// Reports that the briefing was read.
Bytes BriefPass(uint8_t slot);
Bytes SelectReward(uint8_t slot, uint8_t item);

}  // namespace ZqQuestFeed
}  // namespace zq
