#pragma once

#include <string_view>

#include <fmt/format.h>

#include "Base/Bytes.h"
#include "Net/Feeds/World/ZqWorldFeed.h"
#include "Protocol/ZqOp.h"
#include "Support/Net/WireNotation.h"

// World messages written out field by field, so that models are tested through the real feeds.
namespace zq::WorldWire {

/// A monster that comes into view: record, index, serial, position, yaw byte and state.
inline Bytes MonsterCreate(uint16_t rec, uint16_t index, uint32_t serial, int x, int z, int state = 0) {
    return Wire(fmt::format("w{} w{} d{} w{} w0 w{} b0 w{}", rec, index, serial, x, z, state));
}

/// A monster on its way.
inline Bytes MonsterMove(uint32_t serial, int x, int z, int tx, int tz) {
    return Wire(fmt::format("d{} w{} w0 w{} w{} w{}", serial, x, z, tx, tz));
}

inline Bytes Destroy(uint16_t index, uint32_t serial, uint8_t code) {
    return Wire(fmt::format("w{} d{} b{}", index, serial, code));
}

/// A standing player: index, serial, equipment version, race-sex, position, last effect and state flags.
inline Bytes PlayerFix(uint16_t index, uint32_t serial, uint16_t equipVer, int x, int z, uint64_t flags = 0,
                       uint16_t effect = 0xFFFF) {
    return Wire(fmt::format("w{} d{} w{} b0 w{} w0 w{} w{} q{}", index, serial, equipVer, x, z, effect, flags));
}

/// A player's move, with its speed addition and direction byte.
inline Bytes PlayerMove(uint32_t serial, int x, int z, int tx, int tz, int addSpeed = 0, int direct = 1) {
    return Wire(fmt::format("d{} w{} w0 w{} w{} w{} w{} b{}", serial, x, z, tx, tz, addSpeed, direct));
}

inline Bytes PlayerStop(uint32_t serial, int x, int z) {
    return Wire(fmt::format("d{} w{} w0 w{}", serial, x, z));
}

constexpr ZqOp MonsterCreateOp{3, 16};
constexpr ZqOp PlayerDestroyOp{3, 22};
constexpr ZqOp MonsterDestroyOp{3, 24};
constexpr ZqOp MoveErrorOp{4, 3};
constexpr ZqOp PlayerMoveOp{4, 4};
constexpr ZqOp MonsterMoveOp{4, 5};
constexpr ZqOp PlayerFixOp{4, 9};
constexpr ZqOp PlayerStopOp{4, 20};
constexpr ZqOp BreakStopOp{4, 30};

}  // namespace zq::WorldWire
