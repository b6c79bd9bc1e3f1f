#pragma once

#include "server/World/CastFeature.h"

namespace zq {

/// Forces: a force orb from the bag is learnt into the force storage, and an attack force strikes a monster from
/// afar, paid with force points and growing with every use. Forces cast on players are `CastFeature`'s.
class ForceFeature {
public:
    static constexpr uint8_t ForceTable = 15;
    static constexpr size_t MaxForces = 88;
    enum Error : uint8_t { Ok = 0, NoItem = 1, NotAForce = 2, Known = 3, Full = 4 };

    ForceFeature(ServerContext& context, CombatFeature& combat, CastFeature& casts, MonsterHerds& monsters);

    int AttackForces = 0;

private:
    void OnLearn(Peer& peer, ByteView body);
    void OnAttack(Peer& peer, ByteView body);
    StoredItem* ForceItem(ZoneClient& client, uint16_t serial);

    ServerContext& _context;
    ZoneClients& _clients;
    CombatFeature& _combat;
    CastFeature& _casts;
    MonsterHerds& _monsters;
};

}  // namespace zq
