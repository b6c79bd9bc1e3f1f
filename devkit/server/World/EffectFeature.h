#pragma once

#include <functional>
#include <map>
#include <vector>

#include "server/Core/ServerContext.h"
#include "server/People/PartyFeature.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// The lasting effects of skills and forces on players. An effect is named by its code, the ability's type in the
/// top four bits and its index below; a new one replaces the same code. Each ends when its time runs out or its
/// bearer dies, and the bearer is told both times.
class EffectFeature {
public:
    struct Active {
        uint16_t Code = 0;
        uint8_t Level = 1;
        int64_t EndMs = 0;
    };

    EffectFeature(ServerContext& context, PartyFeature& party);

    static uint16_t CodeOf(int type, int index) { return static_cast<uint16_t>(type << 12 | (index & 0xFFF)); }

    void Add(ZoneClient& bearer, uint16_t code, uint8_t level, int64_t durationMs);
    void Remove(ZoneClient& bearer, uint16_t code);
    const std::vector<Active>& On(const ZoneClient& bearer) const;

    /// Called when an effect's time has run out on its bearer, after the bearer was told.
    std::vector<std::function<void(ZoneClient&, uint16_t code)>> Ended;
    int Added = 0;
    int Removed = 0;

private:
    void Tick(int64_t nowMs);
    void Told(ZoneClient& bearer, uint16_t code);
    /// The bearer's party mates hear of each effect that it gains or loses.
    void ToMates(const ZoneClient& bearer, bool added, uint16_t code, uint8_t level);

    ServerContext& _context;
    PartyFeature& _party;
    ZoneClients& _clients;
    std::map<uint32_t, std::vector<Active>> _effects;  // by connection
};

}  // namespace zq
