#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "Protocol/Records/QuestRecords.h"
#include "server/People/ItemFeature.h"
#include "server/People/StoreFeature.h"
#include "server/World/CombatFeature.h"

namespace zq {

struct QuestDef;

/// The quests of the sample game as the stand-in runs them. No NPC menu offers a quest, so talking to the hero of a
/// town offers the next quest of the race's quest book: the server tells of it as a waited event (24,2) and inserts it
/// (24,1). The server counts the steps it knows: monsters of the act's kind killed by the player (type 0), the
/// briefing read (type 15, acknowledged by (24,14)), a talk to the act's store (type 2) and the quest items gathered
/// (type 1), one from each monster that the player fells, each reported by (24,6).
/// A quest whose steps are all done asks for the choice of a reward (24,8) when it has several reward items, else
/// hands out its reward at once. The choice (24,9) names the reward by its place in the quest's reward item list,
/// counted from 0; its third byte is not read. Rewards arrive as (11,9) with reason 1, with the quest's experience (a
/// share of the level in percent) and money, followed by (24,5). Quests are kept per character in the state database.
class QuestGiverFeature {
public:
    static constexpr uint8_t RewardReason = 1;
    static constexpr int Slots = 15;
    static constexpr int KillAct = 0;
    /// Gathering a quest item: every monster felled while the step runs yields one.
    static constexpr int GatherAct = 1;
    static constexpr int TalkAct = 2;
    static constexpr int BriefAct = 15;
    enum class State : int { Running = 0, Choosing = 1, Done = 2 };

    /// A quest of a character as the server keeps it.
    struct Entry {
        int Quest = 0;
        int Slot = 0;
        std::array<int, 3> Counts{};
        State Now = State::Running;
    };

    QuestGiverFeature(ServerContext& context, StoreFeature& stores, CombatFeature& combat, ItemFeature& items);

    /// The quests of a character, as the database holds them.
    std::vector<Entry> QuestsOf(const ZoneClient& client) const;
    /// Offers the next quest of the book to a character that has none running; false when there is none to offer.
    bool Offer(ZoneClient& client);

    int Offered = 0;
    int Rewarded = 0;

private:
    void OnList(Peer& peer);
    void OnTalk(ZoneClient& client, int store);
    void OnKill(const Monster& monster, ZoneClient& client);
    void OnBriefPass(Peer& peer, ByteView body);
    void OnChoose(Peer& peer, ByteView body);
    /// Counts the acts of type `act` that `matches` accepts on every running quest, and finishes those that are done.
    template <class Matches>
    void Count(ZoneClient& client, int act, int by, Matches matches);
    void Finish(ZoneClient& client, Entry& entry);
    void Reward(ZoneClient& client, Entry& entry, std::optional<size_t> item);
    void Save(const ZoneClient& client, const Entry& entry);
    static _quest_download_result_zocl____list SlotRecord(const Entry& entry, const QuestDef& def);
    ZoneClient& Playing(Peer& peer);

    ServerContext& _context;
    ZoneClients& _clients;
    CombatFeature& _combat;
    ItemFeature& _items;
};

}  // namespace zq
