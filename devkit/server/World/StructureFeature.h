#pragma once

#include <cstdint>
#include <map>

#include "server/People/ItemFeature.h"
#include "server/World/StrikeFeature.h"

namespace zq {

/// Guard towers and traps that players set down: a tower from its kit with the materials that its table lists, a
/// trap from its kit, each shown to everybody on the map, and taken back by its owner, the kit coming back with it.
class StructureFeature {
public:
    static constexpr ZqOp MakeTower{17, 18}, MakeTowerResult{17, 19}, BackTower{17, 20}, BackTowerResult{17, 21},
        MakeTrap{17, 27}, MakeTrapResult{17, 28}, BackTrap{17, 38}, BackTrapResult{17, 39}, TowerCreate{3, 19},
        TowerDestroy{3, 27}, TrapCreate{3, 213}, TrapDestroy{3, 208}, StillThere{4, 10}, ItemDeleted{7, 23},
        ItemAmount{20, 3};
    /// A client forgets a structure that it hears nothing of for 20 s, so each is named again well within that.
    static constexpr int64_t MentionEveryMs = 5000;
    static constexpr uint8_t TowerTable = 25, TrapTable = 26;
    static constexpr float Reach = 60;
    static constexpr size_t MostMaterials = 32;
    enum Error : uint8_t { Ok = 0, Failed = 1, NoMaterial = 2, TooFar = 3, NotYours = 4 };

    struct Placed {
        bool Tower = true;
        uint32_t Owner = 0;  ///< The avatar serial of who set it down.
        uint32_t Character = 0;
        int Map = 0;
        uint16_t Index = 0;
        uint16_t Rec = 0;
        uint8_t Race = 0;
        Point3 At{};
    };

    StructureFeature(ServerContext& context, ItemFeature& items, StrikeFeature& strikes);

    const std::map<uint32_t, Placed>& All() const { return _placed; }

private:
    void OnMakeTower(Peer& peer, ByteView body);
    void OnBackTower(Peer& peer, ByteView body);
    void OnMakeTrap(Peer& peer, ByteView body);
    void OnBackTrap(Peer& peer, ByteView body);
    /// The created structure's record, for everybody on its map.
    void Show(uint32_t serial, const Placed& placed);
    void Hide(uint32_t serial, const Placed& placed);
    void ToMap(int map, ZqOp op, ByteView body);
    void Mention(int64_t nowMs);
    /// Takes an amount from a bag stack, as the client is told; an emptied stack goes.
    void Spend(ZoneClient& client, uint16_t serial, uint32_t amount);
    ZoneClient& Living(Peer& peer);
    /// The place asked for, when it lies within reach of the player.
    std::optional<Point3> PlaceNear(const CharacterRecord& character, int16_t x, int16_t y, int16_t z) const;

    ServerContext& _context;
    ZoneClients& _clients;
    ItemFeature& _items;
    StrikeFeature& _strikes;
    std::map<uint32_t, Placed> _placed;
    uint32_t _nextSerial = 1;
    int64_t _lastMentionMs = 0;
};

}  // namespace zq
