/*
 * Hands out quests at the hero, counts their steps and pays their rewards. Talks, kills and passed
 * briefings all go through Count, which saves the progress and calls Finish once every step is
 * full; Finish either pays through Reward or first waits for the player's choice of item. Nothing
 * is cached here: a quest lives in the character_quests table, and each handler reads it afresh
 * with QuestsOf and writes it back with Save. An entry therefore goes from Running, perhaps by way
 * of Choosing, to Done, and Done rows stay so that a quest is not offered twice.
 */
#include "server/People/QuestGiverFeature.h"

#include <algorithm>

#include "Game/Quests/ZqQuestData.h"
#include "Game/Tables/ZqStep3Data.h"
#include "Protocol/Catalogue/Op.h"
#include "Protocol/RaceCode.h"
#include "Protocol/Records/CountedRecord.h"
#include "Protocol/Records/ItemRecords.h"
#include "Protocol/Records/QuestRecords.h"
#include "Protocol/Records/QuestRequests.h"

namespace zq {
namespace {

constexpr uint8_t FieldFlag = 255;
constexpr uint8_t TownFlag = 0;
constexpr std::string_view HeroRole = "hero";

// Counts and Acts run side by side by index. A step that the quest does not have counts as done.
bool ActsDone(const QuestGiverFeature::Entry& entry, const QuestDef& def) {
    for (size_t a = 0; a < def.Acts.size(); ++a) {
        if (def.Acts[a] && entry.Counts[a] < def.Acts[a]->Count) return false;
    }
    return true;
}

}  // namespace

// The stores and combat features call back into this object through the lists it joins here, so it
// must stay at its address for as long as they can do so.
QuestGiverFeature::QuestGiverFeature(ServerContext& context, StoreFeature& stores, CombatFeature& combat,
                                     ItemFeature& items)
    : _context(context), _clients(*context.Clients), _combat(combat), _items(items) {
    Router& router = context.ZoneRouter;
    router.Take(Op::quest_download_request_clzo, [this](Peer& peer, ByteView) { OnList(peer); });
    router.Take(Op::brief_pass_report_clzo, [this](Peer& peer, ByteView body) { OnBriefPass(peer, body); });
    router.Take(Op::quest_select_reward_repart_clzo, [this](Peer& peer, ByteView body) { OnChoose(peer, body); });
    stores.Talked.push_back([this](ZoneClient& client, int store) { OnTalk(client, store); });
    combat.Killed.push_back([this](const Monster& monster, ZoneClient& client) { OnKill(monster, client); });
    // Quest events open at once in a town and wait in the event list in the field.
    context.EnteredHandlers.push_back([this](ZoneClient& client) {
        const MapPlace* map = _context.Content.Map(client.Character->Map);
        // A map counts as a town when it is some race's home. An unknown map is treated as field.
        const uint8_t flag = map && map->HomeOfRace ? TownFlag : FieldFlag;
        client.Link.Send(_town_or_field_inform_zocl{.byTownOrField = flag});
    });
}

// The entries are copies: a change to one is lost unless Save follows. Done quests are included,
// so callers filter by state themselves.
std::vector<QuestGiverFeature::Entry> QuestGiverFeature::QuestsOf(const ZoneClient& client) const {
    std::vector<Entry> entries;
    SqlStatement& rows =
        _context.State.Read()
            .Prepare(
                "SELECT quest, slot, count0, count1, count2, state FROM character_quests WHERE character = ? "
                "ORDER BY slot")
            .Bind(client.Character->Serial);
    while (rows.Step()) {
        // Columns are read by position and must keep the order of the SELECT. The state is stored
        // as its number, so renumbering State would change the meaning of saved rows.
        entries.push_back({.Quest = rows.Get<int>(0),
                           .Slot = rows.Get<int>(1),
                           .Counts = {rows.Get<int>(2), rows.Get<int>(3), rows.Get<int>(4)},
                           .Now = static_cast<State>(rows.Get<int>(5))});
    }
    return entries;
}

// Writes the whole row, not just what changed, so the entry must be filled completely. An entry
// read before another Save of the same quest would put the old counts back.
void QuestGiverFeature::Save(const ZoneClient& client, const Entry& entry) {
    _context.State.Write().Run(
        "INSERT OR REPLACE INTO character_quests (character, quest, slot, count0, count1, count2, state) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        client.Character->Serial, entry.Quest, entry.Slot, entry.Counts[0], entry.Counts[1], entry.Counts[2],
        static_cast<int>(entry.Now));
}

_quest_download_result_zocl____list QuestGiverFeature::SlotRecord(const Entry& entry, const QuestDef& def) {
    return {.byQuestDBSlot = static_cast<uint8_t>(entry.Slot),
            .byQuestType = static_cast<uint8_t>(def.Type),
            .wQuestIndex = static_cast<uint16_t>(entry.Quest),
            .Num0 = static_cast<uint16_t>(entry.Counts[0]),
            .Num1 = static_cast<uint16_t>(entry.Counts[1]),
            .Num2 = static_cast<uint16_t>(entry.Counts[2])};
}

ZoneClient& QuestGiverFeature::Playing(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (!client.InWorld() || !client.Character) throw std::runtime_error("a quest request outside the world");
    return client;
}

// The list belongs to the download, before the character is in the world, so Playing would refuse
// it and the stage is checked here instead.
void QuestGiverFeature::OnList(Peer& peer) {
    ZoneClient& client = _clients.Get(peer);
    if (client.Stage != ClientStage::Downloading || !client.Character)
        throw std::runtime_error("a download request outside the download");
    _quest_download_result_zocl list{};
    for (const Entry& entry : QuestsOf(client)) {
        const QuestDef* def = ZqQuestData::Get(entry.Quest);
        // Quests that await their choice are still listed. Rows whose quest is not in the data are
        // passed over, and the list stops growing at Slots entries.
        if (!def || entry.Now == State::Done || list.bySlotNum == Slots) continue;
        list.SlotInfo[list.bySlotNum++] = SlotRecord(entry, *def);
    }
    peer.Send(ZqWire::BuildCounted(list, &_quest_download_result_zocl::SlotInfo, list.bySlotNum));
}

// Gives the first quest of the race's book that the character has never had and whose steps can be
// counted. False means that one is still open or that the book has nothing left.
bool QuestGiverFeature::Offer(ZoneClient& client) {
    const std::vector<Entry> entries = QuestsOf(client);
    // One open quest at a time, one awaiting its choice included. This is what lets each new quest
    // take slot 0.
    if (std::ranges::any_of(entries, [](const Entry& e) { return e.Now != State::Done; })) return false;
    const int race = RaceOfCode(client.Character->RaceSex);
    for (const int32_t quest : ZqQuestData::Book(race)) {
        const QuestDef* def = ZqQuestData::Get(quest);
        if (!def || std::ranges::any_of(entries, [&](const Entry& e) { return e.Quest == quest; })) continue;
        // Only quests whose every step the stand-in can count are handed out.
        const bool countable = std::ranges::all_of(def->Acts, [](const std::optional<QuestAct>& act) {
            return !act || act->Type == KillAct || act->Type == GatherAct || act->Type == TalkAct ||
                   act->Type == BriefAct;
        });
        if (!countable) continue;
        const Entry entry{.Quest = quest, .Slot = 0};
        Save(client, entry);
        client.Link.Send(select_waited_quest_command{.byQuestType = static_cast<uint8_t>(def->Type),
                                                     .dwQuestIndex = static_cast<uint32_t>(quest)});
        client.Link.Send(_insert_new_quest_inform_zocl{.Slot = SlotRecord(entry, *def)});
        ++Offered;
        return true;
    }
    return false;
}

// Steps are counted first and the quests then read again, so a talk that finishes a quest and pays
// it can bring the next offer in the same visit.
void QuestGiverFeature::OnTalk(ZoneClient& client, int store) {
    Count(client, TalkAct, 1, [&](const Entry&, const QuestAct& act) { return act.Sub == store; });
    const MapPlace* map = _context.Content.Map(client.Character->Map);
    const bool hero = map && std::ranges::any_of(map->Npcs, [&](const NpcPlace& npc) {
                          return npc.Store == store && npc.Role == HeroRole;
                      });
    if (!hero) return;
    bool choosing = false;
    for (const Entry& entry : QuestsOf(client)) {
        if (entry.Now != State::Choosing) continue;
        // A choice that never came is asked for again.
        client.Link.Send(_quest_select_reward_inform_zocl{.byQuestDBSlot = static_cast<uint8_t>(entry.Slot)});
        choosing = true;
    }
    // Offer refuses while a quest is still running, so talking to the hero midway through one
    // changes nothing.
    if (!choosing) Offer(client);
}

// A negative monster in a step means that any kind will do. Steps of gathering go up by one with
// each kill, whatever the monster. The second Count reads the rows again and so keeps what the
// first one saved.
void QuestGiverFeature::OnKill(const Monster& monster, ZoneClient& client) {
    Count(client, KillAct, 1,
          [&](const Entry&, const QuestAct& act) { return act.Monster < 0 || act.Monster == monster.Kind->Index; });
    Count(client, GatherAct, 1, [](const Entry&, const QuestAct&) { return true; });
}

// The slot comes from the client and only selects among the character's own quests; one that fits
// none counts nothing.
void QuestGiverFeature::OnBriefPass(Peer& peer, ByteView body) {
    ZoneClient& client = Playing(peer);
    const int slot = ZqWire::Read<_brief_pass_report_clzo>(body).byQuestDBSlot;
    Count(client, BriefAct, 1, [&](const Entry& entry, const QuestAct&) { return entry.Slot == slot; });
}

// Adds to each step of that kind in the running quests that the matcher accepts, so one event can
// move several steps at once. It is defined in this source file, so only code here can use it.
template <class Matches>
void QuestGiverFeature::Count(ZoneClient& client, int act, int by, Matches matches) {
    for (Entry& entry : QuestsOf(client)) {
        const QuestDef* def = entry.Now == State::Running ? ZqQuestData::Get(entry.Quest) : nullptr;
        if (!def) continue;
        bool counted = false;
        for (size_t a = 0; a < def->Acts.size(); ++a) {
            const std::optional<QuestAct>& step = def->Acts[a];
            // A full step is passed over, so it sends no further notice and cannot set off Finish
            // again.
            if (!step || step->Type != act || entry.Counts[a] >= step->Count || !matches(entry, *step)) continue;
            // Capped at the goal: at 9 of 10, adding 1 gives 10, and a larger step would give 10
            // as well.
            entry.Counts[a] = std::min(step->Count, entry.Counts[a] + by);
            client.Link.Send(quest_process_inform{.byQuestDBSlot = static_cast<uint8_t>(entry.Slot),
                                                  .byActIndex = static_cast<uint8_t>(a),
                                                  .wCount = static_cast<uint16_t>(entry.Counts[a])});
            counted = true;
        }
        if (!counted) continue;
        // Saved before Finish, so the progress is kept even if paying the reward throws.
        Save(client, entry);
        if (ActsDone(entry, *def)) Finish(client, entry);
    }
}

// With two or more items the player must pick, and the quest rests as Choosing until OnChoose. A
// single item is paid as index 0, and with none only experience and money are given.
void QuestGiverFeature::Finish(ZoneClient& client, Entry& entry) {
    const QuestDef& def = *ZqQuestData::Get(entry.Quest);
    if (def.Items.size() > 1) {
        entry.Now = State::Choosing;
        Save(client, entry);
        client.Link.Send(_quest_select_reward_inform_zocl{.byQuestDBSlot = static_cast<uint8_t>(entry.Slot)});
        return;
    }
    Reward(client, entry, def.Items.empty() ? std::nullopt : std::optional<size_t>(0));
}

void QuestGiverFeature::OnChoose(Peer& peer, ByteView body) {
    ZoneClient& client = Playing(peer);
    const auto choice = ZqWire::Read<_quest_select_reward_repart_clzo>(body);
    const int slot = choice.byQuestDBSlot;
    std::vector<Entry> entries = QuestsOf(client);
    // The slot alone is not enough, as finished quests keep theirs; the state picks the one that
    // awaits a choice. It also means that a repeated request finds nothing once the reward is
    // paid.
    const auto entry =
        std::ranges::find_if(entries, [&](const Entry& e) { return e.Slot == slot && e.Now == State::Choosing; });
    const QuestDef* def = entry != entries.end() ? ZqQuestData::Get(entry->Quest) : nullptr;
    if (!def || choice.bySelectItemIndex >= def->Items.size()) {
        _context.Violations.Report(peer,
                                   Format("reward {0} of quest slot {1} refused", choice.bySelectItemIndex, slot));
        return;
    }
    Reward(client, *entry, choice.bySelectItemIndex);
}

// The item comes first, and a failed insert returns before experience, money or the Done state, so
// a failed try gives nothing. Experience is a percentage: where the next level needs 2000 and the
// quest gives 15, the character gets 300. An item index must be below the number of items, which
// both callers see to.
void QuestGiverFeature::Reward(ZoneClient& client, Entry& entry, std::optional<size_t> item) {
    const QuestDef& def = *ZqQuestData::Get(entry.Quest);
    if (item) {
        const QuestRewardItem& reward = def.Items[*item];
        const ItemDef* kind = reward.Def();
        if (!kind) throw std::runtime_error(Format("quest {0} rewards an unknown item", entry.Quest));
        // A count of zero or less in the data still gives one piece.
        const StoredItem given{.Table = static_cast<uint8_t>(ZqStep3Data::ServerTable(kind->Table)),
                               .Index = static_cast<uint16_t>(reward.Index),
                               .Dur = static_cast<uint32_t>(std::max(1, reward.Count))};
        // Without room the quest waits for its choice, which the hero asks for again.
        if (!_items.Insert(client, given)) return;
        // Takes the last of the character's items as the one just given, so it relies on Insert
        // having added it at the end.
        const StoredItem& placed = client.Character->Items.back();
        ItemFeature::TellReward(client, placed, RewardReason);
    }
    // The quest's experience is a share of the character's level, in percent, as the reward window shows it.
    _combat.GiveExp(client, CombatFeature::ExpToNext(client.Character->Level) * def.Exp / 100);
    if (def.Rizazi > 0 || def.Gold > 0)
        _items.AddMoney(client, static_cast<uint32_t>(def.Rizazi), static_cast<uint32_t>(def.Gold));
    // Saved only after all is paid; from here on Count, OnChoose and OnList pass the quest over,
    // and Offer is free to give the next.
    entry.Now = State::Done;
    Save(client, entry);
    client.Link.Send(_quest_complete_inform_zocl{.byQuestDBSlot = static_cast<uint8_t>(entry.Slot)});
    ++Rewarded;
}

}  // namespace zq
