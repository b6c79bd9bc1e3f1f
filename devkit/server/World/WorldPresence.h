#pragma once

#include "server/Core/ServerContext.h"
#include "server/Zone/ZoneClients.h"

namespace zq {

/// Who is in the world and who sees whom. Players within `ViewRange` of each other on one map see each other
/// arrive, move, stop and leave, and each is mentioned again before the client would drop it for silence.
class WorldPresence {
public:
    static constexpr float ViewRange = 400;
    static constexpr int64_t MentionEveryMs = 5'000;

    explicit WorldPresence(ServerContext& context);

    void Enter(ZoneClient& client);
    /// Out of sight of everybody; `mapOutType` for a map move, else the player leaves the world.
    void Leave(ZoneClient& client, std::optional<uint8_t> mapOutType = std::nullopt);
    /// Takes a player out of sight for a map move and puts it, loading, where it arrives; the caller sends the answer
    /// that starts the move on the client.
    void MoveAway(ZoneClient& client, uint8_t mapOutType, int map, const Point3& at, uint8_t mapInMode);
    /// The client's position has changed; tells those in range, and settles who sees whom.
    void Moved(ZoneClient& client);
    void Stopped(ZoneClient& client);

    /// Sends a frame to every player in the world that sees `from`, and to `from` itself when `includeSelf`.
    void ToWatchers(ZoneClient& from, ByteView frame, bool includeSelf);
    bool InRange(const ZoneClient& one, const ZoneClient& other) const;

    /// Shows and hides players by range around the client.
    void Settle(ZoneClient& client);

    /// How many times one player sees another; the console shows it.
    int VisiblePairs();

private:
    void Tick(int64_t nowMs);
    void Show(ZoneClient& watcher, ZoneClient& seen, bool arriving);
    void Hide(ZoneClient& watcher, ZoneClient& seen, uint8_t code);

    ServerContext& _context;
    ZoneClients& _clients;
    int64_t _lastMentionMs = 0;
};

namespace PlayerMessages {

Bytes FixPosition(const ZoneClient& player);
Bytes NewView(const ZoneClient& player);
Bytes Move(const ZoneClient& player);
Bytes Stop(const ZoneClient& player);
Bytes Destroy(const ZoneClient& player, uint8_t code);
Bytes MapOut(const ZoneClient& player, uint8_t type);

}  // namespace PlayerMessages
}  // namespace zq
