#pragma once

#include <optional>
#include <string>

#include "Base/Bytes.h"
#include "Net/Connection/RecvRule.h"
#include "Net/Feeds/Common/AttackResult.h"
#include "Net/Feeds/World/WarSink.h"

/// The wire side of the holy stone war.
namespace zq::ZqWarFeed {

/// Where the server takes a player who asked to go to the own race's stone.
struct StoneMapMove {
    int Map = 0;
    float X = 0;
    float Y = 0;
    float Z = 0;
};

RecvRuleList Rules();

/// False for another feed's message, and for a stone or keeper message of the wrong length.
bool Dispatch(ZqOp op, ByteView body, IWarSink& sink);

std::optional<AttackResult> TryKeeperAttack(ByteView body);

/// Nothing when the server refused the move.
std::optional<StoneMapMove> TryStoneMapMove(ByteView body);

Bytes MoveToOwnStoneMap();

/// The name field at `offset`, or as much of it as the body holds.
std::string NameAt(ByteView body, size_t offset);

}  // namespace zq::ZqWarFeed
