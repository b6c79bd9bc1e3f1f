#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "server/Core/ServerContext.h"

namespace zq {

struct ZoneClient;

/// The holy stones of a war and their keeper standing in the world: during a battle each map where players stand has
/// the three races' stones in a ring round its spawn point and the keeper beside them. Players who enter such a map
/// see them at once; the stones take the HP rates of the war's panel. When the battle ends the stones go dark and the
/// keeper leaves, and the next battle raises them again. While they stand, those on their map hear of them every few
/// seconds, as of everything standing in sight, or their clients would take them for gone.
class HolyWarFeature {
public:
    static constexpr float StoneRing = 45, KeeperDistance = 70;
    static constexpr uint32_t FirstSerial = 0x00F0'0000;
    static constexpr int64_t MentionEveryMs = 5'000;
    /// The kinds by which the keep-alive names a stone and a keeper.
    static constexpr uint8_t StoneWire = 5, KeeperWire = 6;

    explicit HolyWarFeature(ServerContext& context);

    /// Puts the stones and keepers on every map where players stand; answers how many objects went up.
    int Begin();
    /// The stones' HP by race in 1/10000, shown on the stones that stand.
    void Rates(const std::array<uint16_t, 3>& rates);
    /// Darkens the stones and takes the keepers away; answers how many objects the battle had.
    int End();
    size_t Standing() const { return _objects.size(); }

private:
    struct Holy {
        bool Keeper = false;
        uint8_t Race = 0;
        uint16_t Index = 0;
        uint32_t Serial = 0;
        int Map = 0;
        Point3 At{};
        uint16_t Rate = 10000;
    };

    void Place(int map);
    void Tick(int64_t nowMs);
    void Show(ZoneClient& client, const Holy& holy) const;
    void ToMap(int map, ZqOp op, ByteView body) const;

    ServerContext& _context;
    ZoneClients& _clients;
    std::vector<Holy> _objects;
    uint32_t _nextSerial = FirstSerial;
    int64_t _lastMentionMs = 0;
};

}  // namespace zq
