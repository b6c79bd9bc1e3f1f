#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Base/Bytes.h"
#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The stand-in's daily tasks and event chains: five tasks with the bonus of the day, and two chains of stages, per
/// character for as long as the server runs. The client is told its state unasked on entering the world; claims,
/// replacements and the chain NPC's talks are answered with the state and an event; the console moves the progress.
class DailyEventsFeature {
public:
    static constexpr uint32_t BonusCoin = 300;
    static constexpr uint8_t BoardLevel = 1;
    static constexpr uint8_t Replacements = 2;
    /// The store index of the NPC that the talk and hand-in stages name: the map's first merchant.
    static constexpr int16_t ChainNpc = 0;

    struct Task {
        uint8_t Kind = 0, State = 0, Flags = 0;
        uint16_t Progress = 0, Target = 0, Points = 0, Exp = 0;
        /// What a gathering task asks for: a server item table and index.
        uint8_t ArgTable = 255;
        uint16_t Arg = 0;
    };

    struct Stage {
        uint8_t Kind = 0, State = 0;
        uint32_t Progress = 0, Target = 0;
        uint16_t Points = 0;
        int16_t Npc = -1;
    };

    struct Chain {
        uint16_t Id = 0;
        uint8_t Period = 0;
        uint32_t EndsIn = 0;
        std::vector<Stage> Stages;
    };

    /// What one character holds.
    struct Board {
        std::array<Task, 5> Tasks{};
        uint8_t Bonus = 0;  ///< 0 not yet, 1 ready, 2 taken
        uint8_t ReplaceLeft = Replacements;
        uint32_t Points = 0;
        bool DailyOn = true;
        std::vector<Chain> Chains;
    };

    DailyEventsFeature(ServerContext& context, ZoneClients& clients);

    /// The character's board, made with the day's tasks when it has none yet.
    Board& BoardOf(const ZoneClient& client);
    /// Moves a task on; a task that reaches its target is done and the client told so. False for no such task.
    bool AddTaskProgress(ZoneClient& client, int slot, int amount);
    bool AddStageProgress(ZoneClient& client, int chain, int stage, int amount);
    /// Play that moves tasks and stages on: a kill by hand counts towards every hunt, an ore mined towards every mining
    /// task and stage, and an item picked up by hand towards the gathering tasks that ask for it, by its amount.
    void OnKill(ZoneClient& client);
    void OnMined(ZoneClient& client);
    void OnGathered(ZoneClient& client, uint8_t table, uint16_t index, uint32_t amount);
    void SetDaily(ZoneClient& client, bool on);

    Bytes DailyState(const Board& board, uint8_t event, uint8_t result, uint8_t task) const;
    Bytes ChainState(const Board& board, size_t index, uint8_t event, uint8_t result, uint8_t stage) const;

private:
    void SendDaily(ZoneClient& client, uint8_t event, uint8_t result, uint8_t task);
    void SendChains(ZoneClient& client);
    void SendChain(ZoneClient& client, size_t index, uint8_t event, uint8_t result, uint8_t stage);
    void OnDailyClaim(Peer& peer, ByteView body);
    void OnDailyReplace(Peer& peer, ByteView body);
    void OnChainClaim(Peer& peer, ByteView body);
    void OnChainNpc(Peer& peer, ByteView body);
    static void UpdateBonus(Board& board);
    /// Moves on the running tasks of `task` kind that `matches` accepts, and the running stages of `stage` kind.
    template <class Matches>
    void Count(ZoneClient& client, uint8_t task, uint8_t stage, int amount, Matches matches);

    ZoneClients& _clients;
    std::map<uint32_t, Board> _boards;  ///< By character record.
};

}  // namespace zq
