#pragma once

#include <optional>

#include "Base/Bytes.h"
#include "Net/Feeds/World/GameSink.h"
#include "Protocol/ZqOp.h"

/// Decodes targets, weapon attacks, deaths, the own points, looks and chat, and builds their requests.
namespace zq::ZqGameFeed {

/// True when the message is this feed's, even if it leads to no call. Throws `DataError` on a fixed layout whose
/// length its catalogue entry refuses.
bool Dispatch(ZqOp op, ByteView body, IGameSink& sink);

/// Reads a weapon attack; nothing when the body is too short for the targets that it announces.
std::optional<AttackResult> TryAttack(ByteView body);

/// One weapon swing. `count` is the running attack counter, `bullet` a serial or `NoItemSerial`.
Bytes BuildAttackGen(uint32_t count, CombatKind kind, uint16_t index, uint8_t part, uint16_t bullet);
Bytes BuildEquip(uint16_t itemSerial, uint8_t storage);
/// Asks for a player's looks: `reqType` 0 for all of them, 1 for the worn parts only.
Bytes BuildOtherShape(uint16_t index, uint8_t reqType);

}  // namespace zq::ZqGameFeed
