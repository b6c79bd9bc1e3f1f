#pragma once

#include <cstdint>
#include <map>

#include "server/People/ItemFeature.h"

namespace zq {

/// Mining by hand: a start with a mining tool worn and a charged battery in the bag runs one cycle, which ends by
/// taking a charge from the battery and adding one ore of the chosen kind to a stack in the bag; a cancel ends it
/// early. The client asks for the next cycle itself.
class MiningFeature {
public:
    static constexpr int64_t CycleMs = 2000;
    static constexpr uint8_t WeaponTable = 6, BatteryTable = 16, OreTable = 17, OreKinds = 5, OreCodeStep = 3;
    static constexpr int32_t MiningToolType = 10;
    static constexpr uint32_t FullStack = 255;
    /// The result codes, each with its text in the client's table.
    enum Error : uint8_t { Ok = 0, NoTool = 1, NoBattery = 2, NotHere = 3, Busy = 4, NoRoom = 5 };

    MiningFeature(ServerContext& context, ItemFeature& items);

    int Started = 0, Completed = 0, Cancelled = 0;
    /// Told of each ore that mining by hand brings in: its index in the ore table.
    std::vector<std::function<void(ZoneClient&, uint16_t ore)>> Mined;

private:
    struct Cycle {
        uint32_t Avatar = 0;
        uint16_t Battery = 0;
        uint8_t Ore = 0;
        int64_t DueMs = 0;
    };

    void OnStart(Peer& peer, ByteView body);
    void OnCancel(Peer& peer, ByteView body);
    void Tick(int64_t nowMs);
    void Complete(ZoneClient& client, const Cycle& cycle);
    const StoredItem* Tool(const CharacterRecord& character) const;

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    int64_t _nowMs = 0;
    /// The cycle that runs for each character, by character record.
    std::map<uint32_t, Cycle> _cycles;
};

}  // namespace zq
