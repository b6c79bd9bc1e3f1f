#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>

#include "server/People/ItemFeature.h"
#include "server/State/StateDatabase.h"

namespace zq {

/// The auto-mining machine at its NPC: charged time bought with gold, mining the chosen ore while switched on into
/// 80 places of storage, from which the player takes stacks into the bag. One machine per character, kept in the
/// state database.
class MachineFeature final : public StateWriter {
public:
    static constexpr uint32_t FullDay = 86400, GoldPerDay = 5000, MinGold = 100;
    static constexpr int64_t MineEveryMs = 5000;
    static constexpr uint32_t SecondsPerOre = 5;
    static constexpr int Places = 80, PageSlots = 40;
    static constexpr uint8_t OreTable = 17, OreKinds = 5;
    enum Code : uint8_t { Ok = 0, Failed = 1, NoCharge = 10 };

    struct Place {
        uint8_t Table = 0;
        uint16_t Index = 0;
        uint32_t Amount = 0;
    };
    struct Machine {
        bool Working = false;
        uint8_t Ore = 0;
        uint32_t Gauge = 0;
        std::array<Place, Places> Places{};
        int64_t NextMs = 0;
    };

    MachineFeature(ServerContext& context, ItemFeature& items);
    ~MachineFeature() override;
    MachineFeature(const MachineFeature&) = delete;
    MachineFeature& operator=(const MachineFeature&) = delete;

    const Machine* Of(uint32_t character) const;

    void Write(StateDatabase& state) override;
    void Committed() override { _dirty.clear(); }

private:
    void Load();
    Machine& Changed(const ZoneClient& client) {
        _dirty.insert(client.Character->Serial);
        return Own(client);
    }
    void OnOpen(Peer& peer);
    void OnStart(Peer& peer);
    void OnStop(Peer& peer);
    void OnChooseOre(Peer& peer, ByteView body);
    void OnCharge(Peer& peer, ByteView body);
    void OnGetOut(Peer& peer, ByteView body);
    void Tick(int64_t nowMs);
    void MineOnce(ZoneClient& client, Machine& machine);
    ZoneClient& Living(Peer& peer);
    Machine& Own(const ZoneClient& client) { return _machines[client.Character->Serial]; }

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    std::map<uint32_t, Machine> _machines;  ///< By character record.
    std::set<uint32_t> _dirty;
    int64_t _nowMs = 0;
};

}  // namespace zq
