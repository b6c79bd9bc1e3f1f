#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Base/Bytes.h"
#include "server/Core/ServerContext.h"
#include "server/World/CastFeature.h"
#include "server/World/CombatFeature.h"
#include "server/World/EffectFeature.h"
#include "server/World/MonsterHerds.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The stand-in's autofarm and training services. Every map's larger herds make farm zones, circles round their
/// home, and a training dummy stands a few steps from the spawn point of every map but the races' headquarters: a
/// monster that neither walks, nor hits back, nor dies. A session runs while its character keeps to its zone or dummy,
/// against a daily time per character; the server ends it on leaving, death, a map change or the time, and tells the
/// client each step. The console can change the limits, end a session and make the next start answer "not ready".
class FarmFeature {
public:
    static constexpr uint32_t DailyLimitS = 4 * 3600;
    static constexpr uint8_t GraceS = 10;
    static constexpr float ZoneRadiusMin = 250;
    static constexpr float ZoneRadiusScale = 2.5f;
    static constexpr int MinHerd = 4;
    static constexpr uint16_t DummyRadius = 60;
    static constexpr int64_t EngagedEveryMs = 2000;
    static constexpr uint8_t RefusedFreeS = 8;

    struct Zone {
        uint16_t Id = 0;
        int Map = 0;
        std::string MapCode;
        std::string Key;
        Point3 Centre{};
        float Radius = 0;
        uint8_t LevelMin = 1, LevelMax = 255;
    };

    struct Dummy {
        uint16_t Id = 0;
        int Map = 0;
        Point3 At{};
        const Monster* Body = nullptr;
    };

    /// One service session of a character: which zone or dummy, and the day's time.
    struct Session {
        bool Active = false;
        uint16_t Place = 0;
        uint32_t Used = 0;
        uint32_t Limit = DailyLimitS;
        uint8_t Away = 0;
        double Carry = 0;  ///< Seconds of use not yet counted whole.
        int64_t AwaySinceMs = -1;
    };

    /// What the service knows of one character.
    struct Player {
        Session Farm;
        Session Training;
        bool MachineKnown = false;
        std::array<uint8_t, 32> Machine{};
        int Map = -1;
        Bytes EngagedSent;  ///< the last list of engaged monsters sent, so that an unchanged one is not sent again
    };

    FarmFeature(ServerContext& context, MonsterHerds& monsters, CombatFeature& combat, CastFeature& casts,
                EffectFeature& effects);

    Player& Of(const ZoneClient& client);
    /// Ends a running session for the reason given, telling the client.
    void StopFarm(ZoneClient& client, uint8_t reason);
    void StopTraining(ZoneClient& client, uint8_t reason);
    /// The daily limit of both services, in seconds, for a character.
    void SetLimit(ZoneClient& client, uint32_t seconds);

    const std::vector<Zone>& Zones() const { return _zones; }
    const std::vector<Dummy>& Dummies() const { return _dummies; }
    /// The next start of either service is answered "not ready".
    bool NextNotReady = false;
    int FarmStarts = 0, TrainingStarts = 0, Refusals = 0, Removals = 0;

    Bytes FarmState(const Player& player, uint8_t event, uint8_t result, uint8_t reason) const;
    Bytes TrainingState(const Player& player, uint8_t event, uint8_t result, uint8_t reason) const;
    Bytes ZoneList() const;
    Bytes DummyList() const;

private:
    void OnFarmStart(Peer& peer, ByteView body);
    void OnFarmStop(Peer& peer);
    void OnFarmQuery(Peer& peer, ByteView body);
    void OnMachine(Peer& peer, ByteView body);
    void OnTrainingStart(Peer& peer, ByteView body);
    void OnTrainingStop(Peer& peer);
    void OnTrainingQuery(Peer& peer, ByteView body);
    uint8_t FarmRefusal(const ZoneClient& client, const Player& player, const Zone* zone) const;
    uint8_t TrainingRefusal(const ZoneClient& client, const Player& player, const Dummy* dummy) const;
    const Zone* ZoneById(uint16_t id) const;
    const Dummy* DummyById(uint16_t id) const;
    bool MachineBusy(const ZoneClient& client, const Player& player, bool farm) const;
    void Tick(int64_t nowMs);
    void TickSession(ZoneClient& client, Player& player, bool farm, double seconds, int64_t nowMs);
    void SendEngaged(ZoneClient& client, Player& player);
    bool RefuseStrike(ZoneClient& client, Monster& monster);
    void OnEffectEnded(ZoneClient& bearer, uint16_t code);

    ServerContext& _context;
    ZoneClients& _clients;
    MonsterHerds& _monsters;
    std::vector<Zone> _zones;
    std::vector<Dummy> _dummies;
    std::map<uint32_t, Player> _players;  ///< By character record.
    int64_t _lastTickMs = -1;
    int64_t _nextEngagedMs = 0;
};

}  // namespace zq
