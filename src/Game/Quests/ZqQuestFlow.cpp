/*
 * Turns the server's quest messages into changes of the book and into events that the player
 * answers. A new quest lists an event whose sub is its type; yes opens the briefing for 0 to 2 and
 * the failed result for 3. A finished quest moves to a waiting slot under event 5, while a quest
 * with a reward to choose gets event 6 before its completion arrives. Yes to either opens the
 * reward window, and Result finally shows the outcome and removes the quest.
 */
#include "Game/Quests/ZqQuestFlow.h"

#include <algorithm>
#include <stdexcept>

#include "Base/Format.h"
#include "Game/Text/ZqLang.h"
#include "Net/Feeds/World/ZqWarFeed.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/ZqWire.h"

namespace zq {

// The queue is borrowed, not owned, and has to stay alive as long as the flow uses it.
ZqQuestFlow::ZqQuestFlow(ZqEventQueue* events) : _events(events) {
    if (_events == nullptr) throw std::invalid_argument("events");
}

// Adds to the book without clearing it first and returns the slots whose briefings are still to be
// shown. Quests that the book refuses are skipped.
std::vector<int32_t> ZqQuestFlow::OnDownload(const std::vector<QuestSlotInfo>* slots) {
    std::vector<int32_t> briefings;
    if (slots == nullptr) return briefings;
    for (const QuestSlotInfo& info : *slots) {
        const QuestEntryPtr entry = Book.Insert(info.Slot, info.Type, info.Index, info.PassSec);
        if (entry == nullptr) continue;
        for (int act = 0; act < 3; ++act)
            SetCount(entry, act, info.Num(act), false);
        if (BriefingUnread(*entry)) briefings.push_back(info.Slot);
    }
    Last = Format("{0} {1} quests, {2} briefings", Op::quest_download_result_zocl, slots->size(), briefings.size());
    Changed();
    return briefings;
}

bool ZqQuestFlow::BriefingUnread(const QuestEntry& entry) {
    // The server counts a briefing step once the player closed the briefing; a counted one is not shown again at the
    // next login.
    for (size_t act = 0; act < entry.Def->Acts.size(); ++act) {
        const auto& step = entry.Def->Acts[act];
        if (step && step->Type == BriefPassAct && entry.Counts[act] < std::max(1, step->Count)) return true;
    }
    return false;
}

QuestEntryPtr ZqQuestFlow::OnInsert(const QuestSlotInfo& slot, bool next) {
    const ZqOp op = next ? Op::insert_next_quest_inform_zocl : Op::insert_new_quest_inform_zocl;
    const QuestEntryPtr entry = Book.Insert(slot.Slot, slot.Type, slot.Index, slot.PassSec);
    if (entry == nullptr) {
        Last = Format("{0} slot {1} quest {2} type {3}: no client record", op, slot.Slot, slot.Index, slot.Type);
        return nullptr;
    }
    Last = Format("{0} slot {1} {2} type {3}", op, slot.Slot, Code(*entry), slot.Type);
    Changed();
    // The type serves as the event's sub. Insert accepts only types 0 to 3, so it cannot collide
    // with the reward events 5 and 6.
    AddEvent(slot.Type, slot.Slot);
    return entry;
}

void ZqQuestFlow::OnWaited(uint8_t type, uint32_t index, uint8_t node) {
    Waited.emplace_back(type, index, node);
    Last = Format("{0} waited quest type {1} index {2}", Op::select_waited_quest_command, type, index);
}

void ZqQuestFlow::SetCount(const QuestEntryPtr& entry, int act, int32_t count, bool info) {
    // The book's check also guarantees that the step exists, which the dereference below relies
    // on.
    if (entry == nullptr || !Book.SetCount(entry->Slot, act, count)) return;
    const QuestAct& step = *entry->Def->Acts[act];
    if (info) {
        // The count is read back from the entry because the book clamps it: 9 sent for a target of
        // 5 is shown as 5/5.
        Info(Format("{0} {1}/{2}", ZqQuestData::ActText(&step, false), entry->Counts[act], step.Count));
    }
    if (step.QuestItem >= 0) {
        if (entry->Counts[act] < 1) {
            QuestItems.erase(step.QuestItem);
        } else {
            // The amount replaces the old one rather than adding to it, since the message carries
            // a total for the step.
            QuestItems[step.QuestItem] = entry->Counts[act];
        }
        QuestItemCount(step.QuestItem, entry->Counts[act]);
    }
}

bool ZqQuestFlow::OnProcess(int32_t slot, int act, int32_t count) {
    const QuestEntryPtr entry = Book.Find(slot);
    if (act < 0 || act > 2 || entry == nullptr || !entry->Def->Acts[act]) return false;
    SetCount(entry, act, count, true);
    Last = Format("{0} slot {1} act {2} = {3}", Op::quest_process_inform, slot, act, count);
    Changed();
    return true;
}

void ZqQuestFlow::OnSelectReward(int32_t slot) {
    // The mark decides two later steps: OpenReward offers a choice, and OnComplete goes straight
    // to the result.
    if (const QuestEntryPtr entry = Book.Find(slot)) entry->RewardPending = true;
    Last = Format("{0} slot {1} select reward", Op::quest_select_reward_inform_zocl, slot);
    AddEvent(6, slot);
}

int32_t ZqQuestFlow::WaitingSlot(int32_t slot) const {
    // Slot 7 waits at 107. If 107 is taken, the search starts at 200 and goes up to the first free
    // slot.
    int32_t to = slot + WaitingOffset;
    if (to != SlotHolyQuest && !Book.Find(to)) return to;
    // Slot 1 would land on the holy-stone quest's slot; such a quest waits past every server slot instead.
    for (to = 2 * WaitingOffset; to == SlotHolyQuest || Book.Find(to) != nullptr; ++to) {
    }
    return to;
}

void ZqQuestFlow::OnComplete(int32_t slot) {
    const QuestEntryPtr entry = Book.Find(slot);
    if (entry == nullptr) return;
    Last = Format("{0} slot {1} {2} complete", Op::quest_complete_inform_zocl, slot, Code(*entry));
    // The reward was already dealt with through event 6, so the quest ends here without a waiting
    // slot or another event.
    if (entry->RewardPending) return Result(slot, true, true);
    const int32_t to = WaitingSlot(slot);
    Book.Rekey(slot, to);
    Changed();
    // The event must carry the new slot, as the entry can no longer be found under the old one.
    AddEvent(5, to);
}

void ZqQuestFlow::OnFail(uint8_t code, int32_t slot) {
    Last = Format("{0} slot {1} failed (code {2})", Op::quest_fail_inform, slot, code);
    if (Book.Find(slot)) {
        Result(slot, false, true);
    } else {
        Message(Text(3248));
    }
}

void ZqQuestFlow::OnQuestItemInform(const std::string* itemName) {
    if (itemName == nullptr || itemName->empty()) return;
    Message(ZqLang::Printf(Text(1683), *itemName));
}

void ZqQuestFlow::DropQuestItems(const QuestEntry& entry) {
    for (const auto& act : entry.Def->Acts) {
        if (!act || act->QuestItem < 0) continue;
        QuestItems.erase(act->QuestItem);
        // Reports a count of 0 for each item, so that whoever listens to QuestItemCount drops it
        // too.
        QuestItemCount(act->QuestItem, 0);
    }
}

void ZqQuestFlow::Result(int32_t slot, bool ok, bool remove) {
    const QuestEntryPtr entry = Book.Find(slot);
    // The result is shown while the quest is still in the book. The local pointer then keeps the
    // entry valid after Remove for DropQuestItems.
    if (entry != nullptr) ShowResult(*entry, ok);
    if (remove && entry != nullptr && Book.Remove(slot)) {
        DropQuestItems(*entry);
        Changed();
    }
}

GameEventPtr ZqQuestFlow::AddEvent(int32_t sub, int32_t slot) {
    const QuestEventTag tag{sub, slot};
    // With Town set to anything but FieldTown the event is not listed but handled at once as a
    // yes, and the caller gets null. The holy-stone quest is listed in either case.
    if (slot != SlotHolyQuest && Town != FieldTown) {
        EventYes(tag);
        return nullptr;
    }
    const auto weak = _token.Weak();
    // Each callback asks the weak token for the flow when it runs; once the flow is gone, the text
    // is empty and the answers do nothing.
    const auto flow = [weak] { return SelfToken<ZqQuestFlow>::Get(weak); };
    GameEventPtr event = _events->Add(
        KindQuest, sub != 5 && sub != 6,
        [flow, tag] {
            const ZqQuestFlow* self = flow();
            return self != nullptr ? self->EventText(tag) : std::string();
        },
        [flow, tag] {
            if (ZqQuestFlow* self = flow()) self->EventYes(tag);
        },
        [flow, tag] {
            if (ZqQuestFlow* self = flow()) self->EventNo(tag);
        },
        Now(), false);
    event->Tag = tag;
    return event;
}

std::string ZqQuestFlow::EventText(const QuestEventTag& tag) const {
    // Has to come before the range test below, which would also match sub 0.
    if (tag.Sub == 0 && tag.Slot == SlotHolyQuest) return Text(3106);
    if (tag.Sub >= 0 && tag.Sub <= 2) return ZqLang::Printf(Text(415), AvatarName());
    if (tag.Sub == 3) return Text(416);
    if (tag.Sub == 5 || tag.Sub == 6) return ZqLang::Printf(Text(418), AvatarName());
    return {};
}

void ZqQuestFlow::EventYes(const QuestEventTag& tag) {
    if (tag.Sub >= 0 && tag.Sub <= 2) {
        OpenBriefing(tag.Slot);
        if (tag.Slot == SlotHolyQuest) Send(ZqWarFeed::MoveToOwnStoneMap());
    } else if (tag.Sub == 3) {
        Result(tag.Slot, false, true);
    } else if (tag.Sub == 5 || tag.Sub == 6) {
        OpenReward(tag.Slot);
    }
}

// Only sub 3 reacts to a no, by removing the quest; for the others the quest stays in the book.
void ZqQuestFlow::EventNo(const QuestEventTag& tag) {
    if (tag.Sub == 3 && Book.Remove(tag.Slot)) Changed();
}

bool ZqQuestFlow::OpenBriefing(int32_t slot) {
    const QuestEntryPtr entry = Book.Find(slot);
    if (entry == nullptr) return false;
    // Set before the callback, so that a BriefingClosed called from within it finds the right
    // slot.
    BriefSlot = slot;
    const bool shown = ShowBriefing(*entry);
    Last = Format("briefing slot {0} {1}{2}", slot, Code(*entry), shown ? "" : " (no text)");
    return shown;
}

// Tells the server that the briefing was read, if the quest has such a step. The local count is
// not touched here; it changes through SetCount.
bool ZqQuestFlow::BriefingClosed() {
    const QuestEntryPtr entry = Book.Find(BriefSlot);
    if (entry == nullptr || !entry->Def->HasBriefPass()) return false;
    if (!Send(ZqQuestFeed::BriefPass(static_cast<uint8_t>(BriefSlot)))) return false;
    Last = Format("{0} brief pass slot {1}", Op::brief_pass_report_clzo, BriefSlot);
    return true;
}

bool ZqQuestFlow::OpenReward(int32_t slot) {
    const QuestEntryPtr entry = Book.Find(slot);
    if (entry == nullptr) return false;
    RewardSlot = slot;
    RewardSelect = entry->RewardPending;
    ShowReward(*entry, RewardSelect);
    Last = Format("reward window slot {0} {1} {2}", slot, Code(*entry), RewardSelect ? "select" : "fixed");
    return true;
}

bool ZqQuestFlow::RewardOk(int index) {
    // The index travels as one byte, hence the limit of 255.
    if (!RewardSelect || index < 0 || index > 255 || RewardSlot == NoSlot) return false;
    if (!Send(ZqQuestFeed::SelectReward(static_cast<uint8_t>(RewardSlot), static_cast<uint8_t>(index)))) return false;
    Last = Format("{0} slot {1} item {2}", Op::quest_select_reward_repart_clzo, RewardSlot, index);
    // Cleared only after a successful send, so a failed one can be repeated. RewardClosed then
    // finds no slot and does nothing, and the quest stays in the book until OnComplete.
    RewardSelect = false;
    RewardSlot = NoSlot;
    return true;
}

void ZqQuestFlow::RewardClosed() {
    if (RewardSlot == NoSlot) return;
    if (RewardSelect) {
        // Closed without a choice, so the event is added again and the reward can still be picked.
        AddEvent(6, RewardSlot);
    } else {
        Result(RewardSlot, true, true);
    }
}

void ZqQuestFlow::Clear() {
    Book.Clear();
    // Other kinds of events stay in the queue. The callbacks remain set, and neither Changed nor
    // QuestItemCount is called.
    _events->RemoveKind(KindQuest);
    RewardSelect = false;
    Town = BriefSlot = RewardSlot = FieldTown;
    Waited.clear();
    QuestItems.clear();
}

}  // namespace zq
