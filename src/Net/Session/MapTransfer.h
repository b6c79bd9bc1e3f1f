#pragma once

#include "Net/Session/SessionCore.h"

namespace zq {

/// Entering maps and leaving the world: the first map, every move to another, and the logout.
class MapTransfer {
public:
    /// Whether the race leader's shouts are asked for in the download chain, or only on entering the world.
    static inline bool CryLoadInDownloadChain = true;

    explicit MapTransfer(SessionCore& core) : _core(core), _data(core.Data) {}

    void EnterFirstMap();
    void MapLoaded();
    bool ServerMapOut(uint8_t map, float x, float y, float z, uint8_t mode);
    void Logout();
    void RequestRaceBossCries();

    /// Takes every zone message outside the lobby and the download chain.
    void OnPacket(ZqOp op, ByteView body);

private:
    struct Move;

    static std::optional<Move> ReadMoveInWorld(ZqOp op, ByteView body);
    void OnEnteredWorld();
    void OnTownReturn(ZqOp op, ByteView body);
    void OnPacketInWorld(ZqOp op, ByteView body);
    void Start(const Move& move);
    void LoadMap(uint8_t mode, int64_t timeoutMs);

    SessionCore& _core;
    SessionData& _data;
};

}  // namespace zq
