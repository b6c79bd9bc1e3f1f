#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Base/Bytes.h"
#include "Game/Extension/SelfToken.h"
#include "Game/Presentation/ZqEventQueue.h"
#include "Game/Quests/ZqQuestBook.h"
#include "Net/Feeds/Services/ZqQuestFeed.h"

namespace zq {

/// Which quest event an entry of the HUD's list is, and for which slot.
struct QuestEventTag {
    int32_t Sub = 0;
    int32_t Slot = 0;

    std::string ToString() const { return "quest event " + std::to_string(Sub) + " slot " + std::to_string(Slot); }
};

/// The quests of one session: applies the server's quest messages to the book, lists quest events for the player,
/// drives the briefing, reward and result windows through callbacks and sends the two quest requests.
class ZqQuestFlow {
public:
    static constexpr EventKind KindQuest = EventKind::Quest;
    static constexpr int32_t SlotHolyQuest = 101;
    static constexpr int32_t FieldTown = 255;
    static constexpr int32_t NoSlot = 255;
    /// A finished quest that waits for the player moves this far up.
    static constexpr int32_t WaitingOffset = 100;

    explicit ZqQuestFlow(ZqEventQueue* events);
    ZqQuestFlow(const ZqQuestFlow&) = delete;
    ZqQuestFlow& operator=(const ZqQuestFlow&) = delete;

    std::vector<int32_t> OnDownload(const std::vector<QuestSlotInfo>* slots);
    /// Whether the quest has a briefing step that the server has not counted yet.
    static bool BriefingUnread(const QuestEntry& entry);
    QuestEntryPtr OnInsert(const QuestSlotInfo& slot, bool next);
    void OnWaited(uint8_t type, uint32_t index, uint8_t node);
    void OnComplete(int32_t slot);
    bool OnProcess(int32_t slot, int act, int32_t count);
    void OnFail(uint8_t code, int32_t slot);
    void OnSelectReward(int32_t slot);
    void OnQuestItemInform(const std::string* itemName);

    GameEventPtr AddEvent(int32_t sub, int32_t slot);
    std::string EventText(const QuestEventTag& tag) const;
    void EventYes(const QuestEventTag& tag);
    void EventNo(const QuestEventTag& tag);
    bool OpenBriefing(int32_t slot);
    bool BriefingClosed();
    bool OpenReward(int32_t slot);
    bool RewardOk(int index);
    void RewardClosed();
    void Result(int32_t slot, bool ok, bool remove);
    void SetCount(const QuestEntryPtr& entry, int act, int32_t count, bool info);
    void Note(std::string text) { Last = std::move(text); }
    void Clear();
    /// Where a finished quest at `slot` waits: 100 up, but never on the holy-stone quest's slot or another quest.
    int32_t WaitingSlot(int32_t slot) const;

    ZqQuestBook Book;
    std::function<int64_t()> Now = [] { return int64_t{0}; };
    std::function<std::string()> AvatarName = [] { return std::string(); };
    std::function<std::string(int32_t)> Text = [](int32_t) { return std::string(); };
    std::function<bool(ByteView frame)> Send = [](ByteView) { return false; };
    std::function<bool(const QuestEntry&)> ShowBriefing = [](const QuestEntry&) { return false; };
    std::function<bool(const QuestEntry&, bool ok)> ShowResult = [](const QuestEntry&, bool) { return false; };
    std::function<void(const QuestEntry&, bool select)> ShowReward = [](const QuestEntry&, bool) {};
    std::function<void(const std::string&)> Message = [](const std::string&) {};
    std::function<void(const std::string&)> Info = [](const std::string&) {};
    std::function<void(int32_t item, int32_t count)> QuestItemCount = [](int32_t, int32_t) {};
    std::function<void()> Changed = [] {};
    int32_t Town = FieldTown;
    int32_t BriefSlot = NoSlot;
    int32_t RewardSlot = NoSlot;
    bool RewardSelect = false;
    std::vector<std::tuple<int32_t, uint32_t, int32_t>> Waited;
    std::map<int32_t, int32_t> QuestItems;
    std::string Last;

private:
    void DropQuestItems(const QuestEntry& entry);
    std::string Code(const QuestEntry& entry) const { return entry.Def != nullptr ? entry.Def->Code : ""; }

    ZqEventQueue* _events;
    SelfToken<ZqQuestFlow> _token{this};  ///< listed events may outlive the flow
};

}  // namespace zq
